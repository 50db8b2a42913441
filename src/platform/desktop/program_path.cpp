/*
 * Turns the raw bytes of a path into a QString that opens the file, and applies this to the
 * running executable.
 */
#include "platform/desktop/program_path.h"

#include <cstdlib>
#include <memory>

#include <fcntl.h>

#include <QCoreApplication>
#include <QFile>

namespace qv::platform {

QString openablePath(const QByteArray& path) {
    const QString decoded = QFile::decodeName(path);
    if (QFile::encodeName(decoded) == path) {
        return decoded;
    }
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return decoded;
    }
    // For "/name" the cut would leave an empty folder name, so the root is put in.
    const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
    // Never closed: every later open of a file beside the program goes through it.
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return decoded;
    }
    return QStringLiteral("/proc/self/fd/%1/").arg(fd) + QFile::decodeName(path.mid(slash + 1));
}

QString programPath() {
    // Given a null buffer, realpath allocates its result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> self(::realpath("/proc/self/exe", nullptr),
                                                           &std::free);
    if (!self) {
        return QCoreApplication::applicationFilePath();
    }
    return openablePath(QByteArray(self.get()));
}

}  // namespace qv::platform
