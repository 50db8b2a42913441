#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/base/media_result.h"

namespace qv::platform {

// Where one frame's compressed bytes lie in the file.
struct AviFrameRef {
    uint64_t offset = 0;
    uint32_t size = 0;
};

// What the player needs of a Motion-JPEG AVI file: the frame period, the
// picture size and the index of the video frames.
struct AviLayout {
    // Milliseconds from one frame to the next; not rounded (32 fps: 31.25).
    double framePeriodMs = 0;
    int width = 0;
    int height = 0;
    std::vector<AviFrameRef> frames;
};

// Parses the RIFF structure of an AVI file held in memory. Every size and
// offset is checked against the buffer; a truncated or hostile file gives an
// error text naming `name`, never a read outside `data`. Files whose video
// is not coded as JPEG pictures are refused with the codec's fourcc.
MediaResult<AviLayout> parseAvi(std::span<const unsigned char> data, const QString& name);

// An open AVI file: only the frame index is kept in memory, and each frame
// is read from the file when it is asked for, into memory of the reader's
// caller. Nothing is mapped, so a file cut short or rewritten while it is open
// gives an error text, never a signal.
class AviReader {
  public:
    static MediaResult<std::unique_ptr<AviReader>> open(const QString& path);

    const QString& path() const { return path_; }
    const AviLayout& layout() const { return layout_; }
    int frameCount() const { return static_cast<int>(layout_.frames.size()); }
    // Reads the compressed bytes of frame i (0 <= i < frameCount()); fails
    // with a text naming the file when the file no longer holds them.
    MediaResult<QByteArray> readFrame(int i) const;

  private:
    AviReader() = default;

    QString path_;
    QFile file_;
    AviLayout layout_;
};

}  // namespace qv::platform
