/*
 * Builds the settings dialog in code and ties its controls to the live settings record and the
 * rest cycle. The constructor lays out and connects the widgets, then loads and shows the stored
 * values; openModal refreshes captions and values before each run. The check boxes and the radio
 * group change the live record at once, so OK stores the record as it stands and Cancel reloads
 * it. Both also re-arm the timing, by whether the main window is visible.
 */
#include "settings/settings_dialog.h"

#include "app/app.h"
#include "app/main_window.h"
#include "cycle/cycle_scheduler.h"
#include "cycle/reminder_prompt.h"
#include "exercise/description_panel.h"
#include "exercise/picture_dialog.h"
#include "lang/apply_captions.h"
#include "lang/language_dialog.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"

namespace qv {
namespace {}  // namespace

// CustomizeWindowHint leaves the title bar without its usual buttons. build comes first because
// the later steps work on its widgets. FormCreate runs from here, so the main window with its Tim,
// the store and the cycle must be usable by now.
TFm2::TFm2(App& app)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint),
      app_(app) {
    setObjectName(QStringLiteral("Fm2"));
    setModal(true);
    build();
    applyDesignTexts(SettingsDialogTexts, *this);
    FormCreate();
}

void TFm2::build() {
    setFixedSize(333, 383);
    move(229, 73);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    auto named = [](QWidget* w, const char* name, int x, int y, int width, int height) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(x, y, width, height);
    };
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    named(Panel1, "Panel1", 8, 8, 318, 294);
    Label1 = new QLabel(Panel1);
    named(Label1, "Label1", 9, 10, 95, 16);
    Edit1 = new QLineEdit(QStringLiteral("1"), Panel1);
    named(Edit1, "Edit1", 105, 9, 65, 21);
    But3 = new QPushButton(Panel1);
    named(But3, "But3", 182, 8, 129, 25);
    GroupBox1 = new QGroupBox(Panel1);
    named(GroupBox1, "GroupBox1", 9, 35, 302, 129);
    static constexpr std::array<int, 4> kTops{24, 50, 79, 106};
    static constexpr std::array<int, 4> kEditTops{16, 44, 72, 100};
    static constexpr std::array<const char*, 8> kDesignValues{"5",  "5", "5", "30",
                                                              "30", "5", "5", "5"};
    // Fills two columns of four, top to bottom: i = 5 gives column 1, row 1, so Label7 at (159,
    // 50) and Edit7 at (240, 44) within the group box. Numbers start at 2 because Label1 and Edit1
    // serve the interval.
    for (int i = 0; i < 8; ++i) {
        const int col = i / 4;
        const int row = i % 4;
        auto* label = new QLabel(GroupBox1);
        named(label, QStringLiteral("Label%1").arg(i + 2).toLatin1().constData(), col ? 159 : 8,
              kTops[row], 84, 16);
        auto* edit = new QLineEdit(QString::fromLatin1(kDesignValues[i]), GroupBox1);
        named(edit, QStringLiteral("Edit%1").arg(i + 2).toLatin1().constData(), col ? 240 : 93,
              kEditTops[row], 51, 21);
        durationLabels[i] = label;
        durationEdits[i] = edit;
    }
    Sound = new QCheckBox(Panel1);
    named(Sound, "Sound", 9, 178, 300, 17);
    Rem = new QCheckBox(Panel1);
    named(Rem, "Rem", 9, 203, 250, 17);
    chbAutorun = new QCheckBox(Panel1);
    named(chbAutorun, "chbAutorun", 8, 224, 200, 17);
    RG1 = new RadioGroup(QStringLiteral("RG1"), Panel1, 2);
    RG1->setGeometry(10, 248, 297, 40);
    RG1->setItemIndex(0);
    Button2 = new QPushButton(this);
    named(Button2, "Button2", 240, 312, 75, 25);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    named(Button1, "Button1", 240, 344, 75, 25);
    Button3 = new QPushButton(this);
    named(Button3, "Button3", 16, 312, 129, 25);
    Button4 = new QPushButton(this);
    named(Button4, "Button4", 16, 344, 129, 25);
    // Qt makes push buttons in a dialog auto-default, and Enter in an edit field would then press
    // one of them.
    for (auto* b : {But3, Button1, Button2, Button3, Button4}) {
        b->setAutoDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, app_.guard([this] { B1Click(); }));
    connect(Button2, &QPushButton::clicked, this, app_.guard([this] { Button2Click(); }));
    connect(But3, &QPushButton::clicked, this, app_.guard([this] { But3Click(); }));
    connect(Button3, &QPushButton::clicked, this, app_.guard([this] { Button3Click(); }));
    // toggled also fires when showValues changes a box, which only writes back the value just read
    // from the record. The button handlers above need the guard because a failed store throws;
    // these assignments do not.
    connect(Sound, &QCheckBox::toggled, this, [this](bool on) { app_.settings.soundOn = on; });
    connect(Rem, &QCheckBox::toggled, this, [this](bool on) { app_.settings.strictReminder = on; });
    connect(chbAutorun, &QCheckBox::toggled, this, [this](bool on) { app_.settings.autorun = on; });
    RG1->setOnClick([this] { app_.settings.startMode = RG1->itemIndex(); });
}

