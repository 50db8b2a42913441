#include "platform/time/timer.h"

#include <algorithm>
#include <map>

#include <QCoreApplication>
#include <QEvent>

namespace qv::platform {
namespace {

// How many distinct states of the held work are remembered while looking for
// a repeat; the animation's longest loop has a few dozen.
constexpr size_t kMaxStatesSought = 1024;

}  // namespace

// Every event the message loop brings the program from outside (input and
// the window system's events, timers, queued calls, sockets, events of its
// own such as posted work and background results) first brings the held
// work up to date. Events the program sends itself while it handles one
// (children added, shows, paints) need not: the handler has caught up, and
// they may come while windows are being torn down.
class EventGate final : public QObject {
  public:
    explicit EventGate(Clock& clock) : clock_(clock) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (e->spontaneous() || type == QEvent::Timer || type == QEvent::MetaCall ||
            type == QEvent::SockAct || type >= QEvent::User) {
            clock_.catchUp();
        }
        return false;
    }

  private:
    Clock& clock_;
};

Timer::Timer(Clock& clock, int32_t interval, bool enabled)
    : clock_(clock), interval_(interval), enabled_(enabled) {}

Timer::~Timer() {
    if (deferrable_) {
        clock_.release(this);
    }
}

void Timer::setInterval(int32_t ms) {
    if (ms == interval_) {
        return;
    }
    interval_ = ms;
    reschedule();
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) {
        return;
    }
    enabled_ = on;
    reschedule();
}

void Timer::setDeferrable(bool on) {
    if (on == deferrable_) {
        return;
    }
    const bool wasHeld = held();
    deferrable_ = on;
    if (on) {
        clock_.adopt(this);
    } else {
        clock_.release(this);
    }
    if (!wasHeld && held()) {
        hold();
    } else if (wasHeld && !held()) {
        resume();
    }
}

bool Timer::held() const {
    return deferrable_ && clock_.deferring();
}

void Timer::reschedule() {
    if (!running()) {
        stopCountdown();
        return;
    }
    restartCountdown();
    if (held()) {
        stopCountdown();
    } else {
        startCountdown(interval_);
    }
}

void Timer::hold() {
    if (running()) {
        stopCountdown();
    }
}

void Timer::resume() {
    if (running()) {
        resumeCountdown();
    }
}

void Timer::applyInitialState() {
    reschedule();
}

void Timer::deliverTick() {
    // Held ticks that fall before this one come first, so that the countdowns
    // they restart keep their order with this one's.
    clock_.catchUp();
    if (running()) {
        // The countdown starts again at once, as a window timer's does.
        restartCountdown();
    }
    if (handler_) {
        // A copy: the handler may replace itself while it runs.
        Handler h = handler_;
        h();
    }
}

void Timer::restartCountdown() {
    const int64_t now = clock_.nowMs();
    countdown_ = {now + interval_, now, clock_.nextCountdownSeq()};
}

Clock::Clock() {
    // Without an application object no event is delivered (unit tests of timers).
    if (QCoreApplication::instance() != nullptr) {
        gate_ = std::make_unique<EventGate>(*this);
    }
}

Clock::~Clock() = default;

QDateTime Clock::now() const {
    const QDateTime current = currentTime();
    return replaying_ ? current.addMSecs(replayMs_ - steadyMs()) : current;
}

double Clock::timeOfDay() const {
    return static_cast<double>(now().time().msecsSinceStartOfDay()) / 86400000.0;
}

void Clock::post(std::function<void()> fn) {
    if (replaying_) {
        replayPosted_.push_back(std::move(fn));
    } else {
        enqueue(std::move(fn));
    }
}

void Clock::adopt(Timer* t) {
    deferrable_.push_back(t);
}

void Clock::release(Timer* t) {
    deferrable_.erase(std::remove(deferrable_.begin(), deferrable_.end(), t), deferrable_.end());
}

void Clock::setDeferring(bool on) {
    on = on && deferringAllowed_;
    if (on == deferring_) {
        return;
    }
    if (on) {
        deferring_ = true;
        for (Timer* t : deferrable_) {
            t->hold();
        }
        return;
    }
    catchUp();
    deferring_ = false;
    // In the order they fall due, so that ties keep their order.
    std::vector<Timer*> resumed = deferrable_;
    std::sort(resumed.begin(), resumed.end(),
              [](const Timer* a, const Timer* b) { return a->countdown_ < b->countdown_; });
    for (Timer* t : resumed) {
        t->resume();
    }
}

