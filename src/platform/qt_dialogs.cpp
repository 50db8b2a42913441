#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "platform/font_dialog.h"

namespace qv::platform {

MsgAnswer QtDialogs::messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                                MsgIcon icon) {
    QMessageBox box(
        icon == MsgIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text,
        buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    // Without an owner a box could open behind a window that stays on top (the
    // settings dialog) and wait there unseen.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setEscapeButton(buttons == MsgButtons::OkCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

std::optional<FontSpec> QtDialogs::chooseFont(const FontSpec& current, int minPt, int maxPt) {
    // Owned by the window in front, as a system dialog is, so it opens above it.
    FontDialog dialog(current, minPt, maxPt, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) {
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

std::optional<QString> QtDialogs::openPicture(const QString& title, const QString& filter,
                                              const QString& defaultExt) {
    QFileDialog dialog(nullptr, title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qtFileFilter(filter));
    dialog.setDefaultSuffix(defaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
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
