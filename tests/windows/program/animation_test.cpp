// The exercise animation with the real video device and decoder, on the
// virtual clock, over a video whose frames carry their own numbers.
#include <QApplication>
#include <QDir>

#include "exercise/animation.h"
#include "media_testkit.h"
#include "platform/avi_media_device.h"
#include "program_fixture.h"

namespace qv::test {
namespace {

// Passes every command on to the real device and notes the plays, with
// the virtual time at which they were issued.
class PlayLog final : public platform::MediaDevice {
  public:
    PlayLog(platform::MediaDevice& device, platform::VirtualClock& clock)
        : device_(device), clock_(clock) {}

    struct Play {
        int64_t at;
        int from, to;
        bool operator==(const Play&) const = default;
    };
    std::vector<Play> plays;
    int opens = 0;

    void open(const QString& path, bool notify) override {
        ++opens;
        device_.open(path, notify);
    }
    void close() override { device_.close(); }
    bool isOpen() const override { return device_.isOpen(); }
    void play(int from, int to, bool notify) override {
        plays.push_back({clock_.elapsed(), from, to});
        device_.play(from, to, notify);
    }
    void setDisplay(QWidget* panel) override { device_.setDisplay(panel); }
    QWidget* display() const override { return device_.display(); }
    int currentFrame() const override { return device_.currentFrame(); }
    void setOnNotify(NotifyHandler handler) override { device_.setOnNotify(std::move(handler)); }

    std::vector<Play> take() { return std::exchange(plays, {}); }

  private:
    platform::MediaDevice& device_;
    platform::VirtualClock& clock_;
};

using Play = PlayLog::Play;

void PrintTo(const Play& p, std::ostream* os) {
    *os << p.at << ": " << p.from << ".." << p.to;
}

// The program with a real device over a numbered video of 211 frames.
struct AnimatedProgram {
    explicit AnimatedProgram(uint32_t microSecPerFrame = 31250) {
        AviRecipe recipe;
        recipe.microSecPerFrame = microSecPerFrame;
        recipe.rate = 1000000 / microSecPerFrame;
        QDir().mkpath(QFileInfo(p.exePath()).path());
        EXPECT_TRUE(writeFile(QFileInfo(p.exePath()).path() + QStringLiteral("/Quorvalent.avi"),
                              numberedAvi(211, recipe)));
        p.mediaDevice = &log;
    }
    Program p;
    platform::AviMediaDevice device{p.clock};
    PlayLog log{device, p.clock};
    int ticks = 0;

    bool start() {
        if (!p.start()) {
            return false;
        }
        // Count the animation timer's ticks; the device's frame timer ticks too.
        p.fm().t_face->setOnTick([this] {
            ++ticks;
            p.app->animation().t_faceTimer();
        });
        return true;
    }

    // Runs the clock up to the animation timer's next tick.
    void nextAnimationTick() {
        const int before = ticks;
        while (ticks == before && p.clock.advanceToNextTick() >= 0) {
        }
    }

