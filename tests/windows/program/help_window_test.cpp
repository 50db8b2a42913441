// The help viewer: the program's two help documents in its own window, at
// their contents, with working links, back and forward, one window for every
// request, and a report naming a document that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "platform/dialogs/help_window.h"
#include "platform/dialogs/qt_dialogs.h"

namespace qv::platform {
namespace {

QString helpDocument(const char* name) {
    const char* root = std::getenv("QV_SOURCE_DIR");
    return QString::fromLocal8Bit(root ? root : ".") + QStringLiteral("/res/help/") +
           QString::fromLatin1(name);
}

struct Viewer {
    std::vector<QString> reports;
    HelpWindow window{[this](const QString& text) { reports.push_back(text); }};
    int scrolled() const { return window.browser()->verticalScrollBar()->value(); }
};

struct DocumentCase {
    const char* name;
    const char* file;
    const char* title;
    const char* back;
};

class HelpDocumentView : public ::testing::TestWithParam<DocumentCase> {};

// Opened at its contents, captioned with its title; a link moves down the
// document and Back returns to the contents.
TEST_P(HelpDocumentView, OpensAtContentsAndFollowsLinks) {
    const DocumentCase& c = GetParam();
    Viewer v;
    v.window.showContents(helpDocument(c.file));
    ASSERT_TRUE(v.reports.empty());
    EXPECT_TRUE(v.window.isVisible());
    EXPECT_EQ(v.window.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(v.window.backAction()->text(), QString::fromUtf8(c.back));
    EXPECT_EQ(v.window.browser()->source().fragment(), QStringLiteral("contents"));
    // The contents head the document: at most its margin above.
    const int atContents = v.scrolled();
    EXPECT_LT(atContents, 20);
    EXPECT_FALSE(v.window.backAction()->isEnabled());

    // A section far down the document: the id is a target the browser knows.
    QUrl section = v.window.browser()->source();
    section.setFragment(QStringLiteral("storage"));
    v.window.browser()->setSource(section);
    EXPECT_GT(v.scrolled(), atContents + 200);
    ASSERT_TRUE(v.window.backAction()->isEnabled());

    v.window.backAction()->trigger();
    EXPECT_EQ(v.window.browser()->source().fragment(), QStringLiteral("contents"));
    EXPECT_EQ(v.scrolled(), atContents);
    EXPECT_TRUE(v.window.forwardAction()->isEnabled());
    v.window.forwardAction()->trigger();
    EXPECT_EQ(v.window.browser()->source().fragment(), QStringLiteral("storage"));

    v.window.contentsAction()->trigger();
    EXPECT_EQ(v.window.browser()->source().fragment(), QStringLiteral("contents"));
    EXPECT_EQ(v.scrolled(), atContents);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, HelpDocumentView,
    ::testing::Values(DocumentCase{"english", "QRVEE.html", "Quorvalent: help", "Back"},
                      DocumentCase{"russian", "QRVER.html", "Quorvalent: справка", "Назад"}),
    [](const auto& info) { return std::string(info.param.name); });

// A later request reuses the window and goes back to the contents; another
// document starts a history of its own.
TEST(HelpViewer, LaterRequestsReuseTheWindow) {
    Viewer v;
    v.window.showContents(helpDocument("QRVEE.html"));
    QUrl section = v.window.browser()->source();
    section.setFragment(QStringLiteral("storage"));
    const int atContents = v.scrolled();
    v.window.browser()->setSource(section);
    v.window.hide();

    v.window.showContents(helpDocument("QRVEE.html"));
    EXPECT_TRUE(v.window.isVisible());
    EXPECT_EQ(v.window.browser()->source().fragment(), QStringLiteral("contents"));
    EXPECT_EQ(v.scrolled(), atContents);

    v.window.showContents(helpDocument("QRVER.html"));
    EXPECT_EQ(v.window.windowTitle(), QStringLiteral("Quorvalent: справка"));
    EXPECT_FALSE(v.window.backAction()->isEnabled());
    EXPECT_TRUE(v.reports.empty());
}

// A document that is not there, or is a directory, is reported by name and
// leaves the window as it was.
TEST(HelpViewer, MissingDocumentIsReportedByName) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("QRVEE.html"));
    Viewer v;
    v.window.showContents(missing);
    ASSERT_EQ(v.reports.size(), 1u);
    EXPECT_EQ(v.reports[0], QStringLiteral("Cannot open the help file \"%1\".").arg(missing));
    EXPECT_FALSE(v.window.isVisible());

    v.window.showContents(helpDocument("QRVEE.html"));
    v.window.showContents(dir.path());
    ASSERT_EQ(v.reports.size(), 2u);
    EXPECT_TRUE(v.reports[1].contains(dir.path()));
    EXPECT_EQ(v.window.windowTitle(), QStringLiteral("Quorvalent: help"));
}

// The program names the help file; the viewer shows the document of the same
// base name beside it.
TEST(HelpViewer, DocumentOfTheHelpFile) {
    EXPECT_EQ(helpDocumentFor(QStringLiteral("/opt/q/bin/QRVEE.hlp")),
              QStringLiteral("/opt/q/bin/QRVEE.html"));
    EXPECT_EQ(helpDocumentFor(QStringLiteral("/opt/q.d/QRVER.hlp")),
              QStringLiteral("/opt/q.d/QRVER.html"));
}

TEST(HelpViewer, DocumentLanguage) {
    EXPECT_TRUE(isRussianDocument("<!DOCTYPE html>\n<html lang=\"ru\">"));
    EXPECT_TRUE(isRussianDocument("<HTML LANG='RU'>"));
    EXPECT_FALSE(isRussianDocument("<html lang=\"en\">"));
    EXPECT_FALSE(isRussianDocument("<html><p lang=\"ru\">"));
    EXPECT_FALSE(isRussianDocument("<html lang=\"rue\">"));
}

}  // namespace
}  // namespace qv::platform
