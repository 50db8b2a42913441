#pragma once

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/doubles/event_log.h"
#include "platform/virtual_clock.h"

namespace qv::platform {

// Answers modal questions from queues. While a box or a dialog is "open",
// the work that a real nested message loop would let through runs: what was
// posted and every tick due at that moment (on the virtual clock given), or
// whatever whileBoxShown does in its place. A message box with no queued
// answer is answered OK.
class ScriptedDialogs final : public Dialogs {
  public:
    struct Box {
        QString text;
        QString caption;
        MsgButtons buttons;
        MsgIcon icon;
    };

    explicit ScriptedDialogs(EventLog& log, VirtualClock* clock = nullptr)
        : log_(log), clock_(clock) {}

    std::deque<MsgAnswer> answers;
    std::deque<std::optional<FontSpec>> fonts;
    std::deque<std::optional<QString>> pictures;
    std::vector<Box> boxes;
    std::vector<QString> helpFiles;
    // Runs while a box is up in place of the nested loop's due work. A test
    // that needs a box during which nothing at all happens says so by
    // setting this to a function that does nothing.
    std::function<void(const Box&)> whileBoxShown;

    MsgAnswer messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                         MsgIcon icon) override {
        boxes.push_back({text, caption, buttons, icon});
        log_.add("box: " + text.toStdString());
        nestedLoop(boxes.back());
        if (answers.empty()) {
            return MsgAnswer::Ok;
        }
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // The font the last font dialog opened on, and its size limits.
    FontSpec fontShown;
    std::pair<int, int> fontLimits{};

    std::optional<FontSpec> chooseFont(const FontSpec& current, int minPt, int maxPt) override {
        log_.add("font dialog");
        fontShown = current;
        fontLimits = {minPt, maxPt};
        nestedLoop({});
        if (fonts.empty()) {
            return std::nullopt;
        }
        auto f = fonts.front();
        fonts.pop_front();
        return f;
    }
    std::optional<QString> openPicture(const QString& title, const QString&,
                                       const QString&) override {
        log_.add("picture dialog: " + title.toStdString());
        nestedLoop({});
        if (pictures.empty()) {
            return std::nullopt;
        }
        auto p = pictures.front();
        pictures.pop_front();
        return p;
    }
    void showHelpContents(const QString& helpFile) override {
        helpFiles.push_back(helpFile);
        log_.add("help: " + helpFile.toStdString());
    }

  private:
    void nestedLoop(const Box& box) {
        if (whileBoxShown) {
            whileBoxShown(box);
        } else if (clock_ != nullptr) {
            clock_->advance(0);
        }
    }

    EventLog& log_;
    VirtualClock* clock_;
};

}  // namespace qv::platform
