#include "widgets/radio_group.h"

#include <algorithm>

#include <QGridLayout>

namespace qv {

RadioGroup::RadioGroup(const QString& name, QWidget* parent, int columns) : CaptionBox(parent) {
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    // The items take the whole height under the title: a group of the
    // designed size leaves no more room than the indicators and texts need.
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setHorizontalSpacing(2);
    layout->setVerticalSpacing(0);
    for (int i = 0; i < 2; ++i) {
        items_[i] = new QRadioButton(this);
        items_[i]->setObjectName(name + QLatin1Char('.') + QString::number(i));
        buttons_.addButton(items_[i], i);
        if (columns > 1) {
            layout->addWidget(items_[i], 0, i);
        } else {
            layout->addWidget(items_[i], i, 0);
        }
    }
    connect(&buttons_, &QButtonGroup::idClicked, this, [this](int id) { setItemIndex(id); });
}

void RadioGroup::setItemIndex(int index) {
    index = std::clamp(index, -1, 1);
    if (index == index_) {
        return;
    }
    index_ = index;
    if (index < 0) {
        // An exclusive group cannot uncheck its last button by itself.
        buttons_.setExclusive(false);
        for (auto* b : items_) {
            b->setChecked(false);
        }
        buttons_.setExclusive(true);
        return;
    }
    items_[index]->setChecked(true);
    if (onClick_) {
        onClick_();
    }
}

}  // namespace qv
