// The program started a second time in the same session: the running copy
// brings the window the user is in the middle of to the front, or opens the
// settings dialog when nothing of it is on the screen. It never runs a second
// dialog loop over one that is already open.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "app/tray_icon.h"
#include "exercise/picture_window.h"
#include "lang/language_dialog.h"
#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"

namespace qv::test {
namespace {

constexpr int32_t kMinute = 60000;

// Another top-level window of the desktop's holds the focus, as the
// launcher the user started the program from would.
struct Elsewhere {
    QWidget window;
    Elsewhere() {
        window.setWindowTitle(QStringLiteral("launcher"));
        window.show();
        take();
    }
    void take() {
        window.activateWindow();
        QCoreApplication::processEvents();
    }
};

QWidget* active() {
    QCoreApplication::processEvents();
    return QApplication::activeWindow();
}

// The windows raised while it watches, in order.
class Raised final : public QObject {
  public:
    Raised() { qApp->installEventFilter(this); }
    ~Raised() override { qApp->removeEventFilter(this); }
    std::vector<QWidget*> windows;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::ZOrderChange && widget != nullptr && widget->isWindow()) {
            windows.push_back(widget);
        }
        return false;
    }
};

// The second start's request, delivered and answered as the message loop
// would; returns the windows it raised.
std::vector<QWidget*> launchAgain(Program& p) {
    Raised raised;
    EXPECT_TRUE(p.instance.launchAgain());
    p.clock.advance(0);
    return raised.windows;
}

// Counts the modal loops the program runs, and what each was for.
struct ModalLoops {
    std::vector<QDialog*> opened;
    std::function<void(QDialog&)> inside;
    explicit ModalLoops(Program& p) {
        p.whileModal = [this](QDialog& d) {
            opened.push_back(&d);
            if (inside) {
                auto run = std::move(inside);
                run(d);
            }
        };
    }
};

TEST(LaunchedAgain, NothingOnTheScreenOpensTheSettingsDialogAsTheTrayMenuDoes) {
    Program p;
    p.storeBeforeStart({{"l", 0}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    ModalLoops loops(p);
    launchAgain(p);
    ASSERT_EQ(loops.opened, std::vector<QDialog*>{&p.app->Fm2()});
    // Labelled in the stored language, as the menu's opening labels it.
    EXPECT_EQ(p.app->Fm2().windowTitle(), QStringLiteral("Настройки"));
    // The rest cycle goes on untouched.
    EXPECT_EQ(p.tim(), 30 * kMinute);
    EXPECT_FALSE(p.fm().isVisible());
}

// A second start while the settings dialog's loop runs (the request comes
// inside it) only brings it forward; so does a third.
TEST(LaunchedAgain, OpenSettingsDialogComesForwardWithoutASecondLoop) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    ModalLoops loops(p);
    std::vector<std::vector<QWidget*>> raised;
    loops.inside = [&](QDialog&) {
        raised.push_back(launchAgain(p));
        raised.push_back(launchAgain(p));
    };
    p.fm().pokaz_for2->trigger();
    EXPECT_EQ(loops.opened.size(), 1u);
    const std::vector<QWidget*> settings{&p.app->Fm2()};
    EXPECT_EQ(raised, (std::vector<std::vector<QWidget*>>{settings, settings}));
}

// Two starts in quick succession, both answered by one pass of the loop: the
// first opens the dialog, the second finds it open.
TEST(LaunchedAgain, TwoRequestsAtOnceOpenOneDialog) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    ModalLoops loops(p);
    p.whileModal = [&](QDialog& d) {
        loops.opened.push_back(&d);
        p.clock.advance(0);  // the loop lets the second request through
    };
    ASSERT_TRUE(p.instance.launchAgain());
    ASSERT_TRUE(p.instance.launchAgain());
    p.clock.advance(0);
    EXPECT_EQ(loops.opened.size(), 1u);
}

// The innermost dialog is the one in front: the language dialog over the
// settings, a box over any of them.
TEST(LaunchedAgain, InnermostDialogComesForward) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    ModalLoops loops(p);
    std::vector<QWidget*> raised;
    loops.inside = [&](QDialog&) {
        loops.inside = [&](QDialog& language) {
            EXPECT_EQ(&language, &p.app->Fm_lang());
            raised = launchAgain(p);
        };
        p.app->Fm2().But3Click();
    };
    p.app->tray().pokaz_for2Click();
    EXPECT_EQ(loops.opened.size(), 2u);
    EXPECT_EQ(raised, std::vector<QWidget*>{&p.app->Fm_lang()});
}

TEST(LaunchedAgain, MessageBoxComesForwardAndNothingOpensBehindIt) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    ModalLoops loops(p);
    std::vector<QWidget*> raised;
    QWidget* shownBox = nullptr;
    // The box as the platform's dialogs show it: a modal window of its own.
    p.dialogs.whileBoxShown = [&](const platform::ScriptedDialogs::Box&) {
        shownBox = p.dialogs.shownBox;
        raised = launchAgain(p);
    };
    p.dialogs.messageBox(QStringLiteral("a question"), App::title(), platform::MsgButtons::Ok,
                         platform::MsgIcon::None);
    EXPECT_EQ(raised, std::vector<QWidget*>{shownBox});
    EXPECT_TRUE(loops.opened.empty());
}

