#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <QString>

#include "cycle/cycle_scheduler.h"
#include "cycle/cycle_windows.h"
#include "platform/doubles/event_log.h"
#include "platform/doubles/recording_sound.h"
#include "platform/time/virtual_clock.h"
#include "settings/settings.h"
#include "ui/handler_guard.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;
using Fallback = CycleControl::Fallback;
using Follows = CycleControl::Timer1Follows;
using Cue = CycleControl::Cue;

class CountingHandlers final : public HandlerGuard {
  public:
    std::function<void()> guard(std::function<void()> handler) override {
        return [this, handler = std::move(handler)] {
            ++entered;
            handler();
        };
    }
    int entered = 0;
};

// The windows as the cycle sees them. The close does what the main window's
// close operation does to the cycle: hides the rest, stops the count, starts
// the work interval with the tray's blink to follow.
class FakeWindows final : public CycleWindows {
  public:
    FakeWindows(platform::EventLog& log, RestState& rest) : log_(log), rest_(rest) {}

    bool restOnScreen() const override { return onScreen; }
    void closeRest() override {
        log_.add("close rest");
        cycle->pause();
        onScreen = false;
        rest_.cycleStep = CycleStep::Start;
        cycle->armWorkInterval(Fallback::Strict, Follows::Yes);
    }
    void showPrompt() override { log_.add("prompt"); }
    void redrawDescription() override { log_.add("redraw"); }
    void blinkAfter(int32_t ms) override { log_.add("blink after " + std::to_string(ms)); }

    bool onScreen = false;
    CycleControl* cycle = nullptr;

  private:
    platform::EventLog& log_;
    RestState& rest_;
};

struct Rig {
    Rig() { windows.cycle = &cycle; }

    platform::VirtualClock clock;
    platform::EventLog log{clock};
    platform::RecordingSound sound{log};
    Settings settings;
    RestState rest;
    CountingHandlers handlers;
    FakeWindows windows{log, rest};
    CycleScheduler cycle{{clock, sound, settings, rest, handlers, windows}};

    Lines events() {
        Lines out;
        for (const auto& e : log.take()) {
            out.push_back(std::to_string(e.at) + " " + e.what);
        }
        return out;
    }
};

constexpr std::array<int32_t, 8> kSeconds{5, 6, 7, 8, 9, 10, 11, 12};
// Exercise k (1..7) is timed from the tick that ends exercise k-1.
constexpr int64_t kRestEnd = 68000;  // 5 + 6 + ... + 12 seconds

struct CycleCase {
    const char* name;
    int32_t intervalMinutes = 1;
    std::array<int32_t, 8> seconds = kSeconds;
    bool sound = false;
    bool strict = false;
    StartMode startMode = StartMode::Manual;
    bool onScreen = false;
    std::function<void(CycleControl&)> arm;
    int64_t runFor = 0;
    Lines events;
    int32_t countdownAfter = 0;
    CycleStep stepAfter = CycleStep::Start;
    int32_t exerciseAfter = 0;
    bool onScreenAfter = false;
};

void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

class Cycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(Cycle, RunsOnTheVirtualClock) {
    const CycleCase& c = GetParam();
    Rig rig;
    rig.settings.intervalMinutes = c.intervalMinutes;
    rig.settings.exerciseSeconds = c.seconds;
    rig.settings.soundOn = c.sound;
    rig.settings.strictReminder = c.strict;
    rig.settings.startMode = c.startMode;
    rig.windows.onScreen = c.onScreen;
    rig.cycle.enable();
    c.arm(rig.cycle);
    rig.clock.advance(c.runFor);

    EXPECT_EQ(rig.events(), c.events);
    EXPECT_EQ(rig.cycle.countdownMs(), c.countdownAfter);
    EXPECT_EQ(rig.rest.cycleStep, c.stepAfter);
    EXPECT_EQ(rig.rest.exerciseIndex, c.exerciseAfter);
    EXPECT_EQ(rig.windows.onScreen, c.onScreenAfter);
}

auto work(Fallback fallback, Follows follows) {
    return [=](CycleControl& cycle) { cycle.armWorkInterval(fallback, follows); };
}
auto exercises(Cue cue) {
    return [=](CycleControl& cycle) { cycle.armExerciseTiming(cue); };
}

