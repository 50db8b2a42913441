// Every text of every window, in both languages and before any language is
// applied, measured with its control's own font against the room the control
// gives it. Runs once with the installed faces and once with only the desktop's
// sans face (see CMakeLists.txt), so that a stand-in face cuts nothing either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>

#include "app/notices.h"
#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "lang/apply_captions.h"
#include "lang/language_dialog.h"
#include "platform/desktop/design_font.h"
#include "platform/dialogs/qt_dialogs.h"
#include "prompt/reminder_prompt.h"
#include "settings/store_failure_text.h"
#include "settings_dialog/settings_dialog.h"
#include "texts/caption_sets.h"
#include "windows/program/program_fixture.h"

using namespace qv;

namespace {

// The style options of a button or group box, as the control paints itself.
struct ButtonOption : QPushButton {
    using QPushButton::initStyleOption;
};
struct GroupOption : QGroupBox {
    using QGroupBox::initStyleOption;
};

QStyleOptionButton pushOption(const QPushButton& b) {
    QStyleOptionButton opt;
    (b.*(&ButtonOption::initStyleOption))(&opt);
    return opt;
}

QStyleOptionGroupBox groupOption(const QGroupBox& g) {
    QStyleOptionGroupBox opt;
    (g.*(&GroupOption::initStyleOption))(&opt);
    return opt;
}

std::string str(const QString& s) {
    return s.toStdString();
}

std::string describe(const QWidget& w, const QString& text, const std::string& what) {
    return str(w.window()->objectName()) + "/" + str(w.objectName()) + " \"" + str(text) +
           "\" in " + str(QFontInfo(w.font()).family()) + " " +
           std::to_string(w.font().pixelSize()) + "px, stretch " +
           std::to_string(w.font().stretch()) + ": " + what;
}

std::string needsHas(int need, int has) {
    return "needs " + std::to_string(need) + ", has " + std::to_string(has);
}

// A visible sibling that covers part of the control hides that part of its
// text, and so does the parent's edge.
void checkNothingCovers(const QWidget& w, std::vector<std::string>& cuts) {
    const QWidget* parent = w.parentWidget();
    if (!parent->rect().contains(w.geometry())) {
        cuts.push_back(str(w.objectName()) + " reaches out of " + str(parent->objectName()));
    }
    for (const QObject* o : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(o);
        if (sibling != nullptr && sibling != &w && !sibling->isWindow() && sibling->isVisible() &&
            sibling->geometry().intersects(w.geometry())) {
            cuts.push_back(str(w.objectName()) + " is overlapped by " + str(sibling->objectName()));
        }
    }
}

// The rows the text's ink takes when its line is placed in `room` with the
// vertical alignment the control draws it with.
int lineTop(const QFontMetrics& fm, const QRect& room, Qt::Alignment align) {
    if (align & Qt::AlignTop) {
        return room.top();
    }
    if (align & Qt::AlignBottom) {
        return room.bottom() + 1 - fm.height();
    }
    return room.top() + (room.height() - fm.height()) / 2;
}

QRect inkRows(const QFontMetrics& fm, const QString& text, const QRect& room, Qt::Alignment align) {
    return fm.tightBoundingRect(text).translated(room.left(),
                                                 lineTop(fm, room, align) + fm.ascent());
}

// What cuts the texts of the window's controls, one line for each cut.
std::vector<std::string> cutTexts(QWidget& window) {
    std::vector<std::string> cuts;
    // Across, the whole advance of the text (the style's spacing included)
    // must fit; down, its ink must stay inside the control, which clips it.
    auto check = [&cuts](const QWidget& w, const QString& text, int needWidth, int roomWidth,
                         const QRect& ink) {
        // Every measure, for a run that asks to see how close each text comes.
        if (qEnvironmentVariableIsSet("QV_TEXT_FIT_MEASURES")) {
            std::printf("%s\n", describe(w, text,
                                         "across " + needsHas(needWidth, roomWidth) +
                                             ", ink rows " + std::to_string(ink.top()) + " to " +
                                             std::to_string(ink.bottom()) + " of " +
                                             std::to_string(w.height()))
                                    .c_str());
        }
        if (needWidth > roomWidth) {
            cuts.push_back(describe(w, text, "across " + needsHas(needWidth, roomWidth)));
        }
        if (ink.top() < 0 || ink.bottom() >= w.height()) {
            cuts.push_back(describe(w, text,
                                    "ink from row " + std::to_string(ink.top()) + " to " +
                                        std::to_string(ink.bottom()) + ", has rows 0 to " +
                                        std::to_string(w.height() - 1)));
        }
        checkNothingCovers(w, cuts);
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow()) {
            continue;
        }
        const QFontMetrics fm(w->font());
        QStyle* style = w->style();
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->text().isEmpty()) {
            // A label draws its text in its own rectangle (leading and trailing
            // spaces take part in the centring).
            const QRect room = label->contentsRect();
            const QSize need = label->wordWrap()
                                   ? QSize(room.width(), label->heightForWidth(label->width()))
                                   : label->sizeHint();
            check(*label, label->text(), need.width(), label->width(),
                  inkRows(fm, label->text(), room, label->alignment()));
            if (label->wordWrap() && need.height() > label->height()) {
                cuts.push_back(describe(*label, label->text(),
                                        "down " + needsHas(need.height(), label->height())));
            }
        } else if (auto* push = qobject_cast<QPushButton*>(w);
                   push != nullptr && !push->text().isEmpty()) {
            // A push button centres its label in the style's contents rectangle.
            const QStyleOptionButton opt = pushOption(*push);
            const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
            check(*push, push->text(), fm.horizontalAdvance(push->text()), room.width(),
                  inkRows(fm, push->text(), room, Qt::AlignVCenter));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w);
                   b != nullptr && !b->text().isEmpty() &&
                   (qobject_cast<QCheckBox*>(b) != nullptr ||
                    qobject_cast<QRadioButton*>(b) != nullptr)) {
            // Indicator, spacing and text, as the style lays them out, and the
            // focus frame around the text; spaces after the text of a
            // left-aligned item show nothing.
            const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text().remove(QRegularExpression(QStringLiteral("\\s+$")));
            const QRect contents = style->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
            const QRect focus = style->subElementRect(
                radio ? QStyle::SE_RadioButtonFocusRect : QStyle::SE_CheckBoxFocusRect, &opt, b);
            const int need =
                std::max(contents.left() + fm.horizontalAdvance(opt.text), focus.right() + 1);
            check(*b, b->text(), need, b->width(),
                  inkRows(fm, opt.text, b->rect(), Qt::AlignVCenter));
            const int indicator = style->pixelMetric(
                radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, &opt, b);
            if (indicator > b->height()) {
                cuts.push_back(
                    describe(*b, b->text(), "indicator " + needsHas(indicator, b->height())));
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(w);
                   group != nullptr && !group->title().isEmpty()) {
            // The title is drawn inside the box, clear of its frame's far side.
            const QStyleOptionGroupBox opt = groupOption(*group);
            const QRect title =
                style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
            if (title.right() >= group->width() - 2 || title.left() < 0) {
                cuts.push_back(describe(*group, group->title(),
                                        "across " + needsHas(title.right() + 2, group->width())));
            }
            check(*group, group->title(), 0, 0,
                  inkRows(fm, group->title(), title, Qt::AlignVCenter));
        }
    }
    return cuts;
}

