/*
 * Converts the platform loader's image into a pixmap, empty when loading fails.
 */
#include "widgets/pictures.h"

#include "platform/media/jpeg_loader.h"

namespace qv {

QPixmap loadPicture(const QString& resource) {
    auto image = platform::loadJpegFile(resource);
    return image ? QPixmap::fromImage(image.value()) : QPixmap();
}

}  // namespace qv
