#include "SVMetalTextLayerRenderer.h"

bool SVMetalTextLayerRenderer::loadMedia()
{
    return loadPictureFile();
}
