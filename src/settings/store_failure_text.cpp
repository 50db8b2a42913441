/*
 * Turns a file failure reported by the registry store into message text for the user, in English
 * first and then in Russian. reason picks the sentence pair for the cause, and the three public
 * functions wrap that pair for their own messages. An empty pair means there is no reason to tell,
 * and each of them handles that case itself. No state is kept between calls, but a failure over a
 * non-regular file has its links resolved while the text is built.
 */
#include "settings/store_failure_text.h"

#include <cstring>

#include "texts/caption_sets.h"

namespace qv {

using platform::FileFailure;
using platform::FileKind;

namespace {

// One message in both languages. The two are filled together or left empty together, which is why
// callers test only the English one.
struct Texts {
    QString english;
    QString russian;
};

// The phrases go into the middle of a sentence, so they start in lower case, the English ones with
// their article. Regular and Other share the general wording at the end, which also covers a value
// outside the enum.
Texts kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Directory:
            return {QStringLiteral("a folder"), QStringLiteral("папка")};
        case FileKind::Fifo:
            return {QStringLiteral("a named pipe (FIFO)"),
                    QStringLiteral("именованный канал (FIFO)")};
        case FileKind::CharDevice:
            return {QStringLiteral("a character device"), QStringLiteral("символьное устройство")};
        case FileKind::BlockDevice:
            return {QStringLiteral("a block device"), QStringLiteral("блочное устройство")};
        case FileKind::Socket:
            return {QStringLiteral("a socket"), QStringLiteral("сокет")};
        case FileKind::Regular:
        case FileKind::Other:
            break;
    }
    return {QStringLiteral("a special file"), QStringLiteral("особый файл")};
}

// Each non-empty result is made of full sentences ending in a period, because callers append
// further sentences directly. The path is whatever the failure names: a file, a folder or a lock.
// Where several values are filled in, one arg call takes them all; with chained calls, a path that
// itself contains "%2" would have that part replaced by the next value.
Texts reason(const FileFailure& f) {
    const QString& p = f.path;
    switch (f.cause) {
        case FileFailure::Cause::None:
            return {};
        case FileFailure::Cause::Permission:
            return {QStringLiteral("\"%1\" cannot be opened: permission denied (its permissions do "
                                   "not let this user read or write it).")
                        .arg(p),
                    QStringLiteral("Файл \"%1\" не открывается: доступ запрещен (его права не "
                                   "позволяют этому пользователю читать или записывать его).")
                        .arg(p)};
        case FileFailure::Cause::ReadOnlyFolder:
            return {QStringLiteral("The folder \"%1\" is read-only for this user: no file can be "
                                   "written in it.")
                        .arg(p),
                    QStringLiteral("Папка \"%1\" доступна этому пользователю только для чтения: "
                                   "записать в нее файл нельзя.")
                        .arg(p)};
        case FileFailure::Cause::NotRegular: {
            const Texts kind = kindName(f.kind);
            // A link says where it leads: the link itself is what the user made.
            const QString target = platform::resolveSymlinks(p);
            if (target != p) {
                return {QStringLiteral("\"%1\" (a link to \"%3\") is %2, not a regular file; it "
                                       "was left as it is.")
                            .arg(p, kind.english, target),
                        QStringLiteral("\"%1\" (ссылка на \"%3\") — %2, а не обычный файл; он "
                                       "оставлен как есть.")
                            .arg(p, kind.russian, target)};
            }
            return {QStringLiteral("\"%1\" is %2, not a regular file; it was left as it is.")
                        .arg(p, kind.english),
                    QStringLiteral("\"%1\" — %2, а не обычный файл; он оставлен как есть.")
                        .arg(p, kind.russian)};
        }
        case FileFailure::Cause::TooLarge: {
            const QString size = QString::number(f.size);
            // Shifting right by 20 divides by 1048576, turning bytes into whole MiB: 4194304 would
            // give 4. A limit between two whole numbers would be shown rounded down.
            const QString limit = QString::number(platform::kMaxStoreFileSize >> 20);
            return {QStringLiteral("\"%1\" holds %2 bytes or more, far more than a settings file "
                                   "does (at most %3 MiB are read); it was left as it is.")
                        .arg(p, size, limit),
                    QStringLiteral("Файл \"%1\" занимает %2 байт или больше, намного больше "
                                   "файла настроек (читается не больше %3 МиБ); он оставлен как "
                                   "есть.")
                        .arg(p, size, limit)};
        }
        case FileFailure::Cause::LinkLoop:
            return {QStringLiteral("\"%1\" is a symbolic link that leads to no file (the links "
                                   "go round in a loop).")
                        .arg(p),
                    QStringLiteral("\"%1\" — символическая ссылка, которая не ведет ни к какому "
                                   "файлу (ссылки замкнуты в кольцо).")
                        .arg(p)};
        case FileFailure::Cause::FolderInTheWay:
            return {
                QStringLiteral("\"%1\" is a file, so the settings folder cannot be made "
                               "there.")
                    .arg(p),
                QStringLiteral("\"%1\" — файл, поэтому папку настроек там создать нельзя.").arg(p)};
        case FileFailure::Cause::Locked:
            return {QStringLiteral("Another running copy of the program holds the settings file's "
                                   "lock \"%1\" and did not let it go in time.")
                        .arg(p),
                    QStringLiteral("Другая запущенная копия программы держит блокировку файла "
                                   "настроек \"%1\" и не отпустила ее вовремя.")
                        .arg(p)};
        case FileFailure::Cause::Other:
            break;
    }
    // Reached for Other, with the system error number as the only detail. strerror answers in the
    // encoding of the C locale, hence fromLocal8Bit. The Russian text carries the same system
    // wording, in whatever language that is.
    const QString error = QString::fromLocal8Bit(std::strerror(f.error));
    return {QStringLiteral("\"%1\": %2.").arg(p, error),
            QStringLiteral("\"%1\": ошибка системы: %2.").arg(p, error)};
}

}  // namespace

