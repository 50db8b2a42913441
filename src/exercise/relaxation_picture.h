#pragma once

#include <QSize>
#include <QString>

namespace qv {

class App;

// Brings up the relaxation picture at the end of the exercises: inside the
// main window's frame, in the holder of the current language, when
// pictureSize is 1; in the picture window Form1 for any other value.
void showRelaxationPicture(App& app);

// The largest picture holder (Image1 of Form1): a holder shows its picture
// unscaled from the top-left corner, so nothing beyond this is ever seen.
inline constexpr QSize kLargestPictureHolder(793, 577);

// Puts a JPEG file of the user's into the three picture holders, the
// in-frame ones first, each at once, also while it is shown. A file that
// cannot be decoded throws ApplicationError with the loader's text, and no
// holder changes.
void loadRelaxationPicture(App& app, const QString& path);

}  // namespace qv
