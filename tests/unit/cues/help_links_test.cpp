/*
 * Checks the links inside each help document by pattern matching on its text, without parsing the
 * HTML. The ids are gathered first, with duplicates reported, and each "#" link is then looked up
 * among them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdlib>

namespace {

QString readHelp(const char* name) {
    const char* root = std::getenv("QV_SOURCE_DIR");
    EXPECT_NE(root, nullptr) << "QV_SOURCE_DIR is not set";
    // With the variable unset the failure is already recorded; "." merely avoids using a null
    // pointer.
    QFile f(QString::fromLocal8Bit(root ? root : ".") + "/res/help/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// The pattern needs one capturing group, whose text is collected in document order, repeats
// included.
QStringList captures(const QString& text, const QString& pattern) {
    QStringList out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) {
        out << it.next().captured(1);
    }
    return out;
}

class HelpDocument : public ::testing::TestWithParam<const char*> {};

// The help viewer opens a document at its contents and moves by its internal
// links: a link without its target, or a target given twice, leads nowhere.
TEST_P(HelpDocument, EveryInternalLinkHasExactlyOneTarget) {
    const QString html = readHelp(GetParam());
    ASSERT_FALSE(html.isEmpty());

    const QStringList ids = captures(html, QStringLiteral(R"(\bid="([^"]+)\")"));
    QSet<QString> unique;
    for (const QString& id : ids) {
        EXPECT_FALSE(unique.contains(id)) << "id given twice: " << id.toStdString();
        unique.insert(id);
    }
    EXPECT_TRUE(unique.contains(QStringLiteral("contents")));

    // The star lets a bare "#" through as an empty target, which fails below because an id needs
    // at least one character.
    const QStringList links = captures(html, QStringLiteral(R"(\bhref="#([^"]*)\")"));
    // Without this, a document with no links would pass the loop unchecked.
    EXPECT_FALSE(links.isEmpty());
    for (const QString& target : links) {
        EXPECT_TRUE(unique.contains(target)) << "no target for #" << target.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Help, HelpDocument, ::testing::Values("QRVEE.html", "QRVER.html"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
