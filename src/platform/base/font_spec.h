#pragma once

#include <cstdint>

#include <QString>

namespace qv::platform {

// A font as the settings keep it: face, size in points, Windows character set
// number, styles and a colour as 0x00BBGGRR.
struct FontSpec {
    QString name = QStringLiteral("MS Sans Serif");
    int32_t sizePt = 12;
    int32_t charset = 1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int32_t color = 0;

    bool operator==(const FontSpec&) const = default;
};

}  // namespace qv::platform
