/*
 * Runs SettingsStore against a registry kept in a temporary directory and checks both directions:
 * the live Settings after a load, and the bytes of the hive file after a store. A load case writes
 * a hive with altered values, loads it, and compares the result with a copy of the live settings
 * that the case has edited. The store works on the fixture's own Settings object, so a test
 * changes it directly and then asks for a store. Failures come from registry subclasses, from a
 * hook that stops the file replacement, or from a plain file placed where a directory must go.
 */
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <gmock/gmock.h>

#include "platform/base/error.h"
#include "registry_fixture.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"

using qv::Settings;
using qv::SettingsStore;
using qv::platform::ApplicationError;
using qv::platform::Registry;
using qv::platform::RegKey;
using qv::platform::RegStatus;
using qv::platform::RegType;
using qv::platform::RegValue;

namespace {

// Given to openKey without a root, while kSection spells out HKEY_CURRENT_USER; both must name the
// same key.
const QString kData = QStringLiteral("Software\\Mv\\Quorvalent\\V2\\Data");
// The path contains a space, and the autorun round trip expects the run value to be exactly this
// text, without added quotes.
const QString kExe = QStringLiteral("/opt/Quorvalent 2/quorvalent");

// Must stay above kFirstRunHive, which is built from it at start-up: objects at namespace scope
// are initialised in their order of definition within a file.
const QByteArray kSection = "[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\n";

// The file a first run writes: the 22 defaults in order, with their types.
const QByteArray kFirstRunHive = "REGEDIT4\n\n" + kSection +
                                 "\"e1\"=dword:0000001e\n"
                                 "\"e2\"=dword:0000001e\n"
                                 "\"e3\"=dword:0000001e\n"
                                 "\"e4\"=dword:0000001e\n"
                                 "\"e5\"=dword:0000001e\n"
                                 "\"e6\"=dword:0000001e\n"
                                 "\"e7\"=dword:0000001e\n"
                                 "\"e8\"=dword:0000001e\n"
                                 "\"e9\"=dword:0000001e\n"
                                 "\"sou\"=dword:00000000\n"
                                 "\"rem\"=dword:00000000\n"
                                 "\"st\"=dword:00000000\n"
                                 "\"size_pic\"=dword:00000000\n"
                                 "\"l\"=dword:00000001\n"
                                 "\"fsz\"=dword:0000000c\n"
                                 "\"fnm\"=\"MS Sans Serif\"\n"
                                 "\"fch\"=dword:00000001\n"
                                 "\"fstb\"=dword:00000000\n"
                                 "\"fsti\"=dword:00000000\n"
                                 "\"fstu\"=dword:00000000\n"
                                 "\"fsts\"=dword:00000000\n"
                                 "\"fcl\"=dword:00000000\n";

// Every field on one line, so that a failure shows what differs.
std::string describe(const Settings& s) {
    // The load tests compare Settings only through this text, so a field missing here could go
    // wrong without failing them.
    std::ostringstream out;
    out << "interval=" << s.intervalMinutes << " exercises=";
    for (int32_t e : s.exerciseSeconds) {
        out << e << ',';
    }
    out << " sound=" << s.soundOn << " strict=" << s.strictReminder
        << " start=" << qv::numberOf(s.startMode) << " picture=" << s.pictureSize
        << " language=" << qv::numberOf(s.language) << " font=\"" << s.font.name.toStdString()
        << "\" " << s.font.sizePt << "pt charset=" << s.font.charset << " b" << s.font.bold << " i"
        << s.font.italic << " u" << s.font.underline << " s" << s.font.strikeOut
        << " color=" << s.font.color << " autorun=" << s.autorun << " pending=" << s.fontPending;
    return out.str();
}

// A registry that refuses to write one value name.
class FailingRegistry : public Registry {
  public:
    using Registry::Registry;
    // Left empty, it matches no named value and the class acts as the plain registry. Tests may
    // set it after the defaults are written, so that only the later store is refused.
    QString failOn;
    // Reports the refused value by its index in the list, which lets the store name it. With
    // failOn "fnm" and the list e1, fnm, fstb, failedAt becomes 1.
    RegStatus createKeyWithValues(QStringView path, const std::vector<NamedValue>& values,
                                  size_t& failedAt,
                                  const std::vector<NamedValue>& ifUnreadable) override {
        // The whole list is searched before anything reaches the base class, so values standing
        // before the refused one are not written either.
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i].first == failOn) {
                failedAt = i;
                return RegStatus::AccessDenied;
            }
        }
        return Registry::createKeyWithValues(path, values, failedAt, ifUnreadable);
    }
};

