#include "SVMetalForegroundLayerRenderer.h"

SVMetalForegroundLayerRenderer::SVMetalForegroundLayerRenderer(const SVSettings::Values &settingsValues)
    : SVMetalSettingsImageLayerRenderer(settingsValues,
                                        {settingsValues.foregroundFile, settingsValues.foregroundTransform,
                                         settingsValues.foregroundOpacity, settingsValues.foregroundHidden},
                                        true)
{
}
