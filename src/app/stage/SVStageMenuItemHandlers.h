#pragma once

#include "SVLayerCommands.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringStageContainerViewController;
struct SVMaskPreset;
struct SVPaneContext;

// What the stage adds to the window's menu table: layer order and flags, and masks. Animation, zoom and matching
// come as groups of their own (below), each at its place in the window's table. Each item is disabled, off and
// inert once the document is gone.
HVMenuItemHandlers stageMenuItemHandlers(const SVPaneContext &context,
                                         const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container);
// The layer items ("slideshow.layer.send-to-front" … "slideshow.layer.pseudo3D"), in menu order.
HVMenuItemHandlers stageLayerMenuItemHandlers(const SVPaneContext &context);
// One item per ready-made mask, in menu order, each with its picture; none without an authoring controller.
// The stage container (held weakly) edits the mask that a command switches on.
HVMenuItemHandlers
stageMaskMenuItemHandlers(const SVPaneContext &context,
                          const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container);
// The animation items ("slideshow.animation.toggle" … "slideshow.animation.pan"), in menu order: the toggle flips
// the selected slides (and the default of new slides), the others animate the selected layers; each is one step
// "Animation". None without an authoring controller.
HVMenuItemHandlers stageAnimationMenuItemHandlers(const SVPaneContext &context);
// The zoom items ("slideshow.zoom.fill-stage" … "slideshow.zoom.decrement") of the stage container (held weakly),
// in menu order, each enabled while a layer is selected. None without an authoring controller.
HVMenuItemHandlers
stageZoomMenuItemHandlers(const SVPaneContext &context,
                          const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container);
// The match items ("slideshow.match.…"), in menu order: the slide durations fitted to each selected audio item
// or to its markers, as one step "Slide Durations"; the audio lifetime item stays disabled. None without an
// authoring controller.
HVMenuItemHandlers stageMatchMenuItemHandlers(const SVPaneContext &context);

// The ready-made mask on the selected layers as one step; the container, when there is one, edits the mask
// from then on if the mask is on, and stops editing it if not.
void applyMaskPreset(SVLayerCommands commands, SVMacAuthoringStageContainerViewController *container,
                     const SVMaskPreset &preset);
// How a menu item shows a flag of the selected layers.
HVMenuItemHandler::State menuState(SVLayerCommands::FlagState state);
