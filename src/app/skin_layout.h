#pragma once

#include <QString>

namespace qv {

// One control of a skin: where it sits on its panel, which picture it shows
// (none for a hot spot or a box), and whether it is visible at first. The
// table lists them in stacking order, bottom first.
struct SkinControl {
    enum class Kind { Picture, ClickPicture, HotSpot, DescriptionBox, InFramePicture, VideoPanel };
    const char* name;
    bool english;
    Kind kind;
    int x, y, w, h;
    const char* picture;  // resource path, or nullptr
    bool visible;
};

struct SkinTable {
    const SkinControl* begin() const;
    const SkinControl* end() const;
};
SkinTable skinControls();

}  // namespace qv
