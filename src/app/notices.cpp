/*
 * Builds the texts for three situations: a settings file that could not be read, a desktop with no
 * notification area, and a second start that got no answer. The first and last carry English and
 * Russian together and have their values filled in here. The second is a constant holding both
 * languages, from which messageFor takes the one asked for. Nothing here shows a message; the
 * callers get strings back.
 */
#include "app/notices.h"

namespace qv {

namespace {

// The refused line as the box can show it: invalid UTF-8 as replacement
// characters, control characters (a CR-only file's line ends) as escapes, and
// a long line cut short.
QString shownLine(const QByteArray& raw) {
    // The limit is tested before a character is added, so an escape may run past it: with 119
    // characters out, "\x1b" makes 123, and the next character is replaced by the ellipsis. A line
    // of exactly 120 plain characters is shown whole, without one.
    constexpr qsizetype kMaxShown = 120;
    const QString text = QString::fromUtf8(raw);
    QString out;
    for (QChar c : text) {
        if (out.size() >= kMaxShown) {
            out += QChar(0x2026);
            break;
        }
        if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            // Two hex digits, padded with a zero: a backspace (8) becomes "\x08".
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString unreadableSettingsText(const platform::UnreadableHive& hive, bool running) {
    // Made a string so that all four values can go into one arg call below.
    const QString line = QString::number(hive.refusal.line);
    const QString text = shownLine(hive.refusal.text);
    if (running) {
        // The four values go in with a single arg call, which does not look for markers in the
        // text it has just inserted. With chained calls, a "%2" in the file name or in the refused
        // line would be replaced as well. Each marker stands in both languages, and all its places
        // are filled.
        return QStringLiteral(
                   "The settings file \"%1\" could not be read: line %3 is not understood:\n%4\n"
                   "It has been kept as \"%2\", and the settings the program is using now are "
                   "saved in a new settings file.\n\n"
                   "Файл настроек \"%1\" не удалось прочитать: непонятна строка %3:\n%4\n"
                   "Он сохранен как \"%2\", а настройки, с которыми работает программа, "
                   "записываются в новый файл настроек.")
            .arg(hive.original, hive.movedTo, line, text);
    }
    return QStringLiteral(
               "The settings file \"%1\" could not be read: line %3 is not understood:\n%4\n"
               "It has been kept as \"%2\", and the program starts with its default "
               "settings.\n\n"
               "Файл настроек \"%1\" не удалось прочитать: непонятна строка %3:\n%4\n"
               "Он сохранен как \"%2\", программа запускается с настройками по умолчанию.")
        .arg(hive.original, hive.movedTo, line, text);
}

// Russian text and caption first, then the English pair. The extern declaration in the header
// gives this constant external linkage; without it, a namespace-level const would be local to this
// source.
const MessageText kNoNotificationArea{
    "На этом рабочем столе нет области уведомлений, поэтому значок программы и его меню "
    "показать нельзя. Напоминания об отдыхе будут приходить как уведомления рабочего стола.\n\n"
    "Команды меню («Запустить», «Настройки...», «Выгрузить») есть у значка программы в меню "
    "приложений или на панели запуска (щелкните его правой кнопкой мыши). Повторный запуск "
    "программы открывает ее настройки.",
    "Береги глаза",
    "This desktop has no notification area, so the program's icon and its menu cannot be "
    "shown. The reminders to rest will come as desktop notifications.\n\n"
    "The menu's commands (Start, Tuning, Close) are on the program's icon in the desktop's "
    "launcher or applications menu (right-click it). Starting the program again opens its "
    "settings.",
    "Take care of your eyes", LanguageRule::EnglishUnlessZero};

MessageBoxTexts noNotificationAreaNotice(Language language) {
    return messageFor(kNoNotificationArea, language);
}

QString unansweredStartText(qint64 holderPid) {
    // Zero or a negative number means that no process can be named, so this text leaves out the
    // number and the "kill" advice.
    if (holderPid <= 0) {
        return QStringLiteral(
            "Quorvalent is already running in this session, but that copy does not answer, so "
            "this start ends. If it does not come back, end it and start the program again.\n\n"
            "Программа Quorvalent уже запущена в этом сеансе, но эта копия не отвечает, поэтому "
            "новый запуск завершается. Если она не отзовется, завершите ее и запустите "
            "программу снова.");
    }
    // One arg call fills all four places of %1: for process 4312 both languages name 4312 and
    // suggest "kill 4312".
    return QStringLiteral(
               "Quorvalent is already running in this session, but that copy (process %1) does "
               "not answer, so this start ends. If it does not come back, end it (for instance "
               "with \"kill %1\") and start the program again.\n\n"
               "Программа Quorvalent уже запущена в этом сеансе, но эта копия (процесс %1) не "
               "отвечает, поэтому новый запуск завершается. Если она не отзовется, завершите ее "
               "(например, командой \"kill %1\") и запустите программу снова.")
        .arg(holderPid);
}

}  // namespace qv
