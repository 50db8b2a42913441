#pragma once

#include <array>
#include <cstdint>

#include "settings/settings.h"

namespace qv {

// The two skins of the main window, one per panel.
enum class Skin : uint8_t { Russian, English };

// Most handlers take English for every language but Russian.
constexpr Skin skinOf(Language language) {
    return language != Language::Russian ? Skin::English : Skin::Russian;
}

// The picture buttons of a skin. Start has two halves, a word and an arrow,
// that act as one button. None is the pointer over no button: a background,
// a description box or a video panel.
enum class Button : uint8_t { None, Options, Help, Start, Close };

// What the pointer does to a button: moves over it, presses on it, or presses
// and lets go on it.
enum class PointerEvent : uint8_t { Hover, Press, Click };

// The controls of a skin that the program reaches by handle: the pictures
// that the looks show and hide, the hot spots that take the mouse, and the
// background. Its name stays the control's own, in the layout table.
enum class Part : uint8_t {
    None,
    OptionsHover,
    OptionsPressed,
    HelpHover,
    HelpPressed,
    StartWordHover,
    StartWordPressed,
    StartArrowHover,
    StartArrowPressed,
    CloseHover,  // the highlighted cross, which takes the close click
    OptionsSpot,
    HelpSpot,
    StartWordSpot,
    StartArrowSpot,
    CloseSpot,
    Background,
    Count
};
inline constexpr int kPartCount = static_cast<int>(Part::Count);

// The button whose hot spot a part is; None for the other parts.
Button buttonOfSpot(Part part);

// One control of a skin: where it sits on its panel, which picture it shows
// (none for a hot spot or a box), and whether it is visible at first. The
// table lists them in stacking order, bottom first.
struct SkinControl {
    enum class Kind { Picture, ClickPicture, HotSpot, DescriptionBox, InFramePicture, VideoPanel };
    const char* name;
    bool english;
    Kind kind;
    int x, y, w, h;
    const char* picture;  // resource path, or nullptr
    bool visible;
    Part part = Part::None;
};

struct SkinTable {
    const SkinControl* begin() const;
    const SkinControl* end() const;
};
SkinTable skinControls();

// The look one pointer event gives a button, on either skin: the parts of
// that skin it shows, then those it hides (unused places are Part::None).
struct ButtonLook {
    Button button;
    PointerEvent event;
    std::array<Part, 2> shown;
    std::array<Part, 9> hidden;
};

// The look of (button, event), or nullptr where the event changes no picture
// (a press or a click on the close button).
const ButtonLook* findLook(Button button, PointerEvent event);

}  // namespace qv
