/*
 * Composes two messages for the user: one text that carries English and Russian together with the
 * file names filled in, and one set of texts from which the language is picked on request.
 */
#include "app/notices.h"

namespace qv {

// The two-argument arg call fills %1 and %2 in one pass, so a file name that itself contains "%2"
// stays as it is. Each marker occurs twice, once per language, and both places are filled.
QString unreadableSettingsText(const QString& original, const QString& movedTo, bool running) {
    if (running) {
        return QStringLiteral(
                   "The settings file \"%1\" could not be read. It has been kept as \"%2\", "
                   "and the settings the program is using now are saved in a new settings file.\n\n"
                   "Файл настроек \"%1\" не удалось прочитать. Он сохранен как \"%2\", а "
                   "настройки, с которыми работает программа, записываются в новый файл настроек.")
            .arg(original, movedTo);
    }
    return QStringLiteral(
               "The settings file \"%1\" could not be read. It has been kept as \"%2\", and the "
               "program starts with its default settings.\n\n"
               "Файл настроек \"%1\" не удалось прочитать. Он сохранен как \"%2\", программа "
               "запускается с настройками по умолчанию.")
        .arg(original, movedTo);
}

// Filled by position: Russian text and title, then English.
const MessageText kNoNotificationArea{
    "На этом рабочем столе нет области уведомлений, поэтому значок программы и его меню "
    "показать нельзя. Напоминания об отдыхе будут приходить, но меню («Запустить», "
    "«Настройки...», «Выгрузить») недоступно.",
    "Береги глаза",
    "This desktop has no notification area, so the program's icon and its menu cannot be "
    "shown. The reminders to rest will still come, but the menu (Start, Tuning, Close) is "
    "unavailable.",
    "Take care of your eyes", LanguageRule::EnglishUnlessZero};

MessageBoxTexts noNotificationAreaNotice(Language language) {
    return messageFor(kNoNotificationArea, language);
}

}  // namespace qv
