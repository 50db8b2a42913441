#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QtTest/qtestspontaneevent.h>
#include <QCoreApplication>
#include <QEvent>

#include "platform/time/qt_clock.h"
#include "platform/time/virtual_clock.h"

using qv::platform::Timer;
using qv::platform::VirtualClock;

namespace {

struct Fixture {
    VirtualClock clock;
    std::vector<std::pair<int64_t, std::string>> ticks;
    std::unique_ptr<Timer> make(const std::string& name, int32_t interval, bool enabled) {
        auto t = clock.createTimer(interval, enabled);
        t->setOnTick([this, name] { ticks.emplace_back(clock.elapsed(), name); });
        return t;
    }
};

// Each case: a timer of 1000 ms is running; at 600 ms a change is applied;
// the first tick must come at the expected time (-1: no tick within 5 s).
struct RuleCase {
    const char* name;
    std::function<void(Timer&)> change;
    int64_t firstTick;
};

class TimerRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TimerRule, ChangeAt600ms) {
    Fixture f;
    auto t = f.make("t", 1000, true);
    f.clock.advance(600);
    GetParam().change(*t);
    f.clock.advance(4400);
    if (GetParam().firstTick < 0) {
        EXPECT_TRUE(f.ticks.empty());
    } else {
        ASSERT_FALSE(f.ticks.empty());
        EXPECT_EQ(f.ticks.front().first, GetParam().firstTick);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, TimerRule,
    ::testing::Values(
        RuleCase{"same_interval_keeps_countdown", [](Timer& t) { t.setInterval(1000); }, 1000},
        RuleCase{"enable_again_keeps_countdown", [](Timer& t) { t.setEnabled(true); }, 1000},
        RuleCase{"other_interval_restarts", [](Timer& t) { t.setInterval(700); }, 1300},
        RuleCase{"zero_stops", [](Timer& t) { t.setInterval(0); }, -1},
        RuleCase{"negative_stops", [](Timer& t) { t.setInterval(-5); }, -1},
        RuleCase{"disable_stops", [](Timer& t) { t.setEnabled(false); }, -1},
        RuleCase{"disable_enable_restarts",
                 [](Timer& t) {
                     t.setEnabled(false);
                     t.setEnabled(true);
                 },
                 1600},
        RuleCase{"zero_then_same_restarts",
                 [](Timer& t) {
                     t.setInterval(0);
                     t.setInterval(1000);
                 },
                 1600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Timer, RepeatsUntilStoppedAndCreatedStates) {
    Fixture f;
    auto a = f.make("a", 250, true);
    auto disabled = f.make("disabled", 100, false);
    auto zero = f.make("zero", 0, true);  // created enabled with interval 0: does not tick
    f.clock.advance(1000);
    ASSERT_EQ(f.ticks.size(), 4u);
    EXPECT_EQ(f.ticks[3].first, 1000);
    zero->setInterval(300);
    f.clock.advance(300);
    EXPECT_EQ(f.ticks.back(), (std::pair<int64_t, std::string>{1300, "zero"}));
}

TEST(Timer, TicksDueTogetherComeInOrderOfArming) {
    Fixture f;
    auto second = f.make("second", 0, true);
    auto first = f.make("first", 0, true);
    first->setInterval(1000);
    second->setInterval(1000);  // armed after "first"
    f.clock.advance(2000);
    std::vector<std::pair<int64_t, std::string>> want{
        {1000, "first"}, {1000, "second"}, {2000, "first"}, {2000, "second"}};
    EXPECT_EQ(f.ticks, want);
}

TEST(Timer, HandlerThatRearmsAnotherTimerDueNowDefersIt) {
    // The tick of "a" restarts "b", which was due at the same moment.
    Fixture f;
    auto a = f.make("a", 1000, true);
    auto b = f.make("b", 1000, true);
    a->setOnTick([&] {
        f.ticks.emplace_back(f.clock.elapsed(), "a");
        a->setInterval(0);
        b->setInterval(500);
    });
    f.clock.advance(1600);
    std::vector<std::pair<int64_t, std::string>> want{{1000, "a"}, {1500, "b"}};
    EXPECT_EQ(f.ticks, want);
}

TEST(VirtualClock, PostedWorkRunsAfterTheHandlerAtTheSameMoment) {
    Fixture f;
    std::vector<std::string> order;
    auto t = f.make("t", 100, true);
    t->setOnTick([&] {
        f.clock.post([&] { order.push_back("posted@" + std::to_string(f.clock.elapsed())); });
        order.push_back("tick");
        t->setInterval(0);
    });
    f.clock.advance(150);
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "posted@100"}));
}

TEST(VirtualClock, TimeOfDayFollowsVirtualTime) {
    VirtualClock clock(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)));
    clock.advance(1500);
    EXPECT_EQ(clock.now().time(), QTime(0, 0, 0, 500));
    EXPECT_NEAR(clock.timeOfDay(), 500.0 / 86400000.0, 1e-12);
}

