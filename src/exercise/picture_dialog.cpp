/*
 * Builds a small fixed-size dialog that edits the picture size choice and loads a picture of the
 * user's own. A click on the size group changes the shared settings at once; OK then writes them
 * to the store, while Cancel reads the stored values back over them. A chosen picture takes a
 * separate path: it is decoded through the background work and handed to the holders when ready,
 * without waiting for OK.
 */
#include "exercise/picture_dialog.h"

#include <QCloseEvent>
#include <QWindow>

#include "exercise/relaxation_picture.h"
#include "lang/apply_captions.h"
#include "platform/desktop/design_font.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/window_frame.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"
#include "ui/handlers.h"

namespace qv {

TFm_pic::TFm_pic(Settings& settings, SettingsStore& store, platform::Dialogs& dialogs,
                 platform::BackgroundWork& work, Handlers& handlers, PictureHolders& holders)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint),
      settings_(settings),
      store_(store),
      dialogs_(dialogs),
      work_(work),
      handlers_(handlers),
      holders_(holders) {
    setObjectName(QStringLiteral("Fm_pic"));
    setFixedSize(281, 155);
    move(platform::onPrimaryScreen({290, 197}));
    platform::keepFrame(*this, platform::FrameLook::at({290, 197}));
    // The dialogs' face and size, as the settings dialog that opens this one has.
    platform::useDesignFont(*this, QStringLiteral("MS Sans Serif"), 11);
    But_pic = new QPushButton(this);
    But_pic->setObjectName(QStringLiteral("But_pic"));
    But_pic->setGeometry(12, 8, 253, 25);
    Size_pic = new RadioGroup(QStringLiteral("Size_pic"), this);
    Size_pic->setGeometry(12, 42, 254, 65);
    Size_pic->setItemIndex(0);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(25, 119, 101, 25);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(155, 119, 101, 25);
    for (auto* b : {But_pic, Button1, Button2}) {
        // A push button in a QDialog is auto-default unless told otherwise, so Enter would press
        // one of them; with this off, Enter accepts or cancels nothing by accident.
        b->setAutoDefault(false);
    }
    applyDesignTexts(PictureDialogTexts, *this);
    Size_pic->setOnClick([this] { settings_.pictureSize = Size_pic->itemIndex(); });
    connect(But_pic, &QPushButton::clicked, this, handlers_.guard([this] { But_picClick(); }));
    connect(Button1, &QPushButton::clicked, this, handlers_.guard([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, handlers_.guard([this] { Button2Click(); }));
    // Runs last because it sets the size group, which must exist by then.
    FormCreate();
}

void TFm_pic::FormCreate() {
    store_.reloadSettings(kPictureSizeValues);
    followLoadedPictureSize();
}

// The index goes into the group and is read back, so the settings end up holding the choice the
// group really shows.
void TFm_pic::followLoadedPictureSize() {
    Size_pic->setItemIndex(settings_.pictureSize);
    settings_.pictureSize = Size_pic->itemIndex();
}

void TFm_pic::setVisible(bool visible) {
    // Opened from the settings dialog, which is modal: as that dialog's
    // transient the picture dialog stays above it.
    if (visible && !isVisible()) {
        QWidget* modal = dialogs_.modal().innermost();
        // The native window must exist before windowHandle() returns anything, and the parent must
        // be set before the window is shown.
        create();
        if (QWindow* own = windowHandle()) {
            // With no other modal dialog open the parent is cleared, so one left from an earlier
            // opening does not linger.
            own->setTransientParent(modal != nullptr && modal != this ? modal->windowHandle()
                                                                      : nullptr);
        }
    }
    QDialog::setVisible(visible);
}

void TFm_pic::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void TFm_pic::But_picClick() {
    if (loading_) {
        return;
    }
    const std::optional<QString> file =
        dialogs_.openPicture(tableText(kPictureOpenTitle), tableText(kPictureOpenFilter),
                             tableText(kPictureDefaultExtension));
    if (!file) {
        return;
    }
    // One choice at a time: the button waits for the decode, which a large
    // photo makes long, while everything else goes on.
    showLoading(true);
    using Picture = platform::MediaResult<QImage>;
    // The path is captured by value, since the local file is gone once this method returns. A
    // non-null loading_ marks the decode as under way.
    loading_ = work_.run<Picture>(
        [path = *file](const platform::BackgroundWork::Cancel& cancel) {
            return decodeRelaxationPicture(path, &cancel);
        },
        [this](const Picture& picture) {
            loading_.reset();
            // The button works again before the picture is applied, so a failure there cannot
            // leave it disabled.
            showLoading(false);
            handlers_.guard([this, &picture] { applyRelaxationPicture(holders_, picture); })();
        });
}

void TFm_pic::showLoading(bool on) {
    But_pic->setEnabled(!on);
    if (on) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

void TFm_pic::Button1Click() {
    hide();
    store_.storeSettings(kPictureSizeValues);
}

// Reloading undoes size clicks, which had already changed the settings; the group is then set to
// match.
void TFm_pic::Button2Click() {
    hide();
    store_.reloadSettings(kPictureSizeValues);
    followLoadedPictureSize();
}

}  // namespace qv
