/*
 * Shows HTML help in a single reusable window built around a text browser. showContents() checks
 * the file, names the buttons in its language, loads it at the contents anchor and brings the
 * window up. The browser's signals then keep the caption and the Back and Forward buttons in step
 * as the user follows links. document_ remembers the open file, both for the Contents button and
 * to tell a new document from a repeated request.
 */
#include "platform/dialogs/help_window.h"

#include <algorithm>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace qv::platform {

namespace {
const QString kContentsAnchor = QStringLiteral("contents");
}

QString missingHelpText(const QString& document) {
    return QStringLiteral("Cannot open the help file \"%1\".").arg(document);
}

// Looks only inside the html tag within the first 4096 bytes. The word boundary after "ru" accepts
// lang="ru-RU" as well as an unquoted lang=ru, but not lang="run".
bool isRussianDocument(const QByteArray& html) {
    static const QRegularExpression lang(QStringLiteral(R"(<html\b[^>]*\blang\s*=\s*["']?ru\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return lang.match(QString::fromUtf8(html.left(4096))).hasMatch();
}

HelpWindow::HelpWindow(std::function<void(const QString&)> reportMissing)
    : QWidget(nullptr, Qt::Window), reportMissing_(std::move(reportMissing)) {
    setObjectName(QStringLiteral("HelpWindow"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("helpBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setMovable(false);
    contents_ = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString());
    back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QString());
    forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString());
    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    back_->setEnabled(false);
    forward_->setEnabled(false);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpText"));
    browser_->setOpenLinks(true);
    // The documents link only inside themselves; a web address, should one
    // appear, goes to the desktop's browser rather than to a blank page.
    browser_->setOpenExternalLinks(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser_);

    connect(contents_, &QAction::triggered, this, [this] {
        // Reads document_ at the time of the click, so one connection serves whichever document is
        // open.
        QUrl url = document_;
        url.setFragment(kContentsAnchor);
        browser_->setSource(url);
    });
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { followTitle(); });
    nameButtons(false);
}

void HelpWindow::nameButtons(bool russian) {
    contents_->setText(russian ? QStringLiteral("Содержание") : QStringLiteral("Contents"));
    back_->setText(russian ? QStringLiteral("Назад") : QStringLiteral("Back"));
    forward_->setText(russian ? QStringLiteral("Вперёд") : QStringLiteral("Forward"));
}

// On a free area of 1920 by 1040 at the origin the size is 720 by 600, x is 1919 - 720 - 96 = 1103
// and y is 440 / 3 = 146. The flag is set even without a screen, so placing is tried once and
// later shows keep the user's position.
void HelpWindow::placeOnScreen() {
    placed_ = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // Beside the program's window on the right, whole on the screen.
    const QRect free = screen->availableGeometry();
    const QSize size(std::min(720, free.width() * 3 / 4), std::min(600, free.height() * 5 / 6));
    resize(size);
    move(free.right() - size.width() - free.width() / 20,
         free.top() + (free.height() - size.height()) / 3);
}

void HelpWindow::followTitle() {
    const QString title = browser_->documentTitle();
    // A document without a title is captioned with its file name.
    setWindowTitle(title.isEmpty() ? browser_->source().fileName() : title);
}

void HelpWindow::showContents(const QString& document) {
    QFile file(document);
    if (!QFileInfo(document).isFile() || !file.open(QIODevice::ReadOnly)) {
        // The callback must not be empty, since calling an empty std::function throws. Returning
        // here, before any member changes, keeps the open document and its history.
        reportMissing_(missingHelpText(document));
        return;
    }
    nameButtons(isRussianDocument(file.read(4096)));
    file.close();

    const QUrl previous = document_;
    // The absolute path keeps the link valid if the working directory changes.
    document_ = QUrl::fromLocalFile(QFileInfo(document).absoluteFilePath());
    QUrl url = document_;
    url.setFragment(kContentsAnchor);
    browser_->setSource(url);
    // Must follow setSource(), which puts the page being left on the back list. Clearing also
    // signals both buttons off. For the same document the history stays, so Back can return to the
    // page the user was reading.
    if (document_ != previous) {
        // Back and forward stay within one document (one language).
        browser_->clearHistory();
    }
    followTitle();

    if (isMinimized()) {
        showNormal();
    } else if (!isVisible()) {
        if (!placed_) {
            placeOnScreen();
        }
        show();
    }
    raise();
    activateWindow();
}

}  // namespace qv::platform
