#pragma once

#include <QMetaType>
#include <array>

// The colour of a guide's highlight line, by where the guide comes from.
enum class SVGuideColor { grid, stage, mask, layer, custom, clear };

// Red, green, blue, alpha.
std::array<double, 4> guideColorComponents(SVGuideColor color);

Q_DECLARE_METATYPE(SVGuideColor)
