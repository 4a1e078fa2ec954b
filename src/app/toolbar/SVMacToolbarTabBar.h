#pragma once

#include "SVMacToolbarRectButton.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// The tab bar of the program's settings windows: a row of rectangular buttons (icon above title) in one
// button group, centred in the bar.
namespace SVMacToolbarTabBar {

struct Tab {
    QString icon;
    // Shown as given (already localized).
    QString title;
    QString objectName;
    double width = 64;
    bool isSelected = false;
    std::function<void()> action;
};

// Empties `bar` (a widget with a horizontal layout) and fills it with one button per tab, `height` high;
// the buttons in the tabs' order.
std::vector<SVMacToolbarRectButton *> rebuild(QWidget &bar, double height, const std::vector<Tab> &tabs);

} // namespace SVMacToolbarTabBar
