#pragma once

#include <cstdint>

#include <QString>

namespace qv {

inline constexpr int kExerciseCount = 8;

// The description of exercise index (0 to 7): Russian for language 0, English
// for any other value. Any other index gives an empty text.
QString exerciseText(int32_t language, int32_t index);

}  // namespace qv
