#pragma once

#include "SVAppearance.h"

#include <functional>
#include <optional>

class QWidget;

// Gives a sheet the look of the application's appearance: a dark or a light palette for a named one, the
// application's own palette for none (follow the system). The program's colour theme replaces the
// default through setSheetAppearanceApplier().
void applySheetAppearance(QWidget &widget, std::optional<SVAppearance::Appearance> appearance);

using SVSheetAppearanceApplier = std::function<void(QWidget &, std::optional<SVAppearance::Appearance>)>;
// An empty applier restores the default.
void setSheetAppearanceApplier(SVSheetAppearanceApplier applier);
