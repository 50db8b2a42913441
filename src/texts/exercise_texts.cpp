/*
 * Keeps the exercise descriptions in two parallel tables, one per language, and hands one out by
 * index. A lookup checks the index, lets the language choose the table and passes the entry found
 * to tableText for the QString it returns. The two tables share their positions, so an exercise
 * added, removed or moved in one must be changed in the other, together with the number written at
 * the start of each text. The array size comes from kExerciseCount: an entry too many does not
 * compile, while one too few leaves an empty view at the end.
 */
#include "texts/exercise_texts.h"

#include <array>
#include <string_view>

#include "texts/caption_sets.h"

namespace qv {

namespace {

// One paragraph each, no line breaks: the description box breaks them between
// words. They are sized to fit the box (369 x 211 pixels at 16 pixels) in a
// face a little wider than the original one. The Russian number is followed by
// one blank, the English by two.
constexpr std::array<std::string_view, kExerciseCount> kRussian = {
    "1. Отвернувшись от монитора, закройте глаза и 10 раз крепко зажмурьтесь. Затем 10 раз "
    "сильно поморгайте, открывая и закрывая глаза как можно быстрее и шире. Напоследок, не "
    "закрывая глаз, 10 раз поднимите и нахмурьте брови.",

    "2. С силой разотрите ладони, пока кончики пальцев не станут теплыми. Закройте глаза и "
    "расслабьте веки. Кончиками пальцев массируйте виски у края глазниц мелкими круговыми "
    "движениями: правой рукой по часовой стрелке, левой — против часовой стрелки.",

    "3. И еще один полезный комплекс упражнений. Повернитесь к окну, спина и шея прямые. "
    "Остановите взгляд на самой дальней видимой точке. На вдохе медленно переведите взгляд "
    "на кончик носа, на выдохе верните его к дальней точке. На вдохе переведите взгляд на "
    "точку между бровями, на выдохе снова вернитесь к дальней точке.",

    "4. Плавно вращайте глазами под закрытыми расслабленными веками: пять полных кругов в "
    "одну сторону, затем пять в другую. Выполняйте упражнение в течение 30 секунд.",

    "5. Закрыть веки. Кончиками пальцев мягко массировать закрытые веки в течение 30 секунд, "
    "не надавливая на глаза.",

    "6. Покрутить головой: медленно повернуть ее вправо, влево, вверх и вниз, а затем "
    "сделать головой несколько круговых движений.",

    "7. Большими пальцами нащупайте обе точки первой пары и массируйте их в течение 8 вдохов: на "
    "выдохе слегка надавливайте, на вдохе отпускайте. Кончики остальных пальцев лежат на лбу. "
    "Так же помассируйте следующие пары точек. Затем, уперев большие пальцы в виски спереди, "
    "обведите вокруг глаз костяшками согнутых указательных пальцев.",

    "8. Спокойно посмотрите на картину, которая появится после нажатия кнопки «Старт». Закройте "
    "глаза "
    "на 10–20 секунд и представьте, что вы идете дальше, в пейзаж за рамкой картины.",
};

// Not a word-for-word match of the Russian: text 4 asks for 30 seconds there and 30 to 60 here,
// and text 8 speaks of the picture and the start button only there. Neighbouring literals join
// into one entry until a comma, so a comma lost between two exercises merges them, moves the later
// ones down an index and still compiles.
constexpr std::array<std::string_view, kExerciseCount> kEnglish = {
    "1.  Turn away from the monitor and close your eyes. Squeeze them shut tightly 10 times. "
    "Then blink hard 10 times, opening and closing your eyes as fast and as wide as you can. "
    "Finally, with your eyes open, raise and knit your eyebrows 10 times.",

    "2.  Rub your palms intensively until your fingertips feel warm. Close your eyes and relax "
    "the lids. With your fingertips, massage your temples at the edge of the eye sockets in "
    "small circles: the right hand clockwise, the left hand anticlockwise.",

    "3.  Turn to a window. Keep your back and neck straight and fix your gaze on the farthest "
    "point you can see. Breathing in, slowly move your gaze to the tip of your nose; breathing "
    "out, return it to the far point. Breathing in, move your gaze to the point between your "
    "eyebrows; breathing out, return to the far point.",

    "4.  Close your eyes and start slow circular motions with them under relaxed lids: five "
    "full circles one way, then five the other way. Keep going for 30 to 60 seconds.",

    "5.  Close your eyes and massage them: gently rub the closed lids with your fingertips for "
    "30 seconds without pressing on the eyes.",

    "6.  Turn your head right, left, up, and down. Move it slowly, then make several circles "
    "with your head.",

    "7.  Touch and massage both points of the first pair with your thumbs for 8 breaths: press "
    "lightly as you breathe out and release as you breathe in. Rest your other fingertips on "
    "your forehead. Do the same for the next pairs of points. Then, with your thumbs on the "
    "front of your temples, circle around your eyes with the knuckles of your bent "
    "forefingers.",

    "8.  Close your eyes and just sit for 10 to 20 seconds. Relax and feel how rested your "
    "eyes are.",
};

}  // namespace

// The index counts from 0 but the texts number themselves from 1: index 2 gives the text that
// starts with "3.".
QString exerciseText(Language language, int32_t index) {
    // The index is signed, so both ends need the test; 8 is the first value refused at the top.
    if (index < 0 || index >= kExerciseCount) {
        return {};
    }
    // Both tables have the same type, so the reference binds to the chosen one and no array is
    // copied. Unselected (-1) lands on English here.
    const auto& table = language == Language::Russian ? kRussian : kEnglish;
    // The cast and the unchecked operator[] rely on the range test above: -1 would become a huge
    // size_t.
    return tableText(table[static_cast<size_t>(index)]);
}

}  // namespace qv