// The top row of the frame a group box draws, found in its picture: down a
// column clear of the title, the first row that differs from the box's top
// row, which only the background reaches.
int drawnFrameTop(QGroupBox& g) {
    const QStyleOptionGroupBox opt = groupOption(g);
    const QRect title =
        g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
    const int column = title.isEmpty() || title.right() + 8 >= g.width() ? 4 : g.width() - 5;
    const QImage picture = g.grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const int x = static_cast<int>(column * ratio);
    const QColor background = picture.pixelColor(x, 0);
    for (int y = 1; y < picture.height(); ++y) {
        const QColor c = picture.pixelColor(x, y);
        if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                std::abs(c.blue() - background.blue()) >
            24) {
            return static_cast<int>(y / ratio);
        }
    }
    return g.height();
}

// The row of a label's text baseline and of its field's, in the parent's
// coordinates: a label's line sits in its contents as its alignment puts it,
// a field's where it draws its cursor.
int labelBaseline(const QLabel& l) {
    const QFontMetrics fm(l.font());
    return l.y() + lineTop(fm, l.contentsRect(), l.alignment()) + fm.ascent();
}

int fieldBaseline(const QLineEdit& e) {
    const QRect cursor = e.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return e.y() + cursor.top() + QFontMetrics(e.font()).ascent();
}

