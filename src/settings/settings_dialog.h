#pragma once

#include <array>

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/radio_group.h"

namespace qv {

class App;

// The settings dialog: work interval, exercise durations, sound, strict
// reminder, start mode, autorun and the description font. It edits the live
// settings in place; OK stores them, Cancel reloads them.
class TFm2 : public QDialog {
  public:
    explicit TFm2(App& app);

    void FormCreate();
    void FormShow();
    // The tray menu's way in: labels three windows and shows this one modally.
    void openModal();
    void B1Click();
    void Button2Click();
    void But3Click();
    void Button3Click();

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* But3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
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

  private:
    void build();
    // Shows the live values in the fields.
    void showValues();
    // Re-arms Tim after OK or Cancel while a rest is on.
    void rearmDuringRest();

    App& app_;
};

}  // namespace qv
