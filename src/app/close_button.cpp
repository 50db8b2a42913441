#include "app/close_button.h"

#include <QEvent>

#include "app/app.h"
#include "app/click_picture.h"
#include "app/hot_spot.h"
#include "app/main_window.h"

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

void setVisible(TFm& fm, std::initializer_list<const char*> names, bool visible) {
    for (const char* name : names) {
        fm.named(QString::fromLatin1(name))->setVisible(visible);
    }
}

}  // namespace

void bindCloseButton(App& app, TFm& fm) {
    auto hover = [&fm](bool english) {
        if (english) {
            setVisible(fm, {"close_en"}, true);
            setVisible(fm,
                       {"close_k_en", "nas_1_en", "nas_2_en", "help_1_en", "help_2_en",
                        "st_big_1_en", "st_big_2_en", "st_sm_1_en", "st_sm_2_en"},
                       false);
        } else {
            setVisible(fm, {"Image6"}, true);
            setVisible(fm,
                       {"Label4", "nas_1", "nas_2", "help_1", "help_2", "Image3", "Image5",
                        "Image7", "Image8"},
                       false);
        }
    };
    static_cast<HotSpot*>(fm.named(QStringLiteral("Label4")))->onMouseMove = [hover] {
        hover(false);
    };
    static_cast<HotSpot*>(fm.named(QStringLiteral("close_k_en")))->onMouseMove = [hover] {
        hover(true);
    };
    // The highlighted picture takes the click: a press and a release on it.
    const auto close = app.guard([&fm] { fm.Image6Click(); });
    for (QLabel* picture : {fm.Image6, fm.close_en}) {
        static_cast<ClickPicture*>(picture)->onClick = close;
    }
    for (const char* name : {"Label4", "close_k_en"}) {
        static_cast<HotSpot*>(fm.named(QString::fromLatin1(name)))->onAssistivePress = close;
    }

    // Back to normal looks: both skins over the Russian background, the boxes
    // and panels; the English skin alone over its own background.
    auto resetBoth = [&fm] {
        setVisible(fm, {"Label4", "close_k_en"}, true);
        setVisible(fm,
                   {"Image6", "nas_1", "nas_2", "help_1", "help_2", "Image3", "Image5", "Image7",
                    "Image8", "close_en", "nas_1_en", "nas_2_en", "help_1_en", "help_2_en",
                    "st_big_1_en", "st_big_2_en", "st_sm_1_en", "st_sm_2_en"},
                   false);
    };
    for (const char* name : {"Image1", "PB1", "PB1_en", "pan", "pan_en"}) {
        new MouseFilter(fm.named(QString::fromLatin1(name)), QEvent::MouseMove, resetBoth);
    }
    new MouseFilter(fm.named(QStringLiteral("Image2")), QEvent::MouseMove, [&fm] {
        setVisible(fm, {"close_k_en"}, true);
        setVisible(fm,
                   {"close_en", "nas_1_en", "nas_2_en", "help_1_en", "help_2_en", "st_big_1_en",
                    "st_big_2_en", "st_sm_1_en", "st_sm_2_en"},
                   false);
    });
}

}  // namespace qv
