#include "texts/button_names.h"

#include <array>
#include <string_view>

#include "texts/caption_sets.h"

namespace qv {
namespace {

struct ButtonName {
    std::string_view control;
    std::string_view name;
};

// The word on the button's pictures; the Start arrow is the same button as
// the word, and the close cross has no word of its own.
constexpr std::array kNames{
    ButtonName{"iOption", "Настройки"}, ButtonName{"nas_k_en", "Options"},
    ButtonName{"help_k", "Справка"},    ButtonName{"help_k_en", "Help"},
    ButtonName{"St_big_k", "Старт"},    ButtonName{"St_small_k", "Старт"},
    ButtonName{"st_big_k_en", "Start"}, ButtonName{"st_sm_k_en", "Start"},
    ButtonName{"Label4", "Закрыть"},    ButtonName{"Image6", "Закрыть"},
    ButtonName{"close_k_en", "Close"},  ButtonName{"close_en", "Close"},
};

}  // namespace

QString pictureButtonName(const QString& control) {
    for (const ButtonName& n : kNames) {
        if (control == QLatin1StringView(n.control.data(), qsizetype(n.control.size()))) {
            return tableText(n.name);
        }
    }
    return {};
}

}  // namespace qv
