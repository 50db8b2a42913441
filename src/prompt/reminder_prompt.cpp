#include "prompt/reminder_prompt.h"

#include <QCloseEvent>

#include "cycle/cycle_control.h"
#include "lang/apply_captions.h"
#include "platform/desktop/design_font.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/modal_sessions.h"
#include "platform/dialogs/window_frame.h"
#include "prompt/rest_window.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"
#include "texts/caption_sets.h"
#include "ui/handlers.h"

namespace qv {

Tf_rem::Tf_rem(const Parts& parts)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      parts_(parts) {
    setObjectName(QStringLiteral("f_rem"));
    setFixedSize(306, 88);
    move(platform::onPrimaryScreen({326, 154}));
    platform::keepFrame(*this, platform::FrameLook::at({326, 154}));
    // Shown while the settings dialog (kept on top) is open, it comes above
    // it, and is an ordinary window again once the dialog has gone.
    platform::keepAboveProgramWindowsWhileShown(*this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 64));
    pal.setColor(QPalette::WindowText, QColor(0, 255, 0));
    pal.setColor(QPalette::ButtonText, QColor(0, 255, 0));
    pal.setColor(QPalette::Button, QColor(0, 128, 64));
    setPalette(pal);
    platform::useDesignFont(*this, QStringLiteral("MS Sans Serif"), 16, true);

    auto label = [this](const char* name, int top) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(0, top, 306, 20);
        // Set on its line's foot, so that the descenders stay inside the
        // line's 20 pixels with a face whose ascent is taller than the design's.
        l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        return l;
    };
    Label1 = label("Label1", 0);
    Label2 = label("Label2", 20);
    auto button = [this](const char* name, int left) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // A pixel taller than designed, for the descenders of the bold face.
        b->setGeometry(left, 52, 130, 21);
        b->setFlat(true);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    begin = button("begin", 16);
    no = button("no", 159);
    applyDesignTexts(ReminderTexts, *this);
    connect(begin, &QPushButton::clicked, this, parts_.handlers.guard([this] { beginClick(); }));
    connect(no, &QPushButton::clicked, this, parts_.handlers.guard([this] { noClick(); }));
}

void Tf_rem::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void Tf_rem::beginClick() {
    beginRest();
}

void Tf_rem::beginRest() {
    hide();
    parts_.restWindow.showDescription();
    parts_.rest.cycleStep = CycleStep::Start;
    parts_.rest.exerciseIndex = kFirstExercise;
    parts_.restWindow.restartAnimationWithDelay();
    parts_.store.reloadSettings(kReminderAgreeLoad);
    parts_.cycle.armExerciseTiming(CycleControl::Cue::With);
    parts_.restWindow.showRest();
}

void Tf_rem::noClick() {
    auto& dialogs = parts_.dialogs;
    const MessageBoxTexts question = messageFor(kRefuseQuestion, parts_.settings.language);
    const auto again = dialogs.messageBox(question.text, question.caption,
                                          platform::MsgButtons::OkCancel, platform::MsgIcon::None);
    // The program was unloaded while the box was up.
    if (parts_.handlers.ended()) {
        return;
    }
    if (again == platform::MsgAnswer::Ok) {
        beginRest();
        return;
    }
    // The language may have changed while the question was up (the tray
    // menu works there): the warning speaks the one chosen now.
    const MessageBoxTexts warning = messageFor(kRefuseWarning, parts_.settings.language);
    dialogs.messageBox(warning.text, warning.caption, platform::MsgButtons::Ok,
                       platform::MsgIcon::None);
    parts_.rest.cycleStep = CycleStep::Start;
    parts_.cycle.armWorkInterval(CycleControl::Fallback::Strict, CycleControl::Timer1Follows::No);
    hide();
}

void Tf_rem::showPrompt() {
    applyCaptionSet(ReminderTexts, parts_.settings.language, *this);
    // A prompt the user minimised comes back too: it is there to be seen.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
}

}  // namespace qv