// What crosses a group box's frame, and which label is not level with the
// field it names (its buddy), one line each.
std::vector<std::string> gridFaults(QWidget& window) {
    std::vector<std::string> faults;
    for (QGroupBox* g : window.findChildren<QGroupBox*>()) {
        if (!g->isVisible()) {
            continue;
        }
        // Clear of the frame's lines, which are up to two pixels wide.
        const QRect inside = g->rect().adjusted(2, drawnFrameTop(*g) + 2, -2, -2);
        for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && !w->isWindow() && !inside.contains(w->geometry())) {
                faults.push_back(str(g->objectName()) + "/" + str(w->objectName()) + " at " +
                                 std::to_string(w->y()) + " to " +
                                 std::to_string(w->geometry().bottom()) +
                                 " crosses the frame, inside rows " + std::to_string(inside.top()) +
                                 " to " + std::to_string(inside.bottom()));
            }
        }
    }
    // Every number field is named by a label.
    for (QLineEdit* e : window.findChildren<QLineEdit*>()) {
        const auto labels = window.findChildren<QLabel*>();
        if (e->isVisible() && std::none_of(labels.begin(), labels.end(),
                                           [e](const QLabel* l) { return l->buddy() == e; })) {
            faults.push_back(str(e->objectName()) + " is named by no label");
        }
    }
    for (QLabel* l : window.findChildren<QLabel*>()) {
        const auto* field = qobject_cast<const QLineEdit*>(l->buddy());
        if (!l->isVisible() || field == nullptr) {
            continue;
        }
        if (field->parentWidget() != l->parentWidget()) {
            faults.push_back(str(l->objectName()) + " and its field lie in different boxes");
            continue;
        }
        const int label = labelBaseline(*l);
        const int text = fieldBaseline(*field);
        if (std::abs(label - text) > 1) {
            faults.push_back(str(l->objectName()) + " \"" + str(l->text()) +
                             "\" has its baseline at " + std::to_string(label) + ", " +
                             str(field->objectName()) + " at " + std::to_string(text));
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l + "\n";
    }
    return out;
}

struct Shown {
    QWidget* window;
    const CaptionSet* set;
};

class TextFit : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(p.start()); }

    std::vector<Shown> windows() {
        App& app = *p.app;
        return {{&app.Fm(), nullptr},
                {&app.Fm2(), &SettingsDialogTexts},
                {&app.f_rem(), &ReminderTexts},
                {&app.f_rem(), &ReminderTextsPadded},
                {&app.Fm_pic(), &PictureDialogTexts},
                {&app.Fm_lang(), &LanguageDialogTexts},
                {&app.Form1(), nullptr}};
    }

    test::Program p;
};

TEST_F(TextFit, EveryWindowTextFitsItsControl) {
    const char* const kColumns[] = {"design", "Russian", "English"};
    for (const Shown& s : windows()) {
        for (int column = 0; column < 3; ++column) {
            if (s.set != nullptr) {
                if (column == 0) {
                    applyDesignTexts(*s.set, *s.window);
                } else {
                    // The two rules agree for 0 and 1.
                    applyCaptionSet(*s.set, column == 1 ? Language::Russian : Language::English,
                                    *s.window);
                }
            }
            s.window->show();
            QCoreApplication::processEvents();
            const auto cuts = cutTexts(*s.window);
            // A picture of each state, to look at, where the run asks for one.
            if (const QString dir = qEnvironmentVariable("QV_TEXT_FIT_PICTURES"); !dir.isEmpty()) {
                s.window->grab().save(
                    QStringLiteral("%1/%2-%3-%4.png")
                        .arg(dir, s.window->objectName(),
                             QString::fromLatin1(s.set ? s.set->name.data() : "none",
                                                 s.set ? qsizetype(s.set->name.size()) : 4),
                             QLatin1String(kColumns[column])));
            }
            EXPECT_TRUE(cuts.empty())
                << kColumns[column] << " texts of " << str(s.window->objectName()) << " ("
                << (s.set ? std::string(s.set->name) : "no set") << "):\n"
                << joined(cuts);
            s.window->hide();
        }
    }
}

// The settings dialog's grid, and every other group: the controls stay
// inside their box's frame, and a label is level with the field it names.
TEST_F(TextFit, ControlsStayInsideTheirGroupsAndLabelsAreLevelWithTheirFields) {
    for (const Shown& s : windows()) {
        for (int language : {0, 1}) {
            if (s.set != nullptr) {
                applyCaptionSet(*s.set, Language{language}, *s.window);
            }
            s.window->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(joined(gridFaults(*s.window)), "")
                << str(s.window->objectName()) << " in language " << language;
            s.window->hide();
        }
    }
}

