#pragma once

#include <functional>

#include <QWidget>

namespace qv {

// A hot spot of a skin: a control without a picture that lies over a
// button's pictures and takes its mouse. It reports every move over it (and,
// while a button is held, every move until the release), every press, and a
// click: a left press and release both inside it. A double click counts as a
// press only, so it steps once, not twice.
class HotSpot : public QWidget {
    Q_OBJECT

  public:
    explicit HotSpot(QWidget* parent);

    std::function<void()> onMouseMove;
    std::function<void()> onMouseDown;
    std::function<void()> onClick;
    // What a press through the accessibility bus does. The close cross's hot
    // spot only detects the mouse, yet a screen reader must be able to press it.
    std::function<void()> onAssistivePress;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool clickArmed_ = false;
};

}  // namespace qv
