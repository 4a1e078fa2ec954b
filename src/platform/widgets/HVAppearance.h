#pragma once

#include <QPalette>

class QWidget;

namespace platform {

// Whether a palette reads as a dark appearance: its window colour is darker than middle grey.
bool isDarkMode(const QPalette &palette);
bool isDarkMode(const QWidget &widget);

} // namespace platform
