#include "app/main_window.h"

#include "app/windows.h"

#include <QCloseEvent>

#include "animation/animation.h"
#include "app/button_accessibility.h"
#include "app/close_button.h"
#include "app/options_help_buttons.h"
#include "app/pointer_moves.h"
#include "app/tray_icon.h"
#include "cycle/cycle_scheduler.h"
#include "exercise/description_panel.h"
#include "exercise/picture_dialog.h"
#include "exercise/start_button.h"
#include "lang/apply_captions.h"
#include "platform/base/media_device.h"
#include "platform/desktop/footprint.h"
#include "platform/dialogs/window_frame.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"
#include "skin/skin_layout.h"
#include "skin/skin_shape.h"
#include "texts/caption_sets.h"
#include "ui/handlers.h"
#include "widgets/click_picture.h"
#include "widgets/hot_spot.h"
#include "widgets/pictures.h"

namespace qv {

TFm::TFm(Parts parts) : QWidget(nullptr), p_(std::move(parts)) {
    setObjectName(QStringLiteral("Fm"));
    // The taskbar and the window switcher name the program, not the window.
    setWindowTitle(tableText(kApplicationTitle));
    // The frame and caption would lie outside the skin's shape: the window has none.
    setWindowFlag(Qt::FramelessWindowHint);
    const QPoint designed = QPoint(4, 6) + kSkinClientOffset;
    setGeometry(QRect(platform::onPrimaryScreen(designed), QSize(785, 547)));
    // Its caption's buttons, outside the skin, are never seen: it asks for none.
    platform::keepFrame(*this,
                        platform::FrameLook::at(designed).withoutTitleBar().mayStayMinimised());

    buildSkins();
    buildMenu();
    pointerMoves_ = new PointerMoves(*this, p_.trayService);

    // The video opens now; when it cannot, the start-up ends here.
    p_.animation.openAtStartup();
    p_.rest.animStage = 0;
    p_.rest.animCue = 0;
    p_.rest.animHold = 0;

    p_.store.ensureStoreDefaults();
}

TFm::~TFm() = default;

void TFm::buildSkins() {
    Pan_rus = new QWidget(this);
    Pan_rus->setObjectName(QStringLiteral("Pan_rus"));
    Pan_rus->setGeometry(0, 0, 785, 505);
    Pan_eng = new QWidget(this);
    Pan_eng->setObjectName(QStringLiteral("Pan_eng"));
    Pan_eng->setGeometry(0, 0, 785, 497);

    for (const SkinControl& c : skinControls()) {
        QWidget* parent = c.english ? Pan_eng : Pan_rus;
        const Skin skin = c.english ? Skin::English : Skin::Russian;
        QWidget* w = nullptr;
        switch (c.kind) {
            case SkinControl::Kind::Picture:
                w = addSkinPicture(new QLabel(parent), c);
                break;
            case SkinControl::Kind::InFramePicture: {
                QLabel* frame = addSkinPicture(new QLabel(parent), c);
                (c.english ? pic_en : Pic) = frame;
                w = frame;
                break;
            }
            case SkinControl::Kind::ClickPicture: {
                auto* cross = new ClickPicture(parent);
                closePictures_[static_cast<size_t>(skin)] = cross;
                (c.english ? close_en : Image6) = cross;
                w = addSkinPicture(cross, c);
                break;
            }
            case SkinControl::Kind::HotSpot: {
                auto* spot = new HotSpot(parent);
                spots_.push_back({skin, buttonOfSpot(c.part), spot});
                w = spot;
                break;
            }
            case SkinControl::Kind::VideoPanel:
                w = new QWidget(parent);
                (c.english ? pan_en : pan) = w;
                break;
            case SkinControl::Kind::DescriptionBox:
                w = p_.description.createBox(parent, c.english);
                (c.english ? PB1_en : PB1) = w;
                break;
        }
        w->setObjectName(QString::fromLatin1(c.name));
        w->setGeometry(c.x, c.y, c.w, c.h);
        w->setVisible(c.visible);
        if (c.part != Part::None) {
            parts_[static_cast<size_t>(skin)][static_cast<size_t>(c.part)] = w;
        }
    }
    for (Skin skin : {Skin::Russian, Skin::English}) {
        for (HotSpot* spot : hotSpots(skin, Button::Start)) {
            p_.startButton.bind(*spot, p_.handlers);
        }
    }
    bindCloseButton(p_.handlers, *this);
    bindOptionsAndHelpButtons({p_.handlers, p_.settings, *this, p_.windows, p_.help});
    postAssistivePresses(*this, p_.clock);
    installPictureButtonAccessibility();
}

void TFm::buildMenu() {
    PopupMenu1 = createTrayMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char* name, const char* text) {
        auto* a = new QAction(QString::fromUtf8(text), PopupMenu1);
        a->setObjectName(QString::fromLatin1(name));
        PopupMenu1->addAction(a);
        return a;
    };
    pokaz = item("pokaz", "");
    pokaz_for2 = item("pokaz_for2", "");
    N3 = item("N3", "-");
    N3->setSeparator(true);
    zakr_for = item("zakr_for", "");
    applyDesignTexts(MenuTexts, *this);
    connect(pokaz, &QAction::triggered, this, p_.handlers.guard([this] { pokazClick(); }));
    connect(pokaz_for2, &QAction::triggered, this,
            p_.handlers.guard([this] { p_.tray.pokaz_for2Click(); }));
    connect(zakr_for, &QAction::triggered, this, p_.handlers.guard([this] { zakr_forClick(); }));
    // Tray hosts that draw the icon's menu themselves show this one.
    p_.trayService.setMenu(PopupMenu1);
}

