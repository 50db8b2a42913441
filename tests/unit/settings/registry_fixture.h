#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/store/registry.h"

namespace qv::test {

// A registry on a temporary configuration and autostart directory, recording
// what it tells about unreadable hive files.
struct RegistryFixture {
    QTemporaryDir tmp;
    platform::Registry::Directories dirs{tmp.filePath(QStringLiteral("config/Quorvalent")),
                                         tmp.filePath(QStringLiteral("config/autostart"))};
    std::vector<std::pair<QString, QString>> unreadable;    // (original, moved to)
    std::vector<platform::HiveDocument::Refusal> refusals;  // the line each one refused

    std::unique_ptr<platform::Registry> makeRegistry() {
        return std::make_unique<platform::Registry>(
            dirs, [this](const platform::UnreadableHive& h) {
                unreadable.emplace_back(h.original, h.movedTo);
                refusals.push_back(h.refusal);
            });
    }

    QString hivePath() const { return dirs.config + QStringLiteral("/hive.reg"); }

    void writeHive(const QByteArray& bytes) const {
        QDir().mkpath(dirs.config);
        QFile f(hivePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray readFile(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray readHive() const { return readFile(hivePath()); }

    // Files of a directory, hidden ones included.
    static QStringList filesIn(const QString& dir) {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

}  // namespace qv::test

// Readable failures for the types the tests compare.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}
QT_END_NAMESPACE
