#include "app/notices.h"

namespace qv {

QString unreadableSettingsText(const QString& original, const QString& movedTo) {
    return QStringLiteral(
               "The settings file \"%1\" could not be read. It has been kept as \"%2\", and the "
               "program starts with its default settings.\n\n"
               "Файл настроек \"%1\" не удалось прочитать. Он сохранен как \"%2\", программа "
               "запускается с настройками по умолчанию.")
        .arg(original, movedTo);
}

}  // namespace qv
