#pragma once

#include <QPixmap>
#include <QString>

namespace qv {

// Loads one of the program's built-in JPEG pictures. A picture that cannot
// be decoded gives an empty pixmap: the skin then shows what lies beneath.
QPixmap loadPicture(const QString& resource);

}  // namespace qv
