#include "SVMetalImageLayerRenderer.h"

bool SVMetalImageLayerRenderer::loadMedia()
{
    return loadPictureFile();
}
