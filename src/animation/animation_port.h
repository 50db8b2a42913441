#pragma once

#include <QString>

namespace qv {

// What the animation needs of the windows; it names no widget.
class AnimationPort {
  public:
    // The main window exists: built, and not yet destroyed.
    virtual bool hasMainWindow() const = 0;
    // Start-up has not finished building the windows, nor failed.
    virtual bool starting() const = 0;
    // Hands the video device the video panel of the Russian or the English
    // skin to show its frames on.
    virtual void showVideoOn(bool english) = 0;
    // The video file beside the running program.
    virtual QString videoPath() const = 0;

  protected:
    ~AnimationPort() = default;
};

}  // namespace qv
