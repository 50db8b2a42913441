#pragma once

#include <cstdint>

namespace qv {

class App;

// The demonstration video beside the description: each exercise loops its own
// frame ranges of one video file. The timer t_face paces the segments; the
// device's completion notifications and the timer's ticks both choose the
// next segment from the current exercise.
class Animation {
  public:
    explicit Animation(App& app);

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

    App& app_;
    bool notifyPending_ = false;
};

}  // namespace qv
