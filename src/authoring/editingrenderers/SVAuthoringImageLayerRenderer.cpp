#include "SVAuthoringImageLayerRenderer.h"

#include "platform/foundation/DispatchQueue.h"

void SVAuthoringImageLayerRenderer::load(platform::DispatchGroup *group)
{
    // The model is touched on the main thread only; the loader works on the copy.
    if (platform::DispatchQueue::isMainThread())
        copyModelValues();
    SVMetalImageLayerRenderer::load(group);
}
