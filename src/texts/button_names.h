#pragma once

#include <QString>

namespace qv {

// The name a screen reader gives a picture button of the main window, in the
// language of the skin that holds it. Empty for a control that is no button.
QString pictureButtonName(const QString& control);

}  // namespace qv
