#include "SVMetalRouteHeadLayerRenderer.h"

bool SVMetalRouteHeadLayerRenderer::loadMedia()
{
    return loadPictureFile();
}
