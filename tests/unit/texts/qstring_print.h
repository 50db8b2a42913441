#pragma once

#include <ostream>

#include <QString>

// Failing comparisons of texts print the text and its length (blanks count).
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << "\" (" << s.size() << " chars)";
}
QT_END_NAMESPACE
