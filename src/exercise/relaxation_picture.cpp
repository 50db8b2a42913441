#include "exercise/relaxation_picture.h"

#include <QPixmap>

#include "app/app.h"
#include "app/main_window.h"
#include "exercise/picture_window.h"
#include "platform/base/error.h"
#include "platform/media/jpeg_loader.h"

namespace qv {

void showRelaxationPicture(App& app) {
    if (app.settings.pictureSize == 1) {
        TFm& fm = app.Fm();
        (app.settings.language == 0 ? fm.Pic : fm.pic_en)->show();
        return;
    }
    app.Form1().Show();
}

platform::MediaResult<QImage> decodeRelaxationPicture(const QString& path,
                                                      const std::atomic<bool>* cancel) {
    // One decode serves the three holders: they show the same picture, and
    // only its top-left corner, so a large photo costs no more than that.
    return platform::loadJpegFile(path, {}, {kLargestPictureHolder, {}, cancel});
}

void applyRelaxationPicture(App& app, const platform::MediaResult<QImage>& image) {
    if (!image) {
        throw platform::ApplicationError(image.error());
    }
    const QPixmap picture = QPixmap::fromImage(image.value());
    TFm& fm = app.Fm();
    fm.Pic->setPixmap(picture);
    fm.pic_en->setPixmap(picture);
    app.Form1().Image1->setPixmap(picture);
}

}  // namespace qv
