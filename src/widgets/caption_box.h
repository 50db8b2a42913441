#pragma once

#include <optional>

#include <QGroupBox>

namespace qv {

// A group box whose title is given through setCaption. Measuring a title
// loads the fonts, which a dialog nobody has opened yet need not do: until
// the box is first shown, the caption waits and only caption() knows it.
// Its frame runs through the middle of the title, the title drawn over it,
// as the dialogs' coordinates were laid out for: a style that draws the
// frame below the title would cross the first row of controls.
class CaptionBox : public QGroupBox {
  public:
    explicit CaptionBox(QWidget* parent = nullptr) : QGroupBox(parent) {}

    void setCaption(const QString& text);
    // The title, shown or waiting.
    QString caption() const { return pending_ ? *pending_ : title(); }

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    // The rectangle of the frame as the box draws it.
    QRect drawnFrame() const;

    std::optional<QString> pending_;
    bool shown_ = false;
};

}  // namespace qv
