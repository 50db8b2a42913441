#include "timeline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace qv::video {

namespace {

constexpr double kPi = std::numbers::pi;

using Key = std::pair<double, double>;  // (frame within the range, value)

// Eased interpolation through key values; held before the first and after
// the last key.
double keyed(double at, std::initializer_list<Key> keys) {
    const Key* prev = keys.begin();
    if (at <= prev->first) {
        return prev->second;
    }
    for (const Key* k = keys.begin() + 1; k != keys.end(); ++k) {
        if (at <= k->first) {
            const double t = (at - prev->first) / (k->first - prev->first);
            const double eased = t * t * (3 - 2 * t);
            return prev->second + (k->second - prev->second) * eased;
        }
        prev = k;
    }
    return prev->second;
}

// 0..15: squeeze the closed eyes hard, then let go.
Pose squeezeShut(int j) {
    Pose p;
    p.eyeOpen = 0;
    p.squeeze = keyed(j, {{0, 0}, {4, 1}, {11, 1}, {15, 0}});
    p.smile = 0.55 - 0.35 * p.squeeze;
    return p;
}

// 16..31: two hard blinks, the eyes opened wide between them.
Pose hardBlinks(int j) {
    Pose p;
    p.eyeOpen =
        keyed(j, {{0, 1.25}, {3, 0}, {5, 0}, {8, 1.25}, {9, 1.25}, {12, 0}, {13, 0}, {15, 1.25}});
    p.squeeze = p.eyeOpen < 0.12 ? 0.55 : 0;
    p.browRaise = std::max(0.0, p.eyeOpen - 0.9);
    p.smile = 0.45;
    return p;
}

// 32..47: eyebrows up, then knit together, then at rest.
Pose browsUpAndKnit(int j) {
    Pose p;
    p.browRaise = keyed(j, {{0, 0}, {3, 1}, {6, 1}, {9, -0.2}, {12, -0.2}, {15, 0}});
    p.browKnit = keyed(j, {{0, 0}, {6, 0}, {9, 1}, {12, 1}, {15, 0}});
    p.eyeOpen = 1 + 0.2 * std::max(0.0, p.browRaise) - 0.2 * p.browKnit;
    p.smile = 0.5 - 0.25 * p.browKnit;
    return p;
}

// 48..68: palms rubbed together, then fingertips circling on the temples.
Pose palmsThenTemples(int j) {
    Pose p;
    if (j < 10) {
        p.hands = Hands::PalmsRubbing;
        p.handPhase = j / 10.0;
        p.eyeOpen = 0.85;
        p.gazeDown = 0.7;
        p.smile = 0.7;
    } else {
        p.hands = Hands::TemplesCircling;
        p.handPhase = (j - 10) / 11.0;
        p.eyeOpen = 0;
        p.smile = 0.75;
    }
    return p;
}

// 69..94 and 94..119: from the far point to a near one and back.
Pose gazeNearAndBack(int j, double inward, double down, double markX, double markY) {
    const double near = keyed(j, {{0, 0}, {3, 0}, {10, 1}, {15, 1}, {22, 0}, {25, 0}});
    Pose p;
    p.gazeIn = inward * near;
    p.gazeDown = down * near;
    p.eyeOpen = 1.0 - 0.25 * std::max(0.0, p.gazeDown) + 0.12 * std::max(0.0, -p.gazeDown);
    p.browRaise = 0.3 * std::max(0.0, -p.gazeDown);
    p.gazeMark = true;
    p.markX = markX;
    p.markY = markY;
    p.markGlow = std::clamp((near - 0.6) / 0.4, 0.0, 1.0);
    p.smile = 0.5;
    return p;
}

// 120..122: where the eyes point under the closed lids.
Pose eyesCircling(int j) {
    Pose p;
    p.eyeOpen = 0;
    p.lidBulge = true;
    p.bulgeAngle = std::array<double, 3>{-90, 30, 150}[static_cast<std::size_t>(j)] * kPi / 180;
    p.motionArrows = true;
    p.smile = 0.55;
    return p;
}

// 123..163: fingertips circling twice on the closed lids.
Pose lidsMassage(int j) {
    Pose p;
    p.eyeOpen = 0;
    p.hands = Hands::LidsMassage;
    p.handPhase = std::fmod(j / 20.0, 1.0);
    p.smile = 0.7;
    return p;
}

// 164..204: the head right, left, up, down, then one circle.
Pose headTurns(int j) {
    Pose p;
    p.eyeOpen = 1;
    p.smile = 0.55;
    const double turn = 0.55;
    const double nod = 0.33;
    if (j <= 24) {
        p.yaw = keyed(j, {{0, 0}, {3, -turn}, {6, 0}, {9, turn}, {12, 0}});
        p.pitch = keyed(j, {{12, 0}, {15, nod}, {18, 0}, {21, -nod}, {24, 0}});
    } else {
        const double t = (j - 24) / 16.0;
        const double reach = std::sin(kPi * t);
        p.yaw = -turn * 0.8 * reach * std::sin(2 * kPi * t);
        p.pitch = nod * 0.9 * reach * std::cos(2 * kPi * t);
    }
    return p;
}

// 205: at rest, eyes closed.
Pose atRest(int) {
    Pose p;
    p.eyeOpen = 0;
    p.smile = 0.9;
    p.pitch = -0.06;
    return p;
}

// 206..210: thumbs on three pairs of points, then the knuckles round the eyes.
Pose pointsAndKnuckles(int j) {
    Pose p;
    p.eyeOpen = 0;
    p.smile = 0.65;
    if (j < 3) {
        p.hands = Hands::ThumbsOnPoints;
        p.handStage = j;
    } else {
        p.hands = Hands::KnucklesCircling;
        p.handStage = j - 3;
    }
    return p;
}

// The ranges the program plays; a frame shared by two ranges (94) takes
// its pose from the first, and both ranges agree on it.
struct Segment {
    FrameRange range;
    Pose (*pose)(int within);
};

const std::vector<Segment>& segments() {
    static const std::vector<Segment> kSegments{
        {{0, 15, "1: eyes squeezed shut hard"}, squeezeShut},
        {{16, 31, "1: hard blinks"}, hardBlinks},
        {{32, 47, "1: eyebrows raised and knit"}, browsUpAndKnit},
        {{48, 68, "2: palms rubbed, fingertips on the temples"}, palmsThenTemples},
        {{69, 94, "3: gaze to the tip of the nose and back"},
         [](int j) { return gazeNearAndBack(j, 1.0, 1.0, 0, 10.5); }},
        {{94, 119, "3: gaze to the point between the brows and back"},
         [](int j) { return gazeNearAndBack(j, 0.9, -1.0, 0, -8.5); }},
        {{120, 122, "4: eyes circling under closed lids"}, eyesCircling},
        {{123, 163, "5: fingertips on the closed lids"}, lidsMassage},
        {{164, 204, "6: head right, left, up, down, circling"}, headTurns},
        {{205, 205, "8: at rest, eyes closed"}, atRest},
        {{206, 210, "7: thumbs on points, knuckles round the eyes"}, pointsAndKnuckles},
    };
    return kSegments;
}

}  // namespace

const std::vector<FrameRange>& frameRanges() {
    static const std::vector<FrameRange> kRanges = [] {
        std::vector<FrameRange> ranges;
        for (const Segment& s : segments()) {
            ranges.push_back(s.range);
        }
        return ranges;
    }();
    return kRanges;
}

Pose poseAt(int frame) {
    for (const Segment& s : segments()) {
        if (frame >= s.range.first && frame <= s.range.last) {
            return s.pose(frame - s.range.first);
        }
    }
    throw std::out_of_range("no pose for frame " + std::to_string(frame));
}

}  // namespace qv::video
