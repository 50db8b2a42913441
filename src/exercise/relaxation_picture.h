#pragma once

namespace qv {

class App;

// Brings up the relaxation picture at the end of the exercises: inside the
// main window's frame, in the holder of the current language, when
// pictureSize is 1; in the picture window Form1 for any other value.
void showRelaxationPicture(App& app);

}  // namespace qv
