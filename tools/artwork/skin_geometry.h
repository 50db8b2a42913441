#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <span>

namespace qv::artwork {

// The window's visible outline is the union of nine figures given in window
// coordinates (left, top, right, bottom; right and bottom edges outside; an
// ellipse fills its box). The skin pictures are in client coordinates, which
// begin at window point (4, 23).
struct ShapeFigure {
    enum class Kind { Rect, Ellipse, RoundRect };
    Kind kind;
    int left, top, right, bottom;
    int cornerWidth, cornerHeight;  // RoundRect only
};

constexpr QPoint kClientOffset{4, 23};

std::span<const ShapeFigure> shapeFigures();

// The figures in client coordinates: the smooth outline for painting, and
// the hard-edged region the window is cut to, for the contact sheets.
QPainterPath shapePath();
QRegion shapeRegion();

// Places on the skin panel (client coordinates).
constexpr QSize kBackgroundSize{800, 600};
constexpr QRect kDescriptionBox{120, 220, 378, 211};
constexpr QRect kPictureHolder{110, 214, 397, 217};
constexpr QRect kVideoPanel{550, 130, 160, 120};
constexpr QRect kTitleStrip{103, 430, 169, 18};

// The sockets that carry the buttons: one place for both skins, large enough
// for the Russian and the English button of the same kind.
constexpr QRect kOptionsPlace{213, 158, 73, 25};
constexpr QRect kHelpPlace{432, 140, 75, 22};
constexpr QRect kStartWordUnion{475, 191, 71, 22};   // Russian and English words
constexpr QRect kStartArrowUnion{516, 225, 25, 23};  // Russian and English arrows
constexpr QRect kClosePlace{714, 114, 20, 17};

}  // namespace qv::artwork
