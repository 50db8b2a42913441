// The frames of the program's windows as the window manager sees them: their
// size hints and icon, a minimise that the window manager does regardless
// of the buttons asked for, and the prompt's place in the stack.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QPushButton>
#include <QWindow>

#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "lang/language_dialog.h"
#include "platform/dialogs/modal_sessions.h"
#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"

namespace qv::test {
namespace {

constexpr int64_t kMinute = 60000;
constexpr int64_t kSettled = 1000;

// What a window manager's minimise does: the platform window reports it
// minimised (Qt then sends the widget a spontaneous hide).
void minimiseFromOutside(QWidget& w) {
    ASSERT_NE(w.windowHandle(), nullptr);
    w.windowHandle()->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
}

void letEventsRun() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

bool onTop(QWidget& w) {
    const bool widget = w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool native =
        w.windowHandle() != nullptr && w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    EXPECT_EQ(widget, native) << "the widget's and the native window's flags differ";
    return widget;
}

// Counts the hides the program itself makes of a window (a re-created
// native window is one).
class HideCount final : public QObject {
  public:
    explicit HideCount(QWidget& w) { w.installEventFilter(this); }
    int hides = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        hides += e->type() == QEvent::Hide && !e->spontaneous() ? 1 : 0;
        return false;
    }
};

// Fixed-size hints, so that a tiling window manager floats the windows at
// their size.
TEST(Frames, EveryWindowHasAFixedSize) {
    Program p;
    ASSERT_TRUE(p.start());
    struct Window {
        QWidget* w;
        QSize size;
    };
    for (const auto& [w, size] :
         {Window{&p.fm(), {785, 547}}, Window{&p.app->f_rem(), {306, 88}},
          Window{&p.app->Fm2(), {333, 383}}, Window{&p.app->Fm_lang(), {220, 135}},
          Window{&p.app->Fm_pic(), {281, 155}}, Window{&p.app->Form1(), {768, 512}}}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->size(), size);
        EXPECT_EQ(w->minimumSize(), size);
        EXPECT_EQ(w->maximumSize(), size);
    }
}

// The prompt is there to be answered: minimised, it is back at once, and it
// still takes its answer.
TEST(Frames, AMinimisedPromptComesBackAtOnce) {
    Program p;
    p.storeBeforeStart({{"rem", 1}, {"e1", 0}});
    ASSERT_TRUE(p.start());
    p.clock.advance(kSettled + kMinute);
    Tf_rem& prompt = p.app->f_rem();
    ASSERT_TRUE(prompt.isVisible());
    minimiseFromOutside(prompt);
    letEventsRun();
    EXPECT_FALSE(prompt.isMinimized());
    EXPECT_TRUE(prompt.isVisible());
    prompt.begin->click();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_TRUE(p.fm().isVisible());
}

// The settings dialog and the boxes it opens: minimised while they run,
// they come back with their loop still running.
TEST(Frames, AMinimisedDialogComesBackStillRunning) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(kSettled);
    TFm2& settings = p.app->Fm2();
    bool checked = false;
    p.whileModal = [&](QDialog& d) {
        if (&d != &settings) {
            return;
        }
        minimiseFromOutside(d);
        letEventsRun();
        EXPECT_FALSE(d.isMinimized());
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(p.dialogs.modal().running(d));
        checked = true;
        settings.Button2Click();
    };
    p.app->tray().pokaz_for2Click();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(settings.isVisible());
}

// The running program's loop: a dialog's loop ends when the dialog is
// closed, not when the window manager minimises it.
TEST(Frames, TheRealLoopOutlastsAMinimise) {
    platform::ModalSessions modal(platform::ModalSessions::eventLoopUntilHidden);
    QDialog dialog;
    dialog.resize(200, 100);
    bool stillRunning = false;
    int rounds = 0;
    std::function<void()> check = [&] {
        // The minimise and the return are delivered on later rounds of the loop.
        if (++rounds < 5) {
            QMetaObject::invokeMethod(&dialog, check, Qt::QueuedConnection);
            return;
        }
        stillRunning = modal.running(dialog) && dialog.isVisible() && !dialog.isMinimized();
        dialog.hide();
    };
    QMetaObject::invokeMethod(
        &dialog,
        [&] {
            dialog.windowHandle()->setWindowState(Qt::WindowMinimized);
            QMetaObject::invokeMethod(&dialog, check, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(modal.run(dialog));
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(modal.running(dialog));
}

// The prompt lies above the program's windows kept on top while one is on
// the screen, and is an ordinary window again once they have gone, without
// being hidden or made anew in between.
TEST(Stacking, ThePromptStaysOnTopOnlyWhileADialogOnTopIsUp) {
    Program p;
    p.storeBeforeStart({{"rem", 1}, {"e1", 0}});
    ASSERT_TRUE(p.start());
    p.clock.advance(kSettled);
    Tf_rem& prompt = p.app->f_rem();
    HideCount count(prompt);
    p.whileModal = [&](QDialog& d) {
        if (&d == &p.app->Fm2()) {
            p.clock.advance(kMinute);
            ASSERT_TRUE(prompt.isVisible());
            EXPECT_TRUE(onTop(prompt));
            p.app->Fm2().Button2Click();
        }
    };
    p.app->tray().pokaz_for2Click();
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_FALSE(onTop(prompt));
    EXPECT_EQ(count.hides, 0);

    // The settings dialog opened over the prompt puts it on top again, and
    // its closing takes it back.
    p.whileModal = [&](QDialog& d) {
        if (&d == &p.app->Fm2()) {
            EXPECT_TRUE(onTop(prompt));
            p.app->Fm2().Button2Click();
        }
    };
    p.app->tray().pokaz_for2Click();
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_FALSE(onTop(prompt));
    EXPECT_EQ(count.hides, 0);
}

}  // namespace
}  // namespace qv::test