// A registry whose run value is whatever the test puts there.
class RunValueRegistry : public Registry {
  public:
    using Registry::Registry;
    // No value here means that the registry answers NotFound, as for an entry that does not exist.
    std::optional<RegValue> run;
    RegStatus queryValue(const RegKey& key, const QString& name, RegValue& value) override {
        // Only this one name under the run key is answered from the test; other keys and names
        // still go to the real registry.
        if (!key.isRunKey() || name != u"Quorvalent") {
            return Registry::queryValue(key, name, value);
        }
        if (!run) {
            return RegStatus::NotFound;
        }
        value = *run;
        return RegStatus::Ok;
    }
};

// gtest builds a new fixture for each test, so the directory, the live settings and the recorded
// lists start fresh. Registries and stores point back into it through callbacks and references, so
// they must not outlive the test body.
class Store : public ::testing::Test, public qv::test::RegistryFixture {
  protected:
    Settings settings;
    std::vector<int32_t> selected;  // what the language follower was given

    // The store tells the language it loads to the follower.
    void follow(SettingsStore& store) {
        // Calls are appended, so a test sees how often the follower ran as well as what it was
        // given.
        store.setLanguageFollower([this](qv::Language v) { selected.push_back(qv::numberOf(v)); });
    }

    // Records unreadable hives in the same lists as makeRegistry, but returns the derived type so
    // that a test can reach failOn or run.
    template <typename R = FailingRegistry>
    std::unique_ptr<R> registry() {
        return std::make_unique<R>(dirs, [this](const qv::platform::UnreadableHive& h) {
            unreadable.emplace_back(h.original, h.movedTo);
            refusals.push_back(h.refusal);
        });
    }

    // The settings key with the 22 values, each data as given (nothing: left out).
    void writeValues(const std::map<std::string, std::optional<QByteArray>>& data) {
        // Data is raw hive text, such as dword:00000028 or a quoted string. The lines follow the
        // order of kStoredValues, not the sorted order of the map, and a name that kStoredValues
        // lacks is dropped without notice.
        QByteArray text = "REGEDIT4\n\n" + kSection;
        for (const qv::StoredValue& row : qv::kStoredValues) {
            const auto it = data.find(std::string(row.name));
            if (it != data.end() && it->second) {
                text +=
                    '"' + QByteArray(row.name.data(), row.name.size()) + "\"=" + *it->second + '\n';
            }
        }
        writeHive(text);
    }

    // Reads through a new registry on the same directories, so the answer comes from what was
    // written there and not from the registry under test. A missing key and a missing value both
    // give nullopt.
    std::optional<RegValue> stored(const char* name) {
        auto reg = registry();
        RegKey key;
        RegValue v;
        if (reg->openKey(kData, key) != RegStatus::Ok ||
            reg->queryValue(key, QString::fromLatin1(name), v) != RegStatus::Ok) {
            return std::nullopt;
        }
        return v;
    }
};

