#include "app/tray_icon.h"

#include <QMenu>
#include <QStyleOptionMenuItem>

#include "app/app.h"
#include "app/main_window.h"
#include "app/notices.h"
#include "lang/caption_sets.h"
#include "lang/language_dialog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/time/timer.h"
#include "settings/settings_dialog.h"

namespace qv {

namespace {
constexpr int kTipLimit = 63;

// Styles draw a separator's text as a section title; the menu's separator
// has the caption "-" and is meant as a line only.
class TrayMenu final : public QMenu {
  public:
    using QMenu::QMenu;

  protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenu::initStyleOption(option, action);
        if (action->isSeparator()) {
            option->text.clear();
        }
    }
};
}  // namespace

QMenu* createTrayMenu(QWidget* parent) {
    return new TrayMenu(parent);
}

TrayIconControl::TrayIconControl(App& app) : app_(app) {
    app_.services.tray.setCallback(
        [this](uint32_t message, int mouseMessage) { onCallback(message, mouseMessage); });
}

bool TrayIconControl::notifyTray(platform::TrayMessage message) {
    platform::TrayRecord record;
    if (message == platform::TrayMessage::Modify) {
        record.icon = app_.Fm().trayIconHandle;
        record.tip = trayTip(app_.Fm_lang().tipLanguage).left(kTipLimit);
    }
    return app_.services.tray.notify(message, record);
}

void TrayIconControl::onCallback(uint32_t message, int mouseMessage) {
    if (message != platform::TrayRecord{}.callbackMessage) {
        return;
    }
    app_.guard([this, mouseMessage] {
        auto& tray = app_.services.tray;
        if (mouseMessage == platform::kLeftButtonUp) {
            notifyTray(platform::TrayMessage::Modify);
        } else if (mouseMessage == platform::kRightButtonUp) {
            if (auto at = tray.cursorPos()) {
                tray.setForeground(&app_.Fm());
                tray.popupMenu(app_.Fm().PopupMenu1, *at);
            } else {
                app_.Fm().Show();
            }
        }
    })();
}

void TrayIconControl::blinkTick() {
    TFm& fm = app_.Fm();
    if (fm.Timer1->interval() != 1000) {
        fm.Timer1->setInterval(1000);
    }
    fm.trayIconHandle = fm.trayIconHandle == platform::TrayIcon::Normal
                            ? platform::TrayIcon::Alternate
                            : platform::TrayIcon::Normal;
    notifyTray(platform::TrayMessage::Modify);
}

void TrayIconControl::pokaz_for2Click() {
    app_.Fm2().openModal();
}

void TrayIconControl::noticeIfNoNotificationArea() {
    if (app_.services.tray.available()) {
        return;
    }
    // Told from the message loop, not from inside the start-up tick.
    app_.services.clock.post(app_.guard([this] {
        const MessageBoxTexts box = noNotificationAreaNotice(app_.settings.language);
        app_.services.dialogs.messageBox(box.text, box.caption, platform::MsgButtons::Ok,
                                         platform::MsgIcon::None);
    }));
}

}  // namespace qv
