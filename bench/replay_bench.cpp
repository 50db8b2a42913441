// The cost of bringing the hidden animation up to date: the program sits in
// the tray for a long time with its work interval stopped (a strict prompt
// left waiting), then the user begins the rest and every tick the animation
// held back is replayed at once. Prints the time that catching up takes,
// which the user waits through at the click.
// Usage: replay_bench  (the program's video is taken from the source tree)
#include <chrono>
#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "animation/animation.h"
#include "app/app.h"
#include "app/main_window.h"
#include "app/tray_icon.h"
#include "cycle/cycle_scheduler.h"
#include "platform/doubles/event_log.h"
#include "platform/doubles/queued_work.h"
#include "platform/doubles/recording_footprint.h"
#include "platform/doubles/recording_sound.h"
#include "platform/doubles/recording_tray.h"
#include "platform/doubles/scripted_dialogs.h"
#include "platform/media/avi_media_device.h"
#include "platform/store/registry.h"
#include "platform/time/virtual_clock.h"

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void measure(int64_t hiddenMs) {
    QTemporaryDir tmp;
    const QString bin = tmp.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile::copy(QStringLiteral(QV_SOURCE_DIR "/res/video/Quorvalent.avi"),
                bin + QStringLiteral("/Quorvalent.avi"));
    qv::platform::VirtualClock clock;
    qv::platform::EventLog log{clock};
    qv::platform::Registry registry({tmp.filePath(QStringLiteral("config/Quorvalent")),
                                     tmp.filePath(QStringLiteral("config/autostart"))});
    qv::platform::RecordingTray tray{log};
    qv::platform::AviMediaDevice media{clock};
    qv::platform::RecordingSound sound{log};
    qv::platform::RecordingFootprint footprint;
    qv::platform::ScriptedDialogs dialogs{log, &clock};
    qv::platform::QueuedWork work;
    qv::App app(qv::Services{clock, registry, tray, media, sound, dialogs, footprint, work,
                             bin + QStringLiteral("/quorvalent")});
    if (!app.start()) {
        std::printf("start-up failed\n");
        return;
    }
    clock.advance(2000);
    // Nothing else wakes the program meanwhile.
    app.cycle().pause();
    app.tray().enableTimer1(false);
    clock.advance(hiddenMs);
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuMs();
    clock.catchUp();
    const double cpu = threadCpuMs() - cpu0;
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    std::printf(
        "hidden %8.2f h: catching up takes %8.3f ms CPU (%8.3f ms wall), t_face next at %lld ms\n",
        static_cast<double>(hiddenMs) / 3.6e6, cpu, wall,
        static_cast<long long>(app.animation().t_face().countdown().due));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // An hour, three days, a month and a year in the tray.
    for (int64_t hours : {1, 72, 30 * 24, 365 * 24}) {
        measure(hours * 3600000);
    }
    return 0;
}
