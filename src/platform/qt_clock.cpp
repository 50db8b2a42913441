#include "platform/qt_clock.h"

#include <QCoreApplication>
#include <QTimer>

namespace qv::platform {
namespace {

class QtTimer final : public Timer {
  public:
    QtTimer(int32_t interval, bool enabled) : Timer(interval, enabled) {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { deliverTick(); });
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

std::unique_ptr<Timer> QtClock::createTimer(int32_t interval, bool enabled) {
    return std::make_unique<QtTimer>(interval, enabled);
}

QDateTime QtClock::now() const {
    return QDateTime::currentDateTime();
}

void QtClock::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

}  // namespace qv::platform
