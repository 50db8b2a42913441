#include "exercise/relaxation_picture.h"

#include "app/app.h"
#include "app/main_window.h"
#include "exercise/picture_window.h"

namespace qv {

void showRelaxationPicture(App& app) {
    if (app.settings.pictureSize == 1) {
        TFm& fm = app.Fm();
        (app.settings.language == 0 ? fm.Pic : fm.pic_en)->show();
        return;
    }
    app.Form1().Show();
}

}  // namespace qv
