#pragma once

#include <memory>

#include <QDialog>
#include <QPushButton>

#include "platform/desktop/background_work.h"
#include "settings/settings.h"
#include "widgets/radio_group.h"

namespace qv::platform {
class Dialogs;
}

namespace qv {

class Handlers;
class PictureHolders;
class SettingsStore;

// The picture dialog: where the relaxation picture is shown (its own window
// or inside the main window's frame), and a picture of the user's own.
class TFm_pic : public QDialog {
  public:
    TFm_pic(Settings& settings, SettingsStore& store, platform::Dialogs& dialogs,
            platform::BackgroundWork& work, Handlers& handlers, PictureHolders& holders);

    void FormCreate();
    // Runs the open-picture dialog; the chosen file is decoded away from the
    // user-interface thread, then goes into the holders.
    void But_picClick();
    // A chosen file is being decoded: the button waits, the pointer says so.
    bool loadingPicture() const { return loading_ != nullptr; }
    void Button1Click();
    void Button2Click();
    // The size choice shows the value a load put into the settings.
    void followLoadedPictureSize();
    void setVisible(bool visible) override;
    // Only OK and Cancel close it: Escape and a close request from the
    // window manager (the frame has no close box) do nothing.
    void reject() override {}

    QPushButton* But_pic = nullptr;
    RadioGroup* Size_pic = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void showLoading(bool on);

    Settings& settings_;
    SettingsStore& store_;
    platform::Dialogs& dialogs_;
    platform::BackgroundWork& work_;
    Handlers& handlers_;
    PictureHolders& holders_;
    // The decode under way; dropped with the dialog, which stops it.
    std::unique_ptr<platform::BackgroundWork::Task> loading_;
};

}  // namespace qv
