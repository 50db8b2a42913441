/*
 * Turns one table of figures into a smooth painter path and a whole-pixel region of the same
 * outline. Both builders walk the table, shift each figure to client coordinates through clientBox
 * and add it to a running union, so editing a row moves both results together.
 */
#include "skin_geometry.h"

#include <array>

namespace qv::artwork {
namespace {

using K = ShapeFigure::Kind;

// In the order the window combines them; the rounded rectangle is given by the
// corner pair (742, 134), (530, 288) and put in order.
constexpr std::array kFigures{
    ShapeFigure{K::Ellipse, 118, 163, 664, 378, 0, 0},
    ShapeFigure{K::Rect, 99, 242, 533, 472, 0, 0},
    ShapeFigure{K::Ellipse, 99, 224, 135, 253, 0, 0},
    ShapeFigure{K::Rect, 115, 223, 180, 250, 0, 0},
    ShapeFigure{K::RoundRect, 530, 134, 742, 288, 18, 18},
    ShapeFigure{K::Rect, 380, 163, 550, 300, 0, 0},
    ShapeFigure{K::Ellipse, 204, 170, 302, 217, 0, 0},
    ShapeFigure{K::Ellipse, 293, 137, 429, 200, 0, 0},
    ShapeFigure{K::Ellipse, 429, 151, 521, 195, 0, 0},
};

// Right and bottom edges lie outside the figure, so plain differences give the size: the first
// ellipse (118, 163, 664, 378) becomes a 546 x 215 box at (114, 140).
QRectF clientBox(const ShapeFigure& f) {
    return QRectF(f.left - kClientOffset.x(), f.top - kClientOffset.y(), f.right - f.left,
                  f.bottom - f.top);
}

}  // namespace

std::span<const ShapeFigure> shapeFigures() {
    return kFigures;
}

QPainterPath shapePath() {
    QPainterPath united;
    for (const ShapeFigure& f : kFigures) {
        QPainterPath figure;
        switch (f.kind) {
            case K::Rect:
                figure.addRect(clientBox(f));
                break;
            case K::Ellipse:
                figure.addEllipse(clientBox(f));
                break;
            case K::RoundRect:
                // The table holds full corner width and height but Qt takes radii, so 18 becomes
                // 9.
                figure.addRoundedRect(clientBox(f), f.cornerWidth / 2.0, f.cornerHeight / 2.0);
                break;
        }
        // A true union is needed: under the path's default odd-even fill, figures merely added to
        // one path would leave holes where they overlap.
        united = united.united(figure);
    }
    return united.simplified();
}

QRegion shapeRegion() {
    QRegion region;
    for (const ShapeFigure& f : kFigures) {
        const QRect box = clientBox(f).toRect();
        switch (f.kind) {
            case K::Rect:
                region += QRegion(box);
                break;
            case K::Ellipse:
                region += QRegion(box, QRegion::Ellipse);
                break;
            case K::RoundRect: {
                QPainterPath path;
                // QRegion has no rounded-rectangle shape, so the path is flattened to an integer
                // polygon first.
                path.addRoundedRect(clientBox(f), f.cornerWidth / 2.0, f.cornerHeight / 2.0);
                region += QRegion(path.toFillPolygon().toPolygon());
                break;
            }
        }
    }
    return region;
}

}  // namespace qv::artwork
