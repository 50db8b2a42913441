#pragma once

#include <deque>

#include <QElapsedTimer>
#include <QObject>

#include "platform/time/timer.h"

namespace qv::platform {

// Timers on Qt's event loop: Qt::PreciseTimer (the default coarse timer may be
// 5 % off). The system may still end a long wait late by a thousandth of its
// length, at most 100 ms: a 30-minute interval ends within 0.1 s of its time.
class QtClock final : public Clock {
  public:
    QtClock();
    ~QtClock() override;

    std::unique_ptr<Timer> createTimer(int32_t interval, bool enabled) override;

  protected:
    QDateTime currentTime() const override;
    int64_t steadyMs() const override { return steady_.elapsed(); }
    void enqueue(std::function<void()> fn) override;

  private:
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
    Mailbox mailbox_{*this};
    std::deque<std::function<void()>> posted_;
    bool eventPending_ = false;
};

}  // namespace qv::platform
