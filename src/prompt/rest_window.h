#pragma once

namespace qv {

// What the reminder prompt needs of the main window to begin a rest; the
// application wires it to the window and its animation.
class RestWindow {
  public:
    // The description of exercise 1 in place of the relaxation picture.
    virtual void showDescription() = 0;
    // The animation starts over after a short delay.
    virtual void restartAnimationWithDelay() = 0;
    // The main window comes up with the rest.
    virtual void showRest() = 0;

  protected:
    ~RestWindow() = default;
};

}  // namespace qv
