// The font dialog of the platform layer: it opens on a font, keeps the size
// within its limits, and gives back what its fields hold.
#include <gtest/gtest.h>

#include <QFontDatabase>

#include "../../unit/texts/qstring_print.h"
#include "platform/dialogs/font_dialog.h"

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

}  // namespace
}  // namespace qv::platform
