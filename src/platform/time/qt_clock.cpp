#include "platform/time/qt_clock.h"

#include <algorithm>

#include <QCoreApplication>
#include <QTimer>

namespace qv::platform {
namespace {

// The system lets a wait end late by a thousandth of its length, up to
// 100 ms: a 30-minute work interval could be heard a tenth of a second late.
// A long countdown is therefore waited in two parts, the last short stretch
// on its own, whose allowance is a fraction of a millisecond. Nothing of the
// program runs at the end of the first part. What is left at the due moment
// is the program's own: the first cue connects the sound client and the
// first prompt makes its window then, which costs milliseconds.
constexpr int64_t kSplitAfterMs = 1000;
constexpr int64_t kLastStretchMs = 200;

// A precise Qt timer as the system's wait.
class QtWait final : public PlatformWait {
  public:
    QtWait() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { end(); });
    }
    void start(int ms) override { timer_.start(ms); }
    void stop() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

}  // namespace

class QtTimer final : public Timer {
  public:
    QtTimer(QtClock& clock, int32_t interval, bool enabled)
        : Timer(clock, interval, enabled), qtClock_(clock), wait_(clock.platform_.makeWait()) {
        wait_->setOnEnd([this] { onWaitEnded(); });
        qtClock_.timers_.push_back(this);
        applyInitialState();
    }
    ~QtTimer() override { std::erase(qtClock_.timers_, this); }
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;

    // Counting down on the platform, not held by the deferring clock.
    bool live() const { return running() && !held(); }

    // Delivers the tick; the wait then goes on to the next one unless the
    // handler stopped, held or let go the timer.
    void deliver() {
        std::weak_ptr<int> alive = alive_;
        deliverTick();
        if (!alive.expired() && live()) {
            waitForDue();
        }
    }

  protected:
    void startCountdown(int32_t) override { waitForDue(); }
    void resumeCountdown() override { waitForDue(); }
    void stopCountdown() override { wait_->stop(); }

  private:
    void waitForDue() {
        int64_t left = countdown().due - clock_.nowMs();
        if (left > kSplitAfterMs) {
            left -= kLastStretchMs;
        }
        wait_->start(static_cast<int>(std::max<int64_t>(left, 0)));
    }

    void onWaitEnded() {
        if (clock_.nowMs() < countdown().due) {
            waitForDue();  // the end of a long countdown's first part
            return;
        }
        qtClock_.countdownEnded(*this);
    }

    QtClock& qtClock_;
    std::unique_ptr<PlatformWait> wait_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

QtClock::QtClock()
    : QtClock(Platform{[this] { return steady_.elapsed(); },
                       [] { return std::make_unique<QtWait>(); }}) {}

QtClock::QtClock(Platform platform) : platform_(std::move(platform)) {
    steady_.start();
}

QtClock::~QtClock() = default;

std::unique_ptr<Timer> QtClock::createTimer(int32_t interval, bool enabled) {
    return std::make_unique<QtTimer>(*this, interval, enabled);
}

QtTimer* QtClock::firstDue(const CountdownKey& limit) const {
    const int64_t now = nowMs();
    QtTimer* first = nullptr;
    for (QtTimer* t : timers_) {
        if (t->live() && t->countdown().due <= now && !(limit < t->countdown()) &&
            (first == nullptr || t->countdown() < first->countdown())) {
            first = t;
        }
    }
    return first;
}

void QtClock::countdownEnded(const QtTimer& ended) {
    // Two waits of one length may end in either order (each is rounded to
    // the system's clock on its own): a countdown started earlier that is
    // due too goes first. Each tick restarts its countdown past the limit,
    // so the loop ends.
    const CountdownKey limit = ended.countdown();
    while (QtTimer* t = firstDue(limit)) {
        t->deliver();
    }
}

QDateTime QtClock::currentTime() const {
    return QDateTime::currentDateTime();
}

void QtClock::enqueue(std::function<void()> fn) {
    posted_.push_back(std::move(fn));
    if (!eventPending_) {
        eventPending_ = true;
        QCoreApplication::postEvent(&mailbox_, new QEvent(QEvent::User));
    }
}

bool QtClock::Mailbox::event(QEvent* e) {
    if (e->type() != QEvent::User) {
        return QObject::event(e);
    }
    clock_.runPosted();
    return true;
}

void QtClock::runPosted() {
    eventPending_ = false;
    // Work posted while this runs waits for the next event, as Qt's queued
    // calls would.
    std::deque<std::function<void()>> batch;
    batch.swap(posted_);
    for (auto& fn : batch) {
        fn();
    }
}

}  // namespace qv::platform
