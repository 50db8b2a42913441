// A photo the user chooses for the relaxation picture: for a 24-megapixel
// baseline, a 24-megapixel progressive and a 200-megapixel baseline photo,
// the time until the holders' picture is ready, the memory the decode takes
// at its peak, and how long the interface thread went without answering
// meanwhile (a 5 ms timer on it: the longest gap between its ticks). Each
// photo is measured in a fresh process, once decoded as the program does it
// (away from the interface thread) and once on the interface thread itself,
// for comparison. A first row gives the machine's own noise: the longest gap
// in a second of ticking with nothing else to do.
// Usage: photo_bench [DIR]  (the photos are generated into DIR, by default a
// temporary directory; ones already there are reused)
#include <chrono>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "exercise/relaxation_picture.h"
#include "media_testkit.h"
#include "platform/desktop/background_work.h"

namespace {

long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                .trimmed()
                .split(' ')
                .front()
                .toLong();
        }
    }
    return -1;
}

// Gradients with noise: about a photo's entropy, generated a row at a time.
void photoRow(int width, int height, int y, unsigned char* rgb) {
    uint32_t seed = 2166136261u ^ static_cast<uint32_t>(y) * 16777619u;
    for (int x = 0; x < width; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int n = static_cast<int>(seed >> 28);
        rgb[3 * x] = static_cast<unsigned char>((x * 255 / width + n) & 0xff);
        rgb[3 * x + 1] = static_cast<unsigned char>((y * 255 / height + n) & 0xff);
        rgb[3 * x + 2] = static_cast<unsigned char>(((x + y) / 8 + n) & 0xff);
    }
}

// One measurement in this process: prints "ms peak_kib gap_ms result". With
// no path, a second of ticks alone.
int measure(const QString& path, bool onInterfaceThread) {
    const long hwmBefore = statusKb("VmHWM:");
    const long rssBefore = statusKb("VmRSS:");
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    qv::platform::ThreadWork work;
    QElapsedTimer clock;
    qint64 readyMs = -1;
    QString outcome;
    const auto done = [&](const qv::platform::MediaResult<QImage>& picture) {
        readyMs = clock.elapsed();
        longestGap = std::max(longestGap, sinceTick.elapsed());
        outcome =
            picture
                ? QStringLiteral("%1x%2").arg(picture.value().width()).arg(picture.value().height())
                : picture.error();
        QCoreApplication::quit();
    };
    std::unique_ptr<qv::platform::BackgroundWork::Task> task;
    QTimer::singleShot(50, [&] {
        sinceTick.start();
        clock.start();
        if (path.isEmpty()) {
            QTimer::singleShot(1000, [&] { done(QImage()); });
            return;
        }
        if (onInterfaceThread) {
            done(qv::decodeRelaxationPicture(path, nullptr));
            return;
        }
        task = work.run<qv::platform::MediaResult<QImage>>(
            [path](const qv::platform::BackgroundWork::Cancel& cancel) {
                return qv::decodeRelaxationPicture(path, &cancel);
            },
            done);
    });
    ticker.start();
    QCoreApplication::exec();
    const long hwmAfter = statusKb("VmHWM:");
    std::printf("%lld %ld %ld %lld %s\n", static_cast<long long>(readyMs),
                hwmAfter - std::max(hwmBefore, rssBefore), hwmAfter,
                static_cast<long long>(longestGap), qPrintable(outcome));
    return 0;
}

struct Photo {
    const char* name;
    int width;
    int height;
    qv::test::JpegKind kind;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("--measure")) {
        return measure(args[2], args[3] == QStringLiteral("ui"));
    }
    QTemporaryDir scratch;
    const QString dir = args.size() > 1 ? args[1] : scratch.path();
    QDir().mkpath(dir);
    const Photo photos[] = {
        {"24 MP baseline", 6000, 4000, qv::test::JpegKind::Baseline},
        {"24 MP progressive", 6000, 4000, qv::test::JpegKind::Progressive},
        {"200 MP baseline", 16330, 12250, qv::test::JpegKind::Baseline},
    };
    std::printf("%-18s %-9s %10s %10s %12s %12s %10s  %s\n", "photo", "decoded", "file MiB",
                "ready ms", "peak +MiB", "peak MiB", "gap ms", "picture");
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), QString(), QStringLiteral("none")});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        std::printf("%-18s %-9s %10s %10s %12s %12s %10s\n", "(ticks alone, 1 s)", "-", "-", "-",
                    "-", "-", f.size() > 3 ? f[3].constData() : "?");
    }
    for (const Photo& p : photos) {
        const QString path = QDir(dir).filePath(
            QString::fromLatin1(p.name).replace(QLatin1Char(' '), QLatin1Char('_')) + ".jpg");
        if (!QFileInfo::exists(path)) {
            const int w = p.width;
            const int h = p.height;
            if (!qv::test::writeJpegRows(
                    path, w, h, [w, h](int y, unsigned char* rgb) { photoRow(w, h, y, rgb); },
                    p.kind, 90)) {
                std::printf("cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        const double fileMib = static_cast<double>(QFileInfo(path).size()) / 1048576.0;
        for (const char* where : {"worker", "ui"}) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--measure"), path, QString::fromLatin1(where)});
            child.waitForFinished(-1);
            const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
            if (f.size() < 5) {
                std::printf("%-18s %-9s failed\n", p.name, where);
                continue;
            }
            std::printf("%-18s %-9s %10.1f %10s %12.1f %12.1f %10s  %s\n", p.name,
                        std::strcmp(where, "ui") == 0 ? "ui thread" : "worker", fileMib,
                        f[0].constData(), f[1].toDouble() / 1024.0, f[2].toDouble() / 1024.0,
                        f[3].constData(), f.mid(4).join(' ').constData());
        }
    }
    return 0;
}
