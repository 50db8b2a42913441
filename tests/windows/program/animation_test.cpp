// The exercise animation with the real video device and decoder, on the
// virtual clock, over a video whose frames carry their own numbers.
#include <cmath>
#include <random>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "animation/animation.h"
#include "app/tray_icon.h"
#include "exercise/start_button.h"
#include "media_testkit.h"
#include "platform/media/avi_media_device.h"
#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"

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
    // When set and true, a play belongs to the hidden animation: those are
    // counted, and kept up to a limit (a year of them would not fit).
    std::function<bool()> hidden;
    static constexpr size_t kHiddenKept = 2000000;
    int64_t hiddenCount = 0;
    std::vector<Play> hiddenPlays;
    Play lastHidden{-1, 0, 0};

    void open(const QString& path, bool notify) override {
        ++opens;
        device_.open(path, notify);
    }
    void close() override { device_.close(); }
    bool isOpen() const override { return device_.isOpen(); }
    void play(int from, int to, bool notify) override {
        const Play p{clock_.elapsed(), from, to};
        if (hidden && hidden()) {
            ++hiddenCount;
            lastHidden = p;
            if (hiddenPlays.size() < kHiddenKept) {
                hiddenPlays.push_back(p);
            }
        } else {
            plays.push_back(p);
        }
        device_.play(from, to, notify);
    }
    void setDisplay(QWidget* panel) override { device_.setDisplay(panel); }
    QWidget* display() const override { return device_.display(); }
    int currentFrame() const override { return device_.currentFrame(); }
    void setOnNotify(NotifyHandler handler) override { device_.setOnNotify(std::move(handler)); }
    bool describesHeldWork() const override { return device_.describesHeldWork(); }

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
    // The program goes first: its animation lets go of the device it was given.
    ~AnimatedProgram() { p.app.reset(); }
    AnimatedProgram(const AnimatedProgram&) = delete;
    AnimatedProgram& operator=(const AnimatedProgram&) = delete;

    Program p;
    platform::AviMediaDevice device{p.clock};
    PlayLog log{device, p.clock};
    int ticks = 0;

    bool start() {
        if (!p.start()) {
            return false;
        }
        // Count the animation timer's ticks; the device's frame timer ticks too.
        p.app->animation().t_face().setOnTick([this] {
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
    // Hidden, the loop is held back until something needs it.
    EXPECT_EQ(a.log.plays.size(), 1U);
    a.p.clock.catchUp();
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

TEST(Animation, HiddenVideoWakesNobody) {
    AnimatedProgram a;
    ASSERT_TRUE(a.start());
    a.p.clock.advance(2000);
    // Twenty minutes in the tray: neither t_face nor the video's frames or
    // ends wake the program; the next tick is the work interval's end.
    EXPECT_EQ(a.p.clock.advanceToNextTick(), 30 * 60000 + 1);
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
    EXPECT_EQ(a.p.app->animation().t_face().interval(), 0);
    EXPECT_EQ(a.p.rest().animStage, 0);
    a.p.clock.advance(5000 - 660);
    EXPECT_TRUE(a.log.take().empty());
    EXPECT_EQ(a.p.app->animation().t_face().interval(), 0);

    // Again, but exercise 5 is current when the running play completes.
    a.p.fm().Image6Click();
    a.showRestAt(60000);
    a.p.rest().exerciseIndex = 1;
    a.nextAnimationTick();
    const int64_t again = a.log.take().back().at;
    a.p.rest().exerciseIndex = 3;
    a.p.clock.advance(660);
    EXPECT_EQ(a.p.app->animation().t_face().interval(), 0);
    a.p.rest().exerciseIndex = 4;
    a.p.clock.advance(2000 - 660);
    EXPECT_EQ(a.log.take(), (std::vector<Play>{{again + 2000, 123, 163}}));
    EXPECT_EQ(a.p.app->animation().t_face().interval(), 1350);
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

// While the main window is hidden the animation's ticks and the video's ends
// are held back and replayed when they are needed. A run that replays must
// be the run that does not: the same events at the same milliseconds, the
// same plays, and the same state once the window shows again.
struct HiddenCase {
    uint32_t seed;
    int startMode;  // 0 manual, 1 automatic
    bool sound;
    bool strict;
    int exercise;       // current when the window hides (7: the eighth)
    int64_t hiddenFor;  // in the tray before the window shows again
    bool fromPrompt;    // the show comes from the prompt's "begin" (strict)
    // The time in the tray passes with the settings dialog open, and ends
    // with a click on its check box, whose handler is entered without guard.
    bool inDialog = false;
};

void PrintTo(const HiddenCase& c, std::ostream* os) {
    *os << "seed " << c.seed << " mode " << c.startMode << " sound " << c.sound << " strict "
        << c.strict << " exercise " << c.exercise << " hidden " << c.hiddenFor << " prompt "
        << c.fromPrompt << " dialog " << c.inDialog;
}

struct HiddenTrace {
    Lines events;
    std::vector<Play> plays;  // while the main window was shown
    // Plays of the hidden animation: how many, the first ones, the last one.
    int64_t hiddenCount = 0;
    std::vector<Play> hiddenPlays;
    Play lastHidden;
    Lines states;
};

constexpr int64_t kWeek = 7 * 86400000LL;
constexpr int64_t kYear = 365 * 86400000LL;

std::string stateOf(AnimatedProgram& a) {
    const RestState& r = a.p.rest();
    const platform::Timer& face = a.p.app->animation().t_face();
    const platform::Timer& tim = a.p.Tim();
    std::ostringstream s;
    s << a.p.clock.elapsed() << ": exercise " << r.exerciseIndex << " step "
      << numberOf(r.cycleStep) << " cue " << r.animCue << " hold " << r.animHold << " stage "
      << r.animStage << " t_face " << face.interval() << " due "
      << (face.running() ? face.countdown().due : -1) << " frame " << a.device.currentFrame()
      << (a.device.isPlaying() ? " playing" : "") << " Tim due "
      << (tim.running() ? tim.countdown().due : -1) << " shown " << a.p.fm().isVisible();
    return s.str();
}

HiddenTrace runHidden(const HiddenCase& c, bool defer) {
    std::mt19937 rng(c.seed);
    auto pick = [&rng](int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
    };
    AnimatedProgram a;
    a.p.clock.allowDeferring(defer);
    const auto interval = static_cast<int32_t>(pick(1, 30));
    std::vector<std::pair<const char*, int32_t>> values{
        {"st", c.startMode}, {"sou", c.sound ? 1 : 0}, {"rem", c.strict ? 1 : 0}, {"e1", interval}};
    for (const char* e : {"e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9"}) {
        values.emplace_back(e, static_cast<int32_t>(pick(1, 12)));
    }
    a.p.storeBeforeStart(values);
    EXPECT_TRUE(a.start());
    App& app = *a.p.app;
    a.log.hidden = [&a] { return !a.p.fm().isVisible(); };
    // Every action enters as an event of the message loop would: delivered
    // by the platform, which brings held work up to date first.
    auto act = [&a, &app](const std::function<void()>& f) {
        a.p.clock.post(app.guard(f));
        a.p.clock.flushPosted();
    };

    a.p.clock.advance(pick(1000, 20000));
    act([&] { a.p.fm().pokazClick(); });
    if (c.startMode == 0) {
        for (int i = 0; i < c.exercise && a.p.fm().isVisible(); ++i) {
            a.p.clock.advance(pick(0, 4000));
            act([&] { app.startButton().click(); });
        }
    } else {
        for (int i = 0; i < 400 && a.p.fm().isVisible() && a.p.rest().exerciseIndex < c.exercise;
             ++i) {
            a.p.clock.advance(pick(1, 1500));
        }
    }
    a.p.clock.advance(pick(0, 3000));
    if (a.p.fm().isVisible()) {
        act([&] { a.p.fm().Image6Click(); });
    }

    // A week or a year in the tray with nothing else waking the program (the
    // cycle and the tray's blink stopped, in both runs alike): the catch-up
    // comes all at once.
    auto quiet = [&] {
        if (c.hiddenFor >= kWeek) {
            a.p.Tim().setInterval(0);
            a.p.Timer1().setEnabled(false);
        }
    };
    HiddenTrace t;
    if (c.inDialog) {
        // What any handler of the click sees: the animation up to date.
        a.p.whileModal = [&](QDialog& d) {
            if (&d != &app.Fm2()) {
                return;
            }
            quiet();
            a.p.clock.advance(c.hiddenFor);
            const auto seen = QObject::connect(app.Fm2().Sound, &QCheckBox::toggled,
                                               [&] { t.states.push_back(stateOf(a)); });
            QTest::mouseClick(app.Fm2().Sound, Qt::LeftButton);
            QObject::disconnect(seen);
            a.p.clock.advance(pick(0, 3000));
            QTest::mouseClick(app.Fm2().Button2, Qt::LeftButton);
        };
        act([&] { app.tray().pokaz_for2Click(); });
        a.p.whileModal = nullptr;
        EXPECT_EQ(t.states.size(), 1U);
        act([&] { a.p.fm().pokazClick(); });
    } else if (c.fromPrompt) {
        for (int i = 0; i < 40 * 60 && !app.f_rem().isVisible(); ++i) {
            a.p.clock.advance(1000);
        }
        EXPECT_TRUE(app.f_rem().isVisible());
        quiet();
        a.p.clock.advance(c.hiddenFor);
        act([&] { app.f_rem().beginClick(); });
    } else {
        quiet();
        a.p.clock.advance(c.hiddenFor);
        act([&] { a.p.fm().pokazClick(); });
    }
    t.states.push_back(stateOf(a));
    a.p.clock.advance(0);
    t.states.push_back(stateOf(a));
    a.p.clock.advance(pick(1, 20000));
    t.states.push_back(stateOf(a));
    t.events = a.p.events();
    t.plays = a.log.take();
    t.hiddenCount = a.log.hiddenCount;
    t.hiddenPlays = std::move(a.log.hiddenPlays);
    t.lastHidden = a.log.lastHidden;
    a.log.hidden = nullptr;
    return t;
}

class HiddenReplay : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenReplay, IsTheRunThatDidNotHoldBack) {
    const HiddenTrace live = runHidden(GetParam(), false);
    const HiddenTrace replayed = runHidden(GetParam(), true);
    EXPECT_EQ(replayed.states, live.states);
    EXPECT_EQ(replayed.events, live.events);
    ASSERT_EQ(replayed.plays.size(), live.plays.size());
    for (size_t i = 0; i < live.plays.size(); ++i) {
        ASSERT_EQ(replayed.plays[i], live.plays[i]) << "play " << i;
    }
    // Hidden, the catch-up may skip whole periods of the loop: every play it
    // made is one of the live run's, at the same moment, and the last is the
    // same.
    EXPECT_LE(replayed.hiddenCount, live.hiddenCount);
    EXPECT_EQ(replayed.lastHidden, live.lastHidden);
    if (live.hiddenCount == static_cast<int64_t>(live.hiddenPlays.size())) {
        size_t j = 0;
        for (const Play& p : replayed.hiddenPlays) {
            while (j < live.hiddenPlays.size() && !(live.hiddenPlays[j] == p)) {
                ++j;
            }
            ASSERT_LT(j, live.hiddenPlays.size()) << "hidden play " << p.at << " not live";
            ++j;
        }
    }
    if (GetParam().hiddenFor >= kWeek) {
        // After a week or more, the catch-up replayed a small part only.
        EXPECT_LT(replayed.hiddenCount * 100, live.hiddenCount);
    }
    EXPECT_GT(live.plays.size() + static_cast<size_t>(live.hiddenCount), 2U);
}

std::vector<HiddenCase> hiddenCases() {
    // The moments around the animation's own delays and the video's ends,
    // then random lengths up to three days.
    const std::vector<int64_t> fixed{0,    1,    2,     499,   500,   501,           625,
                                     660,  999,  1000,  1001,  1350,  3000,          5000,
                                     5001, 9999, 59999, 60000, 61000, 3 * 86400000LL};
    std::vector<HiddenCase> cases;
    std::mt19937 rng(20261216);
    for (uint32_t seed = 1; seed <= 72; ++seed) {
        HiddenCase c{};
        c.seed = seed;
        c.startMode = static_cast<int>(rng() % 2);
        c.sound = rng() % 2 == 0;
        c.strict = rng() % 2 == 0;
        c.exercise = static_cast<int>(seed % 8);
        if (seed <= fixed.size()) {
            c.hiddenFor = fixed[seed - 1];
        } else {
            // Log-uniform from a millisecond to a day.
            const double e = std::uniform_real_distribution<double>(0, std::log(86400000.0))(rng);
            c.hiddenFor = static_cast<int64_t>(std::exp(e));
        }
        c.fromPrompt = c.strict && rng() % 2 == 0;
        cases.push_back(c);
    }
    // A week in the tray on every exercise's loop, a year on two of them, and
    // the same through a handler entered without guard.
    struct Long {
        int64_t hiddenFor;
        int exercise;
        bool inDialog;
    };
    const std::vector<Long> longer{
        {kWeek, 0, false},        {kWeek + 1, 1, false},   {kWeek + 333, 2, false},
        {kWeek + 4999, 3, false}, {kWeek + 660, 4, false}, {kWeek + 1350, 5, false},
        {kWeek + 2500, 6, false}, {kWeek + 7, 7, false},   {kYear, 2, false},
        {kYear + 4321, 6, false}, {kWeek, 0, true},        {kWeek + 999, 3, true},
        {5000, 1, true},          {kYear + 17, 6, true}};
    uint32_t seed = 73;
    for (const Long& l : longer) {
        HiddenCase c{};
        c.seed = seed++;
        c.startMode = static_cast<int>(rng() % 2);
        c.sound = rng() % 2 == 0;
        c.strict = rng() % 2 == 0;
        c.exercise = l.exercise;
        c.hiddenFor = l.hiddenFor;
        c.fromPrompt = !l.inDialog && c.strict && rng() % 2 == 0;
        c.inDialog = l.inDialog;
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenReplay, ::testing::ValuesIn(hiddenCases()),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace qv::test