// The stored values of most load cases: each differs from the live value
// before the first load, so a load that reaches it shows.
std::map<std::string, std::optional<QByteArray>> storedValues(
    std::map<std::string, std::optional<QByteArray>> changes) {
    // Values for size_pic and l are stored too, but the expected results of the settings dialog's
    // load never change the picture size or the language, so a load that took them would fail the
    // comparison.
    std::map<std::string, std::optional<QByteArray>> data = {
        {"e1", "dword:00000028"},       {"e2", "dword:0000000b"},   {"e3", "dword:0000000c"},
        {"e4", "dword:0000000d"},       {"e5", "dword:0000000e"},   {"e6", "dword:0000000f"},
        {"e7", "dword:00000010"},       {"e8", "dword:00000011"},   {"e9", "dword:00000012"},
        {"sou", "dword:00000007"},      {"rem", "dword:00000001"},  {"st", "dword:00000001"},
        {"size_pic", "dword:00000001"}, {"l", "dword:00000000"},    {"fsz", "dword:00000009"},
        {"fnm", "\"Arial\""},           {"fch", "dword:000000cc"},  {"fstb", "dword:00000000"},
        {"fsti", "dword:00000000"},     {"fstu", "dword:00000000"}, {"fsts", "dword:00000000"},
        {"fcl", "dword:000000ff"}};
    // A change to nullopt keeps the name in the map without data, which writeValues turns into a
    // missing line.
    for (auto& [name, value] : changes) {
        data[name] = value;
    }
    return data;
}

// The interval is e1, 0x28 or 40; the eight exercises are e2 to e9, 0x0b to 0x12 or 11 to 18. The
// loaded... helpers build on each other in load order, so a case that stops early uses the last
// stage it reached.
void loadedDurations(Settings& s) {
    s.intervalMinutes = 40;
    s.exerciseSeconds = {11, 12, 13, 14, 15, 16, 17, 18};
}
// The load takes st before rem, unlike the order in the file: with st missing, the sound is
// expected to change but the strict reminder is not.
void loadedModes(Settings& s) {
    loadedDurations(s);
    s.soundOn = true;  // 7 is true
    s.startMode = qv::StartMode::Automatic;
    s.strictReminder = true;
}
// The argument names the last font value that was reached. "fnm" gives size and name, "fch" adds
// the charset and clears the four styles, and "fcl" adds the colour. Any other text acts like
// "fch", so a misspelt name would not be noticed here.
void loadedFontTo(Settings& s, const char* last) {
    loadedModes(s);
    s.font.sizePt = 9;
    s.font.name = "Arial";
    if (std::string(last) != "fnm") {
        s.font.charset = 0xcc;
        s.font.bold = s.font.italic = s.font.underline = s.font.strikeOut = false;
    }
    if (std::string(last) == "fcl") {
        s.font.color = 0xff;
    }
}

struct LoadCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores and must
    // be unique in the suite.
    const char* label;
    // Laid over storedValues, so a case lists only what differs; nullopt removes the value from
    // the hive.
    std::map<std::string, std::optional<QByteArray>> changes;
    std::function<void(Settings&)> before;  // live values that differ from program load
    // Must be set in each case, since the test calls it without checking; before may stay empty.
    std::function<void(Settings&)> expect;  // applied to a copy of the live values
};

class StoreLoad : public Store, public ::testing::WithParamInterface<LoadCase> {};

// The settings dialog's load at creation, over stored values with one fault.
TEST_P(StoreLoad, SettingsDialogLoad) {
    const LoadCase& c = GetParam();
    writeValues(storedValues(c.changes));
    if (c.before) {
        c.before(settings);
    }
    // Copied after the case has prepared the live values and before the load, so whatever expect
    // leaves alone must survive the load unchanged.
    Settings expected = settings;
    c.expect(expected);
    auto reg = registry();
    SettingsStore(*reg, settings, kExe).reloadSettings(qv::kSettingsDialogLoad);
    EXPECT_EQ(describe(settings), describe(expected));
}

// The stored styles are 0 unless a case changes them, which would look the same as styles that
// were never loaded. Starting with all four on makes the difference visible: in fch_string they
// must stay on, because the load stops at the charset.
const auto kAllFontStyles = [](Settings& s) {
    s.font.bold = s.font.italic = s.font.underline = s.font.strikeOut = true;
};

