#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "animation/animation_port.h"
#include "platform/time/timer.h"

namespace qv {

namespace platform {
class MediaDevice;
}  // namespace platform

struct Settings;
struct RestState;
class HandlerGuard;

// The demonstration video beside the description: each exercise loops its own
// frame ranges of one video file. Its timer t_face paces the segments; the
// device's completion notifications and the timer's ticks both choose the
// next segment from the current exercise.
//
// While the main window is hidden t_face is held by the clock; the animation
// tells the clock what its ticks change, so that a long catch-up can skip
// the loop's whole periods.
class Animation final : private platform::HeldState {
  public:
    Animation(platform::Clock& clock, platform::MediaDevice& media, const Settings& settings,
              RestState& rest, HandlerGuard& handlers, AnimationPort& windows);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    platform::Timer& t_face() { return *t_face_; }

    // Opens the video while the main window is built; throws when it cannot.
    void openAtStartup();
    // A new rest from the main window's show.
    void restart();
    // A new rest from the reminder prompt: as restart(), with a 500 ms start
    // delay and without touching animStage.
    void restartWithDelay();
    // Gives the display to the video panel of the current language.
    void handDisplayToCurrentLanguage();

    // A notification that arrived before the main window existed runs now,
    // after the commands that are already waiting.
    void deliverPendingNotification();

    void t_faceTimer();
    void m_faceNotify();

  private:
    void reopen();
    void dispatch();
    void entryCue();
    void segmentByCue();

    bool describe(std::vector<int64_t>& out, int64_t now) const override;
    void shiftBy(int64_t) override {}

    platform::Clock& clock_;
    platform::MediaDevice& media_;
    const Settings& settings_;
    RestState& rest_;
    HandlerGuard& handlers_;
    AnimationPort& windows_;
    std::unique_ptr<platform::Timer> t_face_;
    bool notifyPending_ = false;
};

}  // namespace qv
