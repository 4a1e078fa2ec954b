#pragma once

struct SVPaneContext;

// The edit and keyboard commands on what the stage shows: selecting every object of the show or none
// (one discardable "Selection" step, the playhead on the first slide), and flipping the selected layers'
// placeholder flag. Each does nothing once the document or its slideshow controller is gone.
namespace stagecommands {

void selectAll(const SVPaneContext &context);
void deselectAll(const SVPaneContext &context);
void toggleIsPlaceholder(const SVPaneContext &context);

} // namespace stagecommands
