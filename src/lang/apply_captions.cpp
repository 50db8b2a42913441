/*
 * Writes a table of texts into a window's controls. Both entry points hand writeSet a function
 * that picks one column of a TextEntry; writeSet passes each picked text to writeEntry, which
 * turns the entry's slot into a window title, a caption or a radio item. Controls are looked up by
 * object name at the moment of writing, so they must already exist under the window and be named.
 */
#include "lang/apply_captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "widgets/caption_box.h"
#include "widgets/radio_group.h"

namespace qv {

namespace {

RadioGroup* findRadioGroup(QWidget& window, const QString& name) {
    return window.findChild<RadioGroup*>(name);
}

// A radio group's title is its group box title. Returns false when no control
// of a known kind carries the name.
bool writeCaption(QWidget& window, const QString& name, const QString& text) {
    if (auto* box = window.findChild<QGroupBox*>(name)) {
        // CaptionBox takes its text through its own setter, so it is told apart before the plain
        // title is set.
        if (auto* captioned = dynamic_cast<CaptionBox*>(box)) {
            captioned->setCaption(text);
        } else {
            box->setTitle(text);
        }
    } else if (auto* label = window.findChild<QLabel*>(name)) {
        label->setText(text);
    } else if (auto* button = window.findChild<QAbstractButton*>(name)) {
        button->setText(text);
    } else if (auto* action = window.findChild<QAction*>(name)) {
        action->setText(text);
    } else {
        return false;
    }
    return true;
}

bool writeEntry(QWidget& window, const TextEntry& entry, const QString& text) {
    // An unnamed window passes this check, which runs only in builds with assertions on.
    Q_ASSERT_X(window.objectName().isEmpty() || window.objectName() == tableText(entry.window),
               "applyCaptionSet", "caption set applied to another window");
    const QString name = tableText(entry.control);
    switch (entry.slot) {
        case TextSlot::Caption:
            // An empty control name means the window itself, so no child is searched for.
            if (name.isEmpty()) {
                window.setWindowTitle(text);
                return true;
            }
            return writeCaption(window, name, text);
        case TextSlot::Item0:
        case TextSlot::Item1:
            if (auto* group = findRadioGroup(window, name)) {
                group->setItemText(entry.slot == TextSlot::Item0 ? 0 : 1, text);
                return true;
            }
            return false;
        case TextSlot::TrayTip:
            // Counts as written, or the assertion in writeSet would fire on a tray-tip entry.
            return true;
    }
    return false;
}

template <typename Pick>
void writeSet(const CaptionSet& set, QWidget& window, Pick pick) {
    for (const TextEntry& entry : set.entries) {
        // The write stays outside the assertion, whose condition is not evaluated in release
        // builds; there a missing control is passed over and the loop goes on.
        const bool written = writeEntry(window, entry, tableText(pick(entry)));
        // A missing control is a fault of the window's construction, not of the user.
        Q_ASSERT_X(written, "applyCaptionSet", qPrintable(tableText(entry.control)));
        Q_UNUSED(written);
    }
}

}  // namespace

void applyCaptionSet(const CaptionSet& set, Language language, QWidget& window) {
    const bool english = picksEnglish(set.rule, language);
    writeSet(set, window,
             [english](const TextEntry& e) { return english ? e.english : e.russian; });
}

void applyDesignTexts(const CaptionSet& set, QWidget& window) {
    // Neither the set's rule nor a language is consulted here.
    writeSet(set, window, [](const TextEntry& e) { return e.design; });
}

}  // namespace qv
