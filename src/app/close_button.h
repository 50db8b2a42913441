#pragma once

namespace qv {

class HandlerGuard;
class TFm;

// The close button of both skins: the hot spot only detects the mouse;
// hovering shows the highlighted picture in its place, and a click on that
// picture runs the close operation. Moving over the background, a
// description box or a video panel puts the hot spot back.
void bindCloseButton(HandlerGuard& handlers, TFm& fm);

}  // namespace qv
