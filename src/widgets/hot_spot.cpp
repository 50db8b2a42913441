/*
 * Passes mouse events on to callbacks that may be left unset, and uses clickArmed_ to tell a click
 * from a mere release.
 */
#include "widgets/hot_spot.h"

#include <QMouseEvent>

namespace qv {
namespace {

void report(const std::function<void()>& handler) {
    if (handler) {
        handler();
    }
}

}  // namespace

HotSpot::HotSpot(QWidget* parent) : QWidget(parent) {
    // Moves without a button held count too: they give the hover look.
    setMouseTracking(true);
}

void HotSpot::mouseMoveEvent(QMouseEvent*) {
    report(onMouseMove);
}

// Any button is reported, but only the left one arms a click; another button pressed meanwhile
// disarms it.
void HotSpot::mousePressEvent(QMouseEvent* event) {
    clickArmed_ = event->button() == Qt::LeftButton;
    report(onMouseDown);
}

// Qt sends the second press here instead of to mousePressEvent.
void HotSpot::mouseDoubleClickEvent(QMouseEvent*) {
    clickArmed_ = false;
    report(onMouseDown);
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool click = clickArmed_ && rect().contains(event->position().toPoint());
    clickArmed_ = false;
    if (click) {
        report(onClick);
    }
}

}  // namespace qv
