#pragma once

#include <cstdint>

#include <QString>

#include "texts/language.h"

namespace qv {

inline constexpr int kExerciseCount = 8;

// The description of exercise index (0 to 7): Russian for Language::Russian,
// English for any other value. Any other index gives an empty text.
QString exerciseText(Language language, int32_t index);

}  // namespace qv
