#include "platform/store/hive_file.h"

#include <cerrno>
#include <cstdio>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace qv::platform {

namespace {

constexpr unsigned kNewFileMode = 0644;

}  // namespace

HiveFile::HiveFile(QString directory, UnreadableHiveHandler onUnreadable)
    : directory_(std::move(directory)), onUnreadable_(std::move(onUnreadable)) {}

QString HiveFile::path() const {
    return directory_ + QStringLiteral("/hive.reg");
}

RegStatus HiveFile::load(HiveDocument& doc) {
    failure_ = {};
    QByteArray bytes;
    const RegStatus status = readWholeFile(path(), bytes, &failure_);
    if (status == RegStatus::NotFound || (status == RegStatus::Ok && bytes.isEmpty())) {
        doc = HiveDocument();
        return RegStatus::Ok;
    }
    if (status != RegStatus::Ok) {
        return status;
    }
    if (auto parsed = HiveDocument::parse(bytes)) {
        doc = std::move(*parsed);
        return RegStatus::Ok;
    }
    MovedAside moved;
    RegStatus result = RegStatus::Ok;
    {
        const FileLock lock(path() + QStringLiteral(".lock"), lockWait_);
        result = lock.status() == RegStatus::Ok ? loadLocked(doc, moved) : lock.status();
        if (lock.status() != RegStatus::Ok) {
            failure_ = lock.failure();
        }
    }
    tell(moved);
    return result;
}

RegStatus HiveFile::update(const Change& change) {
    failure_ = {};
    RegStatus status = makeDirectory(directory_, &failure_);
    if (status != RegStatus::Ok) {
        return status;
    }
    MovedAside moved;
    {
        const FileLock lock(path() + QStringLiteral(".lock"), lockWait_);
        HiveDocument doc;
        bool changed = false;
        status = lock.status();
        if (status != RegStatus::Ok) {
            failure_ = lock.failure();
        }
        if (status == RegStatus::Ok) {
            status = loadLocked(doc, moved);
        }
        if (status == RegStatus::Ok) {
            status = change(doc, changed);
        }
        if (status == RegStatus::Ok && changed) {
            status = writeFileAtomically(path(), doc.serialize(), kNewFileMode, beforeReplace_,
                                         &failure_);
        }
    }
    // Told after the lock is released: the handler may wait for the user.
    tell(moved);
    return status;
}

RegStatus HiveFile::loadLocked(HiveDocument& doc, MovedAside& moved) {
    QByteArray bytes;
    const RegStatus status = readWholeFile(path(), bytes, &failure_);
    doc = HiveDocument();
    if (status == RegStatus::NotFound || (status == RegStatus::Ok && bytes.isEmpty())) {
        return RegStatus::Ok;
    }
    if (status != RegStatus::Ok) {
        return status;
    }
    HiveDocument::Refusal refusal;
    if (auto parsed = HiveDocument::parse(bytes, &refusal)) {
        doc = std::move(*parsed);
        return RegStatus::Ok;
    }
    const QString base = path() + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = base + u'-' + QString::number(n);
    }
    if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(target).constData()) !=
        0) {
        // Kept where it is; nothing may replace it.
        const int error = errno;
        const bool refused = error == EACCES || error == EPERM || error == EROFS;
        failure_.cause = refused ? FileFailure::Cause::ReadOnlyFolder : FileFailure::Cause::Other;
        failure_.path = refused ? directory_ : path();
        failure_.error = error;
        return RegStatus::AccessDenied;
    }
    moved.to = target;
    moved.refusal = std::move(refusal);
    ++movedAside_;
    return RegStatus::Ok;
}

void HiveFile::tell(const MovedAside& moved) const {
    if (!moved.to.isEmpty() && onUnreadable_) {
        onUnreadable_(UnreadableHive{path(), moved.to, moved.refusal});
    }
}

}  // namespace qv::platform
