#include "platform/dialogs/window_frame.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/x11/qt_xcb.h"

namespace qv::platform {
namespace {

// The hints' layout and bits as the Motif window manager defined them, the
// convention window managers read for what a window's frame offers.
constexpr uint32_t kHintsFunctions = 1U << 0;
constexpr uint32_t kHintsDecorations = 1U << 1;
constexpr uint32_t kFunctionMove = 1U << 2;
constexpr uint32_t kFunctionClose = 1U << 5;
constexpr uint32_t kDecorBorder = 1U << 1;
constexpr uint32_t kDecorTitle = 1U << 3;
constexpr uint32_t kDecorMenu = 1U << 4;

// Qt's xcb platform writes only the functions (and leaves out the close
// box), so a window manager that reads the decorations draws them all.
void writeMotifHints(QWidget& window, TitleButtons buttons) {
    const std::optional<Xcb> xcb = qtXcb();
    QWindow* handle = window.windowHandle();
    if (!xcb || handle == nullptr || handle->winId() == 0) {
        return;
    }
    const xcb_atom_t atom = xcb->atom("_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    const bool close = buttons == TitleButtons::Close;
    const std::array<uint32_t, 5> hints{
        kHintsFunctions | kHintsDecorations,
        kFunctionMove | (close ? kFunctionClose : 0U),
        kDecorBorder | kDecorTitle | (close ? kDecorMenu : 0U),
        0U,
        0U,
    };
    xcb->changeProperty(xcb->connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(handle->winId()), atom, atom, 32,
                        static_cast<uint32_t>(hints.size()), hints.data());
    xcb->flush(xcb->connection);
}

class FrameKeeper final : public QObject {
  public:
    FrameKeeper(QWidget& window, const FrameLook& look)
        : QObject(&window), window_(window), look_(look) {
        setObjectName(QStringLiteral("qv_frame_keeper"));
        window.installEventFilter(this);
    }

    void renew() {
        if (look_.titleBar) {
            writeMotifHints(window_, look_.buttons);
            written_ = window_.windowHandle() != nullptr ? window_.windowHandle()->winId() : 0;
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWindow* handle = window_.windowHandle();
        if (watched == handle && handle != nullptr) {
            // Qt's xcb platform makes the native window anew as it shows it
            // when its stay-on-top flag changed meanwhile; the new one has
            // Qt's hints alone until it is asked again.
            if (event->type() == QEvent::Expose && look_.titleBar && handle->winId() != written_) {
                renew();
            }
            return false;
        }
        if (watched != &window_) {
            return false;
        }
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            if (handle != nullptr) {
                handle->removeEventFilter(this);
                handle->installEventFilter(this);
            }
            // Sent before the window is mapped: the window manager reads the
            // hints as it takes the window on.
            renew();
            if (look_.designed) {
                const QRect frame = window_.frameGeometry();
                const QRect placed = ontoSomeScreen(frame, *look_.designed);
                if (placed != frame) {
                    window_.move(placed.topLeft());
                }
            }
        } else if (event->type() == QEvent::WindowStateChange && look_.comesBack &&
                   window_.isMinimized() && !window_.isHidden()) {
            // Not inside the window manager's change: once it has been taken in.
            if (!restorePending_) {
                restorePending_ = true;
                QCoreApplication::postEvent(this, new QEvent(QEvent::User));
            }
        }
        return false;
    }

    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        restorePending_ = false;
        restore();
        return true;
    }

  private:
    void restore() {
        if (window_.isHidden() || !window_.isMinimized()) {
            return;
        }
        window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
        window_.raise();
    }

    QWidget& window_;
    FrameLook look_;
    WId written_ = 0;
    bool restorePending_ = false;
};

}  // namespace

void keepFrame(QWidget& window, const FrameLook& look) {
    if (look.fixSize) {
        window.setFixedSize(window.size());
    }
    new FrameKeeper(window, look);
}

void renewFrameHints(QWidget& window) {
    if (auto* keeper = window.findChild<FrameKeeper*>(QStringLiteral("qv_frame_keeper"),
                                                      Qt::FindDirectChildrenOnly)) {
        keeper->renew();
    }
}

bool compositingManagerRuns() {
    const std::optional<Xcb> xcb = qtXcb();
    if (!xcb) {
        return false;
    }
    // The manager of the display's first screen owns this selection.
    const xcb_atom_t selection = xcb->atom("_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* reply = xcb->getSelectionOwnerReply(
        xcb->connection, xcb->getSelectionOwner(xcb->connection, selection), nullptr);
    const bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

QPoint onPrimaryScreen(QPoint designed) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->geometry().topLeft() + designed : designed;
}

QRect ontoSomeScreen(const QRect& frame, QPoint designed) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->geometry().intersects(frame)) {
            return frame;
        }
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return frame;
    }
    const QRect area = primary->geometry();
    QRect placed = frame;
    placed.moveTopLeft(area.topLeft() + designed);
    // A screen smaller than the designed place still shows the window's top left.
    if (placed.right() > area.right()) {
        placed.moveRight(area.right());
    }
    if (placed.bottom() > area.bottom()) {
        placed.moveBottom(area.bottom());
    }
    if (placed.left() < area.left()) {
        placed.moveLeft(area.left());
    }
    if (placed.top() < area.top()) {
        placed.moveTop(area.top());
    }
    return placed;
}

}  // namespace qv::platform
