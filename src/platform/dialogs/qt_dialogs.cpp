#include "platform/dialogs/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QWindow>

#include "platform/dialogs/font_dialog.h"
#include "platform/dialogs/help_window.h"
#include "platform/dialogs/picture_preview.h"
#include "platform/dialogs/window_frame.h"

namespace qv::platform {
namespace {

// A dialog stays above the program's window that was active when it was
// asked for, without becoming its child (a hidden owner would take its child
// down with it); while one of the program's windows is kept on top, so is
// the dialog, which that window would cover otherwise.
void keepAboveProgramWindows(QWidget& dialog) {
    if (!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        stackAboveProgramWindows(dialog);
    }
    QWidget* active = QApplication::activeWindow();
    if (active == nullptr || active == &dialog || active->windowHandle() == nullptr) {
        return;
    }
    dialog.winId();
    if (QWindow* own = dialog.windowHandle()) {
        own->setTransientParent(active->windowHandle());
    }
}

}  // namespace

QtDialogs::QtDialogs() = default;
QtDialogs::~QtDialogs() = default;

MsgAnswer QtDialogs::messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                                MsgIcon icon) {
    QMessageBox box(
        icon == MsgIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text,
        buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    // Without an owner a box could open behind a window that stays on top (the
    // settings dialog) and wait there unseen.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setEscapeButton(buttons == MsgButtons::OkCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    // A box's title bar has its close box (the escape button's answer) and
    // nothing else; Qt places it and fixes its size once it is laid out.
    keepFrame(box, FrameLook().withCloseBox().sizedByItself());
    keepAboveProgramWindows(box);
    if (!modal_.run(box)) {
        return MsgAnswer::Cancel;
    }
    // Closed without a button (the program ending): Cancel.
    return box.clickedButton() != nullptr &&
                   box.standardButton(box.clickedButton()) == QMessageBox::Ok
               ? MsgAnswer::Ok
               : MsgAnswer::Cancel;
}

void QtDialogs::withdrawMessageBox(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box != nullptr && box->isVisible() && box->text() == text && modal_.running(*box)) {
            box->done(QDialog::Rejected);
        }
    }
}

std::optional<FontSpec> QtDialogs::chooseFont(const FontSpec& current, int minPt, int maxPt) {
    // Owned by the window in front, as a system dialog is, so it opens above it.
    FontDialog dialog(current, minPt, maxPt, QApplication::activeWindow());
    if (!modal_.run(dialog) || dialog.result() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosen();
}

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        out << parts[i];
    }
    return out.join(QStringLiteral(";;"));
}

std::unique_ptr<QFileDialog> pictureOpenDialog(const QString& title, const QString& filter,
                                               const QString& defaultExt, QWidget* owner) {
    auto dialog = std::make_unique<QFileDialog>(owner, title);
    // The preview needs the dialog's own layout: the desktop's dialog has none.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(qtFileFilter(filter));
    dialog->setDefaultSuffix(defaultExt);
    auto* preview = new PicturePreview(dialog.get());
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    }
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, preview,
                     &PicturePreview::showFile);
    // A name typed or completed in the name field selects a file without
    // making it current: the preview follows the field too.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        QFileDialog* d = dialog.get();
        QObject::connect(name, &QLineEdit::textChanged, preview, [d, preview](const QString& text) {
            const QString path = d->directory().absoluteFilePath(text);
            if (!text.isEmpty() && QFileInfo(path).isFile()) {
                preview->showFile(path);
            }
        });
    }
    return dialog;
}

std::optional<QString> QtDialogs::openPicture(const QString& title, const QString& filter,
                                              const QString& defaultExt) {
    const auto dialog = pictureOpenDialog(title, filter, defaultExt, nullptr);
    keepAboveProgramWindows(*dialog);
    if (!modal_.run(*dialog) || dialog->result() != QDialog::Accepted ||
        dialog->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog->selectedFiles().constFirst();
}

QString helpDocumentFor(const QString& helpFile) {
    const QFileInfo info(helpFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".html");
}

void QtDialogs::showHelpContents(const QString& helpFile) {
    if (!help_) {
        help_ = std::make_unique<HelpWindow>([this](const QString& text) {
            messageBox(text, QStringLiteral("Help"), MsgButtons::Ok, MsgIcon::Error);
        });
    }
    help_->showContents(helpDocumentFor(helpFile));
}

}  // namespace qv::platform
