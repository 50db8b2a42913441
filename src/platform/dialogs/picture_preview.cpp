#include "platform/dialogs/picture_preview.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>

#include "platform/media/jpeg_loader.h"

namespace qv::platform {
namespace {

// A decode's result, posted from the worker to the preview.
class DecodedEvent : public QEvent {
  public:
    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    DecodedEvent(int generation, MediaResult<QImage> result)
        : QEvent(type()), generation(generation), result(std::move(result)) {}
    const int generation;
    const MediaResult<QImage> result;
};

}  // namespace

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
    cancel_.store(false);
}

void PicturePreview::showFile(const QString& path) {
    if (path == file_) {
        return;
    }
    stopDecode();
    ++generation_;
    file_ = path;
    clear();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return;
    }
    const int generation = generation_;
    // The worker touches nothing of this widget but the cancel flag and the
    // posted result; the widget joins it before it goes, and a result still
    // waiting then goes with the widget.
    worker_ = std::thread([this, path, generation] {
        QCoreApplication::postEvent(this, new DecodedEvent(generation, decode(path, &cancel_)));
    });
}

MediaResult<QImage> PicturePreview::decode(const QString& path, const std::atomic<bool>* cancel,
                                           const JpegFileReads& reads) {
    // Scaled down in the decoder (at most 8 times), a photo of a billion
    // pixels still fits; a header that claims more is refused from it.
    JpegLimits limits;
    limits.maxPixels = 16'000'000;
    return loadJpegFile(path, limits, {{}, kBox, cancel}, reads);
}

void PicturePreview::finish() {
    if (worker_.joinable()) {
        worker_.join();
    }
    QCoreApplication::sendPostedEvents(this, DecodedEvent::type());
}

void PicturePreview::customEvent(QEvent* event) {
    if (event->type() == DecodedEvent::type()) {
        const auto* decoded = static_cast<DecodedEvent*>(event);
        deliver(decoded->generation, decoded->result);
    }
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
    if (image.width() > kBox.width() || image.height() > kBox.height()) {
        image = image.scaled(kBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    setPixmap(QPixmap::fromImage(std::move(image)));
}

}  // namespace qv::platform
