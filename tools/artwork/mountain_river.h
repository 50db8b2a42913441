#pragma once

#include <QImage>

namespace qv::artwork {

// The relaxation picture inside the program's frame, 398 x 223: a mountain
// valley with a river winding towards the viewer, in soft morning light.
QImage paintMountainRiver();

}  // namespace qv::artwork
