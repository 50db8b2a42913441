// What the settings store costs the interface thread at start-up and at each
// rest start, over a settings file of 500 bytes (the 22 values alone, a
// little more), 1 MB and 50 MB (the same values, with a pasted log of
// comments making up the rest).
//
//   store_bench [ROUNDS]
//
// Start-up is what the program's store does before the tray icon appears:
// the first start's check, the settings dialog's load with the autorun
// entry, the picture dialog's and the language dialog's loads. A rest start
// is the tray's Start (its load); the prompt's agree and the settings
// dialog's OK are given too. Each figure is the median of ROUNDS (default 9)
// runs, in milliseconds; a file the store refuses says so.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/base/error.h"
#include "platform/store/registry.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"

namespace {

const QByteArray kValues =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\n"
    "\"e1\"=dword:0000001e\n\"e2\"=dword:0000001e\n\"e3\"=dword:0000001e\n"
    "\"e4\"=dword:0000001e\n\"e5\"=dword:0000001e\n\"e6\"=dword:0000001e\n"
    "\"e7\"=dword:0000001e\n\"e8\"=dword:0000001e\n\"e9\"=dword:0000001e\n"
    "\"sou\"=dword:00000000\n\"rem\"=dword:00000000\n\"st\"=dword:00000000\n"
    "\"size_pic\"=dword:00000000\n\"l\"=dword:00000001\n\"fsz\"=dword:0000000c\n"
    "\"fnm\"=\"MS Sans Serif\"\n\"fch\"=dword:00000001\n\"fstb\"=dword:00000000\n"
    "\"fsti\"=dword:00000000\n\"fstu\"=dword:00000000\n\"fsts\"=dword:00000000\n"
    "\"fcl\"=dword:00000000\n";

QByteArray fileOf(qsizetype size) {
    QByteArray text = kValues;
    const QByteArray line =
        "; 2027-01-01 12:00:00 pasted log line, kept as a comment by the reader\n";
    while (text.size() + line.size() <= size) {
        text += line;
    }
    text += QByteArray(std::max<qsizetype>(0, size - text.size()), ' ');
    return text;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of one call, median over the rounds; negative when it threw.
double measure(int rounds, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        try {
            run();
        } catch (const qv::platform::ApplicationError&) {
            return -1;
        }
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    struct Size {
        const char* label;
        qsizetype bytes;
        int rounds;
    };
    const std::vector<Size> sizes = {
        {"500 B", 500, rounds},
        {"1 MB", 1000 * 1000, rounds},
        {"8 MB", 8 * 1000 * 1000, rounds},  // just below the most a read takes in
        {"50 MB", 50 * 1000 * 1000, 1}};
    std::printf("%-8s %12s %12s %12s %12s  %s\n", "file", "start-up", "rest start", "prompt",
                "settings OK", "(ms, median)");
    for (const Size& size : sizes) {
        QTemporaryDir tmp;
        const qv::platform::Registry::Directories dirs{tmp.filePath(QStringLiteral("Quorvalent")),
                                                       tmp.filePath(QStringLiteral("autostart"))};
        QDir().mkpath(dirs.config);
        {
            QFile f(dirs.config + QStringLiteral("/hive.reg"));
            const QByteArray text = fileOf(size.bytes);
            if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
                std::fprintf(stderr, "cannot write the settings file\n");
                return 1;
            }
        }
        qv::platform::Registry registry(dirs);
        qv::Settings settings;
        qv::SettingsStore store(registry, settings, QStringLiteral("/usr/bin/quorvalent"));
        const double startUp = measure(size.rounds, [&] {
            store.ensureStoreDefaults();
            store.reloadSettings(qv::kSettingsDialogLoad);
            settings.autorun = store.readAutorun();
            store.reloadSettings(qv::kPictureSizeValues);
            store.reloadSettings(qv::kLanguageValues);
        });
        const double restStart =
            measure(size.rounds, [&] { store.reloadSettings(qv::kTrayStartLoad); });
        const double prompt =
            measure(size.rounds, [&] { store.reloadSettings(qv::kReminderAgreeLoad); });
        const double ok = measure(size.rounds, [&] {
            settings.intervalMinutes = settings.intervalMinutes == 30 ? 31 : 30;
            store.storeSettings(qv::settingsDialogStore(false));
        });
        std::printf("%-8s %12.2f %12.2f %12.2f %12.2f%s\n", size.label, startUp, restStart, prompt,
                    ok, ok < 0 ? "  (the OK fails: the file is refused)" : "");
    }
    return 0;
}
