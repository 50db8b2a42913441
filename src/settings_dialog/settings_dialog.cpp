#include "settings_dialog/settings_dialog.h"

#include <array>
#include <optional>

#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>

#include "cycle/cycle_control.h"
#include "lang/apply_captions.h"
#include "platform/desktop/design_font.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/window_frame.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"
#include "settings_dialog/field_checks.h"
#include "settings_dialog/settings_windows.h"
#include "texts/caption_sets.h"
#include "ui/handlers.h"

namespace qv {
namespace {

constexpr int kFieldCount = 9;  // Edit1, then Edit2 .. Edit9
constexpr int kExercise4 = 4;   // Edit5, which leaving Edit4 tests as well
constexpr int kExercise3 = 3;   // Edit4
// The font dialog's size limits, in points.
constexpr int kMinFontPt = 0;
constexpr int kMaxFontPt = 12;
// The rows of the duration fields, four to a column; each field is as high
// as a line of edit text needs.
constexpr std::array<int, 4> kEditTops{16, 44, 72, 100};
constexpr int kEditHeight = 21;

// Keys that type no character in the field: they never reach the filter.
bool typesNoCharacter(const QKeyEvent& key) {
    return key.text().isEmpty() || key.key() == Qt::Key_Delete;
}

// The message for a field that is emptied when the focus leaves it.
const MessageText& faultMessage(FieldFault fault, bool interval) {
    if (fault == FieldFault::NotANumber) {
        return kNotADigit;
    }
    if (fault == FieldFault::BelowLimit) {
        return kDurationBelowLimit;
    }
    return interval ? kIntervalAboveLimit : kDurationAboveLimit;
}

// The texts of Edit1 .. Edit9 for `s`: the interval, then the exercises.
std::array<QString, kFieldCount> fieldTexts(const Settings& s) {
    std::array<QString, kFieldCount> texts;
    texts[0] = QString::number(s.intervalMinutes);
    for (size_t i = 1; i < texts.size(); ++i) {
        texts[i] = QString::number(s.exerciseSeconds[i - 1]);
    }
    return texts;
}

}  // namespace

TFm2::TFm2(const Parts& parts)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint),
      parts_(parts) {
    setObjectName(QStringLiteral("Fm2"));
    build();
    applyDesignTexts(SettingsDialogTexts, *this);
    FormCreate();
}

