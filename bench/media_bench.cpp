// Media figures: decode time of one video frame, memory the open device
// holds while it plays into a shown panel, and a simulated 10-minute idle
// with the panel hidden (decodes and CPU time of the tick path).
// Usage: media_bench [video.avi]  (default: res/video/Quorvalent.avi of the
// source tree, else a generated test video)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "media_testkit.h"
#include "platform/media/avi_media_device.h"
#include "platform/media/avi_reader.h"
#include "platform/media/jpeg_loader.h"
#include "platform/time/virtual_clock.h"

namespace {

// Resident memory of this process in kB, or -1 if the status file can't be opened or has no such
// line. A line "VmRSS:   51234 kB" loses its six-character label and the blanks, and the first
// word left is the number, 51234.
long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

// CPU time of this thread: the figure that matters on a loaded machine.
double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Sums user and system time over all threads of the process, where threadCpuUs counts the calling
// thread alone; work handed to another thread would still show here.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// An argument wins and is taken without a check that the file exists. A generated video lives in
// scratch, which deletes its directory when destroyed, so scratch must outlive every use of the
// returned path.
QString videoPath(int argc, char** argv, QTemporaryDir& scratch) {
    if (argc > 1) {
        return QString::fromLocal8Bit(argv[1]);
    }
    const QString inTree = QStringLiteral(QV_SOURCE_DIR "/res/video/Quorvalent.avi");
    if (QFile::exists(inTree)) {
        return inTree;
    }
    const QString generated = scratch.filePath(QStringLiteral("Quorvalent.avi"));
    qv::test::writeFile(generated, qv::test::numberedAvi(211));
    return generated;
}

// Walks the whole video repeatedly and divides by the frames handled. Reading a frame from the
// reader is inside the timed loop, so the figure covers reading and decoding; opening the file is
// not counted.
void decodeTime(const QString& path) {
    auto reader = qv::platform::AviReader::open(path);
    if (!reader) {
        std::printf("%s\n", qPrintable(reader.error()));
        return;
    }
    const auto& r = *reader.value();
    constexpr int kRounds = 20;
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuUs();
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < r.frameCount(); ++i) {
            const auto f = r.readFrame(i);
            (void)qv::platform::decodeJpeg(f.value(), QStringLiteral("frame"));
        }
    }
    const double cpu = threadCpuUs() - cpu0;
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    // With the generated video's 211 frames, 20 rounds make a mean over 4220.
    const int n = kRounds * r.frameCount();
    std::printf("decode: %d x %d frame, %.1f us CPU a frame (%.1f us wall; mean of %d)\n",
                r.layout().width, r.layout().height, cpu / n, us / n, n);
}

void memoryWhilePlaying(const QString& path) {
    qv::platform::VirtualClock clock;
    QWidget panel;
    panel.resize(160, 120);
    panel.show();
    QApplication::processEvents();
    // Taken once the panel is shown and its events are handled, so the window's own memory is in
    // the baseline and not charged to the device.
    const long before = rssKb();
    {
        // The device must still be alive when the closing figures are read, or its memory could
        // already have been given back.
        qv::platform::AviMediaDevice device(clock);
        device.setDisplay(&panel);
        device.open(path, true);
        for (int s = 0; s < 30; ++s) {
            device.play(0, device.frameCount() - 1, true);
            // Steps at 0, 31, ... 992 make 33 advances, so a round is 1023 simulated ms and the 30
            // rounds about 30.7 s. Each round starts the play again from frame 0.
            for (int t = 0; t < 1000; t += 31) {
                clock.advance(31);
                // The virtual clock does not run Qt's event loop, so events queued during a step,
                // such as repaints, are handled here.
                QApplication::processEvents();
            }
        }
        std::printf(
            "memory: RSS %ld kB before open, %ld kB open and playing (+%ld kB), %lld "
            "frames decoded\n",
            before, rssKb(), rssKb() - before, static_cast<long long>(device.decodeCount()));
    }
}

void hiddenIdle(const QString& path) {
    qv::platform::VirtualClock clock;
    QWidget panel;  // never shown: the main window sits in the tray
    qv::platform::AviMediaDevice device(clock);
    device.setDisplay(&panel);
    device.open(path, true);
    int notifications = 0;
    // The animation of exercise 1: a 16-frame segment every second.
    device.setOnNotify([&](qv::platform::MediaNotify) { ++notifications; });
    // Declared after the device its tick plays on, so it is destroyed first.
    auto timer = clock.createTimer(1000, true);
    int segment = 0;
    timer->setOnTick([&] {
        // Successive ticks play frames 0-15, 16-31 and 32-47, then begin again at 0.
        const int from = 16 * (segment++ % 3);
        device.play(from, from + 15, true);
    });
    // Read after the open and the timer's set-up, to leave their cost out.
    const double cpu0 = cpuMs();
    // 600,000 simulated ms, or 600 timer intervals, pass in this one call.
    clock.advance(10 * 60 * 1000);
    const double cpu = cpuMs() - cpu0;
    std::printf(
        "hidden idle: 10 min simulated, %d plays, %d notifications, %lld decodes, "
        "%.1f ms CPU for the tick path\n",
        segment, notifications, static_cast<long long>(device.decodeCount()), cpu);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is built, so this must come first;
    // no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString path = videoPath(argc, argv, scratch);
    std::printf("video: %s\n", qPrintable(path));
    decodeTime(path);
    memoryWhilePlaying(path);
    hiddenIdle(path);
    return 0;
}
