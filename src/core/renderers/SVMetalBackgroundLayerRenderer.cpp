#include "SVMetalBackgroundLayerRenderer.h"

SVMetalBackgroundLayerRenderer::SVMetalBackgroundLayerRenderer(const SVSettings::Values &settingsValues)
    : SVMetalSettingsImageLayerRenderer(settingsValues,
                                        {settingsValues.backgroundFile, settingsValues.backgroundTransform,
                                         settingsValues.backgroundOpacity, settingsValues.backgroundHidden},
                                        false)
{
}
