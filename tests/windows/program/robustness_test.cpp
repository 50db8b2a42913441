// What the program does when something goes wrong around it: message boxes
// whose nested loop lets posted work and ticks through during start-up, a
// settings file broken while the program runs, and a close request from the
// window manager.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "exercise/picture_dialog.h"
#include "program_fixture.h"

namespace qv::test {
namespace {

using platform::RegValue;

constexpr int32_t kMinute = 60000;

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList keptAside(const Program& p) {
    const QFileInfo hive(p.registry.hivePath());
    return hive.absoluteDir().entryList({hive.fileName() + QStringLiteral(".unreadable-*")});
}

// The animation's first steps as a start-up without any box plays them.
std::vector<std::pair<int, int>> playsOfAQuietStart() {
    Program p;
    EXPECT_TRUE(p.start());
    p.clock.advance(3000);
    return p.media.plays;
}

// A box during start-up runs its own message loop: the video's open
// notification is delivered inside it, before the main window exists. The
// program must come up as it does without the box.
TEST(BoxesAtStartUp, UnreadableSettingsNoticeWhileTheMainWindowIsBuilt) {
    Program p;
    writeFile(p.registry.hivePath(), QByteArray("\x00garbage\xff", 9));
    ASSERT_TRUE(p.start());
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(p.dialogs.boxes[0].text.contains(QStringLiteral("could not be read")));
    EXPECT_TRUE(p.dialogs.boxes[0].text.contains(QStringLiteral("default settings")));
    EXPECT_EQ(p.dialogs.boxes[0].caption, QStringLiteral("Quorvalent2.0"));
    p.clock.advance(3000);
    EXPECT_EQ(p.media.plays, playsOfAQuietStart());
    EXPECT_EQ(p.tim(), 30 * kMinute);
    EXPECT_EQ(keptAside(p).size(), 1);
    EXPECT_EQ(readFile(p.registry.hivePath()).count('='), 22);
}

TEST(BoxesAtStartUp, SettingsFolderInTheWayEndsTheStartWithTheBox) {
    Program p;
    writeFile(p.dirs_.config, "in the way");
    EXPECT_FALSE(p.start());
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_EQ(p.dialogs.boxes[0].text, QStringLiteral("Failed to set data for 'e1'"));
    EXPECT_EQ(p.dialogs.boxes[0].caption, QStringLiteral("Quorvalent2.0"));
    // The open's notification went by inside the box with no window to take it.
    p.clock.advance(5000);
    EXPECT_TRUE(p.tray.sent.empty());
    EXPECT_EQ(readFile(p.dirs_.config), QByteArray("in the way"));
}

TEST(BoxesAtStartUp, MissingVideoEndsTheStartWithTheBox) {
    Program p;
    p.media.fileMissing = true;
    EXPECT_FALSE(p.start());
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    p.clock.advance(5000);
    EXPECT_TRUE(p.tray.sent.empty());
}

// The notice of a desktop without a notification area comes once the wait
// for a late one is over; the program's timers fall due while it is up.
TEST(BoxesAtStartUp, NoNotificationAreaNoticeWhileTheClockRuns) {
    Program p;
    p.tray.hostAvailable = false;
    // The user takes a second and a half to read it.
    p.dialogs.whileBoxShown = [&](const platform::ScriptedDialogs::Box&) { p.clock.advance(1500); };
    ASSERT_TRUE(p.start());
    p.clock.advance(TrayIconControl::kNoticeWaitMs + 1);
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_EQ(p.clock.elapsed(), TrayIconControl::kNoticeWaitMs + 1 + 1500);
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_TRUE(p.rest().startedOnce);
    EXPECT_EQ(p.tim(), 30 * kMinute);
}

// A file broken while the program runs is found by the next write: the new
// file must hold the whole key, or the next start would stop its loads at the
// first missing value and run on the values from before the load.
struct BrokenWhileRunning {
    const char* label;
    bool storedBefore;  // an earlier run stored an interval of 45 minutes
    int32_t intervalAfterRestart;
};

class BrokenFileWhileRunning : public ::testing::TestWithParam<BrokenWhileRunning> {};

TEST_P(BrokenFileWhileRunning, PictureDialogOkKeepsTheKeyWhole) {
    const BrokenWhileRunning& c = GetParam();
    QTemporaryDir shared;
    const platform::Registry::Directories dirs{shared.filePath(QStringLiteral("config/Quorvalent")),
                                               shared.filePath(QStringLiteral("config/autostart"))};
    {
        Program run(dirs);
        if (c.storedBefore) {
            run.storeBeforeStart({{"e1", 45}});
        }
        ASSERT_TRUE(run.start());
        run.clock.advance(2000);
        writeFile(run.registry.hivePath(), "REGEDIT4\r\n[HKEY_CURRENT_USER\\broken");
        run.app->Fm_pic().Button1Click();
        ASSERT_EQ(run.dialogs.boxes.size(), 1u);
        EXPECT_TRUE(run.dialogs.boxes[0].text.contains(QStringLiteral("new settings file")));
        EXPECT_EQ(keptAside(run).size(), 1);
        EXPECT_EQ(readFile(run.registry.hivePath()).count('='), 22);
    }
    Program again(dirs);
    ASSERT_TRUE(again.start());
    again.clock.advance(2000);
    EXPECT_TRUE(again.dialogs.boxes.empty());
    EXPECT_EQ(again.tim(), c.intervalAfterRestart);
}

// A reload from the tray menu that finds the file broken writes the values in
// use at once, so the notice's word holds even if no other write follows.
TEST(BrokenFileWhileRunningReload, TrayStartWritesTheValuesInUse) {
    Program p;
    p.storeBeforeStart({{"e1", 45}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    writeFile(p.registry.hivePath(), "not a settings file");
    p.fm().pokazClick();
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    const QByteArray hive = readFile(p.registry.hivePath());
    EXPECT_EQ(hive.count('='), 22);
    EXPECT_TRUE(hive.contains("\"e1\"=dword:0000002d"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenFileWhileRunning,
                         ::testing::Values(BrokenWhileRunning{"Stored", true, 45 * kMinute},
                                           BrokenWhileRunning{"NothingStored", false,
                                                              30 * kMinute}),
                         [](const auto& info) { return std::string(info.param.label); });

// A close request from the window manager unloads the program as the tray
// menu's last item does: the icon goes, nothing is written.
TEST(CloseRequest, DuringARestEndsTheProgramWithoutWriting) {
    Program p;
    ASSERT_TRUE(p.start());
    bool ended = false;
    p.app->onEnd = [&] { ended = true; };
    p.clock.advance(2000);
    const QByteArray before = readFile(p.registry.hivePath());
    p.fm().pokazClick();
    p.clock.advance(5000);
    p.events();
    QCloseEvent close;
    QCoreApplication::sendEvent(&p.fm(), &close);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(p.app->ended());
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_EQ(p.events(), (Lines{"7000 tray: delete none"}));
    EXPECT_EQ(readFile(p.registry.hivePath()), before);
}

TEST(CloseRequest, TheWindowManagerSeesTheProgramsTitle) {
    Program p;
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.fm().windowTitle(), QStringLiteral("Quorvalent2.0"));
}

}  // namespace
}  // namespace qv::test