// A value that is missing or of the wrong type ends the load at that point, and what was loaded
// before it stays. The font name is the exception: missing or empty, it falls back to a default
// and the load goes on. The charset keeps only its low eight bits, so 0x1cc loads as 0xcc.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreLoad,
    ::testing::Values(
        LoadCase{"all", {}, {}, [](Settings& s) { loadedFontTo(s, "fcl"); }},
        LoadCase{"st_missing",
                 {{"st", std::nullopt}},
                 {},
                 [](Settings& s) {
                     // Durations and sound are read before st; the start mode, the strict reminder
                     // and the font keep their live values.
                     loadedDurations(s);
                     s.soundOn = true;
                 }},
        LoadCase{"e3_string",
                 {{"e3", "\"15\""}},
                 {},
                 [](Settings& s) {
                     // The text "15" is not converted to a number. Only e1 and e2 come before it,
                     // and e2 is exercise 0, so exercises 1 to 7 stay as they were.
                     s.intervalMinutes = 40;
                     s.exerciseSeconds[0] = 11;
                 }},
        LoadCase{"sou_string", {{"sou", "\"1\""}}, {}, loadedDurations},
        LoadCase{"fch_string",
                 {{"fch", "\"204\""}},
                 kAllFontStyles,
                 [](Settings& s) { loadedFontTo(s, "fnm"); }},
        LoadCase{"fnm_missing",
                 {{"fnm", std::nullopt}},
                 {},
                 [](Settings& s) {
                     // The colour is expected as well, which shows that the load carried on past
                     // the missing name.
                     loadedFontTo(s, "fcl");
                     s.font.name = "MS Sans Serif";
                 }},
        LoadCase{"fnm_empty",
                 {{"fnm", "\"\""}},
                 {},
                 [](Settings& s) {
                     loadedFontTo(s, "fcl");
                     s.font.name = "MS Sans Serif";
                 }},
        LoadCase{"fnm_expand_sz",
                 {{"fnm", "hex(2):54,61,68,6f,6d,61,00"}},
                 {},
                 [](Settings& s) {
                     // An expandable string is accepted as a font name just like a plain one.
                     loadedFontTo(s, "fcl");
                     s.font.name = "Tahoma";
                 }},
        LoadCase{"fnm_dword",
                 {{"fnm", "dword:00000001"}},
                 {},
                 [](Settings& s) {
                     // A number under fnm is not treated like a missing name: there is no
                     // fallback, the live name stays, and the load stops with only the size, 9,
                     // taken from the font.
                     loadedModes(s);
                     s.font.sizePt = 9;
                 }},
        LoadCase{"charset_low_bits",
                 {{"fch", "dword:000001cc"}},
                 {},
                 [](Settings& s) { loadedFontTo(s, "fcl"); }},
        LoadCase{"bold_underline",
                 {{"fstb", "dword:00000001"}, {"fstu", "dword:00000002"}},
                 kAllFontStyles,
                 [](Settings& s) {
                     // The stored 2 for fstu counts as on, so any nonzero number sets a style.
                     // Italic and strike-out started on and must be cleared by their stored zeros.
                     loadedFontTo(s, "fcl");
                     s.font.bold = s.font.underline = true;
                 }},
        LoadCase{"stop_inside_styles",
                 {{"fstb", "dword:00000001"}, {"fsti", std::nullopt}, {"fstu", "dword:00000001"}},
                 kAllFontStyles,
                 [](Settings& s) {
                     // Bold is read, then the missing fsti ends the load before the 1 stored for
                     // fstu. The other three styles end up off although they started on, so a
                     // partly read set does not mix with the old styles.
                     loadedFontTo(s, "fch");
                     s.font.bold = true;
                 }}),
    [](const auto& info) { return std::string(info.param.label); });

// Two-option choices are clamped into -1..1; the language goes through the
// language dialog's hook.
struct ClampCase {
    // Serves as the value name in the hive, as the list given to reloadSettings and as the index
    // into the results, so it must be st, size_pic or l.
    const char* name;
    int32_t stored;
    int32_t expected;
};

