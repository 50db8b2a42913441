#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QDialog>

#include "platform/dialogs/dialogs.h"
#include "platform/doubles/event_log.h"
#include "platform/time/virtual_clock.h"

namespace qv::platform {

// Answers modal questions from queues. While a box or a dialog is "open",
// the work that a real nested message loop would let through runs: what was
// posted and every tick due at that moment (on the virtual clock given), or
// whatever whileBoxShown does in its place. A message box with no queued
// answer is answered OK. Boxes and dialogs run modally as the program's do:
// each box is a window of its own (named "box", titled with its caption)
// run through modal(), so a test sees which windows it blocks; the
// program's own dialogs run whileDialogShown as their loop. Once the
// program ends, no box opens and each answers Cancel.
class ScriptedDialogs final : public Dialogs {
  public:
    struct Box {
        QString text;
        QString caption;
        MsgButtons buttons;
        MsgIcon icon;
    };

    explicit ScriptedDialogs(EventLog& log, VirtualClock* clock = nullptr)
        : log_(log), clock_(clock), modal_([this](QDialog& d) { loop(d); }) {}

    std::deque<MsgAnswer> answers;
    std::deque<std::optional<FontSpec>> fonts;
    std::deque<std::optional<QString>> pictures;
    std::vector<Box> boxes;
    std::vector<QString> helpFiles;
    // Runs while a box is up in place of the nested loop's due work. A test
    // that needs a box during which nothing at all happens says so by
    // setting this to a function that does nothing.
    std::function<void(const Box&)> whileBoxShown;
    // Runs while one of the program's own dialogs is up; without it the
    // dialog closes at once.
    std::function<void(QDialog&)> whileDialogShown;

    ModalSessions& modal() override { return modal_; }

    MsgAnswer messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                         MsgIcon icon) override {
        if (modal_.ended()) {
            return MsgAnswer::Cancel;
        }
        boxes.push_back({text, caption, buttons, icon});
        log_.add("box: " + text.toStdString());
        const Box shown = boxes.back();
        const size_t before = withdrawn.size();
        if (!openStandIn(
                caption, [this, &shown] { nestedLoop(shown); }, text) ||
            modal_.ended() ||
            std::find(withdrawn.begin() + static_cast<std::ptrdiff_t>(before), withdrawn.end(),
                      text) != withdrawn.end()) {
            return MsgAnswer::Cancel;
        }
        if (answers.empty()) {
            return MsgAnswer::Ok;
        }
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // The boxes the program took off the screen, by their text: the one up
    // then ends its loop and answers Cancel.
    std::vector<QString> withdrawn;
    void withdrawMessageBox(const QString& text) override {
        withdrawn.push_back(text);
        log_.add("box withdrawn: " + text.toStdString());
        for (const auto& [boxText, standIn] : shownBoxes_) {
            if (boxText == text) {
                standIn->done(QDialog::Rejected);
            }
        }
    }
    // The font the last font dialog opened on, and its size limits.
    FontSpec fontShown;
    std::pair<int, int> fontLimits{};

    std::optional<FontSpec> chooseFont(const FontSpec& current, int minPt, int maxPt) override {
        log_.add("font dialog");
        fontShown = current;
        fontLimits = {minPt, maxPt};
        if (!openStandIn(QStringLiteral("font"), [this] { nestedLoop({}); }) || modal_.ended()) {
            return std::nullopt;
        }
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
        if (!openStandIn(title, [this] { nestedLoop({}); }) || modal_.ended()) {
            return std::nullopt;
        }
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

    // The box or system dialog now up (its stand-in window), or null.
    QDialog* shownBox = nullptr;

  private:
    // A window stands for the box or system dialog while it is up.
    bool openStandIn(const QString& title, const std::function<void()>& whileUp,
                     const QString& boxText = QString()) {
        QDialog standIn;
        standIn.setObjectName(QStringLiteral("box"));
        standIn.setWindowTitle(title);
        QDialog* outer = std::exchange(shownBox, &standIn);
        shownBoxes_.emplace_back(boxText, &standIn);
        standInLoop_ = whileUp;
        const bool ran = modal_.run(standIn);
        shownBoxes_.pop_back();
        shownBox = outer;
        return ran;
    }
    void loop(QDialog& d) {
        if (d.objectName() == QLatin1String("box") && standInLoop_) {
            const auto whileUp = std::exchange(standInLoop_, {});
            whileUp();
        } else if (whileDialogShown) {
            whileDialogShown(d);
        }
    }
    void nestedLoop(const Box& box) {
        if (whileBoxShown) {
            whileBoxShown(box);
        } else if (clock_ != nullptr) {
            clock_->advance(0);
        }
    }

    EventLog& log_;
    VirtualClock* clock_;
    std::function<void()> standInLoop_;
    std::vector<std::pair<QString, QDialog*>> shownBoxes_;  // the boxes up, innermost last
    ModalSessions modal_;
};

}  // namespace qv::platform