QLabel* TFm::addSkinPicture(QLabel* label, const SkinControl& c) {
    // Skin pictures are decoded when the window is shown, and let go when it
    // hides; the in-frame picture is kept once loaded.
    skinPictures_.push_back({label, c.picture, c.kind == SkinControl::Kind::InFramePicture});
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* TFm::part(Skin skin, Part part) const {
    return parts_[static_cast<size_t>(skin)][static_cast<size_t>(part)];
}

std::vector<HotSpot*> TFm::hotSpots(Skin skin, Button button) const {
    std::vector<HotSpot*> found;
    for (const SpotHandle& h : spots_) {
        if (h.skin == skin && h.button == button) {
            found.push_back(h.spot);
        }
    }
    return found;
}

ClickPicture* TFm::closePicture(Skin skin) const {
    return closePictures_[static_cast<size_t>(skin)];
}

void TFm::showLook(Skin skin, Button button, PointerEvent event) {
    const ButtonLook* look = findLook(button, event);
    if (look == nullptr) {
        return;
    }
    // Shown first: the close hot spot goes only once the cross lies under it.
    for (Part p : look->shown) {
        if (p != Part::None) {
            part(skin, p)->show();
        }
    }
    for (Part p : look->hidden) {
        if (p != Part::None) {
            part(skin, p)->hide();
        }
    }
}

QWidget* TFm::named(const QString& name) const {
    return findChild<QWidget*>(name);
}

QWidget* TFm::control(const char* russian, const char* english) const {
    return named(
        QString::fromLatin1(p_.settings.language != Language::Russian ? english : russian));
}

void TFm::bringSkinToFront(bool english) {
    (english ? Pan_eng : Pan_rus)->raise();
}

bool TFm::englishSkinInFront() const {
    // The panel created last lies on top until another is raised.
    const auto kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (*it == Pan_eng) {
            return true;
        }
        if (*it == Pan_rus) {
            return false;
        }
    }
    return false;
}

void TFm::applyEmptyShape() {
    // An empty region would mean "no mask" to Qt; a one-pixel region outside
    // the window shows nothing at all. So nothing is drawn, and the window
    // is not even mapped: the window manager has nothing to frame (and no
    // taskbar shows a passing entry) while the icon is being docked.
    setMask(QRegion(-2, -2, 1, 1));
    setUpdatesEnabled(false);
    setAttribute(Qt::WA_DontShowOnScreen);
    emptyShape_ = true;
}

void TFm::applySkinShape() {
    setMask(skinShapeRegion());
    maskSkins();
    setUpdatesEnabled(true);
    setAttribute(Qt::WA_DontShowOnScreen, false);
    emptyShape_ = false;
}

void TFm::maskSkins() {
    // A window's own mask only shapes it on the X server; on a see-through
    // window the skins' masks keep their pictures from painting outside it.
    // An opaque window needs none (and draws its pictures faster without).
    const bool clear = testAttribute(Qt::WA_TranslucentBackground);
    const QRegion shape = skinShapeRegion();
    for (QWidget* skin : {Pan_rus, Pan_eng}) {
        if (clear) {
            skin->setMask(shape.translated(-skin->pos()));
        } else {
            skin->clearMask();
        }
    }
}

