/*
 * The wording of the windows, the tray tip and the message boxes is kept here in tables, along
 * with the rules that choose a language for it. A caption set joins a table to one rule; entryText
 * asks picksEnglish which column applies and has tableText turn the UTF-8 literal into a QString.
 * Message boxes take the same path through messageFor, with a rule stored in each message. The
 * tables are constant and the sets only refer to them, so no call depends on an earlier one. A
 * separate check tells whether a text fits code page 1251.
 */
#include "texts/caption_sets.h"

#include <array>

namespace qv {

namespace {

// The upper half of code page 1251 (0x80 to 0xFF) as Unicode; 0 marks the one
// unassigned byte. 0xC0 to 0xFF are the contiguous Cyrillic А to я.
constexpr std::array<char16_t, 64> kCp1251From80 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// A character passes in one of three ways: as ASCII, as a letter from А to я, or by a match in the
// table for bytes 0x80 to 0xBF. So я (U+044F) passes by range and Ё (U+0401) by the table, while é
// (U+00E9) fails all three.
bool inCp1251(char16_t c) {
    if (c < 0x80 || (c >= 0x0410 && c <= 0x044F)) {
        return true;
    }
    for (char16_t mapped : kCp1251From80) {
        if (mapped != 0 && mapped == c) {
            return true;
        }
    }
    return false;
}

// Spaces inside the texts are counted: the design-time texts of the reminder
// prompt and the radio items carry padding that shifts or widens them.
// clang-format off
constexpr TextEntry kMenuEntries[] = {
    {"Fm", "pokaz", TextSlot::Caption, "Запустить", "Start", "Запустить"},
    {"Fm", "pokaz_for2", TextSlot::Caption, "Настройки...", "Tuning", "Настройки..."},
    {"Fm", "zakr_for", TextSlot::Caption, "Выгрузить", "Close", "Выгрузить"},
};

// Covers the same five captions as the padded table below, so applying either set replaces
// everything the other one wrote. The labels here have no leading spaces, which removes the
// padding of the design texts.
constexpr TextEntry kReminderEntries[] = {
    {"f_rem", "", TextSlot::Caption, "Береги глаза", "Take care of your eyes", "Береги глаза"},
    {"f_rem", "Label1", TextSlot::Caption, "Пришло время отдохнуть", "It's the time to relax your", "      Пришло время отдохнуть "},  // design: 6 leading, 1 trailing
    {"f_rem", "Label2", TextSlot::Caption, "глазам.", "eyes.", "       глазам."},  // design: 7 leading
    {"f_rem", "begin", TextSlot::Caption, "Начнем...", "Let begin...", "   Начнем..."},  // design: 3 leading
    {"f_rem", "no", TextSlot::Caption, "Не хочу!", "I do not want!", "Не хочу !"},
};

// Differs from the table above only in the Russian and English texts of Label1 and Label2. A
// change of wording in any row usually has to be made in both tables.
constexpr TextEntry kReminderPaddedEntries[] = {
    {"f_rem", "", TextSlot::Caption, "Береги глаза", "Take care of your eyes", "Береги глаза"},
    {"f_rem", "Label1", TextSlot::Caption, "      Пришло время отдохнуть", "         It's the time to relax your", "      Пришло время отдохнуть "},  // 6 and 9 leading; design as above
    {"f_rem", "Label2", TextSlot::Caption, "       глазам.", "         eyes.", "       глазам."},  // 7 and 9 leading; design as above
    {"f_rem", "begin", TextSlot::Caption, "Начнем...", "Let begin...", "   Начнем..."},  // design: 3 leading
    {"f_rem", "no", TextSlot::Caption, "Не хочу!", "I do not want!", "Не хочу !"},
};

// The long trailing padding of the two radio items exists only in the design column. Once the set
// is applied, the items carry their bare text in either language.
constexpr TextEntry kPictureDialogEntries[] = {
    {"Fm_pic", "", TextSlot::Caption, "Изображение", "Image", "Изображение"},
    {"Fm_pic", "But_pic", TextSlot::Caption, "Выбор рисунка...", "Choice of the picture...", "Выбор рисунка..."},
    {"Fm_pic", "Size_pic", TextSlot::Caption, "Размер рисунка", "Dimension of the picture", "Размер рисунка"},
    {"Fm_pic", "Size_pic", TextSlot::Item0, "На весь экран", "Upon all display screen", "На весь экран                                                                       "},  // design: 71 trailing
    {"Fm_pic", "Size_pic", TextSlot::Item1, "Не выходить за рамки программы", "Not go out of the frames of the programme", "Не выходить за рамки программы                                    "},  // design: 36 trailing
    {"Fm_pic", "Button2", TextSlot::Caption, "Отмена", "Cancel", "Отмена"},
};

// Label1 belongs to the interval, so the exercise labels run one ahead: Label2 names exercise 1
// and Label9 exercise 8. Names such as Label1 also occur in the reminder window, so an entry is
// identified by window, control and slot together. For the RG1 items the set changes the wording
// too, since the design texts lack the last word.
constexpr TextEntry kSettingsDialogEntries[] = {
    {"Fm2", "", TextSlot::Caption, "Настройки", "Tuning", "Настройки"},
    {"Fm2", "But3", TextSlot::Caption, "Выбор языка...", "Choice of the language...", "Выбор языка..."},
    {"Fm2", "Label1", TextSlot::Caption, "Интервал (мин)", "Time interval (min)", "Интервал (мин)"},
    {"Fm2", "chbAutorun", TextSlot::Caption, "Автозапуск", "Autorun", "Автозапуск"},
    {"Fm2", "GroupBox1", TextSlot::Caption, "Длительность упражнений (сек)", "Duration of the exercises (sec)", "Длительность упражнений (сек)"},
    {"Fm2", "Label2", TextSlot::Caption, "Упражнение 1", "Exercise 1", "Упражнение 1"},
    {"Fm2", "Label3", TextSlot::Caption, "Упражнение 2", "Exercise 2", "Упражнение 2"},
    {"Fm2", "Label4", TextSlot::Caption, "Упражнение 3", "Exercise 3", "Упражнение 3"},
    {"Fm2", "Label5", TextSlot::Caption, "Упражнение 4", "Exercise 4", "Упражнение 4"},
    {"Fm2", "Label6", TextSlot::Caption, "Упражнение 5", "Exercise 5", "Упражнение 5"},
    {"Fm2", "Label7", TextSlot::Caption, "Упражнение 6", "Exercise 6", "Упражнение 6"},
    {"Fm2", "Label8", TextSlot::Caption, "Упражнение 7", "Exercise 7", "Упражнение 7"},
    {"Fm2", "Label9", TextSlot::Caption, "Упражнение 8", "Exercise 8", "Упражнение 8"},
    {"Fm2", "Sound", TextSlot::Caption, "Проигрывать звук при начале упражнений", "To play the sound in beginning of the exercises", "Проигрывать звук при начале упражнений"},
    {"Fm2", "Rem", TextSlot::Caption, "Режим строгого напоминания", "Mode of the strict reminding", "Режим строгого напоминания"},
    {"Fm2", "RG1", TextSlot::Caption, "Старт", "Start", "Старт"},
    {"Fm2", "RG1", TextSlot::Item0, "Ручной старт", "Manual start", "Ручной "},  // design: 1 trailing
    {"Fm2", "RG1", TextSlot::Item1, "Автоматический старт", "Automatic start", "Автоматический "},  // design: 1 trailing
    {"Fm2", "Button3", TextSlot::Caption, "Выбор изображения...", "Choice of the image...", "Выбор изображения..."},
    {"Fm2", "Button4", TextSlot::Caption, "Выбор шрифта...", "Choice of the type...", "Выбор шрифта..."},
    {"Fm2", "Button2", TextSlot::Caption, "Отмена", "Cancel", "Отмена"},
};

// The design column is English here, unlike in the other window tables, so this dialog shows
// English until the set is applied, even for a Russian user.
constexpr TextEntry kLanguageDialogEntries[] = {
    {"Fm_lang", "Esc", TextSlot::Caption, "Отмена", "Cancel", "Cancel"},
    {"Fm_lang", "", TextSlot::Caption, "Выбор языка", "Choice of the language", "Choice of the language"},
    {"Fm_lang", "lan", TextSlot::Caption, "Язык", "Language", "Language"},
    {"Fm_lang", "lan", TextSlot::Item0, "Русский", "Russian", "Russian"},
    {"Fm_lang", "lan", TextSlot::Item1, "Английский", "English", "English"},
};

// trayTip reads the first entry without a search, so the tip must stay in front and the table must
// not become empty.
constexpr TextEntry kTrayTipEntries[] = {
    {"Fm", "", TextSlot::TrayTip, "Отдых для глаз.", "The rest for the eyes", ""},
};
// clang-format on

}  // namespace

// The length is passed along because a string_view need not end in a zero byte. The result owns
// its own copy of the characters.
QString tableText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Tests UTF-16 units one by one. A character beyond U+FFFF arrives as two surrogates, neither of
// which is in the code page, so the answer is false. An empty text gives true.
bool representableInCp1251(const QString& text) {
    for (QChar c : text) {
        if (!inCp1251(c.unicode())) {
            return false;
        }
    }
    return true;
}

// The first two rules agree on Russian and English and part only on other values: for Unselected,
// EnglishUnlessZero gives true and EnglishOnlyOne gives false.
bool picksEnglish(LanguageRule rule, Language language) {
    switch (rule) {
        case LanguageRule::EnglishUnlessZero:
            return language != Language::Russian;
        case LanguageRule::EnglishOnlyOne:
            return language == Language::English;
        case LanguageRule::RussianAlways:
            return false;
    }
    // Reached only by a value outside the enumerators, which then falls back to Russian. With no
    // default in the switch, the compiler can warn when a new rule lacks a case.
    return false;
}

// The rule comes from the set, not the entry, so pass an entry together with the set it belongs
// to. With Unselected, the interval label of the settings dialog reads "Time interval (min)",
// while the group caption of the language dialog reads "Язык". The design text is never returned.
QString entryText(const CaptionSet& set, const TextEntry& entry, Language language) {
    return tableText(picksEnglish(set.rule, language) ? entry.english : entry.russian);
}

// Each set holds a span over its table, not a copy; the tables are static, so the span stays valid
// for the whole run. The extern declarations in the header give these constants external linkage,
// which a const object at namespace scope would otherwise lack.
const CaptionSet MenuTexts{"MenuTexts", LanguageRule::EnglishUnlessZero, kMenuEntries};
const CaptionSet ReminderTexts{"ReminderTexts", LanguageRule::EnglishUnlessZero, kReminderEntries};
const CaptionSet ReminderTextsPadded{"ReminderTextsPadded", LanguageRule::EnglishUnlessZero,
                                     kReminderPaddedEntries};
const CaptionSet PictureDialogTexts{"PictureDialogTexts", LanguageRule::EnglishUnlessZero,
                                    kPictureDialogEntries};
const CaptionSet SettingsDialogTexts{"SettingsDialogTexts", LanguageRule::EnglishUnlessZero,
                                     kSettingsDialogEntries};
// The one caption set with this rule: while no language is selected, its texts are Russian and
// those of the other sets English.
const CaptionSet LanguageDialogTexts{"LanguageDialogTexts", LanguageRule::EnglishOnlyOne,
                                     kLanguageDialogEntries};
const CaptionSet TrayTipTexts{"TrayTipTexts", LanguageRule::EnglishUnlessZero, kTrayTipEntries};

QString trayTip(Language tipLanguage) {
    return entryText(TrayTipTexts, TrayTipTexts.entries.front(), tipLanguage);
}

// One test decides both text and caption, so a box never mixes the two languages.
MessageBoxTexts messageFor(const MessageText& message, Language language) {
    if (picksEnglish(message.rule, language)) {
        return {tableText(message.englishText), tableText(message.englishCaption)};
    }
    return {tableText(message.russianText), tableText(message.russianCaption)};
}

// Question and warning follow different rules. For Unselected the question is Russian and the
// warning after it English; they match when the language is Russian or English.
const MessageText kRefuseQuestion{"Вашим глазам нужен отдых.", "Береги глаза",
                                  "Your eyes need to relax and to rest.", "Take care of your eyes",
                                  LanguageRule::EnglishOnlyOne};
// No space after the comma: the text is quoted as the program has always shown it.
const MessageText kRefuseWarning{"Потом не говорите,что Вас не предупреждали.", "Береги глаза",
                                 "But then do not tell that you did not be forestalled.",
                                 "Take care of your eyes", LanguageRule::EnglishUnlessZero};
// The English fields of this message and the four below repeat the Russian ones, so either column
// gives the same words.
const MessageText kNotADigit{"Введенный символ не является числом.", "Береги глаза",
                             "Введенный символ не является числом.", "Береги глаза",
                             LanguageRule::RussianAlways};
const MessageText kNumberMissing{"Вы забыли ввести число.", "Береги глаза",
                                 "Вы забыли ввести число.", "Береги глаза",
                                 LanguageRule::RussianAlways};
// The limit is part of the literal and nothing is substituted into it, so a changed limit needs
// new wording here, in both columns.
const MessageText kDurationAboveLimit{"Длительность упражнений не может быть больше 3600 секунд.",
                                      "Береги глаза",
                                      "Длительность упражнений не может быть больше 3600 секунд.",
                                      "Береги глаза", LanguageRule::RussianAlways};
const MessageText kDurationBelowLimit{"Длительность упражнений не может быть меньше 10 секунд.",
                                      "Береги глаза",
                                      "Длительность упражнений не может быть меньше 10 секунд.",
                                      "Береги глаза", LanguageRule::RussianAlways};
// This limit is in minutes, while the two duration limits above are in seconds.
const MessageText kIntervalAboveLimit{"Интервал не может быть больше 600 минут.", "Береги глаза",
                                      "Интервал не может быть больше 600 минут.", "Береги глаза",
                                      LanguageRule::RussianAlways};

// The name is inserted as it stands: replace doesn't search the inserted text again, so a name
// that itself contains %s comes through unchanged.
QString failedToSetData(const QString& valueName) {
    return tableText(kFailedToSetDataFormat).replace(QStringLiteral("%s"), valueName);
}

// The format has no full stop, so it is added here after the text is filled in: "12a" gives "'12a'
// is not a valid integer value."
QString notAnInteger(const QString& text) {
    return tableText(kNotAnIntegerFormat).replace(QStringLiteral("%s"), text) + QLatin1Char('.');
}

}  // namespace qv
