/*
 * Builds and runs a modal-style font picker in English or Russian. The constructor creates the
 * controls and connects them, then copies the starting font into them. From then on each edit ends
 * in updateState(), which decides whether OK may be pressed and redraws the sample from chosen().
 * The controls themselves hold the user's choice; only the character set is kept beside them, in
 * charset_, worked out again whenever a listed face is typed or picked. The starting font stays
 * untouched in current_, as the reference for charsets and for a face that isn't installed.
 */
#include "platform/dialogs/font_dialog.h"

#include <algorithm>
#include <array>

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/dialogs/font_charset.h"
#include "platform/dialogs/system_translations.h"

namespace qv::platform {
namespace {

// The longest face name a font record holds.
constexpr qsizetype kMaxFaceLength = 31;

// One entry of the colour list. The names are UTF-8; the number becomes the item's data, which is
// what load() searches for and chosen() reads back.
struct ColorName {
    int32_t bgr;  // 0x00BBGGRR
    const char* english;
    const char* russian;
};

// The sixteen basic colours of the system palette.
constexpr std::array<ColorName, 16> kColors{{
    {0x000000, "Black", "Черный"},
    {0x000080, "Maroon", "Бордовый"},
    {0x008000, "Green", "Зеленый"},
    {0x008080, "Olive", "Оливковый"},
    {0x800000, "Navy", "Темно-синий"},
    {0x800080, "Purple", "Фиолетовый"},
    {0x808000, "Teal", "Сине-зеленый"},
    {0x808080, "Gray", "Серый"},
    {0xC0C0C0, "Silver", "Серебристый"},
    {0x0000FF, "Red", "Красный"},
    {0x00FF00, "Lime", "Ярко-зеленый"},
    {0x00FFFF, "Yellow", "Желтый"},
    {0xFF0000, "Blue", "Синий"},
    {0xFF00FF, "Fuchsia", "Фуксия"},
    {0xFFFF00, "Aqua", "Голубой"},
    {0xFFFFFF, "White", "Белый"},
}};

// The dialog's wording in one language, UTF-8. kEnglish and kRussian fill it by position, so a
// field added or moved here must be added or moved in both. An & marks the shortcut letter.
struct Texts {
    const char* title;
    const char* face;
    const char* style;
    const char* size;
    const char* effects;
    const char* strikeOut;
    const char* underline;
    const char* color;
    const char* sampleBox;
    const char* sample;
    const char* ok;
    const char* cancel;
    // The order is a code, not just wording: the row number has bit 0 for italic and bit 1 for
    // bold, and load() and chosen() both count on it.
    std::array<const char*, 4> styles;  // regular, italic, bold, bold italic
    const char* custom;
};

constexpr Texts kEnglish{"Font",
                         "&Font:",
                         "Font st&yle:",
                         "&Size:",
                         "Effects",
                         "Stri&keout",
                         "&Underline",
                         "&Color:",
                         "Sample",
                         "AaBbYyZz",
                         "OK",
                         "Cancel",
                         {"Regular", "Italic", "Bold", "Bold Italic"},
                         "Custom"};
constexpr Texts kRussian{"Шрифт",
                         "&Шрифт:",
                         "&Начертание:",
                         "&Размер:",
                         "Видоизменение",
                         "&Зачеркнутый",
                         "&Подчеркнутый",
                         "&Цвет:",
                         "Образец",
                         "АаБбЯяAaBb",
                         "OK",
                         "Отмена",
                         {"Обычный", "Курсив", "Полужирный", "Полужирный курсив"},
                         "Другой"};

// The language Qt's own texts take for the same locale.
bool russian(const QLocale& locale) {
    return desktopTextLanguage(locale) == QLocale::Russian;
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Red sits in the low byte: 0x000080 (Maroon) gives red 128, green 0, blue 0.
QColor fromBgr(int32_t bgr) {
    return {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF};
}

QIcon swatch(int32_t bgr) {
    QPixmap pixmap(16, 12);
    pixmap.fill(fromBgr(bgr));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel outline is drawn one pixel past the rectangle's width and height, so without the
    // -1 the right and bottom edges would fall outside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Installed families that a font record can name.
QStringList faces() {
    QStringList out;
    // The name is cut before its length is measured: "Helvetica [Adobe]" counts as "Helvetica", 9
    // characters.
    for (const QString& family : QFontDatabase::families()) {
        // A family that several foundries make is listed once, by its name alone.
        const QString name = family.section(QStringLiteral(" ["), 0, 0);
        if (name.size() <= kMaxFaceLength && !QFontDatabase::isPrivateFamily(family) &&
            !out.contains(name)) {
            out << name;
        }
    }
    return out;
}

}  // namespace

// An upper limit below the lower one is raised to it (8 and 4 give 8 to 8), since std::clamp in
// load() needs ordered bounds. build() must run before load(), which writes into its controls.
FontDialog::FontDialog(const FontSpec& current, int minPt, int maxPt, QWidget* parent,
                       const QLocale& locale)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      current_(current),
      minPt_(minPt),
      maxPt_(std::max(minPt, maxPt)),
      charset_(current.charset) {
    setObjectName(QStringLiteral("FontDialog"));
    build(locale);
    load();
}

void FontDialog::build(const QLocale& locale) {
    const Texts& t = russian(locale) ? kRussian : kEnglish;
    setWindowTitle(text(t.title));

    faceEdit = new QLineEdit(this);
    faceEdit->setMaxLength(static_cast<int>(kMaxFaceLength));
    faceList = new QListWidget(this);
    faceList->addItems(faces());
    styleList = new QListWidget(this);
    for (const char* s : t.styles) {
        styleList->addItem(text(s));
    }
    sizeBox = new QSpinBox(this);
    sizeBox->setRange(minPt_, maxPt_);

    auto* faceLabel = new QLabel(text(t.face), this);
    faceLabel->setBuddy(faceEdit);
    auto* styleLabel = new QLabel(text(t.style), this);
    styleLabel->setBuddy(styleList);
    auto* sizeLabel = new QLabel(text(t.size), this);
    sizeLabel->setBuddy(sizeBox);

    auto* effects = new QGroupBox(text(t.effects), this);
    strikeOut = new QCheckBox(text(t.strikeOut), effects);
    underline = new QCheckBox(text(t.underline), effects);
    colorBox = new QComboBox(effects);
    for (const ColorName& c : kColors) {
        colorBox->addItem(swatch(c.bgr), text(russian(locale) ? c.russian : c.english), c.bgr);
    }
    // A colour outside the table gets its own entry. Without it load() would find no index, and
    // chosen() would turn the empty selection into 0, black.
    if (colorBox->findData(current_.color) < 0) {
        colorBox->addItem(swatch(current_.color), text(t.custom), current_.color);
    }
    auto* colorLabel = new QLabel(text(t.color), effects);
    colorLabel->setBuddy(colorBox);
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeOut);
    effectsLayout->addWidget(underline);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(colorBox);
    effectsLayout->addStretch();

    auto* sampleBox = new QGroupBox(text(t.sampleBox), this);
    sample = new QLabel(text(t.sample), sampleBox);
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumSize(160, 60);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample);

