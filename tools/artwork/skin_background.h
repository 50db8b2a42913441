#pragma once

#include <QImage>

#include "skin_palette.h"

namespace qv::artwork {

// The 800 x 600 picture behind both skins, painted from the same figures as
// the window's outline so that the two line up to the pixel.
QImage paintSkinBackground(const SkinPalette& palette);

}  // namespace qv::artwork
