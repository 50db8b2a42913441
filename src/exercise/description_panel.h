#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include "exercise/description_video.h"
#include "settings/settings.h"

class QPainter;

namespace qv {

class DescriptionPanel;

// A description box of the main window (PB1 on the Russian skin, PB1_en on
// the English one): the current exercise's text drawn over the skin, with no
// background of its own. Whichever box is asked to paint, the text goes into
// the box of the current language.
class DescriptionBox : public QWidget {
    Q_OBJECT

  public:
    DescriptionBox(DescriptionPanel& panel, QWidget* parent);

    // The box's own font and colour; each box keeps its own.
    QFont boxFont;
    QColor boxColor{0, 64, 0};

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    DescriptionPanel& panel_;
};

// The two description boxes and their paint.
class DescriptionPanel {
  public:
    DescriptionPanel(Settings& settings, const RestState& rest, DescriptionVideo& video);

    // Makes the box of one skin; the main window lays it out.
    DescriptionBox* createBox(QWidget* parent, bool english);
    // The box of the current language: Russian for 0, English otherwise.
    DescriptionBox& currentBox() const;

    // The paint of either box: takes over a pending font choice, draws the
    // current exercise's text into the box of the current language (through
    // painter, which paints that box; null when another box is being
    // painted) and gives the video display to the panel of the current
    // language.
    void paint(QPainter* painter);

    // Repaints the box of the current language; a hidden box draws nothing.
    void requestRedraw();

    // A pending font is taken by the next paint.
    bool fontPending() const { return settings_.fontPending; }

  private:
    Settings& settings_;
    const RestState& rest_;
    DescriptionVideo& video_;
    QPointer<DescriptionBox> russian_;
    QPointer<DescriptionBox> english_;
};

}  // namespace qv
