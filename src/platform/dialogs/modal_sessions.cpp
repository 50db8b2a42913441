#include "platform/dialogs/modal_sessions.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

#include "platform/dialogs/window_frame.h"

namespace qv::platform {
namespace {

// The program's own windows that a dialog can block: menus, tips and the
// docked tray icon (a window that bypasses the window manager) are not among
// them, so the tray menu still opens while a dialog is up.
bool blockable(const QWidget& w) {
    switch (w.windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
            return false;
        default:
            return !w.windowFlags().testFlag(Qt::BypassWindowManagerHint);
    }
}

// What a blocked window does not receive: the user's input. Leaving events
// pass, so that a hover shown before the dialog opened can still end.
bool isInput(const QEvent& e) {
    switch (e.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            return true;
        default:
            return false;
    }
}

bool isPress(const QEvent& e) {
    return e.type() == QEvent::MouseButtonPress || e.type() == QEvent::MouseButtonDblClick;
}

// Leaves the loop when the dialog hides or goes.
class HideWatch final : public QObject {
  public:
    HideWatch(QDialog& dialog, QEventLoop& loop) : dialog_(&dialog), loop_(loop) {
        dialog.installEventFilter(this);
        connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    ~HideWatch() override {
        if (dialog_) {
            dialog_->removeEventFilter(this);
        }
    }
    HideWatch(const HideWatch&) = delete;
    HideWatch& operator=(const HideWatch&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A dialog the window manager minimises gets a spontaneous hide: it
        // is still open, and comes back.
        if (watched == dialog_ && event->type() == QEvent::Hide && !event->spontaneous()) {
            loop_.exit();
        }
        return false;
    }

  private:
    QPointer<QDialog> dialog_;
    QEventLoop& loop_;
};

}  // namespace

ModalSessions::ModalSessions(Loop loop) : loop_(std::move(loop)) {}

ModalSessions::~ModalSessions() {
    if (filtering_ && qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool ModalSessions::run(QDialog& dialog) {
    if (ended_ || bringForward(dialog)) {
        return false;
    }
    // Qt blocks nothing: what the dialog blocks is kept here.
    dialog.setWindowModality(Qt::NonModal);
    dialog.setResult(0);
    auto session = std::make_unique<Session>();
    session->dialog = &dialog;
    if (QWidget* parent = dialog.parentWidget()) {
        session->owner = parent->window();
        session->blocked.emplace_back(parent->window());
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != &dialog && w != session->owner && w->isVisible() && blockable(*w)) {
            session->blocked.emplace_back(w);
        }
    }
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    const Session* mine = session.get();
    stack_.push_back(std::move(session));
    QPointer<QDialog> alive = &dialog;
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (!ended_ && dialog.isVisible()) {
        loop_(dialog);
    }
    // The loop may end without the dialog closing: the program is ending.
    if (alive && alive->isVisible()) {
        alive->hide();
    }
    stack_.erase(std::remove_if(stack_.begin(), stack_.end(),
                                [mine](const auto& s) { return s.get() == mine; }),
                 stack_.end());
    if (stack_.empty() && filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    return true;
}

bool ModalSessions::running(const QWidget& dialog) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [&dialog](const auto& s) { return s->dialog.data() == &dialog; });
}

bool ModalSessions::bringForward(QWidget& dialog) {
    if (!running(dialog)) {
        return false;
    }
    dialog.setWindowState(dialog.windowState() & ~Qt::WindowMinimized);
    dialog.raise();
    dialog.activateWindow();
    return true;
}

QDialog* ModalSessions::innermost() const {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if ((*it)->dialog) {
            return (*it)->dialog.data();
        }
    }
    return nullptr;
}

bool ModalSessions::blocks(const QWidget& window) const {
    return std::any_of(stack_.begin(), stack_.end(), [&window](const auto& s) {
        return std::any_of(s->blocked.begin(), s->blocked.end(),
                           [&window](const QPointer<QWidget>& w) { return w.data() == &window; });
    });
}

void ModalSessions::endAll() {
    ended_ = true;
    // Innermost first, as the loops unwind; a hidden dialog leaves its loop.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (QDialog* d = (*it)->dialog.data(); d != nullptr && d->isVisible()) {
            d->hide();
        }
    }
}

