/*
 * Builds the foreground layer as an image layer over the settings' foreground value.
 */
#include "SVMetalForegroundLayerRenderer.h"

SVMetalForegroundLayerRenderer::SVMetalForegroundLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVMetalSettingsImageLayerRenderer(settingsValues, settingsValues.foreground, true)
{
}
