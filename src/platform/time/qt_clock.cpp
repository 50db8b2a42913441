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
// program runs at the end of the first part.
constexpr int64_t kSplitAfterMs = 1000;
constexpr int64_t kLastStretchMs = 200;

class QtTimer final : public Timer {
  public:
    QtTimer(Clock& clock, int32_t interval, bool enabled) : Timer(clock, interval, enabled) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { onTimeout(); });
        applyInitialState();
    }

  protected:
    void startCountdown(int32_t) override { waitForDue(); }
    void resumeCountdown() override { waitForDue(); }
    void stopCountdown() override { timer_.stop(); }

  private:
    void waitForDue() {
        int64_t left = countdown().due - clock_.nowMs();
        if (left > kSplitAfterMs) {
            left -= kLastStretchMs;
        }
        timer_.start(static_cast<int>(std::max<int64_t>(left, 0)));
    }

    void onTimeout() {
        if (clock_.nowMs() < countdown().due) {
            waitForDue();  // the end of a long countdown's first part
            return;
        }
        std::weak_ptr<int> alive = alive_;
        deliverTick();
        // The handler may have stopped, restarted or held the countdown, or
        // let the timer go; otherwise the wait goes on to the next tick.
        if (!alive.expired() && running() && !held() && !timer_.isActive()) {
            waitForDue();
        }
    }

    QTimer timer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

QtClock::QtClock() {
    steady_.start();
}

QtClock::~QtClock() = default;

std::unique_ptr<Timer> QtClock::createTimer(int32_t interval, bool enabled) {
    return std::make_unique<QtTimer>(*this, interval, enabled);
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
