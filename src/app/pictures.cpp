/*
 * Loads a picture as a pixmap, null if it cannot be read.
 */
#include "app/pictures.h"

#include <QImage>

namespace qv {

QPixmap loadPicture(const QString& resource) {
    return QPixmap::fromImage(QImage(resource));
}

}  // namespace qv