QString storeFailureReason(const FileFailure& failure) {
    const Texts t = reason(failure);
    return t.english.isEmpty() ? QString() : t.english + QStringLiteral("\n\n") + t.russian;
}

// The head naming the value is there in every case. Without a reason it stands alone, and the
// sentence that nothing was saved is left out too.
QString failedToSetDataText(const QString& valueName, const FileFailure& failure) {
    const QString head = failedToSetData(valueName);
    const Texts t = reason(failure);
    if (t.english.isEmpty()) {
        return head;
    }
    return head + QStringLiteral("\n\n") + t.english +
           QStringLiteral(" Nothing of this change was saved.\n\n") + t.russian +
           QStringLiteral(" Ничего из этого изменения не сохранено.");
}

// hivePath is used only when the failure gives no reason, so that the message still names a file;
// otherwise the path comes from the failure. The promise to start with defaults and write nothing
// matches ensureStoreDefaults, which on this path assigns the defaults and returns before it would
// create the key.
QString settingsNotReadText(const QString& hivePath, const FileFailure& failure) {
    Texts t = reason(failure);
    if (t.english.isEmpty()) {
        t = {QStringLiteral("\"%1\" could not be read.").arg(hivePath),
             QStringLiteral("Файл \"%1\" не удалось прочитать.").arg(hivePath)};
    }
    return QStringLiteral("The settings could not be read. ") + t.english +
           QStringLiteral(
               " The program starts with its default settings and writes nothing over that "
               "file: mend it or move it away, then start the program again.\n\n"
               "Настройки не удалось прочитать. ") +
           t.russian +
           QStringLiteral(
               " Программа запускается с настройками по умолчанию и ничего не "
               "записывает поверх этого файла: исправьте или уберите его и запустите "
               "программу снова.");
}

}  // namespace qv
