#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/dialogs.h"
#include "platform/doubles/event_log.h"

namespace qv::platform {

// Answers modal questions from queues instead of a nested message loop.
// A message box with no queued answer is answered OK.
class ScriptedDialogs final : public Dialogs {
  public:
    struct Box {
        QString text;
        QString caption;
        MsgButtons buttons;
        MsgIcon icon;
    };

    explicit ScriptedDialogs(EventLog& log) : log_(log) {}

    std::deque<MsgAnswer> answers;
    std::deque<std::optional<FontSpec>> fonts;
    std::deque<std::optional<QString>> pictures;
    std::vector<Box> boxes;
    std::vector<QString> helpFiles;
    // Runs while a box is up, as the nested message loop would let timers run.
    std::function<void(const Box&)> whileBoxShown;

    MsgAnswer messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                         MsgIcon icon) override {
        boxes.push_back({text, caption, buttons, icon});
        log_.add("box: " + text.toStdString());
        if (whileBoxShown) {
            whileBoxShown(boxes.back());
        }
        if (answers.empty()) {
            return MsgAnswer::Ok;
        }
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<FontSpec> chooseFont(const FontSpec&, int, int) override {
        log_.add("font dialog");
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
    EventLog& log_;
};

}  // namespace qv::platform
