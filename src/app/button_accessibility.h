#pragma once

class QWidget;

namespace qv::platform {
class Clock;
}

namespace qv {

// Lets screen readers and the accessibility bus see the main window's
// picture buttons (hot spots and the clickable close picture) as buttons,
// named in their skin's language, and press them. Buttons of the skin that
// lies behind report themselves invisible. Installing twice does nothing.
void installPictureButtonAccessibility();

// A press through the bus runs from the message loop, after the bus's call
// has returned: it may open a modal dialog, which the caller must not wait
// for. Binds every picture button of the window that way; call it once the
// buttons' clicks are bound.
void postAssistivePresses(QWidget& window, platform::Clock& clock);

}  // namespace qv
