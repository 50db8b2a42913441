#pragma once

#include <QFont>
#include <QString>

namespace qv::platform {

// A font of a window's design, given by a face name of the system the windows
// were first laid out on. Where that face is missing, a face of the same
// metrics stands in, so that texts keep to the sizes of their controls; the
// desktop's sans face comes last.
QFont designFont(const QString& face, int pixelSize);

}  // namespace qv::platform
