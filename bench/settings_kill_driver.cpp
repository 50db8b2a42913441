// The settings writes of the program's dialogs, over and over, for
// bench/settings_kill.sh, which kills this process at random moments and then
// asks it to judge what the kill left in the settings file. The writes go
// through the program's own store and registry, exactly as each dialog's OK
// makes them.
//
//   settings_kill_driver init
//       the first start's defaults and the dialogs' loads
//   settings_kill_driver ok KIND FIRST PROGRESS
//       OK of one dialog in rounds FIRST, FIRST+1, ... until killed; each
//       round is told to PROGRESS ("begin K" before its writes, "done K"
//       after them)
//   settings_kill_driver check KIND FIRST PROGRESS SNAPSHOT
//       what the settings file holds after a kill of "ok": "old" (the values
//       from before the round in progress), "new" (its values), "partial",
//       "unreadable"; exits 1 unless old or new. SNAPSHOT is the file as it
//       was before the run.
//   settings_kill_driver first
//       what a killed first start of the program left: "absent" (no settings
//       key), "whole" (the key with the 22 defaults), "partial",
//       "unreadable"; exits 1 for the last two
//   settings_kill_driver race ROLE COUNT
//       one of two copies writing at once: ROLE a stores the settings
//       dialog's values, b the picture and the language; each checks before
//       every write that its last values are still there. Prints
//       "ROLE writes N failed N lost N" and exits 1 if anything failed or
//       was lost.
//   settings_kill_driver final COUNT
//       after both copies: whether each copy's last values are in the file
//
// KIND is settings-font (the settings dialog after a font choice), settings,
// picture or language. The settings file is the program's own, under
// $XDG_CONFIG_HOME.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <QProcessEnvironment>

#include "platform/base/error.h"
#include "platform/store/hive_document.h"
#include "platform/store/registry.h"
#include "platform/store/registry_file_io.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"
#include "settings/stored_values.h"

