#pragma once

#include <optional>

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class QWindow;

namespace qv {

namespace platform {
class TrayService;
}

// Gives a top-level window the mouse moves its picture buttons rely on and
// Qt does not send: one where the pointer rests when the window appears
// under it (or is uncovered), and one at a press's point when the window had
// none there before it. So the looks follow the pointer from the first
// moment, and a press lands on whatever picture those looks put under it
// (the close cross), however the pointer got there.
class PointerMoves : public QObject {
  public:
    // `pointer` reads where the pointer is; it may not know.
    PointerMoves(QWidget& window, platform::TrayService& pointer);

    // Call once the window has been shown and its show handler has run: its
    // native window may be new, and the pointer may rest on it.
    void shown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A move at a point of the window to the control under it, as the
    // platform would deliver it; outside the window's shape, nothing.
    void moveTo(QPoint windowPoint);

    QWidget& window_;
    platform::TrayService& pointer_;
    QPointer<QWindow> watched_;
    // Where the window's last move was, since it was shown.
    std::optional<QPoint> lastMove_;
};

}  // namespace qv
