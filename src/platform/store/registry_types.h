#pragma once

#include <cstdint>

#include <QString>

namespace qv::platform {

// The outcome of a registry operation, in the manner of the system's error
// codes: callers look at it, nothing is thrown.
enum class RegStatus {
    Ok,
    NotFound,      // the key or the value does not exist
    InvalidName,   // a key path or value name the store cannot hold
    InvalidData,   // a value the key cannot hold (the Run key takes text only)
    AccessDenied,  // the system refused to read or write a file
    IoError,       // any other failure of the file system
    Busy,          // another running copy kept the settings file locked too long
};

// The value types the program reads and writes. Other types found in the hive
// file (binary, multi-string, ...) read as Other and are kept as they are.
enum class RegType { Dword, Sz, ExpandSz, Other };

struct RegValue {
    RegType type = RegType::Sz;
    int32_t dword = 0;  // for Dword
    QString text;       // for Sz and ExpandSz, never expanded

    static RegValue fromDword(int32_t value) { return {RegType::Dword, value, {}}; }
    static RegValue fromText(QString text, RegType type = RegType::Sz) {
        return {type, 0, std::move(text)};
    }
    bool operator==(const RegValue&) const = default;
};

}  // namespace qv::platform
