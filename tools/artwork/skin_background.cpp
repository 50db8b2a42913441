#include "skin_background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

#include "app_icon.h"
#include "noise.h"
#include "skin_geometry.h"

namespace qv::artwork {
namespace {

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Sea-green body with light from the upper left and a faint mottling, so the
// large areas do not look like flat plastic.
void paintBody(QImage& image, const SkinPalette& p) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 105, 0, 450);
    body.setColorAt(0.0, p.bodyTop);
    body.setColorAt(1.0, p.bodyBottom);
    painter.fillPath(shapePath(), body);

    QRadialGradient light(QPointF(330, 170), 420);
    light.setColorAt(0.0, QColor(255, 255, 240, 46));
    light.setColorAt(1.0, QColor(255, 255, 240, 0));
    painter.fillPath(shapePath(), light);
    painter.end();

    const Noise noise(0x5eed0001);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = static_cast<int>(5.0 * noise.fractal(x / 38.0, y / 38.0, 4));
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                          std::clamp(qBlue(c) + d, 0, 255));
        }
    }
}

// A dark edge with a soft highlight inside it, drawn inside the outline only:
// the window is cut hard at the outline, and the cut must fall on the dark edge.
void paintRim(QPainter& painter, const SkinPalette& p) {
    const QPainterPath outline = shapePath();
    painter.save();
    painter.setClipPath(outline);
    painter.strokePath(outline, QPen(withAlpha(p.rimLight, 110), 9.0));
    painter.strokePath(outline, QPen(p.rim, 5.0));
    painter.restore();
}

// A sunken groove of a given shape: dark inside, lit along its lower edge.
void paintSocket(QPainter& painter, const QPainterPath& socket, const SkinPalette& p) {
    painter.fillPath(socket.translated(0, 1), withAlpha(p.rimLight, 150));
    QLinearGradient fill(0, socket.boundingRect().top(), 0, socket.boundingRect().bottom());
    fill.setColorAt(0.0, p.groove);
    fill.setColorAt(1.0, p.socket);
    painter.fillPath(socket, fill);
    painter.strokePath(socket, QPen(withAlpha(p.rim, 170), 1.0));
}

QPainterPath pill(QRectF box) {
    QPainterPath path;
    const double r = std::min(box.width(), box.height()) / 2.0;
    path.addRoundedRect(box, r, r);
    return path;
}

QPainterPath roundedBox(QRectF box, double radius) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

void paintSockets(QPainter& painter, const SkinPalette& p) {
    const auto around = [](QRect place, double margin) {
        return QRectF(place).adjusted(-margin, -margin, margin, margin);
    };
    paintSocket(painter, pill(around(kOptionsPlace, 3.5)), p);
    paintSocket(painter, pill(around(kHelpPlace, 3.5)), p);
    QPainterPath close;
    close.addEllipse(QPointF(kClosePlace.x() + 9.5, kClosePlace.y() + 8.5), 9.5, 8.5);
    paintSocket(painter, close, p);
}

// The paper behind the description: warm, light and quiet, so that the
// dark-green text stays easy to read; the bevel around it forms the frame.
void paintDescriptionFrame(QPainter& painter, const SkinPalette& p) {
    const QRectF paper(kPictureHolder.x(), kPictureHolder.y(), kPictureHolder.width(),
                       kTitleStrip.y() - kPictureHolder.y());
    painter.fillPath(roundedBox(paper.adjusted(-6, -6, 6, 6), 8), withAlpha(p.rimLight, 120));
    painter.fillPath(roundedBox(paper.adjusted(-5, -5, 5, 5), 7), p.groove);
    painter.fillPath(roundedBox(paper.adjusted(-2, -2, 2, 2), 4), withAlpha(p.rim, 200));

    QLinearGradient fill(0, paper.top(), 0, paper.bottom());
    fill.setColorAt(0.0, p.paperTop);
    fill.setColorAt(1.0, p.paperBottom);
    painter.fillPath(roundedBox(paper, 3), fill);

    // Soft inner shadow along the top and left edges.
    painter.save();
    painter.setClipPath(roundedBox(paper, 3));
    QLinearGradient top(0, paper.top(), 0, paper.top() + 6);
    top.setColorAt(0.0, QColor(20, 50, 40, 60));
    top.setColorAt(1.0, QColor(20, 50, 40, 0));
    painter.fillRect(paper, top);
    QLinearGradient left(paper.left(), 0, paper.left() + 4, 0);
    left.setColorAt(0.0, QColor(20, 50, 40, 40));
    left.setColorAt(1.0, QColor(20, 50, 40, 0));
    painter.fillRect(paper, left);
    painter.restore();
}

// A dark bezel for the exercise video, lit along its lower and right edges,
// with a wing on its left that carries both halves of Start: the Russian and
// the English buttons differ in size and place, and the wing holds either.
void paintVideoFrame(QPainter& painter, const SkinPalette& p) {
    const QRectF screen(kVideoPanel);
    // The wing's lower part stays right of the paper; the description frame,
    // painted after it, covers where the two meet.
    const QRectF word = QRectF(kStartWordUnion).adjusted(-5, -5, 15, 4);
    const QRectF arrow(kPictureHolder.right() + 3.0, word.top(),
                       screen.left() - kPictureHolder.right(),
                       kStartArrowUnion.bottom() + 6.0 - word.top());
    QPainterPath frame = roundedBox(screen.adjusted(-3, -3, 3, 3), 5);
    frame = frame.united(roundedBox(word, 10)).united(roundedBox(arrow, 10)).simplified();
    paintSocket(painter, frame, p);

    painter.fillPath(roundedBox(screen.adjusted(-2, -2, 2, 2), 3), p.well);
    QLinearGradient fill(0, screen.top(), 0, screen.bottom());
    fill.setColorAt(0.0, p.screen.lighter(112));
    fill.setColorAt(1.0, p.screen);
    painter.fillRect(screen, fill);
}

void paintEmblem(QPainter& painter) {
    // The top of the middle dome, between Options and Help.
    paintAppIcon(painter, QRectF(343.5, 125.5, 27, 27));
}

}  // namespace

QImage paintSkinBackground(const SkinPalette& palette) {
    QImage image(kBackgroundSize, QImage::Format_RGB32);
    image.fill(palette.rim);
    paintBody(image, palette);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintVideoFrame(painter, palette);
    paintDescriptionFrame(painter, palette);
    paintSockets(painter, palette);
    paintEmblem(painter);
    paintRim(painter, palette);
    return image;
}

}  // namespace qv::artwork
