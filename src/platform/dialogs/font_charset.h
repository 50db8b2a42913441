#pragma once

#include <cstdint>

#include <QFontDatabase>
#include <QList>

namespace qv::platform {

// The Windows character set number a font keeps when its face changes: the
// number it had while the new face covers that set's script (1, the default
// set, goes with any face that writes text), else the set of the face's first
// script that has one, else the default set. A face of unknown scripts keeps
// the number.
int32_t charsetForFace(int32_t current, const QList<QFontDatabase::WritingSystem>& faceScripts);

}  // namespace qv::platform