void TFm2::build() {
    setFixedSize(333, 383);
    move(platform::onPrimaryScreen({229, 73}));
    platform::keepFrame(*this, platform::FrameLook::at({229, 73}));
    platform::useDesignFont(*this, QStringLiteral("MS Sans Serif"), 11);
    auto named = [](QWidget* w, const QString& name, int x, int y, int width, int height) {
        w->setObjectName(name);
        w->setGeometry(x, y, width, height);
    };
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    named(Panel1, QStringLiteral("Panel1"), 8, 8, 318, 294);
    Label1 = new QLabel(Panel1);
    // On the row of Edit1, its line centred there, level with the field's number.
    named(Label1, QStringLiteral("Label1"), 9, 9, 95, kEditHeight);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    But3 = new QPushButton(Panel1);
    named(But3, QStringLiteral("But3"), 182, 8, 129, 25);
    GroupBox1 = new CaptionBox(Panel1);
    named(GroupBox1, QStringLiteral("GroupBox1"), 9, 35, 302, 129);
    // Each label takes its field's row and centres its line in it, so that
    // it reads level with the number in the field, whatever the face.
    for (size_t i = 0; i < durationLabels.size(); ++i) {
        const bool right = i >= 4;
        auto* label = new QLabel(GroupBox1);
        named(label, QStringLiteral("Label%1").arg(i + 2), right ? 159 : 8, kEditTops[i % 4],
              right ? 80 : 84, kEditHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        durationLabels[i] = label;
    }
    // What the fields hold when they are made, until the values are shown.
    // The defaults of the settings record are the one source of these texts.
    accepted_ = fieldTexts(Settings{});
    Sound = new QCheckBox(Panel1);
    named(Sound, QStringLiteral("Sound"), 9, 178, 272, 17);
    Rem = new QCheckBox(Panel1);
    named(Rem, QStringLiteral("Rem"), 9, 203, 200, 17);
    chbAutorun = new QCheckBox(Panel1);
    named(chbAutorun, QStringLiteral("chbAutorun"), 8, 224, 97, 17);
    RG1 = new RadioGroup(QStringLiteral("RG1"), Panel1, 2);
    // Two pixels taller than designed: the title takes the top, and the items
    // need the height of their indicators below it. Panel1 has the room.
    RG1->setGeometry(10, 248, 297, 39);
    RG1->setItemIndex(0);
    Button2 = new QPushButton(this);
    named(Button2, QStringLiteral("Button2"), 240, 312, 75, 25);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    named(Button1, QStringLiteral("Button1"), 240, 344, 75, 25);
    Button3 = new QPushButton(this);
    named(Button3, QStringLiteral("Button3"), 16, 312, 129, 25);
    Button4 = new QPushButton(this);
    named(Button4, QStringLiteral("Button4"), 16, 344, 129, 25);
    // No default button: Enter closes nothing.
    for (auto* b : {But3, Button1, Button2, Button3, Button4}) {
        b->setAutoDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, [this] { finish(&TFm2::B1Click); });
    connect(Button2, &QPushButton::clicked, this, [this] { finish(&TFm2::Button2Click); });
    auto checked = [this](void (TFm2::*handler)()) {
        return parts_.handlers.guard([this, handler] {
            if (leaveFocusedField()) {
                (this->*handler)();
            }
        });
    };
    connect(But3, &QPushButton::clicked, this, checked(&TFm2::But3Click));
    connect(Button3, &QPushButton::clicked, this, checked(&TFm2::Button3Click));
    connect(Button4, &QPushButton::clicked, this, checked(&TFm2::Button4Click));
    connect(Sound, &QCheckBox::toggled, this, [this](bool on) { parts_.settings.soundOn = on; });
    connect(Rem, &QCheckBox::toggled, this,
            [this](bool on) { parts_.settings.strictReminder = on; });
    connect(chbAutorun, &QCheckBox::toggled, this,
            [this](bool on) { parts_.settings.autorun = on; });
    RG1->setOnClick([this] { parts_.settings.startMode = StartMode{RG1->itemIndex()}; });
}

void TFm2::buildFields() {
    auto make = [this](int index, QWidget* parent, int x, int y, int width) {
        auto* edit = new QLineEdit(accepted_[static_cast<size_t>(index)], parent);
        edit->setObjectName(QStringLiteral("Edit%1").arg(index + 1));
        edit->setGeometry(x, y, width, kEditHeight);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { fieldEdited(index, text); });
        return edit;
    };
    Edit1 = make(0, Panel1, 105, 9, 65);
    Label1->setBuddy(Edit1);
    for (size_t i = 0; i < durationEdits.size(); ++i) {
        const bool right = i >= 4;
        durationEdits[i] =
            make(static_cast<int>(i) + 1, GroupBox1, right ? 240 : 93, kEditTops[i % 4], 51);
        durationLabels[i]->setBuddy(durationEdits[i]);
    }
    // Each field takes its place among the other controls, right before the
    // control that follows it.
    Edit1->stackUnder(But3);
    for (size_t i = 0; i + 1 < durationEdits.size(); ++i) {
        durationEdits[i]->stackUnder(durationLabels[i + 1]);
    }
    setTabOrder();
    // The first field has the focus when the dialog is first shown.
    Edit1->setFocus();
}

void TFm2::setVisible(bool visible) {
    if (visible && Edit1 == nullptr) {
        buildFields();
    }
    QDialog::setVisible(visible);
}

