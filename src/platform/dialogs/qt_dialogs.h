#pragma once

#include <memory>

#include "platform/dialogs/dialogs.h"

class QFileDialog;
class QWidget;

namespace qv::platform {

// The system's dialogs through Qt: message boxes without an owner window,
// our own font dialog, Qt's file dialog, and a help window of the program's
// own.
class HelpWindow;
class QtDialogs final : public Dialogs {
  public:
    QtDialogs();
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    MsgAnswer messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                         MsgIcon icon) override;
    void withdrawMessageBox(const QString& text) override;
    std::optional<FontSpec> chooseFont(const FontSpec& current, int minPt, int maxPt) override;
    std::optional<QString> openPicture(const QString& title, const QString& filter,
                                       const QString& defaultExt) override;
    void showHelpContents(const QString& helpFile) override;
    ModalSessions& modal() override { return modal_; }

  private:
    ModalSessions modal_{&ModalSessions::eventLoopUntilHidden};
    // Made at the first request for help, then reused.
    std::unique_ptr<HelpWindow> help_;
};

// "Name (*.a)|*.a|Name (*.b)|*.b" as Qt's file dialog takes it.
QString qtFileFilter(const QString& filter);
// The open-picture dialog: Qt's own file dialog with a preview of the
// picture under the cursor (the child named "preview").
std::unique_ptr<QFileDialog> pictureOpenDialog(const QString& title, const QString& filter,
                                               const QString& defaultExt, QWidget* owner);
// The HTML document that stands for a help file: the same base name, ".html".
QString helpDocumentFor(const QString& helpFile);

}  // namespace qv::platform