TEST_F(TextFit, TrayMenuItemsAreNotCut) {
    QMenu* menu = p.fm().PopupMenu1;
    ASSERT_NE(menu, nullptr);
    for (int language : {0, 1}) {
        applyCaptionSet(MenuTexts, Language{language}, p.fm());
        menu->show();
        QCoreApplication::processEvents();
        const QFontMetrics fm(menu->font());
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                continue;
            }
            EXPECT_LE(fm.horizontalAdvance(a->text()), menu->actionGeometry(a).width())
                << str(a->text()) << " in the tray menu";
        }
        menu->hide();
    }
}

// A face drawn to the design's metrics is used as it is; a wider one is
// narrowed, bold as much as it needs, and never past the readable limit.
TEST(DesignStretch, NarrowsOnlyFacesWiderThanTheDesign) {
    auto face = [](const char* family, bool bold) {
        QFont f(QString::fromLatin1(family));
        f.setPixelSize(11);
        f.setBold(bold);
        return f;
    };
    for (bool bold : {false, true}) {
        const QFont design = face("Nimbus Sans", bold);
        if (QFontInfo(design).family().startsWith(QStringLiteral("Nimbus Sans"))) {
            EXPECT_EQ(platform::designStretch(design), 100);
        }
        const QFont wide = face("DejaVu Sans", bold);
        if (QFontInfo(wide).family() == QStringLiteral("DejaVu Sans")) {
            EXPECT_GT(platform::designStretch(wide), 80);
            EXPECT_LT(platform::designStretch(wide), 90);
        }
    }
    QFont huge = face("DejaVu Sans", false);
    huge.setLetterSpacing(QFont::PercentageSpacing, 200);
    EXPECT_EQ(platform::designStretch(huge), 75);
}

// The boxes are laid out by the toolkit: each one the program shows, in the
// production dialogs, is caught while it is open and its text and caption
// measured against what the box gives them.
TEST(MessageBoxFit, EveryMessageShowsItsWholeTextAndCaption) {
    std::vector<MessageBoxTexts> boxes;
    for (const MessageText* m :
         {&kRefuseQuestion, &kRefuseWarning, &kNotADigit, &kNumberMissing, &kDurationAboveLimit,
          &kDurationBelowLimit, &kIntervalAboveLimit, &kNoNotificationArea}) {
        boxes.push_back(messageFor(*m, Language::Russian));
        boxes.push_back(messageFor(*m, Language::English));
    }
    const QString title = tableText(kApplicationTitle);
    const QString longPath =
        QStringLiteral("/home/a-rather-long-user-name/.config/Quorvalent/hive.reg");
    const platform::UnreadableHive unreadable{
        longPath,
        longPath + QStringLiteral(".unreadable-20270102-013000"),
        {17, QByteArray(200, 'x').prepend("\"fnm\"=\"Tahoma\" ; a comment that goes on ")}};
    for (bool running : {false, true}) {
        boxes.push_back({unreadableSettingsText(unreadable, running), title});
    }
    boxes.push_back({failedToSetData(QStringLiteral("size_pic")), title});
    platform::FileFailure fifo;
    fifo.cause = platform::FileFailure::Cause::NotRegular;
    fifo.kind = platform::FileKind::Fifo;
    fifo.path = longPath;
    boxes.push_back({failedToSetDataText(QStringLiteral("size_pic"), fifo), title});
    boxes.push_back({settingsNotReadText(longPath, fifo), title});
    boxes.push_back({notAnInteger(QStringLiteral("12x")), title});

    platform::QtDialogs dialogs;
    for (const MessageBoxTexts& b : boxes) {
        std::string cut;
        bool seen = false;
        // Runs inside the box's own loop, as soon as the box is up.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(dialogs.modal().innermost());
            if (box == nullptr) {
                return;
            }
            seen = true;
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label == nullptr || label->text() != b.text) {
                cut = "the box does not show its text";
            } else {
                const int needHeight = label->wordWrap() ? label->heightForWidth(label->width())
                                                         : label->sizeHint().height();
                if (needHeight > label->height() ||
                    (!label->wordWrap() && label->sizeHint().width() > label->width())) {
                    cut = "text cut";
                }
            }
            // The title bar is the window manager's; the box must be wide enough for it.
            if (box->windowTitle() != b.caption ||
                QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                        .horizontalAdvance(b.caption) > box->width()) {
                cut += " caption cut";
            }
            box->reject();
        });
        dialogs.messageBox(b.text, b.caption, platform::MsgButtons::Ok, platform::MsgIcon::None);
        EXPECT_TRUE(seen) << str(b.text);
        EXPECT_EQ(cut, "") << str(b.text);
    }
}

}  // namespace
