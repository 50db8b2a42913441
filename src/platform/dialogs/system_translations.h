#pragma once

#include <QLocale>
#include <QTranslator>

namespace qv::platform {

// The language the desktop asks texts in: the first of the locale's
// interface languages (LANGUAGE, then LC_MESSAGES, LC_ALL, LANG) that is
// Russian or English; English when it names neither. The program's own font
// dialog speaks it, and Qt's own texts follow the same list.
QLocale::Language desktopTextLanguage(const QLocale& locale = QLocale());

// Qt's own texts in the desktop's language: the buttons of message boxes,
// the open-picture dialog, the context menus of text fields. They belong to
// the system, as on the platform the program was written for, so they speak
// the desktop's language whatever language the program's own texts are in.
// The translation is Qt's (the Debian package qt6-translations-l10n); where
// none is installed for the language, Qt's English texts stay.
class SystemTranslations {
  public:
    explicit SystemTranslations(const QLocale& locale = QLocale());
    ~SystemTranslations();
    SystemTranslations(const SystemTranslations&) = delete;
    SystemTranslations& operator=(const SystemTranslations&) = delete;

    bool loaded() const { return loaded_; }

  private:
    QTranslator qtbase_;
    bool loaded_ = false;
};

}  // namespace qv::platform
