// The font dialog of the platform layer: it opens on a font, keeps the size
// within its limits, and gives back what its fields hold.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "platform/dialogs/font_dialog.h"
#include "platform/dialogs/system_translations.h"
#include "unit/texts/qstring_print.h"

namespace qv::platform {
namespace {

QString installedFace() {
    const QStringList families = QFontDatabase::families();
    return families.contains(QStringLiteral("DejaVu Sans")) ? QStringLiteral("DejaVu Sans")
                                                            : families.value(0);
}

TEST(FontDialog, OpensOnTheFontAndGivesItBackWithinTheSizeLimits) {
    const FontSpec current{installedFace(), 20, 204, true, true, true, false, 0x00FF00};
    FontDialog d(current, 0, 12, nullptr, QLocale(QLocale::English));
    EXPECT_EQ(d.faceEdit->text(), current.name);
    EXPECT_EQ(d.styleList->currentRow(), 3);  // bold italic
    EXPECT_EQ(d.sizeBox->minimum(), 0);
    EXPECT_EQ(d.sizeBox->maximum(), 12);
    EXPECT_TRUE(d.underline->isChecked());
    EXPECT_FALSE(d.strikeOut->isChecked());
    EXPECT_EQ(d.colorBox->currentText(), QStringLiteral("Lime"));
    EXPECT_TRUE(d.okButton->isEnabled());
    FontSpec expected = current;
    expected.sizePt = 12;
    EXPECT_EQ(d.chosen(), expected);

    d.styleList->setCurrentRow(0);
    d.sizeBox->setValue(0);
    d.strikeOut->setChecked(true);
    d.colorBox->setCurrentIndex(d.colorBox->findText(QStringLiteral("Navy")));
    const FontSpec chosen = d.chosen();
    EXPECT_FALSE(chosen.bold || chosen.italic);
    EXPECT_EQ(chosen.sizePt, 0);
    EXPECT_TRUE(chosen.strikeOut);
    EXPECT_EQ(chosen.color, 0x800000);
    EXPECT_EQ(chosen.charset, 204);
}

// The face of the design is not installed here: it is kept, with its
// character set, unless another face is chosen; a face that exists nowhere
// cannot be confirmed.
TEST(FontDialog, AFaceThatIsNotInstalledIsKeptButNotTyped) {
    const FontSpec current{
        QStringLiteral("MS Sans Serif"), 12, 1, false, false, false, false, 0x123456};
    FontDialog d(current, 0, 12, nullptr, QLocale(QLocale::English));
    EXPECT_TRUE(d.okButton->isEnabled());
    EXPECT_EQ(d.colorBox->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(d.chosen(), current);

    d.faceEdit->setText(QStringLiteral("No Such Face At All"));
    emit d.faceEdit->textEdited(d.faceEdit->text());
    EXPECT_FALSE(d.okButton->isEnabled());

    const auto found = d.faceList->findItems(installedFace(), Qt::MatchFixedString);
    ASSERT_FALSE(found.isEmpty());
    d.faceList->setCurrentItem(found.first());
    EXPECT_TRUE(d.okButton->isEnabled());
    EXPECT_EQ(d.chosen().name, installedFace());
    EXPECT_EQ(d.chosen().color, 0x123456);
}

TEST(FontDialog, TextsFollowTheDesktopsLanguage) {
    const FontSpec current;
    EXPECT_EQ(FontDialog(current, 0, 12, nullptr, QLocale(QLocale::English)).windowTitle(),
              QStringLiteral("Font"));
    const FontDialog russian(current, 0, 12, nullptr, QLocale(QLocale::Russian));
    EXPECT_EQ(russian.windowTitle(), QString::fromUtf8("Шрифт"));
    EXPECT_EQ(russian.cancelButton->text(), QString::fromUtf8("Отмена"));
}

// Qt's own texts for a desktop locale, with the system's translations
// loaded as the program loads them at start: a message box's buttons, the
// open-picture dialog's, a text field's menu. The font dialog, the
// program's own, speaks Russian or English and agrees with them in both.
struct DesktopCase {
    const char* name;
    const char* locale;
    const char* boxCancel;
    const char* fileOpen;
    const char* copy;
    const char* fontTitle;
};

class SystemTexts : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(SystemTexts, SpeakTheDesktopsLanguage) {
    const DesktopCase& c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    const SystemTranslations translations(locale);
    EXPECT_TRUE(translations.loaded());

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8(c.boxCancel));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));

    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::ExistingFile);
    EXPECT_EQ(files.labelText(QFileDialog::Accept), QString::fromUtf8(c.fileOpen));

    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (const QAction* a : menu->actions()) {
        items << a->text().section(QLatin1Char('\t'), 0, 0);
    }
    EXPECT_TRUE(items.contains(QString::fromUtf8(c.copy)))
        << items.join(QLatin1Char(' ')).toStdString();

    const FontDialog font(FontSpec{}, 0, 12, nullptr, locale);
    EXPECT_EQ(font.windowTitle(), QString::fromUtf8(c.fontTitle));
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, SystemTexts,
    ::testing::Values(DesktopCase{"russian", "ru_RU", "Отмена", "&Открыть", "&Копировать", "Шрифт"},
                      DesktopCase{"english", "en_US", "Cancel", "&Open", "&Copy", "Font"},
                      // A language the font dialog does not know: it speaks English.
                      DesktopCase{"german", "de_DE", "Abbrechen", "&Öffnen", "&Kopieren", "Font"}),
    [](const auto& info) { return std::string(info.param.name); });

// The language the texts take is the first of the interface languages that
// the program's own dialogs know.
TEST(SystemTexts, TheFirstKnownInterfaceLanguageDecides) {
    EXPECT_EQ(desktopTextLanguage(QLocale(QStringLiteral("ru_RU"))), QLocale::Russian);
    EXPECT_EQ(desktopTextLanguage(QLocale(QStringLiteral("en_GB"))), QLocale::English);
    EXPECT_EQ(desktopTextLanguage(QLocale(QStringLiteral("fr_FR"))), QLocale::English);
    EXPECT_EQ(desktopTextLanguage(QLocale::c()), QLocale::English);
}

}  // namespace
}  // namespace qv::platform
