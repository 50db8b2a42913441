#pragma once

#include <cstdint>

namespace qv {

// The interface language: the language dialog's choice, stored as "l". Any
// other number (from a hand-edited store or a caller's table) matches none of
// the names; each text decides on its own whether it takes English for it.
enum class Language : int32_t {
    Unselected = -1,  // no option chosen
    Russian = 0,
    English = 1
};

}  // namespace qv
