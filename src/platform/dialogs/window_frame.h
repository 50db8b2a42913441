#pragma once

#include <optional>

#include <QPoint>
#include <QRect>

class QWidget;

namespace qv::platform {

// What a window's title bar offers besides its caption.
enum class TitleButtons {
    None,   // no system menu, minimise, maximise or close box
    Close,  // a close box (and the system menu that holds it), as a message box has
};

// The frame a window asks the window manager for, kept from then on: before
// each show the window asks again for a title bar with only the given
// buttons (the X conventions' decoration and function hints; Qt's own hints
// give the title bar every button); a window manager that minimises it all
// the same sees it come back at once; and a window that would be shown off
// every screen is moved onto the primary one, at its designed place there.
// The window keeps the size it has: its size hints say that it cannot be
// resized, so that a tiling window manager floats it.
struct FrameLook {
    TitleButtons buttons = TitleButtons::None;
    // Where the window opens, from the primary screen's top-left corner;
    // none for a window that Qt places (a message box, centred).
    std::optional<QPoint> designed;
    // Whether the window has a title bar: a window without frame
    // (Qt::FramelessWindowHint) has no buttons to ask for.
    bool titleBar = true;
    // Whether keepFrame fixes the window's size at the size it has: a window
    // that fixes its own once laid out (a message box) is left to do so.
    bool fixSize = true;
    // Whether a minimised window comes back: one whose title bar has a
    // minimise box (the main window's, never seen) may stay minimised.
    bool comesBack = true;

    static FrameLook at(QPoint designed) {
        FrameLook look;
        look.designed = designed;
        return look;
    }
    FrameLook withCloseBox() const {
        FrameLook look = *this;
        look.buttons = TitleButtons::Close;
        return look;
    }
    FrameLook withoutTitleBar() const {
        FrameLook look = *this;
        look.titleBar = false;
        return look;
    }
    FrameLook sizedByItself() const {
        FrameLook look = *this;
        look.fixSize = false;
        return look;
    }
    FrameLook mayStayMinimised() const {
        FrameLook look = *this;
        look.comesBack = false;
        return look;
    }
};
void keepFrame(QWidget& window, const FrameLook& look);

// Asks the window manager again for the buttons keepFrame gave the window:
// for use after its Qt window flags changed, which rewrite Qt's own hints.
void renewFrameHints(QWidget& window);

// Whether a compositing manager draws the windows of the X screen (where
// the windows can be see-through); false on any other platform.
bool compositingManagerRuns();

// A designed screen position, measured from the primary screen's top-left
// corner as on the platform the program was laid out for.
QPoint onPrimaryScreen(QPoint designed);

// The window's frame moved onto the primary screen when it lies outside
// every screen (its designed place there, or as much of the window as fits);
// the frame as it is otherwise.
QRect ontoSomeScreen(const QRect& frame, QPoint designed);

}  // namespace qv::platform
