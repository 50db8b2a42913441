#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "skin_palette.h"

namespace qv::artwork {

enum class FaceKind { Label, Arrow, Cross };

// One button picture: the background under the button's place, with the
// button drawn over it, so that its corners blend into the socket.
QImage paintButtonFace(const QImage& background, QRect place, FaceKind kind, const QString& label,
                       const ButtonLook& look);

// The strip with the program's name and version, on the frame below the text.
QImage paintTitleStrip(const QImage& background, QRect place, const QString& text, QColor colour);

}  // namespace qv::artwork
