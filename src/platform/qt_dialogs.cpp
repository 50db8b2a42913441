/*
 * Answers the program's requests for dialogs with Qt's modal ones and turns their results into the
 * program's own types. A cancelled font or file choice comes back as an empty optional. Help is
 * different: its window is created on first use, kept for later calls, and reports errors through
 * messageBox().
 */
#include "platform/qt_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>

#include "platform/help_window.h"

namespace qv::platform {

QtDialogs::QtDialogs() = default;
QtDialogs::~QtDialogs() = default;

MsgAnswer QtDialogs::messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                                MsgIcon icon) {
    QMessageBox box(
        icon == MsgIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text,
        buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    // Escape or closing the window counts as this button, so a box with only OK answers Ok even
    // then.
    box.setEscapeButton(buttons == MsgButtons::OkCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

std::optional<FontSpec> QtDialogs::chooseFont(const FontSpec& current, int minPt, int maxPt) {
    QFont initial(current.name);
    // Qt accepts only point sizes above zero, hence the floor of 1. minPt must not exceed maxPt,
    // as std::clamp requires.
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
    // Starts from the current font so that fields the dialog does not offer keep their values.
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
    // Takes the description of each description|pattern pair: "JPEG (*.jpg)|*.jpg|All (*)|*"
    // becomes "JPEG (*.jpg);;All (*)". Qt reads the patterns from the parentheses; an unpaired
    // last part is dropped.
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
    // Only the last suffix is replaced: "docs/guide.v2.chm" gives "docs/guide.v2.html".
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
