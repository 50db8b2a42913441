#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QLabel>
#include <QMenu>
#include <QWidget>

#include "platform/desktop/tray.h"
#include "platform/time/timer.h"
#include "skin/skin_layout.h"

namespace qv {

class Animation;
class ClickPicture;
class CycleScheduler;
class DescriptionPanel;
class Handlers;
class HelpButton;
class HotSpot;
class PointerMoves;
class SettingsStore;
class StartButton;
struct Windows;
class TrayIconControl;
struct RestState;
struct Settings;

namespace platform {
class Clock;
class Footprint;
}  // namespace platform

// The main window: two picture skins (Russian and English) on panels of
// their own, the description boxes, the video panels and the tray menu. It
// is hidden in the tray between rests and shown for a rest.
class TFm : public QWidget {
  public:
    // What the window uses. The dialogs are made after it: each is looked
    // up in the windows' record when it is used.
    struct Parts {
        const Settings& settings;
        RestState& rest;
        SettingsStore& store;
        Handlers& handlers;
        platform::Clock& clock;
        platform::TrayService& trayService;
        platform::Footprint& footprint;
        TrayIconControl& tray;
        CycleScheduler& cycle;
        Animation& animation;
        DescriptionPanel& description;
        StartButton& startButton;
        HelpButton& help;
        const Windows& windows;
        // Unloads the program.
        std::function<void()> end;
    };
    // Construction: finds the video, opens it, writes the store's defaults on
    // a first run. Throws ApplicationError when either fails.
    explicit TFm(Parts parts);
    ~TFm() override;

    // Shows the window; the show handler runs only when it was hidden.
    void Show();
    // Hides the window; the hide handler runs only when it was visible.
    void Hide();
    bool Visible() const { return isVisible(); }

    void FormCreate();
    void FormShow();
    void FormHide();
    void FormDestroy();
    // The start-up tick's work on the window: to the tray with its skin's shape.
    void finishStartUp();
    // The close operation: to the tray, and the next work interval.
    void Image6Click();
    // Tray menu: start a rest now; unload the program.
    void pokazClick();
    void zakr_forClick();

    // Brings the skin panel of a language to the front.
    void bringSkinToFront(bool english);
    bool englishSkinInFront() const;
    // The control of the current language: Russian for 0, English otherwise.
    QWidget* control(const char* russian, const char* english) const;
    QWidget* named(const QString& name) const;

    // The controls of the skins held by handle, as the layout table gives
    // them: a part of one skin, the hot spots of one button on one skin (the
    // word's and the arrow's for Start), the highlighted cross.
    QWidget* part(Skin skin, Part part) const;
    std::vector<HotSpot*> hotSpots(Skin skin, Button button) const;
    ClickPicture* closePicture(Skin skin) const;
    // Gives a button of a skin the look of a pointer event (see findLook).
    void showLook(Skin skin, Button button, PointerEvent event);
    // The window's shape: nothing visible, or the skin.
    void applyEmptyShape();
    void applySkinShape();
    void maskSkins();
    bool hasEmptyShape() const { return emptyShape_; }

    QWidget* Pan_rus = nullptr;
    QWidget* Pan_eng = nullptr;
    QWidget* PB1 = nullptr;
    QWidget* PB1_en = nullptr;
    QLabel* Pic = nullptr;
    QLabel* pic_en = nullptr;
    QWidget* pan = nullptr;
    QWidget* pan_en = nullptr;
    QLabel* Image6 = nullptr;
    QLabel* close_en = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* pokaz = nullptr;
    QAction* pokaz_for2 = nullptr;
    QAction* N3 = nullptr;
    QAction* zakr_for = nullptr;

    // Decodes the skin pictures for a show; lets them go again on hide.
    void loadSkinPictures();
    void releaseSkinPictures();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct SkinPicture {
        QLabel* label;
        const char* resource;
        bool keep;
    };
    std::vector<SkinPicture> skinPictures_;
    struct SpotHandle {
        Skin skin;
        Button button;
        HotSpot* spot;
    };
    std::vector<SpotHandle> spots_;
    std::array<std::array<QWidget*, kPartCount>, 2> parts_{};
    std::array<ClickPicture*, 2> closePictures_{};

    void buildSkins();
    QLabel* addSkinPicture(QLabel* label, const SkinControl& c);
    void buildMenu();

    Parts p_;
    PointerMoves* pointerMoves_ = nullptr;
    bool emptyShape_ = false;
};

}  // namespace qv