// The cue of each exercise from 1 to 7, at the tick that ends the one before.
Lines nextCues() {
    Lines out;
    int64_t at = 0;
    for (size_t i = 0; i < 7; ++i) {
        at += kSeconds[i] * 1000;
        out.push_back(std::to_string(at) + " cue: snext");
    }
    return out;
}

Lines redrawsThenClose() {
    Lines out;
    int64_t at = 0;
    for (size_t i = 0; i < 7; ++i) {
        at += kSeconds[i] * 1000;
        out.push_back(std::to_string(at) + " redraw");
    }
    out.push_back(std::to_string(kRestEnd) + " close rest");
    out.push_back(std::to_string(kRestEnd) + " blink after 60000");
    return out;
}

Lines with(Lines first, const Lines& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cycle,
    ::testing::Values(
        // The work interval runs over and over, the blink following each.
        CycleCase{
            .name = "WorkIntervalRepeatsWithCue",
            .intervalMinutes = 2,
            .sound = true,
            .arm = work(Fallback::None, Follows::Yes),
            .runFor = 240000,
            .events = {"0 blink after 120000", "120000 cue: snotify", "120000 blink after 120000",
                       "240000 cue: snotify", "240000 blink after 120000"},
            .countdownAfter = 120000},
        CycleCase{.name = "WorkIntervalSilentWithoutSound",
                  .arm = work(Fallback::Strict, Follows::Yes),
                  .runFor = 60000,
                  .events = {"0 blink after 60000", "60000 blink after 60000"},
                  .countdownAfter = 60000},
        // Armed from a dialog: the blink is left as it is.
        CycleCase{.name = "WorkIntervalWithoutTheBlink",
                  .arm = work(Fallback::None, Follows::No),
                  .runFor = 59999,
                  .events = {},
                  .countdownAfter = 60000},
        // Strict mode: the interval's end, then a minute more, then the prompt.
        CycleCase{.name = "StrictReminderMinuteThenPrompt",
                  .sound = true,
                  .strict = true,
                  .arm = work(Fallback::Strict, Follows::Yes),
                  .runFor = 600000,
                  .events = {"0 blink after 60000", "60000 cue: snotify", "120000 prompt"},
                  .countdownAfter = 0,
                  .stepAfter = CycleStep::PromptDue},
        // A zero interval in strict mode becomes the reminder minute at once.
        CycleCase{.name = "ZeroIntervalStrictIsTheReminderMinute",
                  .intervalMinutes = 0,
                  .sound = true,
                  .strict = true,
                  .arm = work(Fallback::Strict, Follows::Yes),
                  .runFor = 600000,
                  .events = {"0 blink after 60000", "60000 prompt"},
                  .countdownAfter = 0,
                  .stepAfter = CycleStep::PromptDue},
        CycleCase{.name = "ZeroIntervalWithoutFallbackStaysStopped",
                  .intervalMinutes = 0,
                  .strict = true,
                  .arm = work(Fallback::None, Follows::Yes),
                  .runFor = 600000,
                  .events = {"0 blink after 0"}},
        // Manual start with sound: each exercise is timed and announced; the
        // rest stays on the screen after the eighth.
        CycleCase{.name = "ManualStartTimesExercisesWithCues",
                  .sound = true,
                  .onScreen = true,
                  .arm = exercises(Cue::With),
                  .runFor = 600000,
                  .events = with({"0 cue: snext"}, nextCues()),
                  .stepAfter = CycleStep::RestOver,
                  .onScreenAfter = true},
        CycleCase{.name = "ManualStartWithoutSoundCountsNothing",
                  .onScreen = true,
                  .arm = exercises(Cue::With),
                  .runFor = 600000,
                  .events = {},
                  .onScreenAfter = true},
        // Automatic start: the cycle steps through the exercises and closes
        // the rest at step 8, the work interval following.
        CycleCase{.name = "AutomaticStartStepsAndClosesAtStep8",
                  .startMode = StartMode::Automatic,
                  .onScreen = true,
                  .arm = exercises(Cue::With),
                  .runFor = kRestEnd,
                  .events = redrawsThenClose(),
                  .countdownAfter = 60000,
                  .exerciseAfter = 7},
        CycleCase{.name = "AutomaticStartWithCuesArmedSilently",
                  .sound = true,
                  .startMode = StartMode::Automatic,
                  .onScreen = true,
                  .arm = exercises(Cue::Without),
                  .runFor = 5000,
                  .events = {"5000 redraw", "5000 cue: snext"},
                  .countdownAfter = 6000,
                  .stepAfter = CycleStep{1},
                  .exerciseAfter = 1,
                  .onScreenAfter = true},
        // Neither mode chosen: timed for the cues, but neither stepped nor closed.
        CycleCase{.name = "NoStartModeChosenNeverCloses",
                  .sound = true,
                  .startMode = StartMode::Neither,
                  .onScreen = true,
                  .arm = exercises(Cue::Without),
                  .runFor = 600000,
                  .events = nextCues(),
                  .stepAfter = CycleStep::RestOver,
                  .onScreenAfter = true},
        // A zero duration passes in a millisecond, without a cue.
        CycleCase{.name = "ZeroDurationPassesAtOnce",
                  .seconds = {0, 0, 7, 8, 9, 10, 11, 12},
                  .sound = true,
                  .startMode = StartMode::Automatic,
                  .onScreen = true,
                  .arm = exercises(Cue::With),
                  .runFor = 2,
                  .events = {"1 redraw", "2 redraw", "2 cue: snext"},
                  .countdownAfter = 7000,
                  .stepAfter = CycleStep{2},
                  .exerciseAfter = 2,
                  .onScreenAfter = true},
        // Paused after arming: nothing is due.
        CycleCase{.name = "PauseStopsTheCount",
                  .sound = true,
                  .arm =
                      [](CycleControl& cycle) {
                          cycle.armWorkInterval(Fallback::None, Follows::No);
                          cycle.pause();
                      },
                  .runFor = 600000,
                  .events = {}}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

// Every tick is a handler of the program's, and the last exercise's start is
// kept for the relaxation picture's own count.
TEST(Cycle, TicksRunAsHandlersAndTheLastExerciseStartIsKept) {
    Rig rig;
    rig.settings.exerciseSeconds = kSeconds;
    rig.settings.startMode = StartMode::Automatic;
    rig.windows.onScreen = true;
    rig.cycle.enable();
    rig.cycle.armExerciseTiming(Cue::Without);
    rig.clock.advance(kRestEnd - 12000);  // exercise 7 begins
    EXPECT_EQ(rig.handlers.entered, 7);
    EXPECT_EQ(rig.rest.cycleStep, CycleStep::LastExercise);
    const double startedAt = rig.clock.timeOfDay();
    EXPECT_DOUBLE_EQ(rig.rest.finalStepStartedAt, startedAt);
    rig.clock.advance(12000);
    EXPECT_DOUBLE_EQ(rig.rest.finalStepStartedAt, startedAt);
}

// Until the start-up enables it, the timer counts nothing.
TEST(Cycle, NothingRunsBeforeTheStartUp) {
    Rig rig;
    rig.cycle.armWorkInterval(Fallback::None, Follows::No);
    rig.clock.advance(600000);
    EXPECT_EQ(rig.handlers.entered, 0);
    EXPECT_EQ(rig.cycle.countdownMs(), 60000);
}

// Stored values far out of range are kept within what a timer takes.
TEST(Cycle, StoredLengthsAreClamped) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Row {
        int64_t value;
        int32_t minutesMs;
        int32_t secondsMs;
    };
    for (const Row& r : {Row{-5, 0, 0}, Row{0, 0, 0}, Row{35791, 2147460000, 35791000},
                         Row{35792, kMax, 35792000}, Row{2147484, kMax, kMax},
                         Row{std::numeric_limits<int64_t>::max() / 120000, kMax, kMax}}) {
        EXPECT_EQ(CycleScheduler::minutesToMs(r.value), r.minutesMs) << r.value;
        EXPECT_EQ(CycleScheduler::secondsToMs(r.value), r.secondsMs) << r.value;
    }
}

}  // namespace
}  // namespace qv