    okButton = new QPushButton(text(t.ok), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(text(t.cancel), this);
    // Made without a parent; the grid takes ownership when the layout is added to it.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(faceEdit, 1, 0);
    grid->addWidget(sizeBox, 1, 2, Qt::AlignTop);
    grid->addWidget(faceList, 2, 0);
    grid->addWidget(styleList, 1, 1, 2, 1);
    grid->addLayout(buttons, 0, 3, 3, 1);
    grid->addWidget(effects, 3, 0);
    grid->addWidget(sampleBox, 3, 1, 1, 2);
    faceList->setMinimumWidth(180);
    faceList->setFixedHeight(120);
    // The style list spans the rows of both the name field and the face list, hence the sum of
    // their heights.
    styleList->setFixedHeight(faceEdit->sizeHint().height() + 120);

    // textEdited comes only from the user's typing, not from setText(), so load() and faceChosen()
    // can write the name without re-entering faceTyped().
    connect(faceEdit, &QLineEdit::textEdited, this, &FontDialog::faceTyped);
    connect(faceList, &QListWidget::itemSelectionChanged, this, &FontDialog::faceChosen);
    connect(styleList, &QListWidget::currentRowChanged, this, &FontDialog::updateState);
    connect(sizeBox, &QSpinBox::valueChanged, this, &FontDialog::updateState);
    connect(strikeOut, &QCheckBox::toggled, this, &FontDialog::updateState);
    connect(underline, &QCheckBox::toggled, this, &FontDialog::updateState);
    connect(colorBox, &QComboBox::currentIndexChanged, this, &FontDialog::updateState);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void FontDialog::load() {
    faceEdit->setText(current_.name);
    // Matches the whole name, ignoring case. A face that isn't installed selects nothing and stays
    // only in the name field.
    const auto found = faceList->findItems(current_.name, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        faceList->setCurrentItem(found.first());
        faceList->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
    }
    styleList->setCurrentRow((current_.bold ? 2 : 0) + (current_.italic ? 1 : 0));
    // A size out of range is pulled in: with limits 8 and 24, a 30 point font opens, and is
    // returned, as 24.
    sizeBox->setValue(std::clamp(current_.sizePt, minPt_, maxPt_));
    strikeOut->setChecked(current_.strikeOut);
    underline->setChecked(current_.underline);
    colorBox->setCurrentIndex(colorBox->findData(current_.color));
    // The slots are already connected, so earlier calls may have seen half-loaded controls, and
    // setting a value a control already has emits nothing. This call sees the full state.
    updateState();
}

void FontDialog::faceTyped(const QString& typed) {
    const auto found = faceList->findItems(typed.trimmed(), Qt::MatchFixedString);
    // Otherwise selecting the match would run faceChosen(), which would overwrite the text being
    // typed with the list's spelling.
    const QSignalBlocker quiet(faceList);
    if (found.isEmpty()) {
        faceList->clearSelection();
        // A partial name only scrolls the list to the first face beginning with it; nothing is
        // selected.
        const auto near = faceList->findItems(typed.trimmed(), Qt::MatchStartsWith);
        if (!near.isEmpty()) {
            faceList->scrollToItem(near.first(), QAbstractItemView::PositionAtTop);
        }
    } else {
        faceList->setCurrentItem(found.first());
        faceList->scrollToItem(found.first());
        // Starts from the opening charset, not the last result, so passing through faces loses
        // nothing: from 204, a Latin-only face gives 0, and a Cyrillic one after it gives 204
        // again.
        charset_ =
            charsetForFace(current_.charset, QFontDatabase::writingSystems(found.first()->text()));
    }
    updateState();
}

void FontDialog::faceChosen() {
    const auto selected = faceList->selectedItems();
    // A cleared selection leaves the typed name and charset_ as they are.
    if (selected.isEmpty()) {
        return;
    }
    const QString family = selected.first()->text();
    if (faceEdit->text() != family) {
        faceEdit->setText(family);
    }
    charset_ = charsetForFace(current_.charset, QFontDatabase::writingSystems(family));
    updateState();
}

void FontDialog::updateState() {
    const QString face = faceEdit->text().trimmed();
    // The opening face is accepted even when it isn't installed, so the other settings can still
    // be changed.
    const bool known = face.compare(current_.name, Qt::CaseInsensitive) == 0 ||
                       !faceList->findItems(face, Qt::MatchFixedString).isEmpty();
    okButton->setEnabled(known);
    // With an unknown face the sample keeps its last look.
    if (!known) {
        return;
    }
    const FontSpec f = chosen();
    QFont shown(f.name);
    // Qt accepts only point sizes above zero.
    shown.setPointSize(std::max(1, f.sizePt));
    shown.setBold(f.bold);
    shown.setItalic(f.italic);
    shown.setUnderline(f.underline);
    shown.setStrikeOut(f.strikeOut);
    sample->setFont(shown);
    QPalette palette = sample->palette();
    palette.setColor(QPalette::WindowText, fromBgr(f.color));
    sample->setPalette(palette);
}

// Starts as a copy of the opening font, so whatever the controls don't cover carries over.
// Retyping the opening name in another case still returns its original spelling.
FontSpec FontDialog::chosen() const {
    FontSpec f = current_;
    const QString face = faceEdit->text().trimmed();
    const auto found = faceList->findItems(face, Qt::MatchFixedString);
    if (face.compare(current_.name, Qt::CaseInsensitive) == 0) {
        f.charset = current_.charset;  // the face it opened on: nothing changes
    } else {
        // No match here means OK is disabled; the typed text is then returned as it stands.
        f.name = found.isEmpty() ? face : found.first()->text();
        f.charset = charset_;
    }
    // No current row is -1, whose bits would read as bold italic; it counts as regular instead.
    const int style = std::max(0, styleList->currentRow());
    f.italic = (style & 1) != 0;
    f.bold = (style & 2) != 0;
    f.sizePt = sizeBox->value();
    f.strikeOut = strikeOut->isChecked();
    f.underline = underline->isChecked();
    f.color = colorBox->currentData().toInt();
    return f;
}

}  // namespace qv::platform
