#include "platform/dialogs/font_charset.h"

#include <array>

namespace qv::platform {
namespace {

using WS = QFontDatabase::WritingSystem;

struct CharsetScript {
    int32_t charset;
    WS script;
};

// The character sets of a Windows font and the script each stands for, in the
// order a new face's set is looked up.
constexpr std::array<CharsetScript, 17> kCharsets{{
    {0, WS::Latin},                 // ANSI
    {204, WS::Cyrillic},            // Russian
    {238, WS::Latin},               // East European
    {161, WS::Greek},               // Greek
    {162, WS::Latin},               // Turkish
    {186, WS::Latin},               // Baltic
    {163, WS::Vietnamese},          // Vietnamese
    {177, WS::Hebrew},              // Hebrew
    {178, WS::Arabic},              // Arabic
    {222, WS::Thai},                // Thai
    {128, WS::Japanese},            // Shift JIS
    {129, WS::Korean},              // Hangul
    {134, WS::SimplifiedChinese},   // GB 2312
    {136, WS::TraditionalChinese},  // Big5
    {2, WS::Symbol},                // Symbol
    {77, WS::Latin},                // Macintosh
    {255, WS::Latin},               // OEM
}};

constexpr int32_t kDefaultCharset = 1;

bool writesText(const QList<WS>& scripts) {
    for (WS s : scripts) {
        if (s != WS::Symbol && s != WS::Any) {
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t charsetForFace(int32_t current, const QList<WS>& faceScripts) {
    // Nothing known of the face: nothing demands another set.
    if (faceScripts.isEmpty() || (current == kDefaultCharset && writesText(faceScripts))) {
        return current;
    }
    for (const CharsetScript& c : kCharsets) {
        if (c.charset == current && faceScripts.contains(c.script)) {
            return current;
        }
    }
    // A symbol face keeps the symbol set; other faces take their first script's.
    for (const CharsetScript& c : kCharsets) {
        if (faceScripts.contains(c.script) &&
            (c.script != WS::Symbol || !writesText(faceScripts))) {
            return c.charset;
        }
    }
    return kDefaultCharset;
}

}  // namespace qv::platform