void TFm2::showValues() {
    const Settings& s = app_.settings;
    Edit1->setText(QString::number(s.intervalMinutes));
    for (size_t i = 0; i < durationEdits.size(); ++i) {
        durationEdits[i]->setText(QString::number(s.exerciseSeconds[i]));
    }
    Sound->setChecked(s.soundOn);
    Rem->setChecked(s.strictReminder);
    chbAutorun->setChecked(s.autorun);
    RG1->setItemIndex(s.startMode);
}

void TFm2::FormCreate() {
    app_.Fm().Tim->setInterval(0);
    app_.store().reloadSettings(kSettingsDialogLoad);
    app_.settings.autorun = app_.store().readAutorun();
    showValues();
    if (app_.rest.exerciseIndex != 8) {
        app_.cycle().armExerciseTiming(CycleScheduler::Cue::Without);
    } else if (app_.settings.startMode == 0 && !app_.settings.soundOn) {
        app_.Fm().Tim->setInterval(0);
    }
}

// Called by openModal before the dialog runs. The copy of autorun has to be taken before the user
// can toggle the box, since Cancel restores from it.
void TFm2::FormShow() {
    fontChanged = false;
    autorunOnShow = app_.settings.autorun;
}

void TFm2::openModal() {
    const int32_t language = app_.settings.language;
    applyCaptionSet(ReminderTextsPadded, language, app_.f_rem());
    applyCaptionSet(PictureDialogTexts, language, app_.Fm_pic());
    applyCaptionSet(SettingsDialogTexts, language, *this);
    showValues();
    FormShow();
    app_.runModal(*this);
}

// Does nothing while the main window is hidden; the callers arm the work interval then. With
// automatic start or sound on, cycleStep is set to the exercise on screen: at exercise 3 it
// becomes 3, the step that times that exercise. Exercise 7 is not armed again: its timing runs on,
// unless manual start without sound sets the interval to 0.
void TFm2::rearmDuringRest() {
    if (!app_.Fm().Visible()) {
        return;
    }
    const Settings& s = app_.settings;
    if (app_.rest.exerciseIndex != 7) {
        app_.cycle().armExerciseTiming(CycleScheduler::Cue::With);
        if (s.startMode == 1 || s.soundOn) {
            app_.rest.cycleStep = app_.rest.exerciseIndex;
        }
    } else if (s.startMode == 0 && !s.soundOn) {
        app_.Fm().Tim->setInterval(0);
    }
}

// The timing of a running rest is re-armed before anything is stored, because a failed write
// throws and skips the rest of this handler. The remaining stores, the autorun entry and the work
// interval are then left undone.
void TFm2::B1Click() {
    hide();
    requestDescriptionRedraw(app_);
    rearmDuringRest();
    auto& store = app_.store();
    store.storeSettings(kSettingsDialogStoreDurations);
    if (fontChanged) {
        store.storeSettings(kSettingsDialogStoreFont);
    }
    store.storeSettings(kSettingsDialogStoreModes);
    store.writeAutorun(app_.settings.autorun);
    if (!app_.Fm().Visible()) {
        app_.cycle().armWorkInterval(CycleScheduler::Fallback::Strict,
                                     CycleScheduler::Timer1Follows::No);
    }
}

void TFm2::Button2Click() {
    hide();
    requestDescriptionRedraw(app_);
    // Put back from the copy made in FormShow, not read from the run entry again, and before
    // showValues, which copies it into the check box.
    app_.settings.autorun = autorunOnShow;
    app_.store().reloadSettings(kSettingsDialogCancelLoad);
    showValues();
    rearmDuringRest();
    if (!app_.Fm().Visible()) {
        app_.cycle().armWorkInterval(CycleScheduler::Fallback::None,
                                     CycleScheduler::Timer1Follows::No);
    }
}

void TFm2::But3Click() {
    app_.runModal(app_.Fm_lang());
}

void TFm2::Button3Click() {
    app_.Fm_pic().show();
}

}  // namespace qv
