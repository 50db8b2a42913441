#include "platform/dialogs/system_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace qv::platform {

QLocale::Language desktopTextLanguage(const QLocale& locale) {
    for (const QString& name : locale.uiLanguages()) {
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::Russian || language == QLocale::English) {
            return language;
        }
    }
    return QLocale::English;
}

SystemTranslations::SystemTranslations(const QLocale& locale) {
    // Tried in the order of the locale's interface languages, as Qt's own
    // programs do; the first one installed is taken.
    loaded_ = qtbase_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded_) {
        QCoreApplication::installTranslator(&qtbase_);
    }
}

SystemTranslations::~SystemTranslations() {
    QCoreApplication::removeTranslator(&qtbase_);
}

}  // namespace qv::platform
