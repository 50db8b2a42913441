/*
 * Finds a stored value's row by name and carries numbers between a row's live field and plain
 * int32_t, whichever number-like type the field has.
 */
#include "settings/stored_values.h"

namespace qv {

const StoredValue* findStoredValue(std::string_view name) {
    for (const StoredValue& value : kStoredValues) {
        if (value.name == name) {
            return &value;
        }
    }
    return nullptr;
}

// A bool or QString field reaches std::get<int32_t*> and throws std::bad_variant_access, so
// Integer rows alone may come here.
int32_t numberIn(const FieldRef& field) {
    if (const auto* mode = std::get_if<StartMode*>(&field)) {
        return numberOf(**mode);
    }
    if (const auto* language = std::get_if<Language*>(&field)) {
        return numberOf(**language);
    }
    return *std::get<int32_t*>(field);
}

void setNumber(const FieldRef& field, int32_t number) {
    if (const auto* mode = std::get_if<StartMode*>(&field)) {
        **mode = StartMode{number};
    } else if (const auto* language = std::get_if<Language*>(&field)) {
        **language = Language{number};
    } else {
        *std::get<int32_t*>(field) = number;
    }
}

}  // namespace qv
