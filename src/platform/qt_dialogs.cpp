#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QUrl>

#include "platform/picture_preview.h"

namespace qv::platform {

MsgAnswer QtDialogs::messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                                MsgIcon icon) {
    QMessageBox box(
        icon == MsgIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text,
        buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    box.setEscapeButton(buttons == MsgButtons::OkCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

std::optional<FontSpec> QtDialogs::chooseFont(const FontSpec& current, int minPt, int maxPt) {
    QFont initial(current.name);
    initial.setPointSize(std::clamp(current.sizePt, std::max(minPt, 1), std::max(maxPt, 1)));
    initial.setBold(current.bold);
    initial.setItalic(current.italic);
    initial.setUnderline(current.underline);
    initial.setStrikeOut(current.strikeOut);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, nullptr, QString());
    if (!ok) {
        return std::nullopt;
    }
    FontSpec chosen = current;
    chosen.name = f.family().left(31);
    chosen.sizePt = std::clamp(f.pointSize(), minPt, maxPt);
    chosen.bold = f.bold();
    chosen.italic = f.italic();
    chosen.underline = f.underline();
    chosen.strikeOut = f.strikeOut();
    return chosen;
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
    return dialog;
}

std::optional<QString> QtDialogs::openPicture(const QString& title, const QString& filter,
                                              const QString& defaultExt) {
    // Owned by the window it was asked from, so that a dialog kept on top
    // does not cover it.
    const auto dialog =
        pictureOpenDialog(title, filter, defaultExt, QApplication::activeWindow());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog->selectedFiles().constFirst();
}

QString helpDocumentFor(const QString& helpFile) {
    const QFileInfo info(helpFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".html");
}

void QtDialogs::showHelpContents(const QString& helpFile) {
    const QString doc = helpDocumentFor(helpFile);
    if (!QFileInfo::exists(doc)) {
        messageBox(QStringLiteral("Cannot find the help file \"%1\".").arg(doc), QString(),
                   MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    QUrl url = QUrl::fromLocalFile(doc);
    url.setFragment(QStringLiteral("contents"));
    QDesktopServices::openUrl(url);
}

}  // namespace qv::platform
