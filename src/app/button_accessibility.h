#pragma once

namespace qv {

// Lets screen readers and the accessibility bus see the main window's
// picture buttons (hot spots and the clickable close picture) as buttons,
// named in their skin's language, and press them. Buttons of the skin that
// lies behind report themselves invisible. Installing twice does nothing.
void installPictureButtonAccessibility();

}  // namespace qv