// A deferring clock holds the ticks of deferrable timers back; catching up
// replays them in order, each at its own time, with what they post.
TEST(Deferring, HeldTicksWakeNobodyAndReplayInOrderAtTheirTimes) {
    Fixture f;
    std::vector<std::string> seen;
    auto held = f.make("held", 300, true);
    held->setDeferrable(true);
    held->setOnTick([&] {
        seen.push_back("held@" + std::to_string(f.clock.elapsed()) + " " +
                       f.clock.now().time().toString(QStringLiteral("ss.zzz")).toStdString());
        f.clock.post([&] { seen.push_back("posted@" + std::to_string(f.clock.elapsed())); });
    });
    auto plain = f.make("plain", 5000, true);
    f.clock.advance(100);
    f.clock.setDeferring(true);
    f.clock.advance(1050);
    EXPECT_TRUE(seen.empty());
    f.clock.catchUp();
    EXPECT_EQ(seen, (std::vector<std::string>{"held@300 00.300", "posted@300", "held@600 00.600",
                                              "posted@600", "held@900 00.900", "posted@900"}));
    EXPECT_EQ(f.clock.elapsed(), 1150);  // the present again
    seen.clear();
    // Showing again: caught up, then the countdown ends where it would have.
    f.clock.advance(100);
    f.clock.setDeferring(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"held@1200 01.200", "posted@1200"}));
    EXPECT_EQ(f.clock.advanceToNextTick(), 1500);
    EXPECT_EQ(seen.back(), "posted@1500");
}

TEST(Deferring, TicksThatCameBeforeAnotherAreReplayedBeforeIt) {
    // "held" and "plain" fall due at the same moments, "held" armed first;
    // "late" is due with them at 1000 but was armed before both restarted.
    Fixture f;
    std::vector<std::string> seen;
    auto note = [&](const std::string& name) {
        seen.push_back(name + "@" + std::to_string(f.clock.elapsed()));
    };
    auto held = f.make("held", 500, true);
    held->setDeferrable(true);
    held->setOnTick([&] { note("held"); });
    auto plain = f.make("plain", 500, true);
    plain->setOnTick([&] { note("plain"); });
    auto late = f.make("late", 1000, true);
    late->setDeferrable(true);
    late->setOnTick([&] {
        note("late");
        late->setInterval(0);
    });
    f.clock.setDeferring(true);
    f.clock.advance(1000);
    EXPECT_EQ(seen, (std::vector<std::string>{"held@500", "plain@500", "late@1000", "held@1000",
                                              "plain@1000"}));
}

TEST(Deferring, ATimerGoneOrStoppedWhileHeldIsForgotten) {
    Fixture f;
    auto stopped = f.make("stopped", 200, true);
    stopped->setDeferrable(true);
    auto gone = f.make("gone", 200, true);
    gone->setDeferrable(true);
    f.clock.setDeferring(true);
    stopped->setInterval(0);
    gone.reset();
    f.clock.advance(1000);
    f.clock.setDeferring(false);
    EXPECT_TRUE(f.ticks.empty());
    // Restarted while held: counted from the restart.
    stopped->setInterval(200);
    f.clock.setDeferring(true);
    f.clock.advance(50);
    stopped->setInterval(300);
    f.clock.advance(400);
    f.clock.catchUp();
    EXPECT_EQ(f.ticks, (std::vector<std::pair<int64_t, std::string>>{{1350, "stopped"}}));
}

TEST(Deferring, NotAllowedMeansLive) {
    Fixture f;
    f.clock.allowDeferring(false);
    auto t = f.make("t", 100, true);
    t->setDeferrable(true);
    f.clock.setDeferring(true);
    EXPECT_FALSE(f.clock.deferring());
    EXPECT_EQ(f.clock.advanceToNextTick(), 100);
}

}  // namespace

