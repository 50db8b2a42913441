/*
 * Judges a number field's text: both range checks pass their limits to one shared routine, which
 * stops at the first fault and returns the number only when there is none. The character and edit
 * filters look at characters alone, not at ranges.
 */
#include "settings_dialog/field_checks.h"

namespace qv {
namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString withoutDigits(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (!isDigit(c)) {
            out += c;
        }
    }
    return out;
}

struct Limits {
    qsizetype maxLength;
    int32_t low;  // below it: BelowLimit
    bool hasLow;
    int32_t high;
};

FieldVerdict check(const QString& text, const Limits& limits) {
    if (text.isEmpty()) {
        return {FieldFault::Missing};
    }
    // Length is tested before content, so "abcd" as an interval gives AboveLimit, not NotANumber.
    if (text.size() > limits.maxLength) {
        return {FieldFault::AboveLimit};
    }
    // Decimal digits, after a minus sign that only a loaded number can carry.
    const QStringView digits = QStringView(text).sliced(text.startsWith(QLatin1Char('-')) ? 1 : 0);
    if (digits.isEmpty() || !withoutDigits(digits.toString()).isEmpty()) {
        return {FieldFault::NotANumber};
    }
    // At most four characters get this far, so the conversion cannot overflow.
    const int32_t number = text.toInt();
    if (number > limits.high) {
        return {FieldFault::AboveLimit};
    }
    if (limits.hasLow && number < limits.low) {
        return {FieldFault::BelowLimit};
    }
    return {FieldFault::None, number};
}

}  // namespace

bool passesCharacterFilter(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == 8 || c == 9 || c == 13;
}

FieldVerdict checkInterval(const QString& text) {
    return check(text, {3, 0, false, 600});
}

FieldVerdict checkDuration(const QString& text) {
    return check(text, {4, 10, true, 3600});
}

bool editBringsOnlyDigits(const QString& before, const QString& after) {
    const QString others = withoutDigits(after);
    // From "-5" an edit to "-57" passes, as "-" remains on both sides; from "5" an edit to "-5" is
    // refused.
    return others.isEmpty() || others == withoutDigits(before);
}

}  // namespace qv
