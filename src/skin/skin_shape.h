#pragma once

#include <QPoint>
#include <QRegion>

namespace qv {

// The outline of the skin: the union of the description frame, the video
// frame, the button ovals and the rounded corners of the skin picture. The
// figures are laid out in window coordinates of a framed window whose client
// area begins at (4, 23); the region returned is in client coordinates.
QRegion skinShapeRegion();

// Where the figures' window coordinates place the client area.
constexpr QPoint kSkinClientOffset{4, 23};

}  // namespace qv
