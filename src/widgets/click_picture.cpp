/*
 * Turns a left press and release inside the label into one onClick call, with clickArmed_ linking
 * the two events.
 */
#include "widgets/click_picture.h"

#include <QMouseEvent>

namespace qv {

ClickPicture::ClickPicture(QWidget* parent) : QLabel(parent) {}

void ClickPicture::mousePressEvent(QMouseEvent* event) {
    clickArmed_ = event->button() == Qt::LeftButton;
}

// Qt sends a double click's second press here, so its release finds nothing armed.
void ClickPicture::mouseDoubleClickEvent(QMouseEvent*) {
    clickArmed_ = false;
}

void ClickPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool click = clickArmed_ && rect().contains(event->position().toPoint());
    clickArmed_ = false;
    if (click && onClick) {
        onClick();
    }
}

}  // namespace qv
