/*
 * Drives an AviMediaDevice through open, play, close and setDisplay on a virtual clock, and checks
 * the current frame, the picture painted and the notifications sent. Time moves only when a test
 * calls advance, and posted notifications wait for advance or flushPosted, so every expected time
 * is an exact millisecond. The fixture's callback stores each notification with the clock's time,
 * and comparing the whole list also catches an extra or a missing one. The picture is checked by
 * reading the frame number back out of a grab of the widget, where -1 means that no frame is
 * shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "media_testkit.h"
#include "platform/base/error.h"
#include "platform/media/avi_media_device.h"
#include "platform/time/virtual_clock.h"

using qv::platform::ApplicationError;
using qv::platform::AviMediaDevice;
using qv::platform::MediaNotify;
using qv::platform::VirtualClock;

namespace {

// One application serves every test in the process, since Qt allows a single instance and widgets
// need it. QApplication keeps using argc and argv after its constructor returns, so they are
// static too.
QApplication& app() {
    static int argc = 1;
    static char arg0[] = "avi_media_device_test";
    static char* argv[] = {arg0, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

// A 160 x 120 panel whose own background is mid-grey, which reads as no frame.
void preparePanel(QWidget& panel) {
    panel.resize(160, 120);
    QPalette p = panel.palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    panel.setPalette(p);
    panel.setAutoFillBackground(true);
}

// The test video: 211 numbered frames at 32 fps, written once per process.
const QString& videoPath() {
    // The directory is declared before the path, so it exists when the lambda writes the video and
    // is removed only at process exit.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("Quorvalent.avi");
        qv::test::writeFile(p, qv::test::numberedAvi(211));
        return p;
    }();
    return path;
}

// A notification with the virtual time it arrived at. The defaulted comparison lets a test check
// times, results and their order in one EXPECT_EQ.
struct Notice {
    int64_t at;
    MediaNotify result;
    bool operator==(const Notice&) const = default;
};

void PrintTo(const Notice& n, std::ostream* os) {
    *os << "{" << n.at << " ms, " << static_cast<int>(n.result) << "}";
}

class Device : public ::testing::Test {
  protected:
    // Notifications are taken in here for every test. One that arrives while command() is running
    // its function fails the test, because a handler must be able to finish before it is called
    // back.
    Device() {
        preparePanel(panel);
        device.setOnNotify([this](MediaNotify r) {
            EXPECT_FALSE(inCommand) << "a notification arrived inside the command";
            notices.push_back({clock.elapsed(), r});
        });
    }

    // Runs a device command the way a handler would.
    template <class F>
    void command(F f) {
        inCommand = true;
        f();
        inCommand = false;
    }

    // Grabbing makes the panel paint into an image, even when it was never shown on a screen. This
    // is also what makes the device supply the picture.
    int shownInPanel() { return qv::test::frameNumberOf(panel.grab().toImage()); }

    // The order of the members matters. The application must exist before the panel, and the clock
    // before the device that refers to it. Destruction runs backwards, so the panel goes while the
    // device may still have it as its display.
    QApplication& application = app();  // before any widget
    VirtualClock clock;
    AviMediaDevice device{clock};
    QWidget panel;
    std::vector<Notice> notices;
    bool inCommand = false;
};

TEST_F(Device, FirstOpenNotifiesAfterItReturnsAndShowsFrameZero) {
    device.setDisplay(&panel);
    command([&] { device.open(videoPath(), true); });
    EXPECT_TRUE(notices.empty());
    clock.flushPosted();
    EXPECT_EQ(notices, (std::vector<Notice>{{0, MediaNotify::Successful}}));
    EXPECT_EQ(device.frameCount(), 211);
    EXPECT_EQ(shownInPanel(), 0);
}

struct PlayCase {
    const char* name;
    int from;
    int to;
    // (virtual ms after the command, frame shown then)
    std::vector<std::pair<int64_t, int>> frames;
    // Counted from the play command, like the times in frames; the test adds the 1000 ms that
    // passed before it.
    int64_t completesAt;
};

class Plays : public Device, public ::testing::WithParamInterface<PlayCase> {};

// Frame k of a play is shown at round(k * 31.25) ms; the completion comes
// when the last frame is shown.
TEST_P(Plays, ShowsEachFrameOnTimeAndCompletesWithTheLast) {
    const PlayCase& c = GetParam();
    device.setDisplay(&panel);
    // Opened without a notification, so the play's own is the only one expected. The second that
    // follows makes the play start at a time other than zero, which would expose times counted
    // from the clock's start.
    device.open(videoPath(), false);
    clock.advance(1000);
    command([&] { device.play(c.from, c.to, true); });
    int64_t at = 0;
    for (auto [t, frame] : c.frames) {
        // The table's times are absolute, so the clock moves by the difference: from 31 to 62 it
        // advances 31 ms.
        clock.advance(t - at);
        at = t;
        EXPECT_EQ(device.currentFrame(), frame) << "at " << t << " ms";
        EXPECT_EQ(shownInPanel(), frame) << "at " << t << " ms";
    }
    // Running on well past the end shows that the completion comes once and that no play goes on.
    clock.advance(5000);
    EXPECT_EQ(notices, (std::vector<Notice>{{1000 + c.completesAt, MediaNotify::Successful}}));
    EXPECT_FALSE(device.isPlaying());
}

// Half milliseconds round up: frame 12 is two steps after 10, at 62.5 ms, so 62 still shows 11 and
// 63 shows 12. Frames 48 to 68 are 20 steps, or 625 ms. A play of one frame has no steps and
// completes at 0, and the backward play takes its single step down in 31 ms.
INSTANTIATE_TEST_SUITE_P(
    Ranges, Plays,
    ::testing::Values(PlayCase{"forward",
                               10,
                               20,
                               {{0, 10},
                                {30, 10},
                                {31, 11},
                                {62, 11},
                                {63, 12},
                                {94, 13},
                                {312, 19},
                                {313, 20},
                                {2000, 20}},
                               313},
                      // The animation's 660 ms segment must complete within its delay.
                      PlayCase{"exercise_two", 48, 68, {{0, 48}, {624, 67}, {625, 68}}, 625},
                      PlayCase{
                          "backward", 122, 121, {{0, 122}, {30, 122}, {31, 121}, {500, 121}}, 31},
                      PlayCase{"single_frame", 205, 205, {{0, 205}, {100, 205}}, 0},
                      PlayCase{"last_frames", 209, 210, {{0, 209}, {31, 210}}, 31}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Device, NewPlaySupersedesTheRunningOne) {
    device.open(videoPath(), false);
    device.play(0, 15, true);
    clock.advance(100);
    // Step 3 falls at 94 ms and step 4 at 125, so 100 ms shows frame 3.
    EXPECT_EQ(device.currentFrame(), 3);
    command([&] { device.play(16, 31, true); });
    EXPECT_EQ(device.currentFrame(), 16);
    clock.advance(1000);
    // The first play is reported at the moment it is replaced, not at its own end. The second has
    // 15 steps, 468.75 ms rounded to 469, counted from its start at 100.
    EXPECT_EQ(notices, (std::vector<Notice>{{100, MediaNotify::Superseded},
                                            {100 + 469, MediaNotify::Successful}}));
    EXPECT_EQ(device.currentFrame(), 31);
}

// Neither being replaced at 100 ms nor reaching the end is reported when the plays did not ask for
// it.
TEST_F(Device, PlayWithoutNotifyReportsNothing) {
    device.open(videoPath(), false);
    device.play(0, 15, false);
    clock.advance(100);
    device.play(16, 18, false);
    clock.advance(1000);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(device.currentFrame(), 18);
}

TEST_F(Device, EachReopeningYieldsOneNotification) {
    command([&] { device.open(videoPath(), true); });
    clock.flushPosted();
    device.play(0, 15, true);
    clock.advance(100);
    // Closing a running play: its notification and the close's are one, Aborted.
    command([&] { device.open(videoPath(), true); });
    clock.advance(1000);
    // Reopening an idle device: the close reports Successful.
    command([&] { device.open(videoPath(), true); });
    clock.advance(1000);
    // Three opens give three notices. The play begun at 0 would have completed at 469 ms, but
    // reopening at 100 ended it, so no Successful follows for it.
    EXPECT_EQ(notices, (std::vector<Notice>{{0, MediaNotify::Successful},
                                            {100, MediaNotify::Aborted},
                                            {1100, MediaNotify::Successful}}));
    EXPECT_EQ(device.currentFrame(), 0);
    EXPECT_FALSE(device.isPlaying());
}

TEST_F(Device, PlayOutsideTheFileIsIgnored) {
    device.open(videoPath(), false);
    device.play(5, 8, true);
    clock.advance(40);
    // The last frame of 211 is 210, so 211 is already outside. Both refused plays arrive while 5
    // to 8 is running and must not supersede it: it still ends on its third step, at 94 ms.
    device.play(200, 211, true);
    device.play(-1, 3, true);
    clock.advance(1000);
    EXPECT_EQ(device.currentFrame(), 8);
    EXPECT_EQ(notices, (std::vector<Notice>{{94, MediaNotify::Successful}}));
}

TEST_F(Device, PlayWhileClosedFailsWithTheNotOpenText) {
    try {
        device.play(0, 15, true);
        FAIL() << "no error";
    } catch (const ApplicationError& e) {
        EXPECT_EQ(e.text(), AviMediaDevice::notOpenText());
    }
    device.open(videoPath(), false);
    // A closed device must refuse just as one that was never opened, and a refused play must leave
    // no notification behind.
    device.close();
    EXPECT_THROW(device.play(0, 15, true), ApplicationError);
    clock.flushPosted();
    EXPECT_TRUE(notices.empty());
}

TEST_F(Device, MissingFileFailsWithItsName) {
    // The temporary directory object dies at the end of this statement and takes its directory
    // with it, so the path surely names nothing.
    const QString missing = QTemporaryDir().filePath("Quorvalent.avi");
    try {
        device.open(missing, true);
        FAIL() << "no error";
    } catch (const ApplicationError& e) {
        EXPECT_TRUE(e.text().contains(missing)) << e.text().toStdString();
    }
    EXPECT_FALSE(device.isOpen());
    clock.flushPosted();
    EXPECT_TRUE(notices.empty());
}

// The tray program runs its animation all day with the window hidden: no
// frame may be decoded until the panel paints.
TEST_F(Device, DecodesNothingWhileThePanelIsNotPainted) {
    device.setDisplay(&panel);  // never shown
    device.open(videoPath(), true);
    for (int minute = 0; minute < 10; ++minute) {
        device.play(0, 210, true);
        clock.advance(60000);
    }
    EXPECT_EQ(device.decodeCount(), 0);
    // One notice for the open and one for each of the ten plays. A play of 210 steps takes about
    // 6.6 seconds and ends well within its minute, so none is superseded.
    EXPECT_EQ(notices.size(), 11u);
    // The first grab decodes frame 210; the second must reuse that picture, which is why the count
    // is 1 and not 2.
    EXPECT_EQ(shownInPanel(), 210);
    EXPECT_EQ(shownInPanel(), 210);
    EXPECT_EQ(device.decodeCount(), 1);
}

TEST_F(Device, DisplayGivenWhileClosedIsAppliedAtTheNextOpen) {
    QWidget other;
    preparePanel(other);
    device.setDisplay(&panel);
    device.open(videoPath(), false);
    device.play(7, 7, false);
    EXPECT_EQ(shownInPanel(), 7);

    device.close();
    device.setDisplay(&other);
    // The new display is remembered at once, but a closed device has no picture to give, so both
    // widgets show their own background.
    EXPECT_EQ(device.display(), &other);
    EXPECT_EQ(shownInPanel(), -1);
    EXPECT_EQ(qv::test::frameNumberOf(other.grab().toImage()), -1);

    device.open(videoPath(), false);
    device.play(9, 9, false);
    EXPECT_EQ(qv::test::frameNumberOf(other.grab().toImage()), 9);
    EXPECT_EQ(shownInPanel(), -1);

    // While open, the picture moves at once.
    device.setDisplay(&panel);
    EXPECT_EQ(shownInPanel(), 9);
    EXPECT_EQ(qv::test::frameNumberOf(other.grab().toImage()), -1);
}

TEST_F(Device, ForgetsAPanelThatIsDestroyed) {
    auto doomed = std::make_unique<QWidget>();
    device.setDisplay(doomed.get());
    device.open(videoPath(), false);
    // The widget is deleted while the device is open on it. The device must drop its pointer, and
    // playing must go on without a panel.
    doomed.reset();
    EXPECT_EQ(device.display(), nullptr);
    device.play(0, 15, false);
    clock.advance(1000);
    EXPECT_EQ(device.currentFrame(), 15);
}

TEST_F(Device, NoNotificationReachesAHandlerAfterTheDeviceIsGone) {
    auto doomed = std::make_unique<AviMediaDevice>(clock);
    int calls = 0;
    doomed->setOnNotify([&](MediaNotify) { ++calls; });
    doomed->open(videoPath(), true);
    // The open's notification is still waiting in the clock when the device dies, and the clock
    // outlives it. Flushing must not run the callback.
    doomed.reset();
    clock.flushPosted();
    EXPECT_EQ(calls, 0);
}

// The video cut short while a rest plays it (an interrupted copy over it):
// the panel falls back to its background, the running play ends as Failure,
// the next play throws the error naming the file, once, and later plays are
// quiet, so the user sees one box and the rest goes on without the video.
TEST_F(Device, FileCutShortWhilePlayingFailsOnceWithItsName) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorvalent.avi");
    const QByteArray whole = qv::test::numberedAvi(211);
    ASSERT_TRUE(qv::test::writeFile(path, whole));
    device.setDisplay(&panel);
    panel.show();
    device.open(path, false);
    command([&] { device.play(0, 210, true); });
    // 250 ms is exactly eight steps of 31.25.
    clock.advance(250);
    EXPECT_EQ(shownInPanel(), 8);

    ASSERT_TRUE(QFile::resize(path, whole.size() / 3));
    // By 3250 ms frame 104 is due, while a third of the file holds roughly the first 70. The whole
    // play would last about 6.6 seconds, so it is still running when the loss is found.
    clock.advance(3000);  // far past the cut
    EXPECT_EQ(shownInPanel(), -1);
    EXPECT_FALSE(device.isPlaying());
    clock.flushPosted();
    // The time is 3250 because the lost frame is first needed when the grab above paints the
    // panel, not when the file was cut.
    EXPECT_EQ(notices, (std::vector<Notice>{{3250, MediaNotify::Failure}}));

    try {
        command([&] { device.play(16, 31, true); });
        FAIL() << "no error";
    } catch (const ApplicationError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("\"%1\"").arg(path)))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("cut short"))) << e.text().toStdString();
    }
    command([&] { device.play(16, 31, true); });
    clock.advance(5000);
    // Still only the Failure from before: the quiet play neither throws nor notifies.
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(shownInPanel(), -1);

    // The next rest opens it again: refused while short, played once mended.
    EXPECT_THROW(device.open(path, true), ApplicationError);
    ASSERT_TRUE(qv::test::writeFile(path, whole));
    device.open(path, false);
    device.play(40, 40, false);
    EXPECT_EQ(shownInPanel(), 40);
}

}  // namespace
