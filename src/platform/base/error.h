#pragma once

#include <stdexcept>

#include <QString>

namespace qv::platform {

// A failure that ends the handler that ran into it and is shown to the user
// by the application's error box (the caption is the application title).
// Handlers are entered through their guard (HandlerGuard::guard), which
// catches it; nothing between the throw and the guard runs, so "the rest of
// the handler is skipped".
class ApplicationError : public std::runtime_error {
  public:
    explicit ApplicationError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

}  // namespace qv::platform
