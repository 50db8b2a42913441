// The session's bus name for a settings directory: one name however the
// directory is spelled, another for another directory, and always a name
// the bus accepts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/instance/single_instance.h"

namespace qv::platform {
namespace {

const QString kApp = QStringLiteral("org.quorvalent.Quorvalent");

QString nameFor(const QString& dir) {
    return DBusSessionInstance::busName(kApp, dir);
}

TEST(SessionBusName, OneNamePerDirectoryHoweverSpelled) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString config = tmp.filePath(QStringLiteral("config/Quorvalent"));
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("config")),
                            tmp.filePath(QStringLiteral("linked"))));
    const QString name = nameFor(config);
    for (const QString& spelled :
         {config + QStringLiteral("/"), tmp.filePath(QStringLiteral("config/./x/../Quorvalent")),
          tmp.filePath(QStringLiteral("linked/Quorvalent"))}) {
        EXPECT_EQ(nameFor(spelled), name) << spelled.toStdString();
    }
    EXPECT_NE(nameFor(tmp.filePath(QStringLiteral("other/Quorvalent"))), name);
}

// On a first start the directory does not exist yet: copies still agree,
// through a link on the way too, and agree with the name once it is made.
TEST(SessionBusName, DirectoryNotMadeYet) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("config"))));
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("config")),
                            tmp.filePath(QStringLiteral("linked"))));
    const QString before = nameFor(tmp.filePath(QStringLiteral("config/Quorvalent")));
    EXPECT_EQ(nameFor(tmp.filePath(QStringLiteral("linked/Quorvalent"))), before);
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("config/Quorvalent"))));
    EXPECT_EQ(nameFor(tmp.filePath(QStringLiteral("config/Quorvalent"))), before);
}

// Elements of letters, digits and "_", none starting with a digit, 255
// characters at most: what the bus takes as a well-known name.
TEST(SessionBusName, TheBusTakesIt) {
    for (const QString& dir : {QStringLiteral("/home/someone/.config/Quorvalent"),
                               QStringLiteral("/tmp/ä ö/Quorvalent"), QStringLiteral("/")}) {
        const QString name = nameFor(dir);
        EXPECT_TRUE(name.startsWith(kApp + QLatin1Char('.'))) << name.toStdString();
        EXPECT_LE(name.size(), 255);
        static const QRegularExpression valid(
            QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
        EXPECT_TRUE(valid.match(name).hasMatch()) << name.toStdString();
    }
}

}  // namespace
}  // namespace qv::platform
