#pragma once

#include <string>
#include <vector>

#include "pose.h"

namespace qv::video {

constexpr int kFrameCount = 211;
constexpr int kFramesPerSecond = 32;

// A run of frames that the program plays as one segment.
struct FrameRange {
    int first;
    int last;
    std::string what;
};

// Every range the exercises cut from the video, in frame order.
const std::vector<FrameRange>& frameRanges();

// The pose of one frame, 0 to kFrameCount - 1.
Pose poseAt(int frame);

}  // namespace qv::video