void Clock::addHeldState(HeldState* state) {
    heldStates_.push_back(state);
}

void Clock::removeHeldState(HeldState* state) {
    heldStates_.erase(std::remove(heldStates_.begin(), heldStates_.end(), state),
                      heldStates_.end());
}

bool Clock::heldWorkSkippable() const {
    return std::all_of(deferrable_.begin(), deferrable_.end(),
                       [](const Timer* t) { return t->skippable_ || !t->running(); });
}

bool Clock::describeHeld(std::vector<int64_t>& out) const {
    const int64_t now = replayMs_;
    for (const Timer* t : deferrable_) {
        out.push_back(t->enabled_ ? 1 : 0);
        out.push_back(t->interval_);
        if (!t->running()) {
            continue;
        }
        out.push_back(t->countdown_.due - now);
        out.push_back(t->countdown_.started - now);
        // Ties between the held countdowns go by the order of starting.
        int64_t earlier = 0;
        for (const Timer* o : deferrable_) {
            earlier += o->running() && o->countdown_.seq < t->countdown_.seq ? 1 : 0;
        }
        out.push_back(earlier);
    }
    bool skippable = true;
    for (const HeldState* s : heldStates_) {
        skippable = s->describe(out, now) && skippable;
    }
    return skippable;
}

void Clock::shiftHeld(int64_t ms) {
    // The countdowns keep their order of starting: nothing outside the
    // replay started a countdown meanwhile.
    for (Timer* t : deferrable_) {
        if (t->running()) {
            t->countdown_.due += ms;
            t->countdown_.started += ms;
        }
    }
    for (HeldState* s : heldStates_) {
        s->shiftBy(ms);
    }
}

Timer* Clock::nextHeld(const CountdownKey& limit) const {
    Timer* best = nullptr;
    for (Timer* t : deferrable_) {
        if (t->running() && t->countdown_ < limit &&
            (best == nullptr || t->countdown_ < best->countdown_)) {
            best = t;
        }
    }
    return best;
}

void Clock::catchUp() {
    if (!deferring_ || replaying_) {
        return;
    }
    const CountdownKey limit = deliveryKey();
    struct Replay {
        Clock& c;
        ~Replay() {
            c.replaying_ = false;
            c.replayPosted_.clear();
        }
    } replay{*this};
    replaying_ = true;
    // The held work between two ticks, and when it was seen: once a state
    // comes again, the work repeats itself with that period from then on.
    std::map<std::vector<int64_t>, int64_t> seen;
    std::vector<int64_t> state;
    bool looking = !heldStates_.empty();
    while (Timer* t = nextHeld(limit)) {
        replayMs_ = t->countdown_.due;
        t->deliverTick();
        // What the tick posted runs at its moment, before the next tick, as
        // the message loop would have run it.
        while (!replayPosted_.empty()) {
            auto fn = std::move(replayPosted_.front());
            replayPosted_.pop_front();
            fn();
        }
        if (!looking) {
            continue;
        }
        state.clear();
        // A repeat counts only across ticks that could all be skipped.
        if (!heldWorkSkippable() || !describeHeld(state)) {
            seen.clear();
            continue;
        }
        const auto [it, fresh] = seen.try_emplace(state, replayMs_);
        if (fresh) {
            // Work that does not repeat within so many ticks is replayed whole.
            looking = seen.size() < kMaxStatesSought;
            continue;
        }
        const int64_t period = replayMs_ - it->second;
        if (period <= 0) {
            it->second = replayMs_;
            continue;
        }
        // Whole periods, leaving the last one or two to be replayed tick by
        // tick, so that the ticks next to the event keep their order with it.
        // The state, the device's frame and everything after the catch-up are
        // the live run's; the plays of the skipped periods never reach the
        // device, which nobody saw. A state that says no (a closed device,
        // whose every play is an error shown to the user) stops the skipping.
        const int64_t periods = (limit.due - replayMs_) / period - 1;
        if (periods > 0) {
            shiftHeld(periods * period);
        }
        looking = false;
    }
}

}  // namespace qv::platform