class StoreClamp : public Store, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(StoreClamp, LoadedChoice) {
    const ClampCase& c = GetParam();
    // The hive holds a dword as eight hex digits without a sign, so a negative number goes through
    // uint32_t: -7 becomes fffffff9.
    writeValues(storedValues(
        {{c.name,
          QByteArray("dword:") +
              QByteArray::number(static_cast<uint32_t>(c.stored), 16).rightJustified(8, '0')}}));
    auto reg = registry();
    SettingsStore store(*reg, settings, kExe);
    follow(store);
    store.reloadSettings({c.name});
    const std::map<std::string, int32_t> got = {{"st", qv::numberOf(settings.startMode)},
                                                {"size_pic", settings.pictureSize},
                                                {"l", qv::numberOf(settings.language)}};
    EXPECT_EQ(got.at(c.name), c.expected);
    // The follower hears of the language exactly once, with the clamped number, and hears nothing
    // when another value is loaded. It is told even if the language stays the same, as when a
    // stored 3 is clamped to the default 1.
    EXPECT_EQ(selected, std::string(c.name) == "l" ? std::vector<int32_t>{c.expected}
                                                   : std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Values, StoreClamp,
                         ::testing::Values(ClampCase{"st", 5, 1}, ClampCase{"st", -7, -1},
                                           ClampCase{"size_pic", 3, 1},
                                           ClampCase{"size_pic", -1, -1}, ClampCase{"l", 3, 1},
                                           ClampCase{"l", -7, -1}, ClampCase{"l", 0, 0}),
                         [](const auto& info) {
                             // A test name may not contain a minus sign, so st with -7 becomes
                             // st_minus7.
                             return std::string(info.param.name) + "_" +
                                    (info.param.stored < 0 ? "minus" : "") +
                                    std::to_string(std::abs(info.param.stored));
                         });

// The choices live as named states but go back to the file as the numbers
// they came from: every number a load keeps is stored unchanged, and one out
// of range (a hand-edited file) as the clamped number the load kept.
TEST_F(Store, ChoicesGoBackAsTheNumbersLoaded) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t stored;
        int32_t written;
    } cases[] = {{kMin, -1}, {-7, -1}, {-1, -1}, {0, 0}, {1, 1}, {5, 1}, {kMax, 1}};
    for (const char* name : {"st", "l", "size_pic"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.stored));
            // Builds both the stored text and the expected one; the lowest int32_t gives 80000000
            // and -1 gives ffffffff.
            const auto dword = [](int32_t n) {
                return QByteArray("dword:") +
                       QByteArray::number(static_cast<uint32_t>(n), 16).rightJustified(8, '0');
            };
            writeValues(storedValues({{name, dword(c.stored)}}));
            // A new registry for each number, so that the load sees the hive just written and
            // nothing kept from the round before.
            auto reg = registry();
            SettingsStore store(*reg, settings, kExe);
            store.reloadSettings({name});
            // For a number in range the file already holds the right value and must simply keep
            // it. For 5 the live value is 1, which differs from the file and has to replace it.
            store.storeSettings({name});
            EXPECT_TRUE(readHive().contains("\"" + QByteArray(name) + "\"=" + dword(c.written)))
                << readHive().toStdString();
        }
    }
}

// A first run writes the 22 defaults; the dialogs' loads then hold them.
TEST_F(Store, FirstRunWritesTheDefaultsAndLoadsThem) {
    auto reg = registry();
    SettingsStore store(*reg, settings, kExe);
    follow(store);
    store.ensureStoreDefaults();
    EXPECT_EQ(readHive(), kFirstRunHive);

    store.reloadSettings(qv::kSettingsDialogLoad);
    // Autorun is not one of the 22 values; it comes from the autostart entry, so it is read by a
    // separate call.
    settings.autorun = store.readAutorun();
    store.reloadSettings(qv::kPictureSizeValues);
    store.reloadSettings(qv::kLanguageValues);
    // Only the durations are set here: in the other fields a new Settings already equals the
    // stored defaults.
    Settings expected;
    expected.intervalMinutes = 30;
    expected.exerciseSeconds.fill(30);
    EXPECT_EQ(describe(settings), describe(expected));
    // Of the three loads only the one for the language reaches the follower, and it does so once.
    EXPECT_EQ(selected, std::vector<int32_t>{1});
}

