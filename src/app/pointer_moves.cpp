#include "app/pointer_moves.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "platform/desktop/tray.h"

namespace qv {

PointerMoves::PointerMoves(QWidget& window, platform::TrayService& pointer)
    : QObject(&window), window_(window), pointer_(pointer) {}

void PointerMoves::shown() {
    // A hidden window may have let its native window go: the shown one is new.
    QWindow* native = window_.windowHandle();
    if (native != watched_) {
        watched_ = native;
        if (native != nullptr) {
            native->installEventFilter(this);
        }
    }
    lastMove_.reset();
    if (const std::optional<QPoint> at = pointer_.cursorPos()) {
        moveTo(window_.mapFromGlobal(*at));
    }
}

bool PointerMoves::eventFilter(QObject* watched, QEvent* event) {
    if (watched != watched_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Enter:
            // Uncovered or mapped under a resting pointer: the window has
            // had no move there yet.
            moveTo(static_cast<QEnterEvent*>(event)->position().toPoint());
            break;
        case QEvent::MouseMove:
            lastMove_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Qt sends no move before a press where the pointer has not moved
            // since its last event, whatever appeared under it meanwhile.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (lastMove_ != at) {
                moveTo(at);
            }
            break;
        }
        default:
            break;
    }
    return false;
}

void PointerMoves::moveTo(QPoint windowPoint) {
    if (!window_.isVisible() || !window_.rect().contains(windowPoint) ||
        (!window_.mask().isEmpty() && !window_.mask().contains(windowPoint))) {
        return;
    }
    lastMove_ = windowPoint;
    QWidget* target = window_.childAt(windowPoint);
    if (target == nullptr) {
        target = &window_;
    }
    const QPointF local = target->mapFrom(&window_, QPointF(windowPoint));
    QMouseEvent move(QEvent::MouseMove, local, QPointF(windowPoint),
                     QPointF(window_.mapToGlobal(windowPoint)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sent like a platform's move: it goes up to the first control that
    // follows the mouse.
    QCoreApplication::sendEvent(target, &move);
}

}  // namespace qv
