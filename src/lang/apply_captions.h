#pragma once

#include <cstdint>

#include "texts/caption_sets.h"

class QWidget;

namespace qv {

// Writes every entry of the set, in table order, into its control under the
// window, in the column that the set's rule picks for the language value.
// Texts only: no selection, check state or value changes. Tray-tip entries are
// not controls and are skipped; the tip is sent through trayTip().
void applyCaptionSet(const CaptionSet& set, Language language, QWidget& window);

// Writes the design-time texts: a window calls it once when it is created.
void applyDesignTexts(const CaptionSet& set, QWidget& window);

}  // namespace qv
