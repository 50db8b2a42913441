#pragma once

#include "head_model.h"
#include "pose.h"

class QPainter;

namespace qv::video {

// Draws the head: hair, ears, face, and the features that the pose moves.
void paintHead(QPainter& painter, const HeadModel& head, const Pose& pose);

}  // namespace qv::video
