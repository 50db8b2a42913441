#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QObject>

#include "platform/time/timer.h"

namespace qv::platform {

class QtTimer;

// A one-shot wait of the system, on which each timer of the real clock
// counts down: a precise Qt timer. Waits of the same length may end in
// either order.
class PlatformWait {
  public:
    virtual ~PlatformWait() = default;
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
    void setOnEnd(std::function<void()> fn) { onEnd_ = std::move(fn); }

  protected:
    void end() { onEnd_(); }

  private:
    std::function<void()> onEnd_;
};

// Timers on Qt's event loop: Qt::PreciseTimer (the default coarse timer may be
// 5 % off). The system may still end a long wait late by a thousandth of its
// length, at most 100 ms: a 30-minute interval ends within 0.1 s of its time.
// Ticks due together come in the order their countdowns started, whichever
// of their waits ends first.
class QtClock final : public Clock {
  public:
    // What the clock runs on: a steady time in milliseconds and the system's
    // waits. By default the process's monotonic clock and Qt's timers; tests
    // give their own, to end waits in an order of their choosing.
    struct Platform {
        std::function<int64_t()> steadyMs;
        std::function<std::unique_ptr<PlatformWait>()> makeWait;
    };

    QtClock();
    explicit QtClock(Platform platform);
    ~QtClock() override;

    std::unique_ptr<Timer> createTimer(int32_t interval, bool enabled) override;

  protected:
    QDateTime currentTime() const override;
    int64_t steadyMs() const override { return platform_.steadyMs(); }
    void enqueue(std::function<void()> fn) override;

  private:
    friend class QtTimer;
    // The wait of `ended` is over and its countdown has run out: delivers it,
    // after every countdown that started before it and is due as well.
    void countdownEnded(const QtTimer& ended);
    QtTimer* firstDue(const CountdownKey& limit) const;
    // Receives one posted event per batch of posted work.
    class Mailbox : public QObject {
      public:
        explicit Mailbox(QtClock& clock) : clock_(clock) {}
        bool event(QEvent* e) override;

      private:
        QtClock& clock_;
    };

    void runPosted();

    QElapsedTimer steady_;
    Platform platform_;
    std::vector<QtTimer*> timers_;
    Mailbox mailbox_{*this};
    std::deque<std::function<void()>> posted_;
    bool eventPending_ = false;
};

}  // namespace qv::platform
