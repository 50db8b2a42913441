#pragma once

#include <QImage>

namespace qv::artwork {

// The relaxation picture of the picture window, 768 x 512: trees on the
// shore of a still lake, mirrored in the water, hills fading behind.
QImage paintLakeShore();

}  // namespace qv::artwork
