#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include "platform/base/font_spec.h"

namespace qv::platform {

// The font dialog: face (the installed families), style, size within limits,
// strike-out, underline and colour, with a sample. It opens on a font and
// gives back the font its fields hold. The character set number is not shown:
// it stays as it was unless the chosen face cannot write that set's script.
// Its texts follow the desktop's language, as the system's own dialogs do.
class FontDialog : public QDialog {
  public:
    FontDialog(const FontSpec& current, int minPt, int maxPt, QWidget* parent = nullptr,
               const QLocale& locale = QLocale());

    // The font the fields hold; meaningful when OK is enabled.
    FontSpec chosen() const;

    QLineEdit* faceEdit = nullptr;
    QListWidget* faceList = nullptr;
    QListWidget* styleList = nullptr;  // regular, italic, bold, bold italic
    QSpinBox* sizeBox = nullptr;
    QCheckBox* strikeOut = nullptr;
    QCheckBox* underline = nullptr;
    QComboBox* colorBox = nullptr;  // item data: the colour as 0x00BBGGRR
    QLabel* sample = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

  private:
    void build(const QLocale& locale);
    void load();
    // The face edit changed: select the family it names, take its script.
    void faceTyped(const QString& text);
    // A family was chosen in the list.
    void faceChosen();
    // OK is possible while the face is the one the dialog opened on or an installed family.
    void updateState();

    FontSpec current_;
    int minPt_;
    int maxPt_;
    int32_t charset_;
};

}  // namespace qv::platform
