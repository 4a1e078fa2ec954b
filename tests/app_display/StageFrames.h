#pragma once

#include "support/GpuStageView.h"
#include "support/TestSupport.h"

#include "renderers/SVMetalImageLayerRenderer.h"
#include "stage/SVMacAuthoringStageFrameRenderer.h"

#include "platform/gpu/Context.h"

#include <memory>

namespace stageframes {

// Draws a frame of an editing stage once the pictures its renderers asked for have arrived: the stage
// takes a photo's tiles when they come, and the frames drawn before then show none of it. False when no
// frame could be drawn or a picture never came.
inline bool frameWithPictures(GpuStageView &view, const SVMacAuthoringStageFrameRenderer &frame,
                              platform::gpu::Context &device)
{
    // The renderers ask for their pictures in their first frame.
    if (!view.frame(SVTime()))
        return false;
    const auto awaiting = [&frame] {
        for (const SVMacAuthoringStageFrameRenderer::LayerEntry &entry : frame.layerRendererEntries())
            if (const auto image = std::dynamic_pointer_cast<SVMetalImageLayerRenderer>(entry.renderer);
                image && image->isAwaitingTiles())
                return true;
        return false;
    };
    const bool arrived = testsupport::spinUntil([&awaiting] { return !awaiting(); });
    // The main loop may have drawn other views meanwhile.
    device.makeCurrent();
    return view.frame(SVTime()) && arrived;
}

} // namespace stageframes
