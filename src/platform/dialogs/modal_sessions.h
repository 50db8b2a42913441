#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace qv::platform {

// Modal dialogs as the program expects them: a dialog takes the input of the
// program's windows that are on the screen when it opens, and of its owner,
// until it closes; a window shown while it is open (the prompt, the rest, a
// picture) takes input. Qt's own modality would block every other window and
// the tray icon, so the dialogs are not Qt-modal: each runs a nested loop of
// its own, and the windows it blocks are kept from input here. Dialogs opened
// inside one another end in the reverse order and each gives back what it
// took. A dialog already running its loop is never run again inside itself.
class ModalSessions final : public QObject {
  public:
    // Runs until the dialog hides or the sessions end.
    using Loop = std::function<void(QDialog&)>;

    explicit ModalSessions(Loop loop);
    ~ModalSessions() override;
    ModalSessions(const ModalSessions&) = delete;
    ModalSessions& operator=(const ModalSessions&) = delete;

    // Shows the dialog and returns once it has closed (hidden), with the
    // dialog's result as its buttons set it. Returns false without running
    // it when it is running already (it is brought forward instead) or when
    // the sessions have ended.
    bool run(QDialog& dialog);
    // Whether the dialog is running its loop.
    bool running(const QWidget& dialog) const;
    // A dialog running its loop is raised and activated: true. Any other
    // window is left alone: false.
    bool bringForward(QWidget& dialog);
    // The dialog whose loop runs innermost, or null when none runs.
    QDialog* innermost() const;
    // Whether a running dialog keeps this window from input.
    bool blocks(const QWidget& window) const;
    // The program ends: every running dialog closes as cancelled, its loop
    // is left, and no dialog runs from now on.
    void endAll();
    bool ended() const { return ended_; }

    // The loop of the running program: Qt's event loop until the dialog hides.
    static void eventLoopUntilHidden(QDialog& dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The restore of the dialogs minimised meanwhile, posted.
    bool event(QEvent* event) override;

  private:
    struct Session {
        QPointer<QDialog> dialog;
        QPointer<QWidget> owner;
        std::vector<QPointer<QWidget>> blocked;
    };
    void release(QWidget* window);

    Loop loop_;
    std::vector<std::unique_ptr<Session>> stack_;
    bool ended_ = false;
    bool filtering_ = false;
    bool restorePending_ = false;
};

// A window that is to be seen above the program's windows: it stays on top
// while one of them that is on the screen does, and otherwise not. For a
// window about to be shown.
void stackAboveProgramWindows(QWidget& window);
// The same for as long as the window lives: each time it shows, and while it
// is on the screen each time one of the program's windows that stay on top
// shows or hides, it stays on top or not, without being shown anew.
void keepAboveProgramWindowsWhileShown(QWidget& window);

}  // namespace qv::platform