// A rest on the screen: its window comes forward and the rest goes on where
// it was; the picture window is in front of the main window.
TEST(LaunchedAgain, RestOnTheScreenComesForwardAndGoesOn) {
    Program p;
    // Automatic start mode, 20 s for the first exercise: Tim counts it from the show.
    startRest(p, {{"st", 1}, {"e2", 20}});
    ModalLoops loops(p);
    Elsewhere elsewhere;
    p.clock.advance(5000);
    const int32_t index = p.rest().exerciseIndex;
    p.events();
    EXPECT_EQ(launchAgain(p), std::vector<QWidget*>{&p.fm()});
    EXPECT_EQ(active(), &p.fm());
    EXPECT_TRUE(only(p.events(), "media").empty());
    // The exercise's countdown was not restarted.
    p.clock.advance(14999);
    EXPECT_EQ(p.rest().exerciseIndex, index);
    p.clock.advance(1);
    EXPECT_EQ(p.rest().exerciseIndex, index + 1);

    p.app->Form1().Show();
    elsewhere.take();
    EXPECT_EQ(launchAgain(p), std::vector<QWidget*>{&p.app->Form1()});
    EXPECT_EQ(active(), &p.app->Form1());
    EXPECT_TRUE(loops.opened.empty());
}

// The strict prompt insists on an answer: it comes forward, also when the
// user had minimised it, and no dialog opens over it.
TEST(LaunchedAgain, ReminderPromptComesForward) {
    Program p;
    p.storeBeforeStart({{"rem", 1}, {"e1", 1}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000 + 2 * kMinute);
    Tf_rem& prompt = p.app->f_rem();
    ASSERT_TRUE(prompt.isVisible());
    ModalLoops loops(p);
    Elsewhere elsewhere;
    prompt.setWindowState(Qt::WindowMinimized);
    elsewhere.take();
    EXPECT_EQ(launchAgain(p), std::vector<QWidget*>{&prompt});
    EXPECT_EQ(active(), &prompt);
    EXPECT_FALSE(prompt.windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(loops.opened.empty());
}

// The tray menu open: it closes first, and the settings dialog opens after
// it, never under a menu that holds the pointer and the keyboard.
TEST(LaunchedAgain, OpenTrayMenuClosesAndTheSettingsFollow) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    ModalLoops loops(p);
    QMenu* menu = p.fm().PopupMenu1;
    menu->popup(QPoint(900, 700));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    bool menuInside = true;
    loops.inside = [&](QDialog&) { menuInside = menu->isVisible(); };
    launchAgain(p);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(loops.opened, std::vector<QDialog*>{&p.app->Fm2()});
    EXPECT_FALSE(menuInside);
}

// A request that comes while the windows are still being built (here inside
// the box about an unreadable settings file) is answered once they exist,
// after the main window's first show, and only once.
TEST(LaunchedAgain, DuringStartUpAnsweredOnceTheWindowsExist) {
    Program p;
    QDir().mkpath(QFileInfo(p.registry.hivePath()).absolutePath());
    {
        QFile hive(p.registry.hivePath());
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
        hive.write(QByteArray("\x00garbage\xff", 9));
    }
    bool windowsThere = true;
    p.dialogs.whileBoxShown = [&](const platform::ScriptedDialogs::Box&) {
        windowsThere = p.app->hasMainWindow();
        ASSERT_TRUE(p.instance.launchAgain());
        ASSERT_TRUE(p.instance.launchAgain());
    };
    ModalLoops loops(p);
    ASSERT_TRUE(p.start());
    p.dialogs.whileBoxShown = nullptr;
    p.clock.advance(2000);
    EXPECT_FALSE(windowsThere);
    EXPECT_EQ(loops.opened, std::vector<QDialog*>{&p.app->Fm2()});
    // The start-up went on inside the dialog's loop as it does without it.
    EXPECT_TRUE(p.rest().startedOnce);
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_EQ(p.tim(), 30 * kMinute);
}

// A start that failed answers nothing; a program that has gone listens no more.
TEST(LaunchedAgain, FailedStartAndEndedProgramAnswerNothing) {
    {
        Program p;
        p.media.fileMissing = true;
        ModalLoops loops(p);
        p.dialogs.whileBoxShown = [&](const platform::ScriptedDialogs::Box&) {
            p.instance.launchAgain();
        };
        EXPECT_FALSE(p.start());
        p.clock.advance(2000);
        EXPECT_TRUE(loops.opened.empty());
    }
    {
        Program p;
        ASSERT_TRUE(p.start());
        p.clock.advance(2000);
        ModalLoops loops(p);
        ASSERT_TRUE(p.instance.listened());
        p.fm().zakr_for->trigger();
        ASSERT_TRUE(p.app->ended());
        p.instance.launchAgain();
        p.clock.advance(0);
        EXPECT_TRUE(loops.opened.empty());
        p.app.reset();
        EXPECT_FALSE(p.instance.listened());
    }
}

}  // namespace
}  // namespace qv::test
