// Writes the exercise video: make_video OUTPUT.avi [FRAMES_DIR]
// With FRAMES_DIR, every frame is also saved there as a PNG before encoding.
// make_video --ranges lists the frame ranges the program plays.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "avi_writer.h"
#include "jpeg_encoder.h"
#include "scene_painter.h"
#include "timeline.h"

namespace {

constexpr int kJpegQuality = 88;

}  // namespace

// Returns 0 on success, 1 when rendering, saving or writing throws, and 2 on a wrong argument
// count.
int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--ranges") {
        for (const auto& r : qv::video::frameRanges()) {
            std::printf("%d %d %s\n", r.first, r.last, r.what.c_str());
        }
        return 0;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.avi [FRAMES_DIR]\n", argv[0]);
        return 2;
    }
    try {
        // The frames are collected as JPEG bytes and the output is written after the loop, so a
        // failure on the way leaves an existing output file as it was.
        std::vector<std::vector<std::uint8_t>> frames;
        for (int i = 0; i < qv::video::kFrameCount; ++i) {
            const QImage image = qv::video::renderFrame(qv::video::poseAt(i));
            if (argc == 3) {
                // The number is padded to three digits so that the names sort in frame order:
                // frame 7 becomes 007.png.
                const QString path = QString("%1/%2.png").arg(argv[2]).arg(i, 3, 10, QChar('0'));
                // save reports failure by returning false, which is turned into an exception here
                // to reach the handler below.
                if (!image.save(path)) {
                    throw std::runtime_error("cannot write " + path.toStdString());
                }
            }
            frames.push_back(qv::video::encodeJpeg(image, kJpegQuality));
        }
        const qv::video::AviFormat format{qv::video::kFrameWidth, qv::video::kFrameHeight,
                                          qv::video::kFramesPerSecond};
        qv::video::writeFile(argv[1], qv::video::buildAvi(format, frames));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_video: %s\n", e.what());
        return 1;
    }
    return 0;
}
