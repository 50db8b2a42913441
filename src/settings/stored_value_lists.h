#pragma once

#include <array>
#include <span>
#include <string_view>

namespace qv {

// Which stored values each caller loads and stores, in the order it uses.
// clang-format off

// Creation of the settings dialog (then readAutorun).
inline constexpr std::array<std::string_view, 20> kSettingsDialogLoad{
    "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "sou", "st", "rem",
    "fsz", "fnm", "fch", "fstb", "fsti", "fstu", "fsts", "fcl"};

// OK of the settings dialog: the durations, the font only when it was chosen
// since the dialog was shown, then the modes, in one write (then
// writeAutorun). settingsDialogStore picks the list.
inline constexpr std::array<std::string_view, 12> kSettingsDialogStore{
    "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "sou", "st", "rem"};
inline constexpr std::array<std::string_view, 20> kSettingsDialogStoreWithFont{
    "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9",
    "fsz", "fnm", "fch", "fstb", "fsti", "fstu", "fsts", "fcl",
    "sou", "st", "rem"};

// Cancel of the settings dialog.
inline constexpr std::array<std::string_view, 12> kSettingsDialogCancelLoad{
    "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "sou", "st", "rem"};

// The tray menu's start command.
inline constexpr std::array<std::string_view, 13> kTrayStartLoad{
    "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "sou", "st", "size_pic", "l"};

// The user agrees to rest in the reminder prompt.
inline constexpr std::array<std::string_view, 12> kReminderAgreeLoad{
    "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "sou", "st", "l"};

// The picture dialog: creation, OK and Cancel.
inline constexpr std::array<std::string_view, 1> kPictureSizeValues{"size_pic"};

// The language dialog: creation, OK and Cancel.
inline constexpr std::array<std::string_view, 1> kLanguageValues{"l"};

// clang-format on

inline std::span<const std::string_view> settingsDialogStore(bool fontChosen) {
    if (fontChosen) {
        return kSettingsDialogStoreWithFont;
    }
    return kSettingsDialogStore;
}

}  // namespace qv
