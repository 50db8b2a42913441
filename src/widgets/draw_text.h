#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QPainter;

namespace qv {

// Breaks a text into lines no wider than width, between words only, the way
// the description box has always broken its text: a word wider than a line
// stays whole and overflows, the blanks at a break are dropped, blanks inside
// a line are kept. A line feed (with or without a carriage return) ends a line.
QStringList wrapWords(const QFontMetrics& metrics, int width, const QString& text);

// Draws the text left-aligned from the top of rect, broken at its width, in the
// painter's font and pen. Lines below the rectangle are drawn too: the caller's
// clip cuts them.
void drawTextWordBreak(QPainter& painter, const QRect& rect, const QString& text);

}  // namespace qv
