/*
 * Calls a palette dark when its window colour's lightness, 0 to 255, is below 128.
 */
#include "HVAppearance.h"

#include <QWidget>

namespace platform {

bool isDarkMode(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

bool isDarkMode(const QWidget &widget)
{
    return isDarkMode(widget.palette());
}

} // namespace platform
