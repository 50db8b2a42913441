#pragma once

#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace qv::platform {

// Runs functions from the message loop, after the event being handled, each
// as an event of its own sent to this object: a call dropped with the
// object never runs.
class PostedCalls final : public QObject {
  public:
    void post(std::function<void()> call) {
        QCoreApplication::postEvent(this, new Call(std::move(call)));
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == callType()) {
            static_cast<Call*>(event)->call();
            return true;
        }
        return QObject::event(event);
    }

  private:
    class Call final : public QEvent {
      public:
        explicit Call(std::function<void()> f) : QEvent(callType()), call(std::move(f)) {}
        std::function<void()> call;
    };
    static QEvent::Type callType() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
};

}  // namespace qv::platform