// The defaults are written only when the key is missing: a key that lacks
// values is not repaired.
TEST_F(Store, ExistingKeyIsNotRepaired) {
    writeValues(storedValues({{"st", std::nullopt}}));
    const QByteArray before = readHive();
    auto reg = registry();
    SettingsStore(*reg, settings, kExe).ensureStoreDefaults();
    EXPECT_EQ(readHive(), before);
}

TEST_F(Store, MissingKeyLoadsNothing) {
    // The parent key exists and even holds an e1 of 40, but the load looks only in the Data key,
    // so the live settings keep their initial values.
    writeHive("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Mv]\n\"e1\"=dword:00000028\n");
    auto reg = registry();
    SettingsStore(*reg, settings, kExe).reloadSettings(qv::kTrayStartLoad);
    EXPECT_EQ(describe(settings), describe(Settings()));
}

// Values go out in the order given, with their store types; a string is cut
// to 31 characters. The key is created when it is missing.
TEST_F(Store, StoreWritesTheNamedValuesInOrder) {
    settings.intervalMinutes = 45;
    settings.soundOn = true;
    settings.startMode = qv::StartMode::Neither;
    settings.language = qv::Language::Russian;
    settings.font.name = QString(40, u'W');
    settings.font.bold = true;
    auto reg = registry();
    // The list decides both the order and the extent: l goes last although the defaults place it
    // before the font, and values not listed stay out of the new key. 45 is written as 2d, and
    // StartMode::Neither as -1, which is ffffffff.
    SettingsStore(*reg, settings, kExe).storeSettings({"e1", "sou", "st", "fnm", "fstb", "l"});
    EXPECT_EQ(readHive(), "REGEDIT4\n\n" + kSection +
                              "\"e1\"=dword:0000002d\n"
                              "\"sou\"=dword:00000001\n"
                              "\"st\"=dword:ffffffff\n"
                              "\"fnm\"=\"" +
                              QByteArray(31, 'W') +
                              "\"\n"
                              "\"fstb\"=dword:00000001\n"
                              "\"l\"=dword:00000000\n");
}

// Catches only ApplicationError, the kind that carries a message for the user. Any other exception
// passes through and fails the test.
std::string errorText(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ApplicationError& e) {
        return e.text().toStdString();
    }
    return "(no error)";
}

// A failed write ends the operation with the user's message and keeps
// nothing of it. A value the key refuses is named; a file that cannot be
// written names the first value the write would have changed.
struct FailedStore {
    const char* label;
    const char* refused;  // the value the registry refuses, or nothing
    bool fileWriteFails;  // the replacement of the file fails
    // Must change at least one stored value; a store that finds nothing different writes nothing
    // and so cannot fail.
    std::function<void(Settings&)> change;
    // With a refused value this is that value. With a failing file it is the first changed value
    // in the order of the dialog's store, which need not be the order in the file.
    const char* named;
};

class StoreFailure : public Store, public ::testing::WithParamInterface<FailedStore> {};

