#include "settings/settings_store.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "settings/store_failure_text.h"
#include "texts/caption_sets.h"

namespace qv {

using platform::RegKey;
using platform::RegStatus;
using platform::RegType;
using platform::RegValue;

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Mv\\Quorvalent\\V2\\Data");
const QString kRunKey = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunValue = QStringLiteral("Quorvalent");

QString nameOf(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

const StoredValue& rowFor(std::string_view name) {
    const StoredValue* row = findStoredValue(name);
    if (row == nullptr) {
        throw std::invalid_argument("not a stored value: " + std::string(name));
    }
    return *row;
}

// Unknown names are found before anything is read or written.
void checkNames(SettingsStore::Names names) {
    for (std::string_view name : names) {
        rowFor(name);
    }
}

// At most kMaxStoredTextLength characters, never half of a surrogate pair.
QString storedText(const QString& text) {
    QString out = text.left(kMaxStoredTextLength);
    if (!out.isEmpty() && out.back().isHighSurrogate()) {
        out.chop(1);
    }
    return out;
}

RegValue defaultOf(const StoredValue& row) {
    if (row.type == StoreType::String) {
        return RegValue::fromText(QString::fromUtf8(
            row.defaultText.data(), static_cast<qsizetype>(row.defaultText.size())));
    }
    return RegValue::fromDword(row.defaultNumber);
}

}  // namespace

SettingsStore::SettingsStore(platform::Registry& registry, Settings& settings,
                             QString executablePath)
    : registry_(registry), settings_(settings), executablePath_(std::move(executablePath)) {}

void SettingsStore::failToSet(std::string_view name) const {
    throw platform::ApplicationError(failedToSetDataText(nameOf(name), registry_.lastFailure()));
}

void SettingsStore::ensureStoreDefaults() {
    RegKey key;
    const RegStatus opened = registry_.openKey(kSettingsKey, key);
    // A file moved aside here is replaced by the defaults, not by live values.
    seenUnreadable_ = registry_.unreadableCount();
    if (opened == RegStatus::Ok) {
        return;
    }
    if (opened != RegStatus::NotFound) {
        // The file is there but cannot be read: no first run, and nothing to
        // write over it. The program runs on the defaults.
        for (const StoredValue& row : kStoredValues) {
            assign(row, defaultOf(row));
        }
        if (readFailureNotice_) {
            readFailureNotice_(settingsNotReadText(registry_.hivePath(), registry_.lastFailure()));
        }
        return;
    }
    // One replacement of the file: a first start that is killed half way
    // leaves no key or the whole key, never a key that would stop the loads.
    std::vector<platform::Registry::NamedValue> values;
    for (const StoredValue& row : kStoredValues) {
        values.emplace_back(nameOf(row.name), defaultOf(row));
    }
    size_t failedAt = 0;
    if (registry_.createKeyWithValues(kSettingsKey, values, failedAt) != RegStatus::Ok) {
        failToSet(kStoredValues[failedAt].name);
    }
}

bool SettingsStore::keyWasMovedAside() {
    const uint64_t count = registry_.unreadableCount();
    const bool moved = count != seenUnreadable_;
    seenUnreadable_ = count;
    return moved;
}

std::vector<platform::Registry::NamedValue> SettingsStore::wholeKey() {
    std::vector<platform::Registry::NamedValue> values;
    for (const StoredValue& row : kStoredValues) {
        values.emplace_back(nameOf(row.name), storedForm(row));
    }
    return values;
}

platform::RegStatus SettingsStore::writeWholeKey(size_t& failedAt) {
    return registry_.createKeyWithValues(kSettingsKey, wholeKey(), failedAt);
}

void SettingsStore::reloadSettings(Names names) {
    checkNames(names);
    RegKey key;
    const RegStatus opened = registry_.openKey(kSettingsKey, key);
    if (keyWasMovedAside()) {
        // The file was unreadable: the values in use are all there is now, and
        // they go to a new file at once. Loads never report, so neither does this.
        size_t failedAt = 0;
        (void)writeWholeKey(failedAt);
        return;
    }
    if (opened != RegStatus::Ok) {
        return;
    }
    for (std::string_view name : names) {
        if (!loadValue(key, rowFor(name))) {
            return;
        }
    }
}

bool SettingsStore::loadValue(const RegKey& key, const StoredValue& row) {
    RegValue value;
    const RegStatus status = registry_.queryValue(key, nameOf(row.name), value);
    if (row.type == StoreType::String) {
        if (status == RegStatus::NotFound && row.rule == LoadRule::FontName) {
            value = RegValue::fromText({});
        } else if (status != RegStatus::Ok ||
                   (value.type != RegType::Sz && value.type != RegType::ExpandSz)) {
            return false;
        }
    } else if (status != RegStatus::Ok || value.type != RegType::Dword) {
        return false;
    }
    assign(row, value);
    return true;
}

void SettingsStore::assign(const StoredValue& row, const RegValue& value) {
    const FieldRef field = row.field(settings_);
    if (row.type == StoreType::String) {
        if (!(value.text.isEmpty() && row.rule == LoadRule::FontName)) {
            *std::get<QString*>(field) = value.text;
        }
        return;
    }
    const int32_t number = value.dword;
    switch (row.rule) {
        case LoadRule::Assign:
        case LoadRule::FontName:
            if (row.type == StoreType::Boolean) {
                *std::get<bool*>(field) = number != 0;
            } else {
                setNumber(field, number);
            }
            break;
        case LoadRule::ClampOption:
            setNumber(field, std::clamp(number, -1, 1));
            break;
        case LoadRule::Language:
            settings_.language = Language{std::clamp(number, -1, 1)};
            if (languageFollower_) {
                languageFollower_(settings_.language);
            }
            break;
        case LoadRule::Charset:
            *std::get<int32_t*>(field) = number & 0xff;
            settings_.font.bold = settings_.font.italic = false;
            settings_.font.underline = settings_.font.strikeOut = false;
            break;
        case LoadRule::StyleFlag:
            if (number != 0) {
                *std::get<bool*>(field) = true;
            }
            break;
    }
}

RegValue SettingsStore::storedForm(const StoredValue& row) {
    const FieldRef field = row.field(settings_);
    switch (row.type) {
        case StoreType::Integer:
            return RegValue::fromDword(numberIn(field));
        case StoreType::Boolean:
            return RegValue::fromDword(*std::get<bool*>(field) ? 1 : 0);
        case StoreType::String:
            break;
    }
    return RegValue::fromText(storedText(*std::get<QString*>(field)));
}

void SettingsStore::storeSettings(Names names) {
    checkNames(names);
    if (names.empty()) {
        return;
    }
    // One replacement of the file for all of them: a program killed half
    // way through an OK leaves the values from before it or all of its
    // values, never some of each. When the write finds the file unreadable
    // and moves it aside, a key holding only these values would stop the
    // next start's loads at the first missing one, so every value in use is
    // written instead, in the same replacement.
    std::vector<platform::Registry::NamedValue> values;
    for (std::string_view name : names) {
        values.emplace_back(nameOf(name), storedForm(rowFor(name)));
    }
    size_t failedAt = 0;
    const RegStatus status =
        registry_.createKeyWithValues(kSettingsKey, values, failedAt, wholeKey());
    const bool whole = keyWasMovedAside();
    if (status != RegStatus::Ok) {
        failToSet(whole ? kStoredValues[failedAt].name : names[failedAt]);
    }
}

bool SettingsStore::readAutorun() {
    RegKey key;
    RegValue value;
    if (registry_.openKey(kRunKey, key) != RegStatus::Ok ||
        registry_.queryValue(key, kRunValue, value) != RegStatus::Ok) {
        return false;
    }
    return (value.type == RegType::Sz || value.type == RegType::ExpandSz) && !value.text.isEmpty();
}

void SettingsStore::writeAutorun(bool on) {
    RegKey key;
    if (registry_.openKey(kRunKey, key) != RegStatus::Ok) {
        return;
    }
    // Failures are not the user's concern here: the entry simply stays as it was.
    if (on) {
        (void)registry_.setValue(key, kRunValue, RegValue::fromText(executablePath_));
    } else {
        (void)registry_.deleteValue(key, kRunValue);
    }
}

}  // namespace qv
