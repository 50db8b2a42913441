#include "platform/qt_clock.h"

#include <QCoreApplication>
#include <QTimer>

namespace qv::platform {
namespace {

class QtTimer final : public Timer {
  public:
    QtTimer(Clock& clock, int32_t interval, bool enabled) : Timer(clock, interval, enabled) {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (timer_.interval() != this->interval()) {
                timer_.start(this->interval());  // a resumed countdown has run out
            }
            deliverTick();
        });
        applyInitialState();
    }

  protected:
    // QTimer::start(ms) restarts even with an unchanged value; the base class
    // only calls this when the countdown must restart.
    void startCountdown(int32_t ms) override { timer_.start(ms); }
    void stopCountdown() override { timer_.stop(); }

  private:
    QTimer timer_;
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
