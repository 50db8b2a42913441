#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace qv::platform {

// A font of a window's design, given by a face name of the system the windows
// were first laid out on. Where that face is missing, a face of the same
// metrics stands in, so that texts keep to the sizes of their controls; the
// desktop's sans face comes last.
QFont designFont(const QString& face, int pixelSize);

// Gives the window the design font. When the window is first shown, a face
// that came in wider than the design's metrics (the desktop's sans face,
// where no stand-in is installed) is narrowed to them, so that it fits the
// controls as the design face does. A window test measures every text
// against its control with the installed faces and again with the desktop's
// sans face alone (tests/windows/texts/text_fit_test.cpp).
void useDesignFont(QWidget& window, const QString& face, int pixelSize, bool bold = false);

// Narrows the window's face now rather than at its first showing, for a
// window that gets ready ahead of time; afterwards, and for a window without
// the design font, nothing.
void fitDesignFace(QWidget& window);

// The width, in percent, that brings the font's face to the design's metrics:
// 100 for a face no wider than the design's.
int designStretch(const QFont& font);

}  // namespace qv::platform
