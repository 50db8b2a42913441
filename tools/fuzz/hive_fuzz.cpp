// libFuzzer target: the settings file. For every text the reader accepts,
// writing it back unchanged gives the same bytes, and after the edits the
// program makes (new keys, values set and removed) the written text reads
// again and holds what was written: a write must never leave a file the next
// start would move aside.
//
// The input is the file; its last bytes also choose the edits (from the end,
// as FuzzedDataProvider takes integers), so a seed's tail doubles as a script.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/store/hive_document.h"

namespace {

using qv::platform::HiveDocument;
using qv::platform::RegType;
using qv::platform::RegValue;

// Keys and names as the program and the seeds use them, and ones that test
// the writer's quoting. All of them are what the registry layer lets through.
const std::array<QStringList, 6> kPaths = {
    QStringList{QStringLiteral("K")},
    QStringList{QStringLiteral("k"), QStringLiteral("Sub")},
    QStringList{QStringLiteral("Software"), QStringLiteral("Mv"), QStringLiteral("Quorvalent"),
                QStringLiteral("V2"), QStringLiteral("Data")},
    QStringList{QStringLiteral(" spaced ]")},
    QStringList{QStringLiteral("[x"), QStringLiteral("\u00A0")},
    QStringList{QStringLiteral("Ключ")},
};
const std::array<QString, 7> kNames = {
    QString(),
    QStringLiteral("e1"),
    QStringLiteral("E1"),
    QStringLiteral("a\"b\\"),
    QStringLiteral("@"),
    QStringLiteral(" Шрифт "),
    QStringLiteral("x=y;z"),
};
const std::array<QString, 10> kTexts = {
    QString(),
    QStringLiteral("MS Sans Serif"),
    QStringLiteral("C:\\a \"b\"\\"),
    QStringLiteral("a\nb"),
    QStringLiteral("\t"),
    QStringLiteral("x\x7f"),
    QStringLiteral("Шрифт \U0001F600 \u2028"),
    QStringLiteral("%HOME%\\bin"),
    QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"),
    QStringLiteral("\r\n;[HKEY_CURRENT_USER\\K]\r\n\"e1\"=dword:00000001"),
};

RegValue pickValue(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return RegValue::fromDword(in.ConsumeIntegral<int32_t>());
        case 1:
            return RegValue::fromText(
                kTexts[in.ConsumeIntegralInRange<size_t>(0, kTexts.size() - 1)]);
        default:
            return RegValue::fromText(
                kTexts[in.ConsumeIntegralInRange<size_t>(0, kTexts.size() - 1)], RegType::ExpandSz);
    }
}

// The document and one read back from its text agree on every key and value
// the edits can touch.
void checkReadsBack(const HiveDocument& doc) {
    const QByteArray text = doc.serialize();
    const auto again = HiveDocument::parse(text);
    if (!again || again->serialize() != text) {
        __builtin_trap();
    }
    for (const QStringList& path : kPaths) {
        if (again->hasKey(path) != doc.hasKey(path)) {
            __builtin_trap();
        }
        for (const QString& name : kNames) {
            if (again->value(path, name) != doc.value(path, name)) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto doc = HiveDocument::parse(bytes);
    if (!doc) {
        return 0;
    }
    if (doc->serialize() != bytes) {
        __builtin_trap();
    }
    FuzzedDataProvider in(data, size);
    const int edits = in.ConsumeIntegralInRange(1, 6);
    for (int i = 0; i < edits; ++i) {
        const QStringList& path = kPaths[in.ConsumeIntegralInRange<size_t>(0, kPaths.size() - 1)];
        const QString& name = kNames[in.ConsumeIntegralInRange<size_t>(0, kNames.size() - 1)];
        switch (in.ConsumeIntegralInRange(0, 2)) {
            case 0: {
                const RegValue value = pickValue(in);
                doc->setValue(path, name, value);
                if (doc->value(path, name) != std::optional<RegValue>(value) ||
                    !doc->hasKey(path)) {
                    __builtin_trap();
                }
                break;
            }
            case 1:
                doc->addKey(path);
                if (!doc->hasKey(path)) {
                    __builtin_trap();
                }
                break;
            default:
                doc->removeValue(path, name);
                if (doc->value(path, name)) {
                    __builtin_trap();
                }
                break;
        }
        checkReadsBack(*doc);
    }
    return 0;
}
