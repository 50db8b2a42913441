#pragma once

#include <QString>

namespace qv::platform {

// Plays one of the program's built-in cues ("snotify", "snext") in the
// background: returns at once, gives up when the device is busy, and fails
// silently without a sound device.
class Sound {
  public:
    virtual ~Sound() = default;
    virtual void play(const QString& cue) = 0;
};

}  // namespace qv::platform