void TFm2::setTabOrder() {
    QList<QWidget*> order{Edit1};
    for (auto* e : durationEdits) {
        order << e;
    }
    order << Sound << Rem << RG1->item(0) << RG1->item(1) << But3 << chbAutorun << Button1
          << Button2 << Button3 << Button4;
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

QLineEdit* TFm2::field(int index) const {
    return index == 0 ? Edit1 : durationEdits[static_cast<size_t>(index - 1)];
}

int TFm2::focusedField() const {
    const QWidget* focused = focusWidget();
    if (focused == nullptr || Edit1 == nullptr) {
        return -1;
    }
    for (int i = 0; i < kFieldCount; ++i) {
        if (focused == field(i)) {
            return i;
        }
    }
    return -1;
}

void TFm2::setFieldText(int index, const QString& text) {
    accepted_[static_cast<size_t>(index)] = text;
    if (QLineEdit* edit = field(index)) {
        edit->setText(text);
    }
}

void TFm2::showValues() {
    const Settings& s = parts_.settings;
    const std::array<QString, kFieldCount> texts = fieldTexts(s);
    for (int i = 0; i < kFieldCount; ++i) {
        setFieldText(i, texts[static_cast<size_t>(i)]);
    }
    Sound->setChecked(s.soundOn);
    Rem->setChecked(s.strictReminder);
    chbAutorun->setChecked(s.autorun);
    RG1->setItemIndex(numberOf(s.startMode));
}

void TFm2::say(const MessageText& message) {
    const MessageBoxTexts box = messageFor(message, parts_.settings.language);
    parts_.dialogs.messageBox(box.text, box.caption, platform::MsgButtons::Ok,
                              platform::MsgIcon::None);
}

void TFm2::FormCreate() {
    parts_.cycle.pause();
    parts_.store.reloadSettings(kSettingsDialogLoad);
    parts_.settings.autorun = parts_.store.readAutorun();
    showValues();
    if (parts_.rest.exerciseIndex != kPictureStop) {
        parts_.cycle.armExerciseTiming(CycleControl::Cue::Without);
    } else if (parts_.settings.startMode == StartMode::Manual && !parts_.settings.soundOn) {
        parts_.cycle.pause();
    }
}

void TFm2::FormShow() {
    fontChanged = false;
    autorunOnShow = parts_.settings.autorun;
}

void TFm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (windowHandle() != filteredWindow_) {
        filteredWindow_ = windowHandle();
        filteredWindow_->installEventFilter(this);
    }
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TFm2::FormCloseQuery() {
    parts_.windows.redrawDescription();
}

void TFm2::iOptionClick() {
    parts_.windows.releaseOptionsButton();
    // The button stops the cycle timer whether the dialog opens now or is
    // open already (the rest window was shown after it): then it comes
    // forward, and its showing goes on as it was.
    parts_.cycle.pause();
    openModal();
}

void TFm2::openModal() {
    // Already open: it comes forward with what was typed, not labelled again
    // nor run inside itself.
    if (parts_.dialogs.modal().bringForward(*this)) {
        return;
    }
    const Language language = parts_.settings.language;
    parts_.windows.labelOtherWindows(language);
    applyCaptionSet(SettingsDialogTexts, language, *this);
    showValues();
    parts_.handlers.runModal(*this);
}

// Typed characters ---------------------------------------------------------

bool TFm2::EditKeyPress(QChar c) {
    if (passesCharacterFilter(c.unicode())) {
        return true;
    }
    say(kNotADigit);
    return false;
}

void TFm2::fieldEdited(int index, const QString& text) {
    QString& accepted = accepted_[static_cast<size_t>(index)];
    if (editBringsOnlyDigits(accepted, text)) {
        accepted = text;
        return;
    }
    // Refused as a typed character is: the field goes back to what it held.
    field(index)->setText(accepted);
    say(kNotADigit);
}

// Leaving a field ------------------------------------------------------------

bool TFm2::EditExit(int index) {
    QLineEdit* edit = field(index);
    const bool interval = index == 0;
    const FieldVerdict verdict =
        interval ? checkInterval(edit->text()) : checkDuration(edit->text());
    if (verdict.fault == FieldFault::Missing) {
        say(kNumberMissing);
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (verdict.fault != FieldFault::None) {
        say(faultMessage(verdict.fault, interval));
        setFieldText(index, QString());
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (interval) {
        parts_.settings.intervalMinutes = verdict.value;
        return true;
    }
    parts_.settings.exerciseSeconds[static_cast<size_t>(index - 1)] = verdict.value;
    if (index == kExercise3) {
        // Leaving exercise 3 also tests exercise 4 against its lower limit.
        bool ok = false;
        const int next = field(kExercise4)->text().toInt(&ok);
        if (ok && next < 10) {
            say(kDurationBelowLimit);
            setFieldText(kExercise4, QString());
            field(kExercise4)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

bool TFm2::leaveFocusedField() {
    const int index = focusedField();
    return index < 0 || EditExit(index);
}

bool TFm2::focusNextPrevChild(bool next) {
    if (!leaveFocusedField()) {
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

bool TFm2::pressMayPass(const QPoint& at) {
    // The control that the press would give the focus to, as the platform finds it.
    QWidget* target = childAt(at);
    while (target != nullptr && target != this &&
           !(target->isEnabled() && (target->focusPolicy() & Qt::ClickFocus) != 0)) {
        target = target->parentWidget();
    }
    if (target == nullptr || target == this || target == focusWidget()) {
        return true;
    }
    return leaveFocusedField();
}

bool TFm2::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == filteredWindow_ &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        // Eaten when the focused field fails: the click does nothing more.
        return !pressMayPass(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    if (type == QEvent::KeyPress && watched != filteredWindow_) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (typesNoCharacter(key)) {
            return false;
        }
        for (QChar c : key.text()) {
            if (!EditKeyPress(c)) {
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// OK, Cancel and the other buttons -------------------------------------------

void TFm2::finish(void (TFm2::*handler)()) {
    if (!leaveFocusedField()) {
        return;
    }
    parts_.handlers.guard([this, handler] { (this->*handler)(); })();
    FormCloseQuery();
    hide();
}

void TFm2::rearmDuringRest() {
    if (!parts_.windows.restOnScreen()) {
        return;
    }
    const Settings& s = parts_.settings;
    if (parts_.rest.exerciseIndex != kLastExercise) {
        parts_.cycle.armExerciseTiming(CycleControl::Cue::With);
        if (s.startMode == StartMode::Automatic || s.soundOn) {
            parts_.rest.cycleStep = stepOfExercise(parts_.rest.exerciseIndex);
        }
    } else if (s.startMode == StartMode::Manual && !s.soundOn) {
        parts_.cycle.pause();
    }
}

void TFm2::B1Click() {
    rearmDuringRest();
    SettingsStore& store = parts_.store;
    store.storeSettings(settingsDialogStore(fontChanged));
    store.writeAutorun(parts_.settings.autorun);
    if (!parts_.windows.restOnScreen()) {
        parts_.cycle.armWorkInterval(CycleControl::Fallback::Strict,
                                     CycleControl::Timer1Follows::No);
    }
}

void TFm2::Button2Click() {
    parts_.settings.autorun = autorunOnShow;
    parts_.store.reloadSettings(kSettingsDialogCancelLoad);
    showValues();
    rearmDuringRest();
    if (!parts_.windows.restOnScreen()) {
        parts_.cycle.armWorkInterval(CycleControl::Fallback::None, CycleControl::Timer1Follows::No);
    }
}

void TFm2::But3Click() {
    parts_.windows.openLanguageDialog();
}

void TFm2::Button3Click() {
    parts_.windows.showPictureDialog();
}

void TFm2::Button4Click() {
    const std::optional<platform::FontSpec> chosen =
        parts_.dialogs.chooseFont(parts_.settings.font, kMinFontPt, kMaxFontPt);
    if (!chosen) {
        return;
    }
    parts_.settings.font = *chosen;
    fontChanged = true;
    parts_.settings.fontPending = true;
    parts_.windows.redrawDescription();
}

}  // namespace qv
