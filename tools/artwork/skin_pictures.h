#pragma once

#include <QImage>
#include <QString>

#include "skin_palette.h"

namespace qv::artwork {

// Paints and writes the button pictures and the title strip of both skins
// (res/skin/ru/, res/skin/en/) over the given background.
void writeSkinPictures(const QString& root, const QImage& background, const SkinPalette& palette);

}  // namespace qv::artwork
