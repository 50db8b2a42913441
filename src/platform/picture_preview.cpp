/*
 * Shows a small copy of a JPEG file in a label, decoding it on a worker thread. A new path cancels
 * and joins the old worker before another starts, and the result comes back through the event
 * queue to be drawn on the widget's own thread.
 */
#include "platform/picture_preview.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>

#include "platform/jpeg_loader.h"

namespace qv::platform {

PicturePreview::PicturePreview(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("preview"));
    setFixedSize(kBox);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFrameShape(QFrame::StyledPanel);
}

PicturePreview::~PicturePreview() {
    stopDecode();
}

void PicturePreview::stopDecode() {
    if (worker_.joinable()) {
        cancel_.store(true);
        worker_.join();
    }
    // Cleared only after the join: the next worker polls the same flag and would stop at once if
    // it stayed set.
    cancel_.store(false);
}

void PicturePreview::showFile(const QString& path) {
    if (path == file_) {
        return;
    }
    stopDecode();
    // The joined worker may already have queued its result; the new number makes deliver() drop
    // it.
    ++generation_;
    file_ = path;
    clear();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return;
    }
    const int generation = generation_;
    // The worker touches nothing of this widget but the cancel flag and the
    // queued delivery; the widget joins it before it goes.
    worker_ = std::thread([this, path, generation] {
        MediaResult<QImage> result = loadJpegFile(path, {}, {{}, kBox, &cancel_});
        QMetaObject::invokeMethod(
            this, [this, generation, result] { deliver(generation, result); },
            Qt::QueuedConnection);
    });
}

void PicturePreview::finish() {
    if (worker_.joinable()) {
        worker_.join();
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PicturePreview::deliver(int generation, const MediaResult<QImage>& result) {
    if (generation != generation_) {
        return;
    }
    if (!result) {
        setText(result.error());
        return;
    }
    QImage image = result.value();
    // The decoder shrinks only by 2, 4 or 8, so the image may still exceed the box; smaller
    // pictures are not enlarged.
    if (image.width() > kBox.width() || image.height() > kBox.height()) {
        image = image.scaled(kBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    setPixmap(QPixmap::fromImage(std::move(image)));
}

}  // namespace qv::platform