namespace {

// A stand-in for a window: notes when an event reaches it.
class Receiver final : public QObject {
  public:
    std::function<void()> onEvent;
    bool event(QEvent*) override {
        if (onEvent) {
            onEvent();
        }
        return true;
    }
};

struct GateCase {
    const char* name;
    QEvent::Type type;
    bool spontaneous;
    bool catchesUp;
};

class Gate : public ::testing::TestWithParam<GateCase> {};

// The application's events are delivered only after held work has caught
// up, whatever handler they reach; what the program sends itself while it
// handles one is not held up by a replay.
TEST_P(Gate, EventsFromOutsideComeAfterTheHeldTicks) {
    int argc = 1;
    char arg0[] = "timer_test";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    Fixture f;
    auto held = f.make("held", 300, true);
    held->setDeferrable(true);
    f.clock.setDeferring(true);
    f.clock.advance(1000);
    Receiver r;
    size_t seenAtEvent = 99;
    r.onEvent = [&] { seenAtEvent = f.ticks.size(); };
    QEvent e(GetParam().type);
    if (GetParam().spontaneous) {
        QSpontaneKeyEvent::setSpontaneous(&e);  // as the window system delivers it
    }
    app.notify(&r, &e);  // as the message loop hands it over
    EXPECT_EQ(seenAtEvent, GetParam().catchesUp ? 3U : 0U);
}

INSTANTIATE_TEST_SUITE_P(Cases, Gate,
                         ::testing::Values(GateCase{"input", QEvent::MouseButtonPress, true, true},
                                           GateCase{"timer", QEvent::Timer, false, true},
                                           GateCase{"queued_call", QEvent::MetaCall, false, true},
                                           GateCase{"socket", QEvent::SockAct, false, true},
                                           GateCase{"own_event", QEvent::User, false, true},
                                           GateCase{"child_removed", QEvent::ChildRemoved, false,
                                                    false},
                                           GateCase{"show_sent", QEvent::Show, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The real clock on a steady time and waits the test ends itself, in the
// order it chooses, as the system may end two waits of one length in
// either order.
class ScriptedWaits {
  public:
    struct Wait final : qv::platform::PlatformWait {
        explicit Wait(ScriptedWaits& owner) : owner_(owner) {}
        void start(int ms) override { endsAt = owner_.now + ms, on = true; }
        void stop() override { on = false; }
        bool active() const override { return on; }
        void finish() {
            on = false;
            end();
        }
        int64_t endsAt = 0;
        bool on = false;

      private:
        ScriptedWaits& owner_;
    };

    qv::platform::QtClock::Platform platform() {
        return {[this] { return now; },
                [this] {
                    auto w = std::make_unique<Wait>(*this);
                    waits.push_back(w.get());
                    return w;
                }};
    }

    // Moves time to `ms` and ends every wait that is over by then, the
    // waits made last first when `lastFirst`, until none is left.
    void runTo(int64_t ms, bool lastFirst) {
        now = ms;
        for (bool ended = true; ended;) {
            ended = false;
            std::vector<Wait*> order = waits;
            if (lastFirst) {
                std::reverse(order.begin(), order.end());
            }
            for (Wait* w : order) {
                if (w->on && w->endsAt <= now) {
                    w->finish();
                    ended = true;
                    break;
                }
            }
        }
    }

    int64_t now = 0;
    std::vector<Wait*> waits;  // the timers outlive no test
};

struct OrderCase {
    const char* name;
    int32_t interval;
    int32_t secondArmedLater;  // ms after the first
    bool lastWaitEndsFirst;
    int64_t step;  // how far time moves before the waits over by then end
};

class RealClockOrder : public ::testing::TestWithParam<OrderCase> {};

// Two countdowns of one length, the second started at the same moment or a
// millisecond after the first (as the cycle's timer and the tray's follow the
// work interval): whichever wait the system ends first, also after a long
// countdown's last stretch, the first one's tick comes first.
TEST_P(RealClockOrder, TicksDueTogetherComeInOrderOfArming) {
    const OrderCase& c = GetParam();
    ScriptedWaits waits;
    qv::platform::QtClock clock(waits.platform());
    std::vector<std::pair<int64_t, std::string>> ticks;
    auto make = [&](const std::string& name) {
        auto t = clock.createTimer(0, true);
        t->setOnTick([&ticks, &waits, name] { ticks.emplace_back(waits.now, name); });
        return t;
    };
    auto first = make("first");
    auto second = make("second");
    first->setInterval(c.interval);
    waits.now = c.secondArmedLater;
    second->setInterval(c.interval);
    // Two periods, and less than a third.
    for (int64_t at = c.secondArmedLater; at <= 2 * c.interval + 500; at += c.step) {
        waits.runTo(at, c.lastWaitEndsFirst);
    }
    ASSERT_EQ(ticks.size(), 4U);
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].second, i % 2 == 0 ? "first" : "second") << "tick " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealClockOrder,
    ::testing::Values(OrderCase{"short_in_order", 1000, 0, false, 1},
                      OrderCase{"short_second_wait_ends_first", 1000, 0, true, 1},
                      OrderCase{"split_second_wait_ends_first", 60000, 0, true, 1},
                      OrderCase{"split_in_order_a_millisecond_apart", 60000, 1, false, 1},
                      // The first wait ends late, after the second one's time.
                      OrderCase{"split_a_millisecond_apart_second_wait_ends_first", 60000, 1, true,
                                100}),
    [](const auto& info) { return std::string(info.param.name); });

// A tick that stops a countdown due at the same moment stops it before it
// ticks, whichever wait ended first.
TEST(RealClockOrder, ATickStopsAnotherDueTogether) {
    ScriptedWaits waits;
    qv::platform::QtClock clock(waits.platform());
    std::vector<std::string> ticks;
    auto first = clock.createTimer(0, true);
    auto second = clock.createTimer(0, true);
    first->setOnTick([&] {
        ticks.emplace_back("first");
        second->setEnabled(false);
    });
    second->setOnTick([&] { ticks.emplace_back("second"); });
    first->setInterval(5000);
    second->setInterval(5000);
    for (int64_t at = 0; at <= 5000; at += 100) {
        waits.runTo(at, true);
    }
    EXPECT_EQ(ticks, std::vector<std::string>{"first"});
}
