#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <QString>

#include "texts/language.h"

namespace qv {

// Every text the windows, the tray tip and the message boxes show. The tables
// hold UTF-8 literals; tableText() is the one place where they become QString.
// Each text must exist in the Windows Cyrillic code page, where the texts were
// first written and where an exported hive or a port would carry them.
QString tableText(std::string_view utf8);

// True when every character of the text has a byte in code page 1251.
bool representableInCp1251(const QString& text);

// Which column a language value picks.
enum class LanguageRule {
    EnglishUnlessZero,  // every value but Russian (including Unselected) is English
    EnglishOnlyOne,     // only English is English; every other value is Russian
    RussianAlways,      // the settings dialog's validation messages
};

bool picksEnglish(LanguageRule rule, Language language);

// Where an entry's text goes: the control's caption (the window's title when
// the control name is empty), one of the two items of a radio group, or the
// tray tip.
enum class TextSlot { Caption, Item0, Item1, TrayTip };

struct TextEntry {
    std::string_view window;   // instance name: Fm, Fm2, f_rem, Fm_pic, Fm_lang
    std::string_view control;  // object name; empty for the window's own caption
    TextSlot slot;
    std::string_view russian;
    std::string_view english;
    std::string_view design;  // what the control shows before any set reaches it
};

struct CaptionSet {
    std::string_view name;
    LanguageRule rule;
    std::span<const TextEntry> entries;
};

// The text that the set's rule picks for the language value.
QString entryText(const CaptionSet& set, const TextEntry& entry, Language language);

// The caption sets, each an ordered table applied as a whole.
extern const CaptionSet MenuTexts;
extern const CaptionSet ReminderTexts;
extern const CaptionSet ReminderTextsPadded;
extern const CaptionSet PictureDialogTexts;
extern const CaptionSet SettingsDialogTexts;
extern const CaptionSet LanguageDialogTexts;
extern const CaptionSet TrayTipTexts;

// The tray tip for a tipLanguage value: Russian for Russian, English otherwise.
QString trayTip(Language tipLanguage);

// A message box's text and caption in both languages, with the rule that picks.
struct MessageText {
    std::string_view russianText;
    std::string_view russianCaption;
    std::string_view englishText;
    std::string_view englishCaption;
    LanguageRule rule;
};

struct MessageBoxTexts {
    QString text;
    QString caption;
};

MessageBoxTexts messageFor(const MessageText& message, Language language);

// The reminder prompt's refusal: the question (OK, Cancel), then the warning.
extern const MessageText kRefuseQuestion;
extern const MessageText kRefuseWarning;
// The settings dialog's field checks: Russian whatever the language.
extern const MessageText kNotADigit;
extern const MessageText kNumberMissing;
extern const MessageText kDurationAboveLimit;
extern const MessageText kDurationBelowLimit;
extern const MessageText kIntervalAboveLimit;

// Texts that are the same in both languages and never rewritten.
inline constexpr std::string_view kApplicationTitle = "Quorvalent2.0";
inline constexpr std::string_view kMenuSeparator = "-";
inline constexpr std::string_view kPictureOpenTitle = "Выбор картинки для упражнения 7";
inline constexpr std::string_view kPictureOpenFilter =
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg";
inline constexpr std::string_view kPictureDefaultExtension = "jpg";

// The application's error box texts; %s stands for the value name or the text.
inline constexpr std::string_view kFailedToSetDataFormat = "Failed to set data for '%s'";
inline constexpr std::string_view kNotAnIntegerFormat = "'%s' is not a valid integer value";

// "Failed to set data for 'name'".
QString failedToSetData(const QString& valueName);
// "'text' is not a valid integer value.", as the error box shows it.
QString notAnInteger(const QString& text);

}  // namespace qv
