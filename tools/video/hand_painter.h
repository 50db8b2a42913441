#pragma once

#include "head_model.h"
#include "pose.h"

class QPainter;

namespace qv::video {

// Draws the forearms and hands of the pose over the head, with the small
// arrows and marks that show how they move.
void paintHands(QPainter& painter, const HeadModel& head, const Pose& pose);

}  // namespace qv::video
