#pragma once

#include <atomic>
#include <thread>

#include <QImage>
#include <QLabel>
#include <QSize>
#include <QString>

#include "platform/base/media_result.h"
#include "platform/media/jpeg_loader.h"

namespace qv::platform {

// The small copy of the picture under the cursor of the open-picture dialog.
// It is decoded away from the UI thread, by the bounded JPEG loader scaled
// down in the decoder, so the dialog answers at once whatever the file; a
// newer file stops the decode of the one before. A file that the loader
// refuses shows the loader's text instead, as choosing it would.
class PicturePreview : public QLabel {
  public:
    static constexpr QSize kBox{200, 200};

    explicit PicturePreview(QWidget* parent = nullptr);
    ~PicturePreview() override;
    PicturePreview(const PicturePreview&) = delete;
    PicturePreview& operator=(const PicturePreview&) = delete;

    // Shows the picture in this file; an empty path or a folder clears it.
    // The file already shown is not read again.
    void showFile(const QString& path);
    // Waits for the decode under way and shows its result.
    void finish();
    // The file whose picture or error is shown, or is being decoded.
    const QString& file() const { return file_; }

    // The preview's decode of a file, as the worker runs it: a small copy
    // within kBox; `cancel` stops it, `reads` is how the file is read.
    static MediaResult<QImage> decode(const QString& path, const std::atomic<bool>* cancel,
                                      const JpegFileReads& reads = {});

  protected:
    void customEvent(QEvent* event) override;

  private:
    void stopDecode();
    void deliver(int generation, const MediaResult<QImage>& result);

    QString file_;
    int generation_ = 0;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace qv::platform