TEST_P(StoreFailure, NamesTheValueAndWritesNothing) {
    const FailedStore& c = GetParam();
    auto reg = registry();
    SettingsStore store(*reg, settings, kExe);
    store.ensureStoreDefaults();
    store.reloadSettings(qv::kSettingsDialogLoad);
    const QByteArray before = readHive();
    c.change(settings);
    // Set only now, because ensureStoreDefaults above goes through the same registry and would be
    // refused too.
    reg->failOn = QString::fromLatin1(c.refused);
    if (c.fileWriteFails) {
        // Returning false from the hook makes the replacement of the hive file fail, after the
        // values themselves were accepted.
        reg->setBeforeReplaceHook([] { return false; });
    }
    EXPECT_EQ(errorText([&] { store.storeSettings(qv::settingsDialogStore(true)); }),
              std::string("Failed to set data for '") + c.named + "'");
    EXPECT_EQ(readHive(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFailure,
                         ::testing::Values(FailedStore{"refused_value", "e3", false,
                                                       [](Settings& s) {
                                                           // The interval, e1, changes as well and comes first,
                                                           // yet the message must name e3, the value that was
                                                           // refused.
                                                           s.intervalMinutes = 50;
                                                           s.exerciseSeconds = {1, 2, 3, 4,
                                                                                5, 6, 7, 8};
                                                       },
                                                       "e3"},
                                           FailedStore{"file_not_written", "", true,
                                                       [](Settings& s) {
                                                           // Exercise 3 is e5, since the exercises begin at e2.
                                                           // The font name and the sound change too but come
                                                           // later in the store.
                                                           s.exerciseSeconds[3] = 40;  // e5
                                                           s.font.name = "Arial";
                                                           s.soundOn = true;
                                                       },
                                                       "e5"},
                                           FailedStore{"file_not_written_font_first", "", true,
                                                       [](Settings& s) {
                                                           // The strict reminder is changed too, but the dialog
                                                           // stores the font before it, so the colour is the
                                                           // one named.
                                                           s.font.color = 0xff;
                                                           s.strictReminder = true;
                                                       },
                                                       "fcl"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Values the key already holds are not written again: an OK that changed
// nothing leaves the file alone (and cannot fail on it).
TEST_F(Store, OkThatChangedNothingLeavesTheFileAlone) {
    auto reg = registry();
    SettingsStore store(*reg, settings, kExe);
    store.ensureStoreDefaults();
    store.reloadSettings(qv::kSettingsDialogLoad);
    // With this hook any attempt to replace the file would throw, so the test proves that no write
    // was tried, which equal bytes alone would not show.
    reg->setBeforeReplaceHook([] { return false; });
    EXPECT_NO_THROW(store.storeSettings(qv::settingsDialogStore(true)));
    EXPECT_EQ(readHive(), kFirstRunHive);
}

// The first run's defaults are one write: a value that cannot be stored is
// named, and nothing of the key is written, so the next start tries again.
TEST_F(Store, FailedDefaultNamesThatValueAndWritesNothing) {
    auto reg = registry();
    reg->failOn = "fnm";
    SettingsStore store(*reg, settings, kExe);
    EXPECT_EQ(errorText([&] { store.ensureStoreDefaults(); }), "Failed to set data for 'fnm'");
    // Both e1 and fsz come before fnm in the defaults, so finding neither shows that no part of
    // the list was kept.
    EXPECT_EQ(stored("e1"), std::nullopt);
    EXPECT_EQ(stored("fsz"), std::nullopt);
}

// A key that cannot be created fails at the first value of the list.
TEST_F(Store, KeyThatCannotBeCreatedFailsAtTheFirstValue) {
    // Both the configuration and the autostart directory lie under this path, so a plain file here
    // keeps either from being made.
    QFile blocker(tmp.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto reg = registry();
    SettingsStore store(*reg, settings, kExe);
    const std::string why = "\n\n\"" + blocker.fileName().toStdString() +
                            "\" is a file, so the settings folder cannot be made there.";
    // Only the start is compared, so the message may go on after the reason.
    EXPECT_THAT(errorText([&] { store.ensureStoreDefaults(); }),
                ::testing::StartsWith("Failed to set data for 'e1'" + why));
    EXPECT_THAT(errorText([&] { store.storeSettings(qv::kLanguageValues); }),
                ::testing::StartsWith("Failed to set data for 'l'" + why));
    store.reloadSettings(qv::kSettingsDialogLoad);  // loads stay silent
    EXPECT_EQ(describe(settings), describe(Settings()));
}

TEST_F(Store, UnknownNameIsAProgrammingErrorFoundBeforeAnyWrite) {
    auto reg = registry();
    SettingsStore store(*reg, settings, kExe);
    // The valid e1 comes first, so the missing file shows that the whole list is checked before
    // writing begins. The exception is not an ApplicationError, so errorText would not turn it
    // into a user message.
    EXPECT_THROW(store.storeSettings({"e1", "e10"}), std::invalid_argument);
    EXPECT_FALSE(QFile::exists(hivePath()));
}

// An unparseable hive is kept aside and the program goes on as on a first run.
TEST_F(Store, UnreadableHiveIsKeptAndTheStoreStartsAsOnAFirstRun) {
    // The bare 30 is neither a dword nor a quoted string, so the file does not parse.
    writeHive("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\n\"e1\"=30\n");
    auto reg = registry();
    SettingsStore store(*reg, settings, kExe);
    store.ensureStoreDefaults();
    // Stops the test here if nothing was recorded, since the lines below index the first entry.
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].first, hivePath());
    // The file that was moved aside must still hold the user's original text, while a new hive
    // takes its old place.
    EXPECT_TRUE(readFile(unreadable[0].second).endsWith("\"e1\"=30\n"));
    EXPECT_EQ(readHive(), kFirstRunHive);
}

// The run value is on when it holds text of a string type that is not empty.
struct AutorunCase {
    const char* label;
    // Given to RunValueRegistry as it is; nullopt stands for an entry that is not there.
    std::optional<RegValue> run;
    bool on;
};

class StoreAutorun : public Store, public ::testing::WithParamInterface<AutorunCase> {};

TEST_P(StoreAutorun, ReadsTheRunValue) {
    auto reg = registry<RunValueRegistry>();
    reg->run = GetParam().run;
    EXPECT_EQ(SettingsStore(*reg, settings, kExe).readAutorun(), GetParam().on);
}

// The type counts as well as the content: a dword of 1 is off although it is not zero, and an
// empty string is off although the value exists.
INSTANTIATE_TEST_SUITE_P(
    Values, StoreAutorun,
    ::testing::Values(AutorunCase{"sz", RegValue::fromText("/opt/q"), true},
                      AutorunCase{"expand_sz", RegValue::fromText("/opt/q", RegType::ExpandSz),
                                  true},
                      AutorunCase{"dword", RegValue::fromDword(1), false},
                      AutorunCase{"empty", RegValue::fromText(""), false},
                      AutorunCase{"missing", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Store, AutorunRoundTripsThroughTheAutostartEntry) {
    auto reg = registry();
    SettingsStore store(*reg, settings, kExe);
    store.writeAutorun(true);
    EXPECT_TRUE(store.readAutorun());
    RegKey run;
    RegValue v;
    ASSERT_EQ(
        reg->openKey(QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"), run),
        RegStatus::Ok);
    ASSERT_EQ(reg->queryValue(run, QStringLiteral("Quorvalent"), v), RegStatus::Ok);
    // Read directly from the registry, because readAutorun accepts any text that is not empty and
    // would not notice a wrong path.
    EXPECT_EQ(v, RegValue::fromText(kExe));
    store.writeAutorun(false);
    EXPECT_FALSE(store.readAutorun());
    // Switching autorun off removes the entry's file; hidden files are listed too, so nothing may
    // be left behind.
    EXPECT_EQ(filesIn(dirs.autostart), QStringList());
}

// OK with the box unticked and no entry: nothing to do, nothing written.
TEST_F(Store, AutorunOffWithoutEntryWritesNothing) {
    auto reg = registry();
    SettingsStore(*reg, settings, kExe).writeAutorun(false);
    // Not even the config directory may appear, so the check covers the whole temporary directory.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(Store, AutorunFailuresAreIgnored) {
    // The parent must exist first, or the blocking file could not be created.
    QDir().mkpath(tmp.filePath(QStringLiteral("config")));
    QFile blocker(dirs.autostart);  // a file where the directory goes
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto reg = registry();
    SettingsStore store(*reg, settings, kExe);
    EXPECT_NO_THROW(store.writeAutorun(true));
    // The failed write raises no error, but the read still reports off, so the state comes from
    // the entry and not from what was last asked for.
    EXPECT_FALSE(store.readAutorun());
    EXPECT_NO_THROW(store.writeAutorun(false));
}

}  // namespace