namespace {

using qv::Settings;
using qv::SettingsStore;
using qv::platform::HiveDocument;
using qv::platform::Registry;
using qv::platform::RegValue;

const QString kExe = QStringLiteral("/usr/lib/quorvalent/quorvalent");
const QStringList kDataKey = {QStringLiteral("Software"), QStringLiteral("Mv"),
                              QStringLiteral("Quorvalent"), QStringLiteral("V2"),
                              QStringLiteral("Data")};

enum class Ok { SettingsWithFont, Settings, Picture, Language };

std::optional<Ok> okKind(std::string_view s) {
    if (s == "settings-font") {
        return Ok::SettingsWithFont;
    }
    if (s == "settings") {
        return Ok::Settings;
    }
    if (s == "picture") {
        return Ok::Picture;
    }
    if (s == "language") {
        return Ok::Language;
    }
    return std::nullopt;
}

// What the user chose in round k: every value the OK writes differs from
// round k-1's, so the file tells which round it holds.
void chooseRound(Ok kind, int32_t k, Settings& s) {
    switch (kind) {
        case Ok::SettingsWithFont:
            s.font.sizePt = 8 + k % 20;
            s.font.name = QStringLiteral("Face %1").arg(k);
            s.font.charset = k & 0xff;
            s.font.bold = (k & 1) != 0;
            s.font.italic = (k & 2) != 0;
            s.font.underline = (k & 4) != 0;
            s.font.strikeOut = (k & 8) != 0;
            s.font.color = k;
            [[fallthrough]];
        case Ok::Settings:
            s.intervalMinutes = k;
            for (int i = 0; i < 8; ++i) {
                s.exerciseSeconds[static_cast<size_t>(i)] = k + i + 1;
            }
            s.soundOn = (k & 1) != 0;
            s.startMode = qv::StartMode{k & 1};
            s.strictReminder = (k & 2) != 0;
            s.autorun = (k & 1) != 0;
            break;
        case Ok::Picture:
            s.pictureSize = k & 1;
            break;
        case Ok::Language:
            s.language = qv::Language{k & 1};
            break;
    }
}

// The writes of one OK, through the calls the dialog's handler makes.
void pressOk(Ok kind, SettingsStore& store, const Settings& s) {
    switch (kind) {
        case Ok::SettingsWithFont:
        case Ok::Settings:
            store.storeSettings(qv::settingsDialogStore(kind == Ok::SettingsWithFont));
            store.writeAutorun(s.autorun);
            break;
        case Ok::Picture:
            store.storeSettings(qv::kPictureSizeValues);
            break;
        case Ok::Language:
            store.storeSettings(qv::kLanguageValues);
            break;
    }
}

Registry::Directories directories() {
    return Registry::productionDirectories();
}

void say(int fd, const char* word, int32_t k) {
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%s %d\n", word, k);
    (void)!::write(fd, line, static_cast<size_t>(n));
}

int init() {
    Registry registry(directories());
    Settings s;
    SettingsStore store(registry, s, kExe);
    store.ensureStoreDefaults();
    store.reloadSettings(qv::kSettingsDialogLoad);
    store.reloadSettings(qv::kPictureSizeValues);
    store.reloadSettings(qv::kLanguageValues);
    return 0;
}

int runOk(Ok kind, int32_t first, const char* progress) {
    const int fd = ::open(progress, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(progress);
        return 2;
    }
    Registry registry(directories());
    Settings s;
    SettingsStore store(registry, s, kExe);
    store.reloadSettings(qv::kSettingsDialogLoad);
    store.reloadSettings(qv::kPictureSizeValues);
    store.reloadSettings(qv::kLanguageValues);
    for (int32_t k = first;; ++k) {
        chooseRound(kind, k, s);
        say(fd, "begin", k);
        pressOk(kind, store, s);
        say(fd, "done", k);
    }
}

// The 22 stored values as the file holds them; nothing for a missing one.
using Values = std::vector<std::optional<RegValue>>;

QString nameOf(const qv::StoredValue& row) {
    return QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
}

std::optional<Values> readValues(const QString& path) {
    QByteArray bytes;
    if (qv::platform::readWholeFile(path, bytes) != qv::platform::RegStatus::Ok) {
        return std::nullopt;
    }
    const std::optional<HiveDocument> doc = HiveDocument::parse(bytes);
    if (!doc) {
        return std::nullopt;
    }
    Values out;
    for (const qv::StoredValue& row : qv::kStoredValues) {
        out.push_back(doc->value(kDataKey, nameOf(row)));
    }
    return out;
}

// A field as the file holds it, written here independently of the store.
RegValue fileForm(const qv::StoredValue& row, Settings& s) {
    const qv::FieldRef field = row.field(s);
    if (const auto* text = std::get_if<QString*>(&field)) {
        return RegValue::fromText(**text);
    }
    if (const auto* flag = std::get_if<bool*>(&field)) {
        return RegValue::fromDword(**flag ? 1 : 0);
    }
    return RegValue::fromDword(qv::numberIn(field));
}

std::vector<std::string_view> namesWritten(Ok kind) {
    std::vector<std::string_view> names;
    auto add = [&names](const auto& list) {
        for (std::string_view name : list) {
            names.push_back(name);
        }
    };
    switch (kind) {
        case Ok::SettingsWithFont:
        case Ok::Settings:
            add(qv::settingsDialogStore(kind == Ok::SettingsWithFont));
            break;
        case Ok::Picture:
            add(qv::kPictureSizeValues);
            break;
        case Ok::Language:
            add(qv::kLanguageValues);
            break;
    }
    return names;
}

// The file's values once round k of an OK has been written over base.
Values afterRound(Ok kind, int32_t k, Values base) {
    Settings s;
    chooseRound(kind, k, s);
    for (std::string_view name : namesWritten(kind)) {
        for (size_t i = 0; i < qv::kStoredValues.size(); ++i) {
            if (qv::kStoredValues[i].name == name) {
                base[i] = fileForm(qv::kStoredValues[i], s);
            }
        }
    }
    return base;
}

// The last line of the progress file: the round and whether it was done.
std::optional<std::pair<int32_t, bool>> lastProgress(const char* path) {
    QByteArray bytes;
    if (qv::platform::readWholeFile(QString::fromLocal8Bit(path), bytes) !=
        qv::platform::RegStatus::Ok) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    const QList<QByteArray> words = lines.back().split(' ');
    if (words.size() != 2 || (words[0] != "begin" && words[0] != "done")) {
        return std::nullopt;
    }
    return std::pair{words[1].toInt(), words[0] == "done"};
}

int check(Ok kind, int32_t first, const char* progress, const char* snapshot) {
    const std::optional<Values> before = readValues(QString::fromLocal8Bit(snapshot));
    if (!before) {
        std::puts("bad-snapshot");
        return 2;
    }
    const std::optional<Values> now = readValues(Registry(directories()).hivePath());
    if (!now) {
        std::puts("unreadable");
        return 1;
    }
    // Killed before its first round began: the run changed nothing.
    const auto last = lastProgress(progress);
    const int32_t round = last ? last->first : first - 1;
    const Values newer = round < first ? *before : afterRound(kind, round, *before);
    const Values older = round - 1 < first ? *before : afterRound(kind, round - 1, *before);
    const bool roundDone = !last || last->second;
    if (*now == newer) {
        std::puts(roundDone ? "between" : "new");
        return 0;
    }
    if (*now == older && !roundDone) {
        std::puts("old");
        return 0;
    }
    std::puts("partial");
    return 1;
}

int firstStart() {
    const QString path = Registry(directories()).hivePath();
    QByteArray bytes;
    if (qv::platform::readWholeFile(path, bytes) != qv::platform::RegStatus::Ok ||
        bytes.isEmpty()) {
        std::puts("absent");
        return 0;
    }
    const std::optional<HiveDocument> doc = HiveDocument::parse(bytes);
    if (!doc) {
        std::puts("unreadable");
        return 1;
    }
    if (!doc->hasKey(kDataKey)) {
        std::puts("absent");
        return 0;
    }
    for (const qv::StoredValue& row : qv::kStoredValues) {
        const RegValue byDefault =
            row.type == qv::StoreType::String
                ? RegValue::fromText(QString::fromUtf8(
                      row.defaultText.data(), static_cast<qsizetype>(row.defaultText.size())))
                : RegValue::fromDword(row.defaultNumber);
        if (doc->value(kDataKey, nameOf(row)) != byDefault) {
            std::puts("partial");
            return 1;
        }
    }
    std::puts("whole");
    return 0;
}

// Two copies ------------------------------------------------------------------

size_t rowOf(std::string_view name) {
    for (size_t i = 0; i < qv::kStoredValues.size(); ++i) {
        if (qv::kStoredValues[i].name == name) {
            return i;
        }
    }
    std::abort();
}

// The OKs each copy makes in a round. Copy b's values carry the round
// itself, so that any older value shows.
std::vector<Ok> raceOks(char role) {
    if (role == 'a') {
        return {Ok::Settings};
    }
    return {Ok::Picture, Ok::Language};
}

void chooseRaceRound(Ok kind, int32_t k, Settings& s) {
    if (kind == Ok::Settings) {
        chooseRound(kind, k, s);
    } else {
        s.pictureSize = k;
        s.language = qv::Language{k};
    }
}

// Whether the file holds the values of round k of one OK.
bool holdsRound(Ok kind, int32_t k, const Values& v) {
    Settings s;
    chooseRaceRound(kind, k, s);
    for (std::string_view name : namesWritten(kind)) {
        const size_t row = rowOf(name);
        if (v[row] != fileForm(qv::kStoredValues[row], s)) {
            return false;
        }
    }
    return true;
}

int race(char role, int32_t count) {
    Registry registry(directories());
    Settings s;
    SettingsStore store(registry, s, kExe);
    const std::vector<Ok> oks = raceOks(role);
    // The last round of each OK that was stored: a failed write is reported
    // to the user (and counted here), not lost.
    std::vector<int32_t> written(oks.size(), 0);
    int failed = 0;
    int lost = 0;
    auto check = [&] {
        const std::optional<Values> v = readValues(registry.hivePath());
        for (size_t i = 0; i < oks.size(); ++i) {
            if (written[i] > 0 && (!v || !holdsRound(oks[i], written[i], *v))) {
                ++lost;
            }
        }
    };
    for (int32_t k = 1; k <= count; ++k) {
        check();
        for (size_t i = 0; i < oks.size(); ++i) {
            chooseRaceRound(oks[i], k, s);
            try {
                pressOk(oks[i], store, s);
                written[i] = k;
            } catch (const qv::platform::ApplicationError& e) {
                ++failed;
                std::fprintf(stderr, "%c round %d: %s\n", role, k, qPrintable(e.text()));
            }
        }
    }
    check();
    std::printf("%c writes %d failed %d lost %d\n", role, count * static_cast<int>(oks.size()),
                failed, lost);
    return failed == 0 && lost == 0 ? 0 : 1;
}

int finalCheck(int32_t count) {
    const std::optional<Values> v = readValues(Registry(directories()).hivePath());
    bool a = v.has_value();
    bool b = v.has_value();
    for (Ok kind : raceOks('a')) {
        a = a && holdsRound(kind, count, *v);
    }
    for (Ok kind : raceOks('b')) {
        b = b && holdsRound(kind, count, *v);
    }
    std::printf("last values in the file: a %s, b %s\n", a ? "yes" : "NO", b ? "yes" : "NO");
    return a && b ? 0 : 1;
}

int usage() {
    std::fputs(
        "usage: settings_kill_driver init | first | ok KIND FIRST PROGRESS |\n"
        "       check KIND FIRST PROGRESS SNAPSHOT | race a|b COUNT | final COUNT\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && args[0] == "init") {
            return init();
        }
        if (args.size() == 1 && args[0] == "first") {
            return firstStart();
        }
        if (args.size() >= 4 && (args[0] == "ok" || args[0] == "check")) {
            const auto kind = okKind(args[1]);
            const int32_t first = std::atoi(argv[3]);
            if (!kind || first < 1) {
                return usage();
            }
            if (args[0] == "ok" && args.size() == 4) {
                return runOk(*kind, first, argv[4]);
            }
            if (args[0] == "check" && args.size() == 5) {
                return check(*kind, first, argv[4], argv[5]);
            }
        }
        if (args.size() == 3 && args[0] == "race" && (args[1] == "a" || args[1] == "b")) {
            return race(args[1][0], std::atoi(argv[3]));
        }
        if (args.size() == 2 && args[0] == "final") {
            return finalCheck(std::atoi(argv[2]));
        }
    } catch (const qv::platform::ApplicationError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 3;
    }
    return usage();
}
