// What the program does when something goes wrong around it: message boxes
// whose nested loop lets posted work and ticks through during start-up, a
// settings file broken while the program runs, and a close request from the
// window manager.
#include <sys/stat.h>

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
    ASSERT_EQ(keptAside(p).size(), 1);
    EXPECT_EQ(readFile(p.registry.hivePath()).count('='), 22);
    // The line that could not be read, as the box can show it, and where the file went.
    EXPECT_TRUE(p.dialogs.boxes[0].text.contains(
        QStringLiteral("line 1 is not understood:\n\\x00garbage\uFFFD\nIt has been kept as \"") +
        QFileInfo(p.registry.hivePath()).absoluteDir().filePath(keptAside(p)[0]) + u'"'))
        << p.dialogs.boxes[0].text.toStdString();
}

// One hand-edited line the reader refuses: the box names it by number and
// text, so that the user can mend the kept file and put it back.
TEST(BoxesAtStartUp, UnreadableLineIsNamedInTheNotice) {
    Program p;
    writeFile(p.registry.hivePath(),
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\r\n"
              "\"e1\"=dword:0000002d ; three quarters of an hour\r\n\"e2\"=dword:0000001e\r\n");
    ASSERT_TRUE(p.start());
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    const QString& text = p.dialogs.boxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral(
        "line 4 is not understood:\n\"e1\"=dword:0000002d ; three quarters of an hour\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("непонятна строка 4:"))) << text.toStdString();
    ASSERT_EQ(keptAside(p).size(), 1);
    EXPECT_TRUE(text.contains(keptAside(p)[0])) << text.toStdString();
}

// A settings file that is a pipe (or a device, a folder): the start-up
// neither waits on it nor writes over it, says what it is, and runs on the
// defaults; the box is no failed write.
TEST(BoxesAtStartUp, SettingsFileThatIsAPipeStartsOnTheDefaults) {
    Program p;
    QDir().mkpath(p.dirs_.config);
    ASSERT_EQ(::mkfifo(QFile::encodeName(p.registry.hivePath()).constData(), 0600), 0);
    ASSERT_TRUE(p.start());
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    const QString& text = p.dialogs.boxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The settings could not be read. \"%1\" is a named "
                                               "pipe (FIFO), not a regular file")
                                    .arg(p.registry.hivePath())))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Failed to set data")));
    EXPECT_EQ(p.dialogs.boxes[0].caption, QStringLiteral("Quorvalent2.0"));
    p.clock.advance(3000);
    EXPECT_EQ(p.tim(), 30 * kMinute);  // the default interval, not the one before any load
    EXPECT_EQ(p.settings().exerciseSeconds[0], 30);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(p.registry.hivePath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(keptAside(p).isEmpty());
}

TEST(BoxesAtStartUp, SettingsFolderInTheWayEndsTheStartWithTheBox) {
    Program p;
    writeFile(p.dirs_.config, "in the way");
    EXPECT_FALSE(p.start());
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(p.dialogs.boxes[0].text.startsWith(
        QStringLiteral("Failed to set data for 'e1'\n\n\"%1\" is a file").arg(p.dirs_.config)))
        << p.dialogs.boxes[0].text.toStdString();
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
    p.onEnd = [&] { ended = true; };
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
