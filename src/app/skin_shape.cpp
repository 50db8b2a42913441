#include "app/skin_shape.h"

#include <QPainterPath>
#include <QPolygon>

namespace qv {
namespace {

// Rectangles and ellipses are given as left, top, right, bottom; the right
// and bottom edges lie outside, and an ellipse fills its bounding box.
QRegion rect(int l, int t, int r, int b) {
    return QRegion(l, t, r - l, b - t);
}
QRegion ellipse(int l, int t, int r, int b) {
    return QRegion(l, t, r - l, b - t, QRegion::Ellipse);
}

QRegion roundRect(int x1, int y1, int x2, int y2, int cw, int ch) {
    const QRect box = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized().adjusted(0, 0, -1, -1);
    QPainterPath path;
    path.addRoundedRect(QRectF(box.x(), box.y(), box.width() + 1, box.height() + 1), cw / 2.0,
                        ch / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

QRegion skinShapeRegion() {
    QRegion shape = ellipse(118, 163, 664, 378).united(rect(99, 242, 533, 472));
    shape += ellipse(99, 224, 135, 253);
    shape += rect(115, 223, 180, 250);
    shape += roundRect(742, 134, 530, 288, 18, 18);
    shape += rect(380, 163, 550, 300);
    shape += ellipse(204, 170, 302, 217);
    shape += ellipse(293, 137, 429, 200);
    shape += ellipse(429, 151, 521, 195);
    return shape.translated(-kSkinClientOffset);
}

}  // namespace qv
