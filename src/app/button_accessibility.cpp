/*
 * Gives screen readers a button interface for named hot spots and close pictures. Qt calls the
 * factory for a widget, and the resulting interface takes its name from the object name and its
 * visibility from what is on top at the widget's centre. A press goes through the widget's
 * onAssistivePress, which postAssistivePresses has wrapped so that the work is queued on the
 * clock.
 */
#include "app/button_accessibility.h"

#include <QAccessibleWidget>

#include "platform/time/timer.h"
#include "texts/button_names.h"
#include "widgets/click_picture.h"
#include "widgets/hot_spot.h"

namespace qv {
namespace {

class PictureButtonAccessible : public QAccessibleWidget {
  public:
    explicit PictureButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return pictureButtonName(widget()->objectName());
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The skin behind the other, and the hot spots under a shown picture,
        // are not seen by anyone.
        if (!covered()) {
            return s;
        }
        s.invisible = true;
        s.offscreen = true;
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            press(widget());
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // Tests one point only, the centre: childAt returns the topmost visible child there, so a hot
    // spot under the shown cross gets the cross back and counts as covered.
    bool covered() const {
        QWidget* w = widget();
        if (!w->isVisible()) {
            return true;
        }
        QWidget* top = w->window();
        return top->childAt(w->mapTo(top, w->rect().center())) != w;
    }

    static void press(QWidget* w) {
        const std::function<void()>* action = nullptr;
        if (auto* spot = qobject_cast<HotSpot*>(w)) {
            action = &spot->onAssistivePress;
        } else if (auto* picture = qobject_cast<ClickPicture*>(w)) {
            action = &picture->onAssistivePress;
        }
        if (action != nullptr && *action) {
            (*action)();
        }
    }
};

QAccessibleInterface* pictureButtonFactory(const QString& className, QObject* object) {
    if (className != QLatin1StringView(HotSpot::staticMetaObject.className()) &&
        className != QLatin1StringView(ClickPicture::staticMetaObject.className())) {
        return nullptr;
    }
    auto* w = static_cast<QWidget*>(object);
    // Null lets Qt go on to its other factories, so a widget without a known name gets no button
    // interface from here.
    if (pictureButtonName(w->objectName()).isEmpty()) {
        return nullptr;
    }
    return new PictureButtonAccessible(w);
}

}  // namespace

void postAssistivePresses(QWidget& window, platform::Clock& clock) {
    auto later = [&clock](std::function<void()> action) -> std::function<void()> {
        // An empty action stays empty, so press() skips it; a wrapper would look callable and post
        // an empty function.
        if (!action) {
            return {};
        }
        // Holds the clock by reference: it must outlive these callbacks.
        return [&clock, action = std::move(action)] { clock.post(action); };
    };
    for (HotSpot* spot : window.findChildren<HotSpot*>()) {
        // An action already set wins over onClick, as bindCloseButton sets for the close hot
        // spots.
        spot->onAssistivePress =
            later(spot->onAssistivePress ? spot->onAssistivePress : spot->onClick);
    }
    for (ClickPicture* picture : window.findChildren<ClickPicture*>()) {
        picture->onAssistivePress = later(picture->onClick);
    }
}

void installPictureButtonAccessibility() {
    // Qt keeps each factory once, however often it is installed.
    QAccessible::installFactory(pictureButtonFactory);
}

}  // namespace qv
