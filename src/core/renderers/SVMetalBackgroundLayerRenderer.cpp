#include "SVMetalBackgroundLayerRenderer.h"

bool SVMetalBackgroundLayerRenderer::loadMedia()
{
    return loadPictureFile();
}
