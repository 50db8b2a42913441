#include "animation/animation.h"

#include <array>

#include "platform/base/media_device.h"
#include "settings/settings.h"
#include "ui/handler_guard.h"

namespace qv {
namespace {

constexpr int kAny = -1;

// One segment: the frames to play when the cue is reached (under its
// condition on exerciseIndex), what it does to the cue afterwards, and the
// delay before the next tick.
struct Segment {
    int cue;
    int exercise;  // exerciseIndex required, or kAny
    int from, to;
    int nextCue;  // -1: animCue unchanged
    bool hold;
    int32_t delay;
};

constexpr std::array<Segment, 22> kSegments{{
    {0, kAny, 0, 15, -1, false, 1000},  {1, kAny, 0, 15, -1, false, 1000},
    {2, kAny, 0, 15, -1, false, 1000},  {3, kAny, 16, 31, -1, false, 1000},
    {4, kAny, 16, 31, -1, false, 1000}, {5, kAny, 16, 31, -1, false, 1000},
    {6, kAny, 32, 47, -1, false, 1000}, {7, kAny, 32, 47, -1, false, 1000},
    {8, kAny, 32, 47, -1, false, 1000},  // back to cue 0 with the hold, on exercise 1 only
    {9, 1, 48, 68, -1, false, 660},     {10, 2, 69, 94, -1, false, 3000},
    {11, 2, 94, 119, 10, true, 3000},   {12, 3, 120, 121, -1, false, 1000},
    {13, 3, 121, 122, -1, false, 900},  {14, 3, 122, 121, 12, false, 1000},
    {15, 4, 123, 163, -1, false, 1350}, {16, 5, 164, 204, -1, false, 1300},
    {17, 7, 205, 205, -1, false, 1000}, {18, 6, 206, 207, -1, false, 5000},
    {19, 6, 207, 208, -1, false, 5000}, {20, 6, 208, 209, -1, false, 5000},
    {21, 6, 209, 210, 18, true, 5000},
}};

// Entry cues by exercise: the cue to take, and for the exercises with an
// entry segment the stage that must have been reached before.
struct Entry {
    int cue;         // -1: none
    int needsStage;  // -1: taken every time
};

constexpr std::array<Entry, 8> kEntries{{
    {-1, -1},  // exercise 1
    {9, -1},   // exercise 2
    {10, 0},   // exercise 3
    {12, 1},   // exercise 4
    {15, -1},  // exercise 5
    {16, -1},  // exercise 6
    {18, 2},   // exercise 7
    {17, -1},  // exercise 8
}};

}  // namespace

Animation::Animation(platform::Clock& clock, platform::MediaDevice& media, const Settings& settings,
                     RestState& rest, HandlerGuard& handlers, AnimationPort& windows)
    : clock_(clock),
      media_(media),
      settings_(settings),
      rest_(rest),
      handlers_(handlers),
      windows_(windows),
      t_face_(clock.createTimer(0, true)) {
    // The animation runs on while the window is hidden, but nobody sees it
    // then: its ticks are replayed when something could see them.
    t_face_->setDeferrable(true);
    // Its ticks change the rest's cues, the timer and the device; periods of
    // them can be skipped when the device describes its part to the clock.
    t_face_->setSkippable(media_.describesHeldWork());
    t_face_->setOnTick(handlers_.guard([this] { t_faceTimer(); }));
    clock_.addHeldState(this);
    media_.setOnNotify([this](platform::MediaNotify) {
        // A message box shown while the main window is being built (a broken
        // settings file) lets the open's notification through before the
        // window exists: it is kept for the window. After the windows are
        // gone (a failed start-up) nobody is left to take it.
        if (!windows_.hasMainWindow()) {
            notifyPending_ = windows_.starting();
            return;
        }
        handlers_.guard([this] { m_faceNotify(); })();
    });
}

Animation::~Animation() {
    media_.setOnNotify({});
    clock_.removeHeldState(this);
}

void Animation::deliverPendingNotification() {
    if (notifyPending_) {
        notifyPending_ = false;
        clock_.post(handlers_.guard([this] { m_faceNotify(); }));
    }
}

void Animation::openAtStartup() {
    media_.open(windows_.videoPath(), true);
}

void Animation::reopen() {
    media_.open(windows_.videoPath(), true);
}

void Animation::restart() {
    reopen();
    rest_.animCue = 0;
    rest_.animHold = 0;
    rest_.animStage = 0;
}

void Animation::restartWithDelay() {
    reopen();
    rest_.animCue = 0;
    rest_.animHold = 0;
    t_face_->setInterval(500);
}

void Animation::handDisplayToCurrentLanguage() {
    windows_.showVideoOn(settings_.language != Language::Russian);
}

bool Animation::describe(std::vector<int64_t>& out, int64_t) const {
    out.insert(out.end(), {rest_.exerciseIndex, rest_.animCue, rest_.animHold, rest_.animStage});
    // A closed device makes every play an error the user is shown.
    return media_.isOpen();
}

void Animation::t_faceTimer() {
    RestState& r = rest_;
    t_face_->setInterval(0);
    if (r.animHold != 0) {
        r.animHold = 0;
    } else {
        ++r.animCue;
    }
    dispatch();
}

void Animation::m_faceNotify() {
    dispatch();
}

void Animation::dispatch() {
    entryCue();
    segmentByCue();
}

void Animation::entryCue() {
    RestState& r = rest_;
    if (r.exerciseIndex < 0 || r.exerciseIndex >= static_cast<int>(kEntries.size())) {
        return;
    }
    const Entry& e = kEntries[static_cast<size_t>(r.exerciseIndex)];
    if (e.cue < 0) {
        return;
    }
    if (e.needsStage < 0) {
        r.animCue = e.cue;
    } else if (r.animStage == e.needsStage) {
        r.animCue = e.cue;
        r.animStage = e.needsStage + 1;
    }
}

void Animation::segmentByCue() {
    RestState& r = rest_;
    const int cue = r.animCue;
    if (cue < 0 || cue > 21) {
        return;
    }
    // Cues 0..14 stand for their own row; from 15 on, the first row down the
    // table whose condition holds is played.
    const Segment* row = nullptr;
    const int last = cue >= 15 ? 21 : cue;
    for (int i = cue; i <= last; ++i) {
        const Segment& s = kSegments[static_cast<size_t>(i)];
        if (s.exercise == kAny || s.exercise == r.exerciseIndex) {
            row = &s;
            break;
        }
    }
    if (row == nullptr) {
        return;
    }
    platform::Timer& t_face = *t_face_;
    if (t_face.interval() == 0) {
        media_.play(row->from, row->to, true);
    }
    if (row->cue == 8) {
        if (r.exerciseIndex == kFirstExercise) {
            r.animCue = 0;
            r.animHold = 1;
        }
    } else if (row->nextCue >= 0) {
        r.animCue = row->nextCue;
        if (row->hold) {
            r.animHold = 1;
        }
    }
    t_face.setInterval(row->delay);
}

}  // namespace qv
