#pragma once

#include <QImage>

#include "pose.h"

namespace qv::video {

constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 120;

// One finished frame: background, shoulders, head and hands, drawn large and
// scaled down so that every edge is smooth.
QImage renderFrame(const Pose& pose);

}  // namespace qv::video
