#include "exercise/relaxation_picture.h"

#include <QPixmap>

#include "platform/base/error.h"
#include "platform/media/jpeg_loader.h"

namespace qv {

void showRelaxationPicture(const Settings& settings, PictureHolders& holders) {
    if (settings.pictureSize == 1) {
        holders.showInFrame(settings.language != Language::Russian);
        return;
    }
    holders.showPictureWindow();
}

platform::MediaResult<QImage> decodeRelaxationPicture(const QString& path,
                                                      const std::atomic<bool>* cancel,
                                                      const platform::JpegFileReads& reads) {
    // One decode serves the three holders: they show the same picture, and
    // only its top-left corner, so a large photo costs no more than that.
    return platform::loadJpegFile(path, {}, {kLargestPictureHolder, {}, cancel}, reads);
}

void applyRelaxationPicture(PictureHolders& holders, const platform::MediaResult<QImage>& image) {
    if (!image) {
        throw platform::ApplicationError(image.error());
    }
    holders.putPicture(QPixmap::fromImage(image.value()));
}

}  // namespace qv
