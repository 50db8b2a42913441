#pragma once

#include "ui/handler_guard.h"

class QDialog;
class QString;

namespace qv {

// How a window runs its handlers and dialogs: every handler is entered
// through guard(), which shows a failure in the application's error box.
class Handlers : public HandlerGuard {
  public:
    virtual void errorBox(const QString& text) = 0;
    // Shows a dialog modally and returns when it has closed; a dialog
    // already open is brought to the front instead (false).
    virtual bool runModal(QDialog& dialog) = 0;
    // The program has been unloaded (a handler waiting on a box returns).
    virtual bool ended() const = 0;

  protected:
    ~Handlers() = default;
};

}  // namespace qv
