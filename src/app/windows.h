#pragma once

#include <memory>

namespace qv {

class TFm;
class TFm2;
class Tf_rem;
class TFm_pic;
class TForm1;
class TFm_lang;

// The program's six windows, made by the start-up in this order and
// destroyed in the reverse one. The parts made before them hold this record
// and look a window up each time they use it.
struct Windows {
    std::unique_ptr<TFm> fm;
    std::unique_ptr<TFm2> fm2;
    std::unique_ptr<Tf_rem> fRem;
    std::unique_ptr<TFm_pic> fmPic;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TFm_lang> fmLang;
};

}  // namespace qv
