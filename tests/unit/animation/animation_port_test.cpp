// The animation on its own: the virtual clock, the real video device over a
// numbered video, and stand-ins for the windows and the error box.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "animation/animation.h"
#include "media_testkit.h"
#include "platform/base/error.h"
#include "platform/media/avi_media_device.h"
#include "platform/time/virtual_clock.h"
#include "settings/settings.h"
#include "ui/handler_guard.h"

namespace qv {
namespace {

// Qt allows one application object at a time and widgets need it, so every test shares this one.
// QApplication keeps references to argc and argv, which is why they are static as well.
QApplication& app() {
    static int argc = 1;
    static char arg0[] = "animation_port_test";
    static char* argv[] = {arg0, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

// The video is written on the first call and reused by later tests. The directory must be static
// too: its destructor removes the files, and the path would then lead nowhere.
const QString& videoFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("Quorvalent.avi"));
        test::writeFile(p, test::numberedAvi(211));
        return p;
    }();
    return path;
}

// The windows as the animation sees them.
struct Windows final : AnimationPort {
    bool built = true;
    bool starting_ = false;
    platform::MediaDevice* media = nullptr;
    QWidget* russian = nullptr;
    QWidget* english = nullptr;
    bool hasMainWindow() const override { return built; }
    bool starting() const override { return starting_; }
    // Needs media set, which the constructor of Rig does. A panel no test has set is passed on as
    // null.
    void showVideoOn(bool en) override { media->setDisplay(en ? english : russian); }
    QString videoPath() const override { return videoFile(); }
};

// The error box notes its texts with the moment they were shown.
struct Box final : HandlerGuard {
    explicit Box(platform::VirtualClock& clock) : clock_(clock) {}
    std::vector<std::string> shown;
    std::function<void()> guard(std::function<void()> handler) override {
        // The wrapped handler keeps a pointer to this box, so the box must outlive it. Only an
        // ApplicationError is noted; any other exception passes through to the test.
        return [this, handler = std::move(handler)] {
            try {
                handler();
            } catch (const platform::ApplicationError& e) {
                errorBox(e.text());
            }
        };
    }
    void errorBox(const QString& text) {
        // The time in front makes a comparison of two runs cover when an error was shown as well
        // as its text.
        shown.push_back(std::to_string(clock_.elapsed()) + " " + text.toStdString());
    }

  private:
    platform::VirtualClock& clock_;
};

// Counts the plays that reach the device.
class CountingMedia final : public platform::MediaDevice {
  public:
    explicit CountingMedia(platform::MediaDevice& device) : device_(device) {}
    int64_t plays = 0;
    void open(const QString& path, bool notify) override { device_.open(path, notify); }
    void close() override { device_.close(); }
    bool isOpen() const override { return device_.isOpen(); }
    void play(int from, int to, bool notify) override {
        // Counted before the call is passed on, so a play that throws in the device counts too.
        ++plays;
        device_.play(from, to, notify);
    }
    void setDisplay(QWidget* panel) override { device_.setDisplay(panel); }
    QWidget* display() const override { return device_.display(); }
    int currentFrame() const override { return device_.currentFrame(); }
    void setOnNotify(NotifyHandler h) override { device_.setOnNotify(std::move(h)); }
    bool describesHeldWork() const override { return device_.describesHeldWork(); }

  private:
    platform::MediaDevice& device_;
};

// Members are built from top to bottom and destroyed in reverse, and later ones hold references to
// earlier ones, so the order matters: the animation comes last. Its constructor runs before
// windows.media is set in the body above.
struct Rig {
    Rig() {
        (void)app();
        windows.media = &media;
    }
    platform::VirtualClock clock;
    platform::AviMediaDevice device{clock};
    CountingMedia media{device};
    Settings settings;
    RestState rest;
    Windows windows;
    Box box{clock};
    Animation animation{clock, media, settings, rest, box, windows};

