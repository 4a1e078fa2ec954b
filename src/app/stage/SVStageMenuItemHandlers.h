#pragma once

#include "SVLayerCommands.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringStageContainerViewController;
struct SVMaskPreset;
struct SVPaneContext;

// What the stage adds to the window's menu table: layer order and flags, and masks. Animation and zoom are
// still served by the document's groups. Each item is disabled, off and inert once the document is gone.
HVMenuItemHandlers stageMenuItemHandlers(const SVPaneContext &context,
                                         const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container);
// The layer items ("slideshow.layer.send-to-front" … "slideshow.layer.pseudo3D"), in menu order.
HVMenuItemHandlers stageLayerMenuItemHandlers(const SVPaneContext &context);
// One item per ready-made mask, in menu order, each with its picture; none without an authoring controller.
// The stage container (held weakly) edits the mask that a command switches on.
HVMenuItemHandlers
stageMaskMenuItemHandlers(const SVPaneContext &context,
                          const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container);

// The ready-made mask on the selected layers as one step; the container, when there is one, edits the mask
// from then on if the mask is on, and stops editing it if not.
void applyMaskPreset(SVLayerCommands commands, SVMacAuthoringStageContainerViewController *container,
                     const SVMaskPreset &preset);
// How a menu item shows a flag of the selected layers.
HVMenuItemHandler::State menuState(SVLayerCommands::FlagState state);
