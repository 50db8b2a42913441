/*
 * Checks the caption tables, the language rules, the message box texts, the fixed strings and the
 * code page test against expectations typed out by hand. expectedSets() supplies one Expected per
 * caption set, and the first test walks each set and its rows in parallel by index, so the order
 * of entries is checked as well as their content. The later tests feed the language values -1, 0,
 * 1 and 5 through the rules and compare the text that comes out. Table fields are turned into
 * QString by tableText before they are compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qstring_print.h"
#include "texts/caption_sets.h"

using namespace qv;

namespace {

// QString's fill constructor repeats the blank n times, so sp(3) + text puts exactly three blanks
// in front of it.
QString sp(int n) {
    return QString(n, QLatin1Char(' '));
}
// Cyrillic literals have to be decoded as UTF-8; the Latin-1 conversion used for window and
// control names would garble them.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The texts as the windows must show them, written out independently of the
// tables under test; padding is built by count so that no blank is guessed.
struct Row {
    const char* control;  // "" = the window's own caption
    // Control and slot together identify a text: RG1 has three rows, one for its caption and one
    // for each of its two items.
    TextSlot slot;
    QString russian;
    QString english;
    // Compared separately because it can differ from both languages, as in "Не хочу !" with a
    // blank before the mark. A null QString here matches an empty design text, since QString
    // compares the two as equal.
    QString design;
};

struct Expected {
    // Points at the table under test and does not own it.
    const CaptionSet* set;
    // Given once per set, because the window field of each entry in the set is compared with this
    // one name.
    const char* window;
    LanguageRule rule;
    // Must stand in the same order as the entries of the set, since the two are matched by index.
    std::vector<Row> rows;
};

std::vector<Expected> expectedSets() {
    const auto C = TextSlot::Caption;
    const auto I0 = TextSlot::Item0;
    const auto I1 = TextSlot::Item1;
    const QString line1 = u("Пришло время отдохнуть");
    const QString line2 = u("глазам.");
    // The rows caption, begin and no are copied into both reminder sets below, so an edit here
    // changes the expectation for both.
    const Row caption{"", C, u("Береги глаза"), u("Take care of your eyes"), u("Береги глаза")};
    const Row begin{"begin", C, u("Начнем..."), u("Let begin..."), sp(3) + u("Начнем...")};
    const Row no{"no", C, u("Не хочу!"), u("I do not want!"), u("Не хочу !")};
    // Assembled in three steps to keep the table's order: 5 rows here, 8 numbered exercise labels,
    // then 8 more rows, 21 in all.
    std::vector<Row> settings{
        {"", C, u("Настройки"), u("Tuning"), u("Настройки")},
        {"But3", C, u("Выбор языка..."), u("Choice of the language..."), u("Выбор языка...")},
        {"Label1", C, u("Интервал (мин)"), u("Time interval (min)"), u("Интервал (мин)")},
        {"chbAutorun", C, u("Автозапуск"), u("Autorun"), u("Автозапуск")},
        {"GroupBox1", C, u("Длительность упражнений (сек)"), u("Duration of the exercises (sec)"),
         u("Длительность упражнений (сек)")},
    };
    // Label numbers run one ahead of exercise numbers, because Label1 already belongs to the
    // interval: Label2 is exercise 1 and Label9 is exercise 8.
    static const char* const kExerciseLabels[] = {"Label2", "Label3", "Label4", "Label5",
                                                  "Label6", "Label7", "Label8", "Label9"};
    // The bound has to equal the length of kExerciseLabels. For i = 0 the row is Label2 with
    // "Упражнение 1" and "Exercise 1".
    for (int i = 0; i < 8; ++i) {
        const QString n = QString::number(i + 1);
        settings.push_back({kExerciseLabels[i], C, u("Упражнение ") + n, u("Exercise ") + n,
                            u("Упражнение ") + n});
    }
    // Appended after the labels because the comparison is by position; inserting anywhere else
    // would shift the rows that follow.
    settings.insert(
        settings.end(),
        {
            {"Sound", C, u("Проигрывать звук при начале упражнений"),
             u("To play the sound in beginning of the exercises"),
             u("Проигрывать звук при начале упражнений")},
            {"Rem", C, u("Режим строгого напоминания"), u("Mode of the strict reminding"),
             u("Режим строгого напоминания")},
            {"RG1", C, u("Старт"), u("Start"), u("Старт")},
            {"RG1", I0, u("Ручной старт"), u("Manual start"), u("Ручной") + sp(1)},
            {"RG1", I1, u("Автоматический старт"), u("Automatic start"),
             u("Автоматический") + sp(1)},
            {"Button3", C, u("Выбор изображения..."), u("Choice of the image..."),
             u("Выбор изображения...")},
            {"Button4", C, u("Выбор шрифта..."), u("Choice of the type..."), u("Выбор шрифта...")},
            {"Button2", C, u("Отмена"), u("Cancel"), u("Отмена")},
        });
    const auto E = LanguageRule::EnglishUnlessZero;
    return {
        {&MenuTexts,
         "Fm",
         E,
         {{"pokaz", C, u("Запустить"), u("Start"), u("Запустить")},
          {"pokaz_for2", C, u("Настройки..."), u("Tuning"), u("Настройки...")},
          {"zakr_for", C, u("Выгрузить"), u("Close"), u("Выгрузить")}}},
        {&ReminderTexts,
         "f_rem",
         E,
         {caption,
          {"Label1", C, line1, u("It's the time to relax your"), sp(6) + line1 + sp(1)},
          {"Label2", C, line2, u("eyes."), sp(7) + line2},
          begin,
          no}},
        // The same controls, so the same design-time texts.
        {&ReminderTextsPadded,
         "f_rem",
         E,
         {caption,
          {"Label1", C, sp(6) + line1, sp(9) + u("It's the time to relax your"),
           sp(6) + line1 + sp(1)},
          {"Label2", C, sp(7) + line2, sp(9) + u("eyes."), sp(7) + line2},
          begin,
          no}},
        {&PictureDialogTexts,
         "Fm_pic",
         E,
         {{"", C, u("Изображение"), u("Image"), u("Изображение")},
          {"But_pic", C, u("Выбор рисунка..."), u("Choice of the picture..."),
           u("Выбор рисунка...")},
          {"Size_pic", C, u("Размер рисунка"), u("Dimension of the picture"), u("Размер рисунка")},
          {"Size_pic", I0, u("На весь экран"), u("Upon all display screen"),
           u("На весь экран") + sp(71)},
          {"Size_pic", I1, u("Не выходить за рамки программы"),
           u("Not go out of the frames of the programme"),
           u("Не выходить за рамки программы") + sp(36)},
          {"Button2", C, u("Отмена"), u("Cancel"), u("Отмена")}}},
        {&SettingsDialogTexts, "Fm2", E, settings},
        {&LanguageDialogTexts,
         "Fm_lang",
         LanguageRule::EnglishOnlyOne,
         {{"Esc", C, u("Отмена"), u("Cancel"), u("Cancel")},
          {"", C, u("Выбор языка"), u("Choice of the language"), u("Choice of the language")},
          {"lan", C, u("Язык"), u("Language"), u("Language")},
          {"lan", I0, u("Русский"), u("Russian"), u("Russian")},
          {"lan", I1, u("Английский"), u("English"), u("English")}}},
        {&TrayTipTexts,
         "Fm",
         E,
         {{"", TextSlot::TrayTip, u("Отдых для глаз."), u("The rest for the eyes"), QString()}}},
    };
}

TEST(CaptionSets, EveryEntryMatchesTheTextsExactly) {
    for (const Expected& want : expectedSets()) {
        // The set's name is traced rather than the window's, because "Fm" and "f_rem" each occur
        // in two sets.
        SCOPED_TRACE(tableText(want.set->name).toStdString());
        EXPECT_EQ(want.set->rule, want.rule);
        // An assertion, not an expectation: the loop below indexes entries by the number of rows,
        // so a shorter table would be read past its end. A mismatch ends the test, leaving the
        // later sets unchecked.
        ASSERT_EQ(want.set->entries.size(), want.rows.size());
        for (size_t i = 0; i < want.rows.size(); ++i) {
            const TextEntry& got = want.set->entries[i];
            const Row& row = want.rows[i];
            // The index is needed to find the entry, since the control name is empty for a
            // window's own caption and repeats for items.
            SCOPED_TRACE(testing::Message() << "entry " << i << " " << row.control);
            EXPECT_EQ(tableText(got.window), QString::fromLatin1(want.window));
            EXPECT_EQ(tableText(got.control), QString::fromLatin1(row.control));
            EXPECT_EQ(got.slot, row.slot);
            EXPECT_EQ(tableText(got.russian), row.russian);
            EXPECT_EQ(tableText(got.english), row.english);
            EXPECT_EQ(tableText(got.design), row.design);
            // The three texts are joined so that a single call covers every character of the
            // entry.
            EXPECT_TRUE(representableInCp1251(tableText(got.russian) + tableText(got.english) +
                                              tableText(got.design)));
        }
    }
}

// The two rules differ only for values other than 0 and 1.
TEST(CaptionSets, RulesPickTheColumnFromTheLanguageValue) {
    struct Case {
        int32_t language;
        // The expected answers for the two rules that depend on the language. RussianAlways needs
        // no column, as it must answer false for each value.
        bool unlessZero;
        bool onlyOne;
    };
    // With -1 and 5 the rules part: EnglishUnlessZero picks English, EnglishOnlyOne picks Russian.
    // They lie on either side of 0 and 1, so a rule written as a greater-than or less-than
    // comparison would be caught.
    for (const Case c : {Case{-1, true, false}, Case{0, false, false}, Case{1, true, true},
                         Case{5, true, false}}) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(picksEnglish(LanguageRule::EnglishUnlessZero, Language{c.language}),
                  c.unlessZero);
        EXPECT_EQ(picksEnglish(LanguageRule::EnglishOnlyOne, Language{c.language}), c.onlyOne);
        EXPECT_FALSE(picksEnglish(LanguageRule::RussianAlways, Language{c.language}));
        // The rule belongs to the set, so entryText is given the set along with the entry. For
        // language 5 the menu therefore says "Start" while the language dialog below still says
        // "Отмена".
        const TextEntry& start = MenuTexts.entries.front();
        EXPECT_EQ(entryText(MenuTexts, start, Language{c.language}),
                  c.unlessZero ? u("Start") : u("Запустить"));
        const TextEntry& esc = LanguageDialogTexts.entries.front();
        EXPECT_EQ(entryText(LanguageDialogTexts, esc, Language{c.language}),
                  c.onlyOne ? u("Cancel") : u("Отмена"));
        // Follows the unlessZero column, in step with the rule expected for TrayTipTexts.
        EXPECT_EQ(trayTip(Language{c.language}),
                  c.unlessZero ? u("The rest for the eyes") : u("Отдых для глаз."));
    }
    // The length limit is checked for both named languages, which covers the two tips the loop
    // above can get back.
    EXPECT_LE(trayTip(Language::Russian).size(), 63);
    EXPECT_LE(trayTip(Language::English).size(), 63);
}

// Each box shares one pair of captions, so the cases list only the text and the rule.
TEST(MessageTexts, TextCaptionAndRuleOfEveryBox) {
    const QString ruCaption = u("Береги глаза");
    const QString enCaption = u("Take care of your eyes");
    struct Case {
        const MessageText* message;
        QString russian;
        QString english;  // empty: Russian in both languages
        LanguageRule rule;
    };
    // The two refusal boxes follow different rules: for language 5 the question is in Russian and
    // the warning in English. The other five are RussianAlways, so their empty English text is
    // never compared.
    const Case cases[] = {
        {&kRefuseQuestion, u("Вашим глазам нужен отдых."),
         u("Your eyes need to relax and to rest."), LanguageRule::EnglishOnlyOne},
        {&kRefuseWarning, u("Потом не говорите,что Вас не предупреждали."),
         u("But then do not tell that you did not be forestalled."),
         LanguageRule::EnglishUnlessZero},
        {&kNotADigit, u("Введенный символ не является числом."), {}, LanguageRule::RussianAlways},
        {&kNumberMissing, u("Вы забыли ввести число."), {}, LanguageRule::RussianAlways},
        {&kDurationAboveLimit,
         u("Длительность упражнений не может быть больше 3600 секунд."),
         {},
         LanguageRule::RussianAlways},
        {&kDurationBelowLimit,
         u("Длительность упражнений не может быть меньше 10 секунд."),
         {},
         LanguageRule::RussianAlways},
        {&kIntervalAboveLimit,
         u("Интервал не может быть больше 600 минут."),
         {},
         LanguageRule::RussianAlways},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.russian.toStdString());
        EXPECT_EQ(c.message->rule, c.rule);
        for (int32_t language : {-1, 0, 1, 5}) {
            const MessageBoxTexts got = messageFor(*c.message, Language{language});
            // Derived from the expected rule, not from the message's own, so that a wrong rule in
            // the table cannot adjust the expectation to itself.
            const bool english = picksEnglish(c.rule, Language{language});
            EXPECT_EQ(got.text, english ? c.english : c.russian);
            // The caption has to change language together with the text, so a box never mixes the
            // two.
            EXPECT_EQ(got.caption, english ? enCaption : ruCaption);
            EXPECT_TRUE(representableInCp1251(got.text));
        }
    }
}

TEST(FixedTexts, ValuesAndErrorFormats) {
    EXPECT_EQ(tableText(kApplicationTitle), u("Quorvalent2.0"));
    EXPECT_EQ(tableText(kMenuSeparator), u("-"));
    EXPECT_EQ(tableText(kPictureOpenTitle), u("Выбор картинки для упражнения 7"));
    // Descriptions and patterns alternate, separated by bars: two pairs, one for each file
    // extension.
    EXPECT_EQ(tableText(kPictureOpenFilter),
              u("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"));
    EXPECT_EQ(tableText(kPictureDefaultExtension), u("jpg"));
    EXPECT_EQ(failedToSetData(u("int")), u("Failed to set data for 'int'"));
    EXPECT_EQ(notAnInteger(u("1a")), u("'1a' is not a valid integer value."));
    // A %s inside the substituted text is not expanded again.
    EXPECT_EQ(failedToSetData(u("%s")), u("Failed to set data for '%s'"));
}

TEST(Cp1251, AcceptsTheCodePageAndRejectsTheRest) {
    EXPECT_TRUE(representableInCp1251(u("Ёё АаЯя «»—–…№€ ‘’“” abc")));
    // A null text has no character to reject and so counts as representable.
    EXPECT_TRUE(representableInCp1251(QString()));
    // One foreign character must fail the whole text: "„…ẞ" has two characters of the code page
    // before the one outside it. The last string ends in U+0098, since byte 0x98 is unassigned in
    // Windows-1251.
    for (const char* outside : {"é", "ü", "„…ẞ", "Ω", "ı", "→", "😀", "™\u0098"}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(representableInCp1251(u(outside)));
    }
}

}  // namespace
