#pragma once

#include <atomic>

#include <QImage>
#include <QSize>
#include <QString>

#include "exercise/picture_holders.h"
#include "platform/base/media_result.h"
#include "platform/media/jpeg_loader.h"
#include "settings/settings.h"

class QPixmap;

namespace qv {

// Brings up the relaxation picture at the end of the exercises: inside the
// main window's frame, in the holder of the current language, when
// pictureSize is 1; in the picture window Form1 for any other value.
void showRelaxationPicture(const Settings& settings, PictureHolders& holders);

// The largest picture holder (Image1 of Form1): a holder shows its picture
// unscaled from the top-left corner, so nothing beyond this is ever seen.
inline constexpr QSize kLargestPictureHolder(793, 577);

// Decodes a JPEG file of the user's for the picture holders: only the part
// that the largest of them shows. Touches nothing of the program's, so it
// runs away from the user-interface thread; `cancel` stops it. `reads` is
// how the file is read (the tests' and the fuzz target's small pieces).
platform::MediaResult<QImage> decodeRelaxationPicture(const QString& path,
                                                      const std::atomic<bool>* cancel,
                                                      const platform::JpegFileReads& reads = {});

// Puts a decoded picture into the picture holders. A picture that could not
// be decoded throws ApplicationError with the loader's text, and no holder
// changes.
void applyRelaxationPicture(PictureHolders& holders, const platform::MediaResult<QImage>& picture);

}  // namespace qv
