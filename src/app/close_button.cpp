#include "app/close_button.h"

#include <QEvent>

#include "app/main_window.h"
#include "ui/handler_guard.h"
#include "widgets/click_picture.h"
#include "widgets/hot_spot.h"

namespace qv {
namespace {

// Runs an action on one kind of mouse event of a control that has no
// handlers of its own (a picture, a description box, a video panel).
class MouseFilter : public QObject {
  public:
    MouseFilter(QWidget* target, QEvent::Type type, std::function<void()> action)
        : QObject(target), type_(type), action_(std::move(action)) {
        target->installEventFilter(this);
        if (type == QEvent::MouseMove) {
            target->setMouseTracking(true);
        }
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) {
            action_();
        }
        return false;
    }

  private:
    QEvent::Type type_;
    std::function<void()> action_;
};

}  // namespace

void bindCloseButton(HandlerGuard& handlers, TFm& fm) {
    const auto close = handlers.guard([&fm] { fm.Image6Click(); });
    for (Skin skin : {Skin::Russian, Skin::English}) {
        // The hover follows the hot spot's skin, whatever the language.
        for (HotSpot* spot : fm.hotSpots(skin, Button::Close)) {
            spot->onMouseMove = [&fm, skin] {
                fm.showLook(skin, Button::Close, PointerEvent::Hover);
            };
            spot->onAssistivePress = close;
        }
        // The highlighted picture takes the click: a press and a release on it.
        fm.closePicture(skin)->onClick = close;
    }

    // Back to normal looks: both skins over the Russian background, the boxes
    // and panels; the English skin alone over its own background.
    auto resetBoth = [&fm] {
        fm.showLook(Skin::Russian, Button::None, PointerEvent::Hover);
        fm.showLook(Skin::English, Button::None, PointerEvent::Hover);
    };
    for (QWidget* w :
         {fm.part(Skin::Russian, Part::Background), fm.PB1, fm.PB1_en, fm.pan, fm.pan_en}) {
        new MouseFilter(w, QEvent::MouseMove, resetBoth);
    }
    new MouseFilter(fm.part(Skin::English, Part::Background), QEvent::MouseMove,
                    [&fm] { fm.showLook(Skin::English, Button::None, PointerEvent::Hover); });
}

}  // namespace qv
