#pragma once

#include <QFont>
#include <QWidget>

namespace qv {

class App;

// A description box of the main window (PB1 on the Russian skin, PB1_en on
// the English one): the current exercise's text drawn over the skin.
class DescriptionBox : public QWidget {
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

// Paints the description box of the current language (PB1Paint).
void PB1Paint(App& app, QPainter* painter);

// Repaints the description box of the current language.
void requestDescriptionRedraw(App& app);

}  // namespace qv
