/*
 * Breaks text into lines by measured width and paints them downwards. Line feeds split the text
 * into paragraphs first, then each paragraph is filled word by word into a shared list.
 */
#include "widgets/draw_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace qv {

namespace {

// Breaks one paragraph (no line feeds) and appends its lines.
void wrapParagraph(const QFontMetrics& metrics, int width, const QString& text,
                   QStringList& lines) {
    QString line;
    bool lineHasWord = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype wordStart = [&] {
            qsizetype p = pos;
            while (p < text.size() && text.at(p) == QLatin1Char(' ')) {
                ++p;
            }
            return p;
        }();
        // Only blanks at the end get here; leading ones stay in the first word's gap and indent
        // the line.
        if (wordStart == text.size()) {
            break;  // trailing blanks draw nothing
        }
        qsizetype wordEnd = text.indexOf(QLatin1Char(' '), wordStart);
        if (wordEnd < 0) {
            wordEnd = text.size();
        }
        const QString gap = text.mid(pos, wordStart - pos);
        const QString word = text.mid(wordStart, wordEnd - wordStart);
        const QString candidate = line + gap + word;
        // The first word is taken whatever its width, or a too wide word would leave an empty line
        // before it. With 10 pixels a character and a width of 60, "ab  cd ef" gives "ab  cd" (60,
        // fits) and then "ef", as the whole would need 90.
        if (!lineHasWord || metrics.horizontalAdvance(candidate) <= width) {
            line = candidate;
        } else {
            lines.append(line);
            line = word;  // the blanks at the break are dropped
        }
        lineHasWord = true;
        pos = wordEnd;
    }
    // Runs for an empty paragraph too, so "a\n\nb" keeps its blank middle line.
    lines.append(line);
}

}  // namespace

QStringList wrapWords(const QFontMetrics& metrics, int width, const QString& text) {
    QStringList lines;
    // Splitting an empty text would still give one empty paragraph, hence one line.
    if (text.isEmpty()) {
        return lines;
    }
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        wrapParagraph(metrics, width, paragraph, lines);
    }
    return lines;
}

void drawTextWordBreak(QPainter& painter, const QRect& rect, const QString& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    // Lines follow each other at the font's height, without extra leading.
    const int step = metrics.height();
    // drawText takes the baseline, not the top, of a line.
    int baseline = rect.top() + metrics.ascent();
    for (const QString& line : wrapWords(metrics, rect.width(), text)) {
        painter.drawText(QPoint(rect.left(), baseline), line);
        baseline += step;
    }
}

}  // namespace qv
