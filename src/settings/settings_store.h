#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/store/registry.h"
#include "settings/settings.h"
#include "settings/stored_values.h"

namespace qv {

// The store operations: the settings key "Software\Mv\Quorvalent\V2\Data" of
// the current user and the autorun entry. Each operation opens the key it
// needs, works and closes it; nothing is cached. Names are the stored value
// names of kStoredValues (stored_value_lists.h has the callers' lists); an
// unknown name is a programming error (std::invalid_argument).
//
// Writes that fail throw platform::ApplicationError("Failed to set data for
// '<name>'") naming the value that failed, followed by which file or folder
// is at fault and why; nothing of that write is kept, and the throw skips the
// rest of the calling handler up to the application's guard, which shows the
// box. Loads and the autorun entry never report; a settings file that cannot
// be read at start-up is told once (ensureStoreDefaults).
class SettingsStore {
  public:
    using Names = std::span<const std::string_view>;

    SettingsStore(platform::Registry& registry, Settings& settings, QString executablePath);

    // On a user's first run (the key does not open): creates the key with
    // the 22 defaults in one write. A key that exists is left as it is, even
    // with values missing. Throws as the writes do, naming the first value.
    //
    // When an operation finds the settings file unreadable (it is moved aside
    // by the registry), the key is written anew whole: with the defaults at a
    // first run, else with every value in use, so that it stays complete.
    //
    // A settings file that is there but cannot be read at all (not a regular
    // file, too large, no permission) is not a first run: nothing is written
    // over it, the live record takes the defaults, and the read-failure
    // notice is told why.
    void ensureStoreDefaults();

    // Who tells the user that the settings file could not be read at start-up.
    using Notice = std::function<void(const QString& text)>;
    void setReadFailureNotice(Notice notice) { readFailureNotice_ = std::move(notice); }

    // Who follows a loaded language (the language dialog selects its item as
    // a click would). The live field has taken the value when it is told.
    using LanguageFollower = std::function<void(Language)>;
    void setLanguageFollower(LanguageFollower follower) { languageFollower_ = std::move(follower); }

    // Reads the named values in order into the live fields. Stops silently at
    // the first value that is missing or of another type (a missing string is
    // no stop); a key that does not open loads nothing.
    void reloadSettings(Names names);
    void reloadSettings(std::initializer_list<std::string_view> names) {
        reloadSettings(Names(names.begin(), names.size()));
    }

    // Writes the named values, creating the key when needed, in one
    // replacement of the file: all of them or, when that fails, none.
    // Throws platform::ApplicationError naming the value that the key
    // cannot hold, or the first value that the failed write would have
    // changed.
    void storeSettings(Names names);
    void storeSettings(std::initializer_list<std::string_view> names) {
        storeSettings(Names(names.begin(), names.size()));
    }

    // True when the run value holds a non-empty text.
    bool readAutorun();
    // Writes the executable's path as the run value, or deletes the value.
    // Failures are ignored.
    void writeAutorun(bool on);

  private:
    // Reads one value into its field; false stops the load.
    bool loadValue(const platform::RegKey& key, const StoredValue& row);
    // Assigns a value read (or a default) to its field by the row's load rule.
    void assign(const StoredValue& row, const platform::RegValue& value);
    platform::RegValue storedForm(const StoredValue& row);
    std::vector<platform::Registry::NamedValue> wholeKey();
    [[noreturn]] void failToSet(std::string_view name) const;
    // True once after the registry moved an unreadable file aside.
    bool keyWasMovedAside();
    platform::RegStatus writeWholeKey(size_t& failedAt);

    platform::Registry& registry_;
    Settings& settings_;
    QString executablePath_;
    uint64_t seenUnreadable_ = 0;
    Notice readFailureNotice_;
    LanguageFollower languageFollower_;
};

}  // namespace qv
