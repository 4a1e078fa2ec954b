/*
 * Fits the stage into the padded view by the tighter side: a 3840 by 2160 stage in a 1920 by 1200
 * view without padding, at content scale 2, gives 2 × min(0.5, 0.556) = 1.
 */
#include "SVStageViewProtocol.h"

#include <algorithm>

double SVStageViewProtocol::scaleFactor(const SVSettings::Values &settings, QSizeF viewSize, double padding,
                                        double contentScaleFactor)
{
    const double horizontal = (viewSize.width() - 2.0 * padding) / static_cast<double>(settings.width);
    const double vertical = (viewSize.height() - 2.0 * padding) / static_cast<double>(settings.height);
    return contentScaleFactor * std::min(horizontal, vertical);
}
