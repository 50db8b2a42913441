#pragma once

#include <array>
#include <functional>

#include <QButtonGroup>
#include <QRadioButton>

#include "widgets/caption_box.h"

namespace qv {

// A titled group of two radio items whose selection is an index: 0, 1, or -1
// for none. Setting a value below -1 gives -1, above 1 gives 1. Every change
// to another index, by the user or by the program, calls the click handler;
// setting -1 only clears the check marks. Item texts change without touching
// the selection. The items are named "<group>.0" and "<group>.1".
class RadioGroup : public CaptionBox {
    Q_OBJECT

  public:
    RadioGroup(const QString& name, QWidget* parent, int columns = 1);

    int itemIndex() const { return index_; }
    void setItemIndex(int index);
    QString itemText(int item) const { return items_.at(item)->text(); }
    void setItemText(int item, const QString& text) { items_.at(item)->setText(text); }
    QRadioButton* item(int i) const { return items_.at(i); }
    void setOnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

  private:
    std::array<QRadioButton*, 2> items_{};
    QButtonGroup buttons_;
    int index_ = -1;
    std::function<void()> onClick_;
};

}  // namespace qv
