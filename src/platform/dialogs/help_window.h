#pragma once

#include <functional>

#include <QString>
#include <QUrl>
#include <QWidget>

class QAction;
class QTextBrowser;

namespace qv::platform {

// The help viewer: one window of its own that shows an HTML help document
// offline, follows its links, goes back and forward, and carries the
// document's title as its caption. Later requests reuse the window.
class HelpWindow : public QWidget {
  public:
    // reportMissing is told, with its text, when a document cannot be read.
    explicit HelpWindow(std::function<void(const QString&)> reportMissing);

    // Shows the document at its contents (the element with the id
    // "contents", or its top) and brings the window up. A document that
    // cannot be read is reported and the window is left as it was.
    void showContents(const QString& document);

    QTextBrowser* browser() const { return browser_; }
    QAction* contentsAction() const { return contents_; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }

  private:
    // Names the buttons in the document's language: Russian for a document
    // marked lang="ru", English otherwise.
    void nameButtons(bool russian);
    void followTitle();
    // The first show: a size that fits the screen, beside the program's window.
    void placeOnScreen();

    std::function<void(const QString&)> reportMissing_;
    QTextBrowser* browser_ = nullptr;
    QAction* contents_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QUrl document_;
    bool placed_ = false;
};

// The report for a help document that cannot be read.
QString missingHelpText(const QString& document);
// True when the HTML text declares itself Russian (<html lang="ru">).
bool isRussianDocument(const QByteArray& html);

}  // namespace qv::platform
