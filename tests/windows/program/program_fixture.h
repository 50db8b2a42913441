#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDialog>
#include <QTemporaryDir>

#include "app/app.h"
#include "app/main_window.h"
#include "app/tray_icon.h"
#include "cycle/cycle_scheduler.h"
#include "platform/doubles/event_log.h"
#include "platform/doubles/queued_work.h"
#include "platform/doubles/recording_footprint.h"
#include "platform/doubles/recording_media.h"
#include "platform/doubles/recording_notifications.h"
#include "platform/doubles/recording_sound.h"
#include "platform/doubles/recording_tray.h"
#include "platform/doubles/scripted_dialogs.h"
#include "platform/doubles/scripted_instance.h"
#include "platform/store/registry.h"
#include "platform/time/virtual_clock.h"
#include "settings/settings_store.h"

namespace qv::test {

using Lines = std::vector<std::string>;

// The lines that mention `what`.
inline Lines only(const Lines& lines, const std::string& what) {
    Lines out;
    for (const auto& l : lines) {
        if (l.find(what) != std::string::npos) {
            out.push_back(l);
        }
    }
    return out;
}

// The whole program on the virtual clock, with the platform's doubles and a
// hive in a temporary directory.
class Program {
  public:
    Program()
        : dirs_{tmp_.filePath(QStringLiteral("config/Quorvalent")),
                tmp_.filePath(QStringLiteral("config/autostart"))},
          registry(dirs_) {}
    // A program on directories of the test's, for scenarios over two runs.
    explicit Program(const platform::Registry::Directories& dirs) : dirs_(dirs), registry(dirs_) {}

    QTemporaryDir tmp_;
    platform::Registry::Directories dirs_;
    platform::VirtualClock clock;
    platform::EventLog log{clock};
    platform::Registry registry;
    platform::RecordingTray tray{log};
    platform::RecordingMedia media{clock, log};
    platform::RecordingSound sound{log};
    platform::RecordingFootprint footprint;
    platform::ScriptedDialogs dialogs{log, &clock};
    platform::ScriptedInstance instance;
    platform::RecordingNotifications notifications{log};
    // Long work waits for the test to run it.
    platform::QueuedWork work;
    std::unique_ptr<App> app;
    // What the program does when it ends; by default nothing.
    std::function<void()> onEnd;
    // The video device the program uses: the recorder unless a test gives another.
    platform::MediaDevice* mediaDevice = &media;
    // What a modal dialog does while it is up; by default it closes at once.
    std::function<void(QDialog&)> whileModal;

    QString exePath() const { return tmp_.filePath(QStringLiteral("bin/quorvalent")); }

    // Stores the 22 defaults, then the given values, as a user's earlier run would have.
    void storeBeforeStart(
        std::initializer_list<std::pair<const char*, platform::RegValue>> values) {
        Settings scratch;
        SettingsStore(registry, scratch, exePath()).ensureStoreDefaults();
        platform::RegKey key;
        ASSERT_EQ(registry.openKey(u"Software\\Mv\\Quorvalent\\V2\\Data", key),
                  platform::RegStatus::Ok);
        for (const auto& [name, value] : values) {
            ASSERT_EQ(registry.setValue(key, QString::fromLatin1(name), value),
                      platform::RegStatus::Ok);
        }
    }
    void storeBeforeStart(const std::vector<std::pair<const char*, int32_t>>& values) {
        for (const auto& [name, value] : values) {
            storeBeforeStart({{name, platform::RegValue::fromDword(value)}});
        }
    }

    // Runs the start-up sequence and lets the message loop's first show and
    // the start-up tick happen.
    bool start() {
        app = std::make_unique<App>(Services{clock, registry, tray, *mediaDevice, sound, dialogs,
                                             footprint, work, exePath(), &instance, &notifications},
                                    [this] {
                                        if (onEnd) {
                                            onEnd();
                                        }
                                    });
        dialogs.whileDialogShown = [this](QDialog& d) {
            if (whileModal) {
                whileModal(d);
            }
        };
        if (!app->start()) {
            return false;
        }
        clock.advance(0);
        return true;
    }

    TFm& fm() { return app->Fm(); }
    RestState& rest() { return app->rest(); }
    Settings& settings() { return app->settings(); }
    // The cycle's timer and the tray icon's.
    platform::Timer& Tim() { return app->cycle().timer(); }
    platform::Timer& Timer1() { return app->tray().timer1(); }
    int32_t tim() { return Tim().running() ? Tim().interval() : 0; }
    int32_t timer1() { return Timer1().running() ? Timer1().interval() : 0; }

    // The events since the last call, as "time what" lines, plays left out.
    Lines events() {
        Lines out;
        for (const auto& e : log.take()) {
            out.push_back(std::to_string(e.at) + " " + e.what);
        }
        return out;
    }
};

// A rest under way at exercise 1, with the given stored values.
inline void startRest(Program& p, const std::vector<std::pair<const char*, int32_t>>& values) {
    p.storeBeforeStart(values);
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.fm().pokazClick();
    ASSERT_TRUE(p.fm().isVisible());
    // The platform reports the window exposed, and it is painted.
    QCoreApplication::processEvents();
}

}  // namespace qv::test
