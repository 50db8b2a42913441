#pragma once

namespace qv {

// What the description needs of the video beside it: the display goes to the
// video panel of the current language whenever the description paints.
class DescriptionVideo {
  public:
    virtual void handDisplayToCurrentLanguage() = 0;

  protected:
    ~DescriptionVideo() = default;
};

}  // namespace qv