    // Puts the cue state, the timer and the video position in one string, so that two runs can be
    // compared as text. A timer that is not running shows due -1.
    std::string state() {
        const platform::Timer& t = animation.t_face();
        std::ostringstream s;
        s << clock.elapsed() << ": exercise " << rest.exerciseIndex << " cue " << rest.animCue
          << " hold " << rest.animHold << " stage " << rest.animStage << " t_face " << t.interval()
          << " due " << (t.running() ? t.countdown().due : -1) << " frame " << device.currentFrame()
          << (device.isPlaying() ? " playing" : "");
        return s.str();
    }
};

TEST(AnimationPort, HandsTheDisplayToThePanelOfTheLanguage) {
    Rig r;
    QWidget russian;
    QWidget english;
    r.windows.russian = &russian;
    r.windows.english = &english;
    r.settings.language = Language::Russian;
    r.animation.handDisplayToCurrentLanguage();
    EXPECT_EQ(r.device.display(), &russian);
    r.settings.language = Language::English;
    r.animation.handDisplayToCurrentLanguage();
    EXPECT_EQ(r.device.display(), &english);
}

// The open happens with no windows built. While starting, its notification is kept and delivered
// later; otherwise it is dropped, and building the windows afterwards must not bring it back.
TEST(AnimationPort, TheOpensNotificationWaitsForTheWindowsOnlyWhileStarting) {
    for (const bool starting : {true, false}) {
        SCOPED_TRACE(starting ? "starting" : "failed");
        Rig r;
        r.windows.built = false;
        r.windows.starting_ = starting;
        r.animation.openAtStartup();
        r.clock.advance(0);
        EXPECT_EQ(r.media.plays, 0);
        r.windows.built = true;
        r.animation.deliverPendingNotification();
        r.clock.advance(0);
        // Kept, it plays cue 0 of the first exercise and starts the loop.
        EXPECT_EQ(r.media.plays, starting ? 1 : 0);
        EXPECT_EQ(r.animation.t_face().interval(), starting ? 1000 : 0);
    }
}

// A long time hidden: the catch-up gives what a live run gives, at a small
// part of its work, for every exercise's loop.
struct LongCase {
    // Exercise and stage are written straight into the rest state; exercise 8 lies one past the
    // last description. The time is in milliseconds, 86400000 to a day.
    int exercise;
    int stage;
    int64_t hiddenFor;
};

class HiddenLoop : public ::testing::TestWithParam<LongCase> {};

// Runs one fixed schedule, with defer as the only difference between the live and the catching-up
// run. Returns the state right after the hidden time and after each of 12 further steps.
std::vector<std::string> runLoop(const LongCase& c, bool defer, int64_t* plays) {
    Rig r;
    r.clock.allowDeferring(defer);
    r.animation.openAtStartup();
    r.clock.advance(1234);
    // The case is planted in a loop already running, and the 4321 that follow let it get under way
    // before the hidden time starts.
    r.rest.exerciseIndex = c.exercise;
    r.rest.animStage = c.stage;
    r.clock.advance(4321);
    r.clock.setDeferring(true);
    const int64_t before = r.media.plays;
    r.clock.advance(c.hiddenFor);
    std::vector<std::string> states;
    // Has to come before the state and the play count are read, since ending the deferral is what
    // brings the held work up to date.
    r.clock.setDeferring(false);
    states.push_back(r.state());
    *plays = r.media.plays - before;
    // A timer left with the wrong remaining time may not show in the first state. Steps of 777
    // against a 1000 interval sample the loop at shifting points.
    for (int i = 0; i < 12; ++i) {
        r.clock.advance(777);
        states.push_back(r.state());
    }
    // The guard swallows failures, so two runs failing alike would otherwise still compare equal.
    EXPECT_TRUE(r.box.shown.empty());
    return states;
}

TEST_P(HiddenLoop, CatchesUpAsTheLiveRun) {
    int64_t livePlays = 0;
    int64_t replayedPlays = 0;
    const auto live = runLoop(GetParam(), false, &livePlays);
    const auto replayed = runLoop(GetParam(), true, &replayedPlays);
    EXPECT_EQ(replayed, live);
    // Plays of skipped periods never reach the device; a loop that stalled
    // (exercise 3 past its entry, the ended rest) has little to skip.
    if (livePlays > 1000) {
        // The replay must stay below a hundredth of the live plays: for 604800 live plays, 6047
        // pass and 6048 fail.
        EXPECT_LT(replayedPlays * 100, livePlays);
    } else {
        EXPECT_EQ(replayedPlays, livePlays);
    }
}

// The odd amounts added to the seven days end the hidden time at different points of a loop. The
// last case repeats exercise 6, stage 2 over a year.
INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenLoop,
    ::testing::Values(LongCase{0, 0, 7 * 86400000LL}, LongCase{1, 0, 7 * 86400000LL + 1},
                      LongCase{2, 0, 7 * 86400000LL + 2999}, LongCase{2, 1, 7 * 86400000LL + 3000},
                      LongCase{3, 1, 7 * 86400000LL + 901}, LongCase{4, 0, 7 * 86400000LL + 1349},
                      LongCase{5, 0, 7 * 86400000LL + 50}, LongCase{6, 2, 7 * 86400000LL + 4999},
                      LongCase{7, 0, 7 * 86400000LL + 5}, LongCase{8, 0, 7 * 86400000LL},
                      LongCase{6, 2, 365 * 86400000LL + 12345}));

TEST(AnimationPort, AClosedDeviceShowsEveryHeldErrorAtItsMoment) {
    // The held tick's play fails and is shown, at its own moment.
    std::vector<std::string> shown[2];
    for (const bool defer : {false, true}) {
        Rig r;
        r.clock.allowDeferring(defer);
        r.animation.openAtStartup();
        r.clock.advance(2500);
        // Closed on the device itself, behind the animation's back, so its timer goes on and its
        // next play fails.
        r.device.close();
        r.clock.setDeferring(true);
        r.clock.advance(60000);
        r.clock.setDeferring(false);
        // Copied out because the rig and its box end with each pass; slot 0 is the live run, slot
        // 1 the deferred one.
        shown[defer ? 1 : 0] = r.box.shown;
    }
    EXPECT_EQ(shown[1], shown[0]);
    // Without this, two runs that showed no error at all would pass as equal.
    EXPECT_FALSE(shown[0].empty());
}

}  // namespace
}  // namespace qv
