// Relaxation picture figures: for a large photo, the time and the memory of
// the whole decode, of the holder's corner that the program keeps, and of
// the open-picture dialog's preview; and how soon a preview decode stops when
// the user moves on.
// Usage: picture_bench [photo.jpg]  (default: a generated 6000 x 4000 picture)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "media_testkit.h"
#include "platform/media/jpeg_loader.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Gradients and noise: closer to a photo's entropy than flat colour.
QImage photoLike(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    // The seed is fixed, so every run gets the same picture.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give noise of 0 to 15. The masks below wrap what it pushes past
            // 255: at x = 5999 of 6000 the red gradient is 254, and with noise 15 the sum of 269
            // becomes 13.
            const int n = static_cast<int>(seed >> 28);
            line[x] = qRgb((x * 255 / width + n) & 0xff, (y * 255 / height + n) & 0xff,
                           ((x + y) / 8 + n) & 0xff);
        }
    }
    return img;
}

// Times the file's reading and decoding together; the clock stops before the result is looked at.
// The size printed is that of the returned picture alone, not the decode's peak: 6000 x 4000 at
// four bytes a pixel would show as 91.6 MiB.
void measure(const char* what, const QString& path, const qv::platform::JpegRequest& request) {
    const auto start = Clock::now();
    const auto result = qv::platform::loadJpegFile(path, {}, request);
    const double ms = msSince(start);
    if (!result) {
        std::printf("%-28s failed: %s\n", what, qPrintable(result.error()));
        return;
    }
    std::printf("%-28s %8.1f ms  %5d x %-5d %8.1f MiB kept\n", what, ms, result.value().width(),
                result.value().height(),
                static_cast<double>(result.value().sizeInBytes()) / 1048576.0);
}

void measureCancel(const QString& path) {
    std::atomic<bool> cancel{false};
    Clock::time_point stopAt;
    double stoppedAfter = 0;
    std::thread worker([&] {
        qv::platform::loadJpegFile(path, {}, {{}, QSize(200, 200), &cancel});
        stoppedAfter = msSince(stopAt);
    });
    // Gives the decode time to get under way before it is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The time is set before the flag, so a worker that stops on the flag finds it already there;
    // in the other order it could read stopAt too early. stoppedAfter in turn is read only after
    // the join.
    stopAt = Clock::now();
    cancel.store(true);
    worker.join();
    std::printf("%-28s %8.1f ms after the stop\n", "preview stopped", stoppedAfter);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    std::vector<std::pair<QString, QString>> files;
    if (argc > 1) {
        files.emplace_back(QStringLiteral("given"), QString::fromLocal8Bit(argv[1]));
    } else {
        // Both files are encoded from this one picture, so they differ only in the kind of JPEG.
        // It is freed at the end of this block, before the measuring begins.
        const QImage photo = photoLike(6000, 4000);
        for (auto [name, kind] : {std::pair{"baseline", qv::test::JpegKind::Baseline},
                                  std::pair{"progressive", qv::test::JpegKind::Progressive}}) {
            const QString path = scratch.filePath(QString::fromLatin1(name) + ".jpg");
            qv::test::writeFile(path, qv::test::encodeJpeg(photo, kind, 90));
            files.emplace_back(QString::fromLatin1(name), path);
        }
    }
    for (const auto& [name, path] : files) {
        std::printf("%s 6000 x 4000 (%s)\n", qPrintable(name), qPrintable(path));
        measure("whole picture", path, {});
        measure("holder corner 793 x 577", path, {QSize(793, 577), {}, nullptr});
        measure("preview 200 x 200", path, {{}, QSize(200, 200), nullptr});
        measureCancel(path);
    }
    return 0;
}
