/*
 * Paints the button pictures and the title strip over a crop of the skin's background. Cropping
 * comes first, so everything after it works in coordinates that start at the picture's own corner.
 * paintButtonFace builds an outline for the kind asked for, fillFace fills and edges it, and a
 * label, arrow or cross goes on top. A labelShift above zero stands for the pressed look: it moves
 * the content down and swaps the light edges for dark ones.
 */
#include "button_face.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv::artwork {
namespace {

QFont labelFont(int pixelSize, bool bold, bool narrow = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    if (narrow) {
        font.setStretch(QFont::SemiCondensed);
    }
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The largest size, at most the preferred one, at which the label fits
// between the rounded ends; a long word is set a little narrower before it is
// set smaller.
QFont fittedFont(const QString& label, QSizeF box, int preferred) {
    const auto fits = [&](const QFont& font) {
        return QFontMetricsF(font).horizontalAdvance(label) <= box.width() - 10.0;
    };
    // Each size is tried at normal width and then semi-condensed, down to 10 px. If nothing fits,
    // or the preferred size is 9 or less, the result is 9 px narrow without a check, and the label
    // may run wider than the box.
    for (int size = preferred; size > 9; --size) {
        for (bool narrow : {false, true}) {
            const QFont font = labelFont(size, true, narrow);
            if (fits(font)) {
                return font;
            }
        }
    }
    return labelFont(9, true, true);
}

void fillFace(QPainter& painter, const QPainterPath& face, QRectF box, const ButtonLook& look) {
    QLinearGradient fill(0, box.top(), 0, box.bottom());
    fill.setColorAt(0.0, look.fillTop);
    fill.setColorAt(1.0, look.fillBottom);
    painter.fillPath(face, fill);
    painter.strokePath(face, QPen(look.border, 1.0));
    // A thin light line under the top edge, or a shadow in it when pressed.
    painter.save();
    // The clip keeps the moved outline inside the button: its upper edge becomes the inner line,
    // while its lower edge falls outside and is cut.
    painter.setClipPath(face);
    const QColor shine = look.labelShift > 0 ? QColor(0, 20, 15, 70) : QColor(255, 255, 255, 120);
    painter.strokePath(face.translated(0, 1), QPen(shine, 1.0));
    painter.restore();
}

void paintLabel(QPainter& painter, QRectF box, const QString& label, const ButtonLook& look) {
    // A box 18 px high gives 12.24 and so a 12 px font; at 19 px and above the result is 13.
    const int preferred = std::min(13, static_cast<int>(std::lround(box.height() * 0.68)));
    const QFont font = fittedFont(label, box.size(), preferred);
    painter.setFont(font);
    const QRectF text = box.translated(0, look.labelShift);
    // An engraved edge, light on a light face and dark on a dark one.
    painter.setPen(look.labelShift > 0 ? QColor(0, 30, 25, 110) : QColor(255, 255, 255, 140));
    painter.drawText(text.translated(0, 1), Qt::AlignCenter, label);
    painter.setPen(look.label);
    painter.drawText(text, Qt::AlignCenter, label);
}

void paintArrow(QPainter& painter, QRectF box, const ButtonLook& look) {
    const QPointF c = box.center() + QPointF(0.5, look.labelShift);
    const double a = std::min(box.width(), box.height()) * 0.26;
    QPainterPath arrow;
    // The tip reaches further from c than the back does, since a triangle's weight lies near its
    // base: the centroid ends up only about 0.08 a left of c.
    arrow.moveTo(c + QPointF(-0.6 * a, -a));
    arrow.lineTo(c + QPointF(0.95 * a, 0));
    arrow.lineTo(c + QPointF(-0.6 * a, a));
    arrow.closeSubpath();
    painter.fillPath(arrow, look.label);
}

void paintCross(QPainter& painter, QPointF c, const ButtonLook& look) {
    const double a = 3.0;
    painter.setPen(QPen(look.label, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c + QPointF(-a, -a), c + QPointF(a, a));
    painter.drawLine(c + QPointF(-a, a), c + QPointF(a, -a));
}

}  // namespace

QImage paintButtonFace(const QImage& background, QRect place, FaceKind kind, const QString& label,
                       const ButtonLook& look) {
    QImage image = background.copy(place).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The outline is stroked half a pixel to each side, so the box is drawn in by one pixel to
    // keep the border inside the picture.
    const QRectF box = QRectF(0, 0, place.width(), place.height()).adjusted(1, 1, -1, -1);
    QPainterPath face;
    switch (kind) {
        case FaceKind::Label: {
            const double r = box.height() / 2.0;
            face.addRoundedRect(box, r, r);
            fillFace(painter, face, box, look);
            paintLabel(painter, box, label, look);
            break;
        }
        case FaceKind::Arrow:
            face.addEllipse(box);
            fillFace(painter, face, box, look);
            paintArrow(painter, box, look);
            break;
        case FaceKind::Cross: {
            // Drawn in the first 19 columns: the Russian hover picture is one
            // column narrower than the base picture it covers.
            const QPointF c(9.5, 8.5);
            face.addEllipse(c, 7.5, 7.5);
            // These are the bounds of the circle, 2 to 17 across and 1 to 16 down, so the gradient
            // spans it from top to bottom. The size of place has no influence on this kind.
            fillFace(painter, face, QRectF(2, 1, 15, 15), look);
            paintCross(painter, c + QPointF(0, look.labelShift), look);
            break;
        }
    }
    return image;
}

QImage paintTitleStrip(const QImage& background, QRect place, const QString& text, QColor colour) {
    QImage image = background.copy(place).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The size is fixed at 12 px; unlike the button labels, this text is not fitted to its width.
    painter.setFont(labelFont(12, true));
    // Lines up with the left edge of the paper above it.
    const QRectF box(7, 1, place.width() - 7, place.height() - 1);
    painter.setPen(QColor(10, 35, 30, 150));
    painter.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

}  // namespace qv::artwork
