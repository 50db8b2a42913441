#pragma once

class QPixmap;

namespace qv {

// Where the relaxation picture is shown: a holder inside the main window's
// frame on each skin, and the picture window's.
class PictureHolders {
  public:
    // Shows the in-frame holder of the skin of one language.
    virtual void showInFrame(bool english) = 0;
    // Shows the picture window.
    virtual void showPictureWindow() = 0;
    // Puts a picture into the three holders, the in-frame ones first, each
    // at once, also while it is shown.
    virtual void putPicture(const QPixmap& picture) = 0;

  protected:
    ~PictureHolders() = default;
};

}  // namespace qv
