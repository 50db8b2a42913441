/*
 * Holds back a group box's title until its first show event, keeping the latest caption set before
 * then.
 */
#include "app/caption_box.h"

#include <utility>

#include <QEvent>

namespace qv {

void CaptionBox::setCaption(const QString& text) {
    if (shown_) {
        pending_.reset();
        setTitle(text);
    } else {
        pending_ = text;
    }
}

bool CaptionBox::event(QEvent* e) {
    if (e->type() == QEvent::Show && !shown_) {
        shown_ = true;
        if (pending_) {
            // Emptying pending_ makes caption() read title() from now on.
            setTitle(*std::exchange(pending_, std::nullopt));
        }
    }
    return QGroupBox::event(e);
}

}  // namespace qv
