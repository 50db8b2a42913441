#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace qv::platform {

enum class MediaNotify { Successful, Superseded, Aborted, Failure };

// A frame-range video player. Positions are frame numbers. Every
// notification reaches the handler on the user-interface thread after the
// command that caused it has returned, never inside it.
class MediaDevice {
  public:
    using NotifyHandler = std::function<void(MediaNotify)>;
    virtual ~MediaDevice() = default;

    // Opens the file, closing an open device first. With notify, one
    // completion notification follows: with the close when a device was
    // open, with the open otherwise. Throws ApplicationError with a text
    // naming the file when it is missing or cannot be played.
    virtual void open(const QString& path, bool notify) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Plays frames from..to (to < from plays backwards); a new play
    // supersedes a running one. Throws ApplicationError when no device is open.
    virtual void play(int from, int to, bool notify) = 0;
    // The panel that shows the picture; remembered while the device is closed.
    virtual void setDisplay(QWidget* panel) = 0;
    virtual QWidget* display() const = 0;
    virtual int currentFrame() const = 0;
    virtual void setOnNotify(NotifyHandler handler) = 0;
    // Everything the device's held frame timer changes is described to the
    // clock (a HeldState), and a play while held shows nothing to anyone:
    // the clock may skip whole periods of the plays of a hidden animation.
    virtual bool describesHeldWork() const { return false; }
};

}  // namespace qv::platform
