/*
 * Checks the exercise descriptions returned by exerciseText for their opening words, spacing,
 * length and character set, and for the counts they mention. Exercise indexes start at 0 while the
 * numbers inside the texts start at 1. The last test covers language values and indexes that have
 * no table entry of their own.
 */
#include <gtest/gtest.h>

#include "qstring_print.h"
#include "texts/caption_sets.h"
#include "texts/exercise_texts.h"

using namespace qv;

namespace {

// The opening words of each description, as the panel has always begun them.
struct Opening {
    const char* russian;
    const char* english;
};

// Row i belongs to index i. When kExerciseCount grows, a row has to be added here, because missing
// rows are filled with null pointers instead of being rejected.
constexpr Opening kOpenings[kExerciseCount] = {
    {"1. Отвернувшись от монитора", "1.  Turn away from the monitor"},
    {"2. С силой разотрите ладони", "2.  Rub your palms intensively"},
    {"3. И еще один полезный комплекс упражнений.", "3.  Turn to a window."},
    {"4. Плавно вращайте глазами", "4.  Close your eyes and start slow circular motions"},
    {"5. Закрыть веки.", "5.  Close your eyes and massage them"},
    {"6. Покрутить головой", "6.  Turn your head right, left, up, and down."},
    {"7. Большими пальцами нащупайте обе точки", "7.  Touch and massage both points"},
    {"8. Спокойно посмотрите на картину", "8.  Close your eyes and just sit"},
};

TEST(ExerciseTexts, EveryTextKeepsItsShape) {
    for (int i = 0; i < kExerciseCount; ++i) {
        for (int32_t language : {0, 1}) {
            const QString text = exerciseText(Language{language}, i);
            SCOPED_TRACE(text.toStdString());
            const QString opening =
                QString::fromUtf8(language == 0 ? kOpenings[i].russian : kOpenings[i].english);
            EXPECT_TRUE(text.startsWith(opening));
            // Number, full stop, then one blank (Russian) or two (English) and a word.
            const QString number = QString::number(i + 1) + QLatin1Char('.');
            // For the first exercise the text must start with "1. " in Russian and "1.  " in
            // English.
            const QString gap(language == 0 ? 1 : 2, QLatin1Char(' '));
            EXPECT_TRUE(text.startsWith(number + gap));
            // Skips number and gap, 4 characters for English, so the intended double blank is not
            // caught by the search for double blanks. A body starting with a blank would mean the
            // gap is too wide.
            const QString body = text.mid(number.size() + gap.size());
            EXPECT_FALSE(body.startsWith(QLatin1Char(' ')) || body.contains(QLatin1String("  ")));
            EXPECT_GE(text.size(), 70);
            EXPECT_LE(text.size(), 453);
            EXPECT_TRUE(representableInCp1251(text));
            // The description has to be one unbroken run of text, without line breaks or tabs.
            EXPECT_FALSE(text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                         text.contains(QLatin1Char('\t')));
            EXPECT_NE(text.back(), QLatin1Char(' '));
        }
    }
}

// The numbers each description must tell the user.
TEST(ExerciseTexts, CarryTheirCounts) {
    struct Case {
        // Counts from 0, so index 3 is the exercise numbered 4.
        int index;
        int32_t language;
        // Decoded as UTF-8 before the search, which the Cyrillic words and the dash in "10–20"
        // need.
        const char* mustContain;
    };
    const Case cases[] = {
        {0, 0, "10 раз"},           {0, 1, "10 times"},  {3, 0, "30 секунд"},
        {3, 1, "30 to 60 seconds"}, {4, 0, "30 секунд"}, {4, 1, "30 seconds"},
        {6, 0, "8 вдохов"},         {6, 1, "8 breaths"}, {7, 0, "10–20 секунд"},
        {7, 1, "10 to 20 seconds"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(
            exerciseText(Language{c.language}, c.index).contains(QString::fromUtf8(c.mustContain)))
            << c.index << " " << c.mustContain;
    }
    // The languages differ on purpose in this table: English says 30 to 60 seconds, Russian only
    // 30, so 60 must not turn up in the Russian text.
    EXPECT_FALSE(exerciseText(Language::Russian, 3).contains(QLatin1String("60")));
}

TEST(ExerciseTexts, LanguageAndIndexOutsideTheTables) {
    // Every language value but 0 is English.
    for (int32_t language : {-1, 1, 5}) {
        EXPECT_EQ(exerciseText(Language{language}, 0), exerciseText(Language::English, 0));
    }
    // Without this, the comparisons above would also hold if both languages returned the same
    // text.
    EXPECT_NE(exerciseText(Language::Russian, 0), exerciseText(Language::English, 0));
    // Valid indexes are 0 to 7; -1 and 8 are the nearest ones outside, and each must give an empty
    // text.
    for (int32_t index : {-1, 8, 9, 1000}) {
        EXPECT_TRUE(exerciseText(Language::Russian, index).isEmpty());
        EXPECT_TRUE(exerciseText(Language::English, index).isEmpty());
    }
}

}  // namespace
