#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QPainter;

namespace qv {

class App;

// A description box of the main window (PB1 on the Russian skin, PB1_en on
// the English one): the current exercise's text drawn over the skin, with no
// background of its own. Whichever box is asked to paint, the text goes into
// the box of the current language.
class DescriptionBox : public QWidget {
    Q_OBJECT

  public:
    DescriptionBox(App& app, QWidget* parent);

    // The box's own font and colour; each box keeps its own.
    QFont boxFont;
    QColor boxColor{0, 64, 0};

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    App& app_;
};

QWidget* createDescriptionBox(App& app, QWidget* parent);

// The paint of either box: takes over a pending font choice, draws the
// current exercise's text into the box of the current language (through
// painter, which paints that box; null when another box is being painted)
// and gives the video display to the panel of the current language.
void PB1Paint(App& app, QPainter* painter);

// Repaints the description box of the current language; a hidden box draws
// nothing.
void requestDescriptionRedraw(App& app);

}  // namespace qv