void ModalSessions::release(QWidget* window) {
    // A blocked window that hides takes input when it is shown again: it is
    // then a window shown while the dialog is open. A dialog's owner stays
    // blocked.
    for (auto& s : stack_) {
        if (s->owner.data() == window) {
            continue;
        }
        s->blocked.erase(std::remove_if(s->blocked.begin(), s->blocked.end(),
                                        [window](const QPointer<QWidget>& w) {
                                            return w.isNull() || w.data() == window;
                                        }),
                         s->blocked.end());
    }
}

bool ModalSessions::event(QEvent* event) {
    if (event->type() != QEvent::User) {
        return QObject::event(event);
    }
    restorePending_ = false;
    for (const auto& s : stack_) {
        if (s->dialog && s->dialog->isMinimized()) {
            bringForward(*s->dialog);
        }
    }
    return true;
}

bool ModalSessions::eventFilter(QObject* watched, QEvent* event) {
    if (stack_.empty() || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::WindowStateChange) {
        // A running dialog that the window manager minimised all the same
        // comes back, once the window manager's change has been taken in.
        if (widget->isWindow() && widget->isMinimized() && running(*widget)) {
            if (!restorePending_) {
                restorePending_ = true;
                QCoreApplication::postEvent(this, new QEvent(QEvent::User));
            }
        }
        return false;
    }
    if (event->type() == QEvent::Hide) {
        if (widget->isWindow() && !event->spontaneous()) {
            release(widget);
        }
        return false;
    }
    const bool closing = event->type() == QEvent::Close && event->spontaneous();
    if (!closing && !isInput(*event)) {
        return false;
    }
    if (!blocks(*widget->window())) {
        return false;
    }
    // A press on a blocked window brings the dialog that blocks it forward.
    if (isPress(*event)) {
        if (QDialog* front = innermost()) {
            front->raise();
            front->activateWindow();
        }
    }
    event->ignore();
    return true;
}

void ModalSessions::eventLoopUntilHidden(QDialog& dialog) {
    QEventLoop loop;
    HideWatch watch(dialog, loop);
    if (dialog.isVisible()) {
        loop.exec(QEventLoop::DialogExec);
    }
}

namespace {

// Whether a window of the program other than this one is on the screen and
// stays on top. A window that is showing or hiding counts as it will be: Qt
// tells of the change while the window's visibility is still the old one.
bool programWindowOnTop(const QWidget& except, const QWidget* changing = nullptr,
                        bool shown = false) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const bool visible = w == changing ? shown : w->isVisible();
        if (w != &except && visible && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            return true;
        }
    }
    return false;
}

// Changes the window's stay-on-top flag. A window that has its native window
// changes it there in place: Qt's own way re-creates the window, which hides
// a window on the screen and shows it again elsewhere.
void setOnTop(QWidget& window, bool onTop) {
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
        return;
    }
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        window.setWindowFlags(flags);
        return;
    }
    window.overrideWindowFlags(flags);
    handle->setFlags(flags);
    // Qt's xcb platform rewrites the frame's hints with the flags.
    renewFrameHints(window);
}

// Follows the program's windows that stay on top while the window is on the
// screen: each of them that shows or hides decides the window's flag anew.
class AboveOwnWindows final : public QObject {
  public:
    explicit AboveOwnWindows(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QStringLiteral("qv_above_own_windows"));
        window.installEventFilter(this);
    }
    ~AboveOwnWindows() override {
        if (watching_ && qApp != nullptr) {
            qApp->removeEventFilter(this);
        }
    }
    AboveOwnWindows(const AboveOwnWindows&) = delete;
    AboveOwnWindows& operator=(const AboveOwnWindows&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() ||
            !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == &window_) {
            watch(type == QEvent::Show);
            if (type == QEvent::Show) {
                setOnTop(window_, programWindowOnTop(window_));
            }
        } else if (widget->isWindow() && window_.isVisible() &&
                   widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            setOnTop(window_, programWindowOnTop(window_, widget, type == QEvent::Show));
        }
        return false;
    }

  private:
    void watch(bool on) {
        if (on != watching_) {
            watching_ = on;
            if (on) {
                qApp->installEventFilter(this);
            } else {
                qApp->removeEventFilter(this);
            }
        }
    }

    QWidget& window_;
    bool watching_ = false;
};

}  // namespace

void stackAboveProgramWindows(QWidget& window) {
    setOnTop(window, programWindowOnTop(window));
}

void keepAboveProgramWindowsWhileShown(QWidget& window) {
    new AboveOwnWindows(window);
}

}  // namespace qv::platform
