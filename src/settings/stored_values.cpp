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

}  // namespace qv
