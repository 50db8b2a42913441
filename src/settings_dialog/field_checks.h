#pragma once

#include <cstdint>

#include <QString>

namespace qv {

// The checks of the settings dialog's number fields, without the window: which
// typed characters pass, and what leaving a field with a given text means.

// Digits, Backspace, Tab and Enter pass; any other typed character is refused.
bool passesCharacterFilter(char16_t c);

// What is wrong with a field's text when the focus leaves it.
enum class FieldFault {
    None,        // the number becomes live
    Missing,     // the field is empty; it keeps its (empty) text
    NotANumber,  // no decimal number (only pasted text or a lone sign can be one)
    AboveLimit,  // too long, or above the upper limit
    BelowLimit,  // durations only
};

struct FieldVerdict {
    FieldFault fault = FieldFault::None;
    int32_t value = 0;  // the number that becomes live when there is no fault
};

// The work interval: at most 3 characters and at most 600; no lower limit.
FieldVerdict checkInterval(const QString& text);
// An exercise duration: at most 4 characters, 10 to 3600.
FieldVerdict checkDuration(const QString& text);

// An edit that did not come from a typed character (a paste, a drop, an input
// method) is kept only when it brings no character but digits: the text after
// it holds digits only, or the same other characters as before (a loaded
// negative number keeps its sign).
bool editBringsOnlyDigits(const QString& before, const QString& after);

}  // namespace qv