    // Shows the main window for a rest at `at` ms, lets the reopening's
    // notification and the first tick of the rest pass, and forgets the
    // plays so far.
    void showRestAt(int64_t at) {
        p.clock.advance(at - p.clock.elapsed());
        p.fm().pokazClick();
        p.clock.advance(0);
        nextAnimationTick();
        log.take();
    }
};

// Plays relative to the first one: the loop's frames and spacing.
std::vector<Play> relative(std::vector<Play> plays) {
    if (!plays.empty()) {
        const int64_t t0 = plays.front().at;
        for (auto& pl : plays) {
            pl.at -= t0;
        }
    }
    return plays;
}

TEST(Animation, AfterStartUpTheFirstExerciseLoopsWhileHidden) {
    AnimatedProgram a;
    ASSERT_TRUE(a.start());
    a.p.clock.advance(9500);
    EXPECT_FALSE(a.p.fm().isVisible());
    // The open's notification plays cue 0; cue 8 returns to cue 0 with the
    // hold, so 0..15 comes again; completions do not shift the ticks.
    EXPECT_EQ(a.log.take(), (std::vector<Play>{{0, 0, 15},
                                               {1000, 0, 15},
                                               {2000, 0, 15},
                                               {3000, 16, 31},
                                               {4000, 16, 31},
                                               {5000, 16, 31},
                                               {6000, 32, 47},
                                               {7000, 32, 47},
                                               {8000, 32, 47},
                                               {9000, 0, 15}}));
    // Nothing was drawn: the panel is hidden.
    EXPECT_EQ(a.device.decodeCount(), 0);
}

TEST(Animation, HiddenVideoWakesOnlyForSegmentsAndTheirEnds) {
    AnimatedProgram a;
    ASSERT_TRUE(a.start());
    a.p.clock.advance(2000);
    // Ten seconds in the tray: a tick of t_face and the end of its play each
    // second, no frame-by-frame stepping of 0..15 nobody sees.
    int wakeups = 0;
    const int64_t until = a.p.clock.elapsed() + 10000;
    while (a.p.clock.advanceToNextTick() <= until) {
        ++wakeups;
    }
    EXPECT_LE(wakeups, 21);
    EXPECT_EQ(a.device.decodeCount(), 0);
}

// The loop of each exercise once it is current.
struct LoopCase {
    const char* name;
    std::vector<int> path;  // exerciseIndex values passed through, one tick each
    int64_t watch;          // how long to watch the last one
    std::vector<Play> loop;
};

class ExerciseLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ExerciseLoop, PlaysItsSegmentsWithTheirDelays) {
    const LoopCase& c = GetParam();
    AnimatedProgram a;
    ASSERT_TRUE(a.start());
    a.showRestAt(20000);
    for (int index : c.path) {
        a.p.rest().exerciseIndex = index;
        a.nextAnimationTick();
    }
    a.log.take();
    a.p.clock.advance(c.watch);
    std::vector<Play> plays = relative(a.log.take());
    plays.resize(std::min(plays.size(), c.loop.size()));
    EXPECT_EQ(plays, c.loop);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExerciseLoop,
    ::testing::Values(
        LoopCase{
            "exercise2", {1}, 2640, {{0, 48, 68}, {660, 48, 68}, {1320, 48, 68}, {1980, 48, 68}}},
        // The entry cue comes with the notification of exercise 2's last play;
        // its new delay postpones the tick, which then plays cue 11.
        LoopCase{"exercise3", {1, 2}, 9000, {{0, 69, 94}, {3000, 94, 119}, {6000, 69, 94}}},
        LoopCase{"exercise4",
                 {1, 2, 3},
                 3800,
                 {{0, 121, 122}, {900, 122, 121}, {1900, 121, 122}, {2800, 122, 121}}},
        LoopCase{"exercise5", {4}, 4050, {{0, 123, 163}, {1350, 123, 163}, {2700, 123, 163}}},
        LoopCase{"exercise6", {5}, 3900, {{0, 164, 204}, {1300, 164, 204}, {2600, 164, 204}}},
        LoopCase{"exercise7",
                 {1, 2, 3, 6},
                 25000,
                 {{0, 208, 209},
                  {5000, 209, 210},
                  {10000, 206, 207},
                  {15000, 207, 208},
                  {20000, 208, 209}}},
        LoopCase{"exercise8", {7}, 3000, {{0, 205, 205}, {1000, 205, 205}, {2000, 205, 205}}},
        LoopCase{"ended_runs_out", {8}, 20000, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animation, EntryCuesAreTakenOncePerRest) {
    AnimatedProgram a;
    ASSERT_TRUE(a.start());
    a.showRestAt(20000);
    a.p.rest().exerciseIndex = 2;
    a.nextAnimationTick();
    EXPECT_EQ(a.p.rest().animStage, 1);
    // The notifications of exercise 3's plays leave the cue alone: the loop
    // goes on alternating instead of returning to the entry segment.
    const Play first = a.log.take().back();
    a.p.clock.advance(6000);
    EXPECT_EQ(
        a.log.take(),
        (std::vector<Play>{{first.at + 3000, first.to == 94 ? 94 : 69, first.to == 94 ? 119 : 94},
                           {first.at + 6000, first.from, first.to}}));
    // A new rest starts the stages again.
    a.p.fm().Image6Click();
    a.showRestAt(40000);
    EXPECT_EQ(a.p.rest().animStage, 0);
}

TEST(Animation, ExerciseThreePassedWithoutDispatchStallsUntilANotification) {
    // A slow video, so that a play outlasts the delay before the next tick.
    AnimatedProgram a(100000);
    ASSERT_TRUE(a.start());
    a.showRestAt(20000);
    a.p.rest().exerciseIndex = 1;
    a.nextAnimationTick();  // 48..68 starts: 2.1 s at 10 frames a second
    const int64_t started = a.log.take().back().at;
    a.p.rest().exerciseIndex = 3;  // two Start clicks before the next tick
    a.p.clock.advance(660);
    EXPECT_EQ(a.p.fm().t_face->interval(), 0);
    EXPECT_EQ(a.p.rest().animStage, 0);
    a.p.clock.advance(5000 - 660);
    EXPECT_TRUE(a.log.take().empty());
    EXPECT_EQ(a.p.fm().t_face->interval(), 0);

    // Again, but exercise 5 is current when the running play completes.
    a.p.fm().Image6Click();
    a.showRestAt(60000);
    a.p.rest().exerciseIndex = 1;
    a.nextAnimationTick();
    const int64_t again = a.log.take().back().at;
    a.p.rest().exerciseIndex = 3;
    a.p.clock.advance(660);
    EXPECT_EQ(a.p.fm().t_face->interval(), 0);
    a.p.rest().exerciseIndex = 4;
    a.p.clock.advance(2000 - 660);
    EXPECT_EQ(a.log.take(), (std::vector<Play>{{again + 2000, 123, 163}}));
    EXPECT_EQ(a.p.fm().t_face->interval(), 1350);
    (void)started;
}

TEST(Animation, ShownPanelDrawsTheCurrentFrameOfTheCurrentLanguage) {
    AnimatedProgram a;
    a.p.storeBeforeStart({{"l", 0}});
    ASSERT_TRUE(a.start());
    a.showRestAt(20000);
    a.p.rest().exerciseIndex = 4;
    a.nextAnimationTick();
    a.p.clock.advance(320);  // frame 10 of 123..163 is due at 312.5 ms
    QApplication::processEvents();
    EXPECT_EQ(a.device.display(), a.p.fm().pan);
    EXPECT_EQ(frameNumberOf(a.p.fm().pan->grab().toImage()), 133);
    EXPECT_GT(a.device.decodeCount(), 0);
}

}  // namespace
}  // namespace qv::test