void TFm::Show() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    p_.clock.setDeferring(false);
    if (p_.rest.startedOnce) {
        loadSkinPictures();
    }
    // Where a compositing manager draws the window without its X shape (as
    // XWayland's do), the window's alpha keeps what lies outside the skin
    // see-through: made with an alpha channel (its native window is made at
    // each show), clear where the skin does not paint. Without one the
    // shape alone does it, and the window's pictures need no alpha.
    if (!testAttribute(Qt::WA_TranslucentBackground) && platform::compositingManagerRuns()) {
        setAttribute(Qt::WA_TranslucentBackground);
        maskSkins();
    }
    show();
    FormShow();
    // The pointer may rest on the skin: its looks follow it at once.
    pointerMoves_->shown();
}

void TFm::Hide() {
    if (!isVisible()) {
        return;
    }
    hide();
    // A hidden window would keep its native window and with it a copy of its
    // pixels (1.7 MiB) for the whole time in the tray: both go, and the next
    // show makes them again, shape and place included.
    destroy();
    FormHide();
    p_.clock.setDeferring(true);
    // Once the hide's own work is done: the heap space the rest used (its
    // pictures, frames and texts) is not needed until the next.
    if (p_.rest.startedOnce) {
        platform::Footprint& footprint = p_.footprint;
        p_.clock.post([&footprint] { footprint.giveBack(); });
    }
}

void TFm::FormCreate() {
    applyEmptyShape();
    p_.tray.useNormalIcon();
}

void TFm::FormShow() {
    auto& s = p_.settings;
    auto& r = p_.rest;
    if (!r.startedOnce) {
        p_.tray.enableTimer1(true);
        return;
    }
    // A rest that ended on the relaxation picture keeps Tim's countdown.
    if (r.exerciseIndex != kPictureStop) {
        p_.cycle.armExerciseTiming(CycleScheduler::Cue::Without);
    }
    if (s.startMode == StartMode::Manual && !s.soundOn) {
        p_.cycle.pause();
    }
    r.cycleStep = CycleStep::Start;
    r.exerciseIndex = kFirstExercise;
    p_.animation.restart();
    bringSkinToFront(s.language != Language::Russian);
    p_.tray.enableTimer1(false);
    p_.tray.restoreNormalIcon();
}

void TFm::FormHide() {
    p_.rest.cycleStep = CycleStep::Start;
    releaseSkinPictures();
}

void TFm::loadSkinPictures() {
    // Both skins show the same background: decode each picture once.
    std::map<QString, QPixmap> decoded;
    for (const SkinPicture& p : skinPictures_) {
        if (p.label->pixmap().isNull()) {
            const QString path = QString::fromLatin1(p.resource);
            auto it = decoded.find(path);
            if (it == decoded.end()) {
                it = decoded.emplace(path, loadPicture(path)).first;
            }
            p.label->setPixmap(it->second);
        }
    }
}

void TFm::releaseSkinPictures() {
    for (const SkinPicture& p : skinPictures_) {
        if (!p.keep) {
            p.label->setPixmap(QPixmap());
        }
    }
}

void TFm::FormDestroy() {
    p_.tray.notifyTray(platform::TrayMessage::Delete);
}

void TFm::finishStartUp() {
    Image6Click();
    p_.rest.startedOnce = true;
    applySkinShape();
}

void TFm::Image6Click() {
    p_.cycle.pause();
    p_.tray.notifyTray(platform::TrayMessage::Add);
    p_.tray.notifyTray(platform::TrayMessage::Modify);
    Hide();
    if (!isVisible()) {
        p_.cycle.armWorkInterval(CycleScheduler::Fallback::Strict,
                                 CycleScheduler::Timer1Follows::Yes);
    }
    applyCaptionSet(MenuTexts, p_.settings.language, *this);
}

void TFm::pokazClick() {
    control("Image6", "close_en")->hide();
    // The hot spot comes back with it, or the close button would be dead
    // until the pointer crossed the background.
    control("Label4", "close_k_en")->show();
    control("Pic", "pic_en")->hide();
    control("PB1", "PB1_en")->show();
    p_.store.reloadSettings(kTrayStartLoad);
    p_.windows.fmPic->followLoadedPictureSize();
    Show();
}

void TFm::closeEvent(QCloseEvent* event) {
    // The window itself has no close button; a close request from the window
    // manager (Alt+F4, a taskbar's close) unloads the program as the tray
    // menu's last item does.
    event->ignore();
    p_.handlers.guard([this] { zakr_forClick(); })();
}

void TFm::zakr_forClick() {
    p_.end();
}

}  // namespace qv
