#include "skin/skin_shape.h"

#include <algorithm>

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

// A rectangle whose corners are cut to quarter ellipses of the given size;
// the corner pair may come in either order.
QRegion roundRect(int x1, int y1, int x2, int y2, int cw, int ch) {
    const int l = std::min(x1, x2);
    const int r = std::max(x1, x2);
    const int t = std::min(y1, y2);
    const int b = std::max(y1, y2);
    QRegion shape = rect(l + cw / 2, t, r - cw / 2, b);
    shape += rect(l, t + ch / 2, r, b - ch / 2);
    shape += ellipse(l, t, l + cw, t + ch);
    shape += ellipse(r - cw, t, r, t + ch);
    shape += ellipse(l, b - ch, l + cw, b);
    shape += ellipse(r - cw, b - ch, r, b);
    return shape;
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
