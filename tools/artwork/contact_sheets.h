#pragma once

#include <QString>

namespace qv::artwork {

// Pictures for a person to look at, made from the files as written (so the
// JPEG compression shows): each skin as the window shows it, cut to its
// outline, and the relaxation pictures with the icons.
void writeContactSheets(const QString& resRoot, const QString& sheetDir);

}  // namespace qv::artwork
