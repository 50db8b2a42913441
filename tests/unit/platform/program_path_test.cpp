#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/desktop/program_path.h"

using qv::platform::openablePath;

namespace {

// A folder made by its bytes, with a file in it.
QByteArray makeFolderWithFile(const QByteArray& folder, const QByteArray& content) {
    EXPECT_EQ(::mkdir(folder.constData(), 0700), 0) << folder.toStdString();
    const QByteArray file = folder + "/Quorvalent.avi";
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, content.constData(), static_cast<size_t>(content.size())),
              content.size());
    ::close(fd);
    return folder;
}

QByteArray contentThrough(const QString& programPath) {
    const QString folder = programPath.left(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    QFile file(folder + QStringLiteral("Quorvalent.avi"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not found)");
}

// The program's folder spelled in bytes that are not UTF-8 (a name from a
// Latin-1 or KOI8 system, an archive unpacked as is): the files beside the
// program still open. A folder whose name is valid text keeps its name.
TEST(ProgramPath, FilesBesideTheProgramOpenWhateverTheFolderIsCalled) {
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    struct Case {
        const char* label;
        QByteArray name;
        bool keepsItsName;
    };
    for (const Case& c : {Case{"latin-1", QByteArray("Programme f\xfcr \xe9tudes"), false},
                          Case{"cut utf-8", QByteArray("\xd0\x9f\xd1"), false},
                          Case{"utf-8", QByteArray("\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3"), true},
                          Case{"ascii", QByteArray("bin"), true}}) {
        SCOPED_TRACE(c.label);
        const QByteArray folder = makeFolderWithFile(root + "/" + c.name, c.label);
        const QByteArray program = folder + "/quorvalent";
        const QString path = openablePath(program);
        EXPECT_EQ(contentThrough(path), QByteArray(c.label));
        EXPECT_EQ(path == QFile::decodeName(program), c.keepsItsName) << path.toStdString();
        if (!c.keepsItsName) {
            // The decoded name is another, missing folder.
            EXPECT_EQ(contentThrough(QFile::decodeName(program)), QByteArray("(not found)"));
        }
    }
}

}  // namespace
