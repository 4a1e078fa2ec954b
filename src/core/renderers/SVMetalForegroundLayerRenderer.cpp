#include "SVMetalForegroundLayerRenderer.h"

bool SVMetalForegroundLayerRenderer::loadMedia()
{
    return loadPictureFile();
}
