/*
 * Two constant tables and the lookups over them drive the picture buttons of both skins. One table
 * places each control on its panel in stacking order, and the other gives the parts a pointer
 * event shows and hides. Both skins reuse the same Part values, so a part names one control only
 * together with the skin's language flag. A caller can turn a hot spot into its button with
 * buttonOfSpot and pass that button to findLook for the row to apply. Nothing here changes at run
 * time, so the functions keep no state and can be called in any order.
 */
#include "skin/skin_layout.h"

#include <array>

namespace qv {
namespace {

using K = SkinControl::Kind;
using P = Part;

// Places are relative to the skin panel. For Options and Help the pressed
// picture lies above the hover picture; the hot spots lie above the pictures.
constexpr std::array kControls{
    // Russian skin
    SkinControl{"Image1", false, K::Picture, 0, 0, 780, 473, ":/skin/background.jpg", true,
                P::Background},
    SkinControl{"Image4", false, K::Picture, 213, 158, 73, 25, ":/skin/ru/options_base.jpg", true},
    SkinControl{"nas_1", false, K::Picture, 213, 158, 73, 25, ":/skin/ru/options_hover.jpg", false,
                P::OptionsHover},
    SkinControl{"nas_2", false, K::Picture, 213, 158, 73, 25, ":/skin/ru/options_pressed.jpg",
                false, P::OptionsPressed},
    SkinControl{"iOption", false, K::HotSpot, 213, 158, 73, 25, nullptr, true, P::OptionsSpot},
    SkinControl{"Image10", false, K::Picture, 432, 140, 75, 22, ":/skin/ru/help_base.jpg", true},
    SkinControl{"help_1", false, K::Picture, 432, 140, 75, 22, ":/skin/ru/help_hover.jpg", false,
                P::HelpHover},
    SkinControl{"help_2", false, K::Picture, 432, 140, 75, 22, ":/skin/ru/help_pressed.jpg", false,
                P::HelpPressed},
    SkinControl{"help_k", false, K::HotSpot, 432, 140, 75, 22, nullptr, true, P::HelpSpot},
    SkinControl{"Image12", false, K::Picture, 475, 193, 68, 19, ":/skin/ru/start_word_base.jpg",
                true},
    SkinControl{"Image5", false, K::Picture, 475, 193, 68, 19, ":/skin/ru/start_word_hover.jpg",
                false, P::StartWordHover},
    SkinControl{"Image3", false, K::Picture, 475, 193, 68, 19, ":/skin/ru/start_word_pressed.jpg",
                false, P::StartWordPressed},
    SkinControl{"St_big_k", false, K::HotSpot, 475, 193, 68, 19, nullptr, true, P::StartWordSpot},
    SkinControl{"Image13", false, K::Picture, 520, 227, 18, 18, ":/skin/ru/start_arrow_base.jpg",
                true},
    SkinControl{"Image7", false, K::Picture, 520, 227, 18, 18, ":/skin/ru/start_arrow_hover.jpg",
                false, P::StartArrowHover},
    SkinControl{"Image8", false, K::Picture, 520, 227, 18, 18, ":/skin/ru/start_arrow_pressed.jpg",
                false, P::StartArrowPressed},
    SkinControl{"St_small_k", false, K::HotSpot, 520, 227, 18, 18, nullptr, true,
                P::StartArrowSpot},
    SkinControl{"Image11", false, K::Picture, 714, 114, 20, 17, ":/skin/ru/close_base.jpg", true},
    SkinControl{"Image6", false, K::ClickPicture, 714, 114, 19, 17, ":/skin/ru/close_hover.jpg",
                false, P::CloseHover},
    SkinControl{"Label4", false, K::HotSpot, 714, 114, 22, 20, nullptr, true, P::CloseSpot},
    SkinControl{"Image20", false, K::Picture, 103, 430, 169, 18, ":/skin/ru/title.jpg", true},
    SkinControl{"PB1", false, K::DescriptionBox, 120, 220, 378, 211, nullptr, true},
    SkinControl{"Pic", false, K::InFramePicture, 110, 214, 397, 217, ":/pictures/frame_picture.jpg",
                false},
    SkinControl{"pan", false, K::VideoPanel, 550, 130, 160, 120, nullptr, true},
    // English skin
    SkinControl{"Image2", true, K::Picture, 0, 0, 800, 600, ":/skin/background.jpg", true,
                P::Background},
    SkinControl{"Image15", true, K::Picture, 213, 158, 73, 25, ":/skin/en/options_base.jpg", true},
    SkinControl{"nas_1_en", true, K::Picture, 213, 158, 73, 25, ":/skin/en/options_hover.jpg",
                false, P::OptionsHover},
    SkinControl{"nas_2_en", true, K::Picture, 213, 158, 73, 25, ":/skin/en/options_pressed.jpg",
                false, P::OptionsPressed},
    SkinControl{"nas_k_en", true, K::HotSpot, 213, 158, 73, 25, nullptr, true, P::OptionsSpot},
    SkinControl{"Image16", true, K::Picture, 432, 140, 75, 22, ":/skin/en/help_base.jpg", true},
    SkinControl{"help_1_en", true, K::Picture, 432, 140, 75, 22, ":/skin/en/help_hover.jpg", false,
                P::HelpHover},
    SkinControl{"help_2_en", true, K::Picture, 432, 140, 75, 22, ":/skin/en/help_pressed.jpg",
                false, P::HelpPressed},
    SkinControl{"help_k_en", true, K::HotSpot, 432, 140, 75, 22, nullptr, true, P::HelpSpot},
    SkinControl{"Image17", true, K::Picture, 489, 191, 56, 21, ":/skin/en/start_word_base.jpg",
                true},
    SkinControl{"st_big_1_en", true, K::Picture, 489, 191, 56, 21, ":/skin/en/start_word_hover.jpg",
                false, P::StartWordHover},
    SkinControl{"st_big_2_en", true, K::Picture, 489, 191, 56, 21,
                ":/skin/en/start_word_pressed.jpg", false, P::StartWordPressed},
    SkinControl{"st_big_k_en", true, K::HotSpot, 489, 191, 56, 21, nullptr, true, P::StartWordSpot},
    SkinControl{"Image18", true, K::Picture, 516, 225, 25, 23, ":/skin/en/start_arrow_base.jpg",
                true},
    SkinControl{"st_sm_1_en", true, K::Picture, 516, 225, 25, 23, ":/skin/en/start_arrow_hover.jpg",
                false, P::StartArrowHover},
    SkinControl{"st_sm_2_en", true, K::Picture, 516, 225, 25, 23,
                ":/skin/en/start_arrow_pressed.jpg", false, P::StartArrowPressed},
    SkinControl{"st_sm_k_en", true, K::HotSpot, 516, 225, 25, 23, nullptr, true, P::StartArrowSpot},
    SkinControl{"Image19", true, K::Picture, 714, 114, 20, 17, ":/skin/en/close_base.jpg", true},
    SkinControl{"close_en", true, K::ClickPicture, 714, 114, 20, 17, ":/skin/en/close_hover.jpg",
                false, P::CloseHover},
    SkinControl{"close_k_en", true, K::HotSpot, 714, 114, 22, 20, nullptr, true, P::CloseSpot},
    SkinControl{"Image21", true, K::Picture, 103, 430, 169, 18, ":/skin/en/title.jpg", true},
    SkinControl{"PB1_en", true, K::DescriptionBox, 120, 220, 378, 211, nullptr, true},
    SkinControl{"pic_en", true, K::InFramePicture, 110, 214, 397, 217,
                ":/pictures/frame_picture.jpg", false},
    SkinControl{"pan_en", true, K::VideoPanel, 550, 130, 160, 120, nullptr, true},
};

// The looks of the picture buttons, the same on both skins: the parts of
// the skin that a pointer event shows, then those it hides. Hovering over a
// button puts every other button of its skin back to normal; the press and
// the click change the button alone. The pointer over no button puts back
// the whole skin, and its close hot spot. A press or a click on the close
// button changes no picture.
using B = Button;
using E = PointerEvent;
// Fills the second place of a shown list that needs just one part. Places left out of a row are
// zero-initialised, and they also read as Part::None because None is the first enumerator; it has
// to stay first. Hovering over Options, for example, names seven parts to hide and leaves the last
// two of the nine places None. Code that walks these arrays must skip None. A press on Options or
// Help hides nothing, since the pressed picture is stacked above the hover picture and covers it.
constexpr Part kNo = Part::None;
// clang-format off
constexpr std::array kLooks{
    ButtonLook{B::None, E::Hover, {P::CloseSpot, kNo},
        {P::OptionsHover, P::OptionsPressed, P::HelpHover, P::HelpPressed, P::StartWordHover,
         P::StartWordPressed, P::StartArrowHover, P::StartArrowPressed, P::CloseHover}},
    ButtonLook{B::Options, E::Hover, {P::OptionsHover, kNo},
        {P::HelpHover, P::HelpPressed, P::StartWordHover, P::StartWordPressed,
         P::StartArrowHover, P::StartArrowPressed, P::CloseHover}},
    ButtonLook{B::Options, E::Press, {P::OptionsPressed, kNo}, {}},
    ButtonLook{B::Options, E::Click, {}, {P::OptionsHover, P::OptionsPressed}},
    ButtonLook{B::Help, E::Hover, {P::HelpHover, kNo},
        {P::OptionsHover, P::OptionsPressed, P::StartWordHover, P::StartWordPressed,
         P::StartArrowHover, P::StartArrowPressed, P::CloseHover}},
    ButtonLook{B::Help, E::Press, {P::HelpPressed, kNo}, {}},
    ButtonLook{B::Help, E::Click, {}, {P::HelpHover, P::HelpPressed}},
    // Start: both halves change together, from either hot spot.
    ButtonLook{B::Start, E::Hover, {P::StartWordHover, P::StartArrowHover},
        {P::StartWordPressed, P::StartArrowPressed, P::OptionsHover, P::OptionsPressed,
         P::HelpHover, P::HelpPressed, P::CloseHover}},
    ButtonLook{B::Start, E::Press, {P::StartWordPressed, P::StartArrowPressed},
        {P::StartWordHover, P::StartArrowHover}},
    // A click returns both halves to their hover look.
    ButtonLook{B::Start, E::Click, {P::StartWordHover, P::StartArrowHover},
        {P::StartWordPressed, P::StartArrowPressed}},
    // The hot spot gives way to the highlighted picture, which takes the click.
    ButtonLook{B::Close, E::Hover, {P::CloseHover, kNo},
        {P::CloseSpot, P::OptionsHover, P::OptionsPressed, P::HelpHover, P::HelpPressed,
         P::StartWordHover, P::StartWordPressed, P::StartArrowHover, P::StartArrowPressed}},
};
// clang-format on

}  // namespace

// The range holds the controls of both skins, Russian rows first, so a caller that wants one skin
// has to filter on the english flag. Within a skin the rows run from bottom to top. Creating
// controls in another order would let a picture cover the hot spot meant to lie above it.
const SkinControl* SkinTable::begin() const {
    return kControls.data();
}
// One past the last row, never to be dereferenced. The size comes from the array itself, so a row
// added to the table is picked up without a count to adjust.
const SkinControl* SkinTable::end() const {
    return kControls.data() + kControls.size();
}
// The returned object carries no data; its begin and end make it usable in a range-based for loop.
// The pointers they give lead to the static table, not into the object, so they stay valid after
// the temporary is gone.
SkinTable skinControls() {
    return {};
}

// Only the five hot spots lead to a button. The highlighted cross, CloseHover, is a picture and
// gives None even though it takes the close click, so a click on it can't be recognised through
// this function.
Button buttonOfSpot(Part part) {
    switch (part) {
        case Part::OptionsSpot:
            return Button::Options;
        case Part::HelpSpot:
            return Button::Help;
        // Both halves give the same button, so the pointer on the word or on the arrow finds the
        // same rows in the look table and the halves can't drift apart.
        case Part::StartWordSpot:
        case Part::StartArrowSpot:
            return Button::Start;
        case Part::CloseSpot:
            return Button::Close;
        // Takes in the pictures, the background and None itself. It also means that a hot spot
        // added to Part without a case here quietly counts as no button, with no compiler warning
        // about an unhandled value.
        default:
            return Button::None;
    }
}

// Searches the eleven rows in order and returns the first match. Start with Press, for instance,
// stops at the ninth row, which shows both pressed halves and hides both hover halves. The pointer
// leads into the static table, so the caller neither frees it nor has to copy the row.
const ButtonLook* findLook(Button button, PointerEvent event) {
    for (const ButtonLook& l : kLooks) {
        // Each pair of button and event occurs once in the table. A second row for the same pair
        // would never be reached, so a changed look belongs in the existing row.
        if (l.button == button && l.event == event) {
            return &l;
        }
    }
    // Four of the fifteen pairs end here: a press or a click on Close, and a press or a click with
    // None. Callers must test for nullptr before they read the lists.
    return nullptr;
}

}  // namespace qv
