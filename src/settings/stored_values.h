#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include <QString>

#include "settings/settings.h"

namespace qv {

// How a value is kept in the store: integers and booleans as DWORD (a
// boolean is 1 or 0, and any non-zero number reads as true), strings as SZ
// (EXPAND_SZ reads the same).
enum class StoreType { Integer, Boolean, String };

// What a load does with the number or text it read.
enum class LoadRule {
    Assign,       // the field takes it
    ClampOption,  // a two-option choice: clamped into -1..1
    Language,     // clamped into -1..1, then selected as a click would
    FontName,     // a missing value reads as empty; empty leaves the name as it is
    Charset,      // the low 8 bits; the four style flags are cleared
    StyleFlag,    // true sets the flag; false leaves it (Charset cleared it)
};

// The live field a stored value belongs to. The named states are Integer
// values: they are stored and loaded as their numbers, any number as it is.
using FieldRef = std::variant<int32_t*, StartMode*, Language*, bool*, QString*>;
using FieldAccessor = FieldRef (*)(Settings&);

// The number an Integer field holds, and its assignment.
int32_t numberIn(const FieldRef& field);
void setNumber(const FieldRef& field, int32_t number);

struct StoredValue {
    std::string_view name;
    StoreType type;
    FieldAccessor field;
    int32_t defaultNumber;         // Integer and Boolean
    std::string_view defaultText;  // String
    LoadRule rule;
};

namespace stored_fields {
template <auto Member>
FieldRef field(Settings& s) {
    return &(s.*Member);
}
template <int Index>
FieldRef exercise(Settings& s) {
    return &s.exerciseSeconds[Index];
}
template <auto Member>
FieldRef font(Settings& s) {
    return &(s.font.*Member);
}
}  // namespace stored_fields

// The stored values in the order in which the defaults are written.
// clang-format off
inline constexpr std::array<StoredValue, 22> kStoredValues = [] {
    using enum StoreType;
    using enum LoadRule;
    using namespace stored_fields;
    using platform::FontSpec;
    return std::array<StoredValue, 22>{{
        // name      type     field                              default text             load rule
        {"e1",       Integer, field<&Settings::intervalMinutes>, 30, {},              Assign},
        {"e2",       Integer, exercise<0>,                       30, {},              Assign},
        {"e3",       Integer, exercise<1>,                       30, {},              Assign},
        {"e4",       Integer, exercise<2>,                       30, {},              Assign},
        {"e5",       Integer, exercise<3>,                       30, {},              Assign},
        {"e6",       Integer, exercise<4>,                       30, {},              Assign},
        {"e7",       Integer, exercise<5>,                       30, {},              Assign},
        {"e8",       Integer, exercise<6>,                       30, {},              Assign},
        {"e9",       Integer, exercise<7>,                       30, {},              Assign},
        {"sou",      Boolean, field<&Settings::soundOn>,          0, {},              Assign},
        {"rem",      Boolean, field<&Settings::strictReminder>,   0, {},              Assign},
        {"st",       Integer, field<&Settings::startMode>,        0, {},              ClampOption},
        {"size_pic", Integer, field<&Settings::pictureSize>,      0, {},              ClampOption},
        {"l",        Integer, field<&Settings::language>,         1, {},              Language},
        {"fsz",      Integer, font<&FontSpec::sizePt>,           12, {},              Assign},
        {"fnm",      String,  font<&FontSpec::name>,              0, "MS Sans Serif", FontName},
        {"fch",      Integer, font<&FontSpec::charset>,           1, {},              Charset},
        {"fstb",     Boolean, font<&FontSpec::bold>,              0, {},              StyleFlag},
        {"fsti",     Boolean, font<&FontSpec::italic>,            0, {},              StyleFlag},
        {"fstu",     Boolean, font<&FontSpec::underline>,         0, {},              StyleFlag},
        {"fsts",     Boolean, font<&FontSpec::strikeOut>,         0, {},              StyleFlag},
        {"fcl",      Integer, font<&FontSpec::color>,             0, {},              Assign},
    }};
}();
// clang-format on

// The row of a stored value; nullptr for a name that is not stored.
const StoredValue* findStoredValue(std::string_view name);

// Strings are stored with at most this many characters.
inline constexpr int kMaxStoredTextLength = 31;

}  // namespace qv
