#pragma once

#include <functional>

#include <QLabel>

namespace qv {

// A picture that takes clicks itself (the highlighted close cross): a left
// press and a release both inside it. Letting go elsewhere does nothing.
class ClickPicture : public QLabel {
    Q_OBJECT

  public:
    explicit ClickPicture(QWidget* parent);

    std::function<void()> onClick;
    // What a press through the accessibility bus does.
    std::function<void()> onAssistivePress;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool clickArmed_ = false;
};

}  // namespace qv
