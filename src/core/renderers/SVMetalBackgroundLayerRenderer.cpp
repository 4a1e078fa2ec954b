/*
 * Passes the settings and their background entry to the base renderer.
 */
#include "SVMetalBackgroundLayerRenderer.h"

SVMetalBackgroundLayerRenderer::SVMetalBackgroundLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVMetalSettingsImageLayerRenderer(settingsValues, settingsValues.background, false)
{
}
