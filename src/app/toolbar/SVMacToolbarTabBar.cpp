/*
 * Replaces the content of a bar with a fresh, centred button group and hands back its buttons,
 * which the group owns.
 */
#include "SVMacToolbarTabBar.h"

#include <QHBoxLayout>

namespace SVMacToolbarTabBar {

std::vector<SVMacToolbarRectButton *> rebuild(QWidget &bar, double height, const std::vector<Tab> &tabs)
{
    auto *row = static_cast<QHBoxLayout *>(bar.layout());
    // Taking an item out of the layout leaves its widget alive, so both are deleted. Stretches
    // have no widget, and deleting null does nothing. Buttons returned by an earlier rebuild go
    // with their group.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *group = new HVButtonGroup(12, 0, &bar);
    group->setFixedHeight(qRound(height));
    // The buttons sit together in the middle of the bar.
    row->addStretch(1);
    row->addWidget(group);
    row->addStretch(1);
    std::vector<SVMacToolbarRectButton *> buttons;
    for (const Tab &tab : tabs) {
        auto *control = new SVMacToolbarRectButton(tab.icon, tab.title, QSizeF(tab.width, height), tab.isSelected,
                                                   tab.action, group);
        control->setObjectName(tab.objectName);
        group->addButton(control);
        buttons.push_back(control);
    }
    return buttons;
}

} // namespace SVMacToolbarTabBar
