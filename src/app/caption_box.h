#pragma once

#include <optional>

#include <QGroupBox>

namespace qv {

// A group box whose title is given through setCaption. Measuring a title
// loads the fonts, which a dialog nobody has opened yet need not do: until
// the box is first shown, the caption waits and only caption() knows it.
class CaptionBox : public QGroupBox {
  public:
    explicit CaptionBox(QWidget* parent = nullptr) : QGroupBox(parent) {}

    void setCaption(const QString& text);
    // The title, shown or waiting.
    QString caption() const { return pending_ ? *pending_ : title(); }

  protected:
    bool event(QEvent* e) override;

  private:
    std::optional<QString> pending_;
    bool shown_ = false;
};

}  // namespace qv
