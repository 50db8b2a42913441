#pragma once

#include <array>

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include "widgets/caption_box.h"
#include "widgets/radio_group.h"

namespace qv {

struct MessageText;
struct Settings;
struct RestState;
class SettingsStore;
class Handlers;
class CycleControl;
class SettingsWindows;

namespace platform {
class Dialogs;
}  // namespace platform

// The settings dialog: work interval, exercise durations, sound, strict
// reminder, start mode, autorun and the description font. It edits the live
// settings in place; OK stores them, Cancel reloads them.
//
// A number becomes live when the focus leaves its field and the field passes
// its checks. The focus cannot leave a field that fails them: a click
// elsewhere in the dialog, Tab, OK and Cancel only run the checks then.
class TFm2 : public QDialog {
  public:
    struct Parts {
        Settings& settings;
        RestState& rest;
        SettingsStore& store;
        Handlers& handlers;
        CycleControl& cycle;
        platform::Dialogs& dialogs;
        SettingsWindows& windows;
    };
    explicit TFm2(const Parts& parts);

    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    // The ways in: the main window's settings button, which also stops the
    // cycle timer, and the tray menu's item (labels three windows, shows this one).
    void iOptionClick();
    void openModal();
    // OK and Cancel, once the focused field has passed its checks; the dialog
    // closes after them.
    void B1Click();
    void Button2Click();
    void But3Click();
    void Button3Click();
    void Button4Click();
    // A typed character: true when it may reach the field.
    bool EditKeyPress(QChar c);
    // The focus leaves a number field (0 = Edit1, 1..8 = Edit2..Edit9): true
    // when it passed its checks and the focus may go.
    bool EditExit(int field);

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    // The number fields are made when the dialog is first shown: a line edit
    // loads the fonts as it is made, which the program in the tray need not
    // do. Until then they are null.
    QLineEdit* Edit1 = nullptr;
    QPushButton* But3 = nullptr;
    CaptionBox* GroupBox1 = nullptr;
    std::array<QLabel*, 8> durationLabels{};    // Label2 .. Label9
    std::array<QLineEdit*, 8> durationEdits{};  // Edit2 .. Edit9
    QCheckBox* Sound = nullptr;
    QCheckBox* Rem = nullptr;
    QCheckBox* chbAutorun = nullptr;
    RadioGroup* RG1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

    bool fontChanged = false;
    bool autorunOnShow = false;

  protected:
    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    // Escape and the window manager's close do nothing: OK and Cancel are the ways out.
    void reject() override {}

  private:
    void build();
    void buildFields();
    void setTabOrder();
    // Shows the live values in the fields.
    void showValues();
    // Re-arms the cycle after OK or Cancel while a rest is on.
    void rearmDuringRest();
    // The number field that has the focus, -1 for none.
    int focusedField() const;
    QLineEdit* field(int index) const;
    // Runs the checks of the focused field; true when there is none or it passed.
    bool leaveFocusedField();
    // A mouse press on the dialog: the checks run before the focus moves.
    bool pressMayPass(const QPoint& at);
    // A text change that was not typed: a paste, a drop.
    void fieldEdited(int index, const QString& text);
    void setFieldText(int index, const QString& text);
    void say(const MessageText& message);
    // Runs a handler of OK or Cancel, then closes the dialog, also when a store
    // write ended the handler.
    void finish(void (TFm2::*handler)());

    Parts parts_;
    // What each field held after its last accepted change.
    std::array<QString, 9> accepted_{};
    QPointer<QWindow> filteredWindow_;
};

}  // namespace qv
