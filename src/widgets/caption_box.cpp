#include "widgets/caption_box.h"

#include <utility>

#include <qdrawutil.h>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace qv {

void CaptionBox::setCaption(const QString& text) {
    if (shown_) {
        pending_.reset();
        setTitle(text);
    } else {
        pending_ = text;
    }
}

QRect CaptionBox::drawnFrame() const {
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    QRect frame = rect();
    if (!title().isEmpty()) {
        const QRect label =
            style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, this);
        frame.setTop(label.top() + label.height() / 2);
    }
    return frame;
}

void CaptionBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    // An etched line: styles put their own group frame below the title
    // whatever rectangle they are given.
    qDrawShadeRect(&painter, drawnFrame(), palette(), true, 1, 0);
    if (title().isEmpty()) {
        return;
    }
    // The title on the box's own background, a little room either side of
    // it cut out of the line.
    const QRect label =
        style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, this);
    constexpr int kGap = 2;
    painter.fillRect(label.adjusted(-kGap, 0, kGap, 0), palette().brush(backgroundRole()));
    painter.drawItemText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                         isEnabled(), title(), QPalette::WindowText);
}

bool CaptionBox::event(QEvent* e) {
    if (e->type() == QEvent::Show && !shown_) {
        shown_ = true;
        if (pending_) {
            setTitle(*std::exchange(pending_, std::nullopt));
        }
    }
    return QGroupBox::event(e);
}

}  // namespace qv
