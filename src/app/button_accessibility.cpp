#include "app/button_accessibility.h"

#include <QAccessibleWidget>
#include <QMetaObject>

#include "app/click_picture.h"
#include "app/hot_spot.h"
#include "lang/button_names.h"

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
        if (action != pressAction()) {
            return;
        }
        // Run from the message loop: the press may open a modal dialog, and
        // the bus's caller must not wait for that dialog to close.
        QMetaObject::invokeMethod(
            widget(), [w = widget()] { press(w); }, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    bool covered() const {
        QWidget* w = widget();
        if (!w->isVisible()) {
            return true;
        }
        QWidget* top = w->window();
        return top->childAt(w->mapTo(top, w->rect().center())) != w;
    }

    static void press(QWidget* w) {
        if (auto* spot = qobject_cast<HotSpot*>(w)) {
            const auto& action = spot->onAssistivePress ? spot->onAssistivePress : spot->onClick;
            if (action) {
                action();
            }
        } else if (auto* picture = qobject_cast<ClickPicture*>(w); picture && picture->onClick) {
            picture->onClick();
        }
    }
};

QAccessibleInterface* pictureButtonFactory(const QString& className, QObject* object) {
    if (className != QLatin1StringView(HotSpot::staticMetaObject.className()) &&
        className != QLatin1StringView(ClickPicture::staticMetaObject.className())) {
        return nullptr;
    }
    auto* w = static_cast<QWidget*>(object);
    if (pictureButtonName(w->objectName()).isEmpty()) {
        return nullptr;
    }
    return new PictureButtonAccessible(w);
}

}  // namespace

void installPictureButtonAccessibility() {
    // Qt keeps each factory once, however often it is installed.
    QAccessible::installFactory(pictureButtonFactory);
}

}  // namespace qv
