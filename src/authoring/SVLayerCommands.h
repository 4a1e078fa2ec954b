#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVAuthoringDocument;
class SVAuthoringSlideshowController;
class SVMaskType;
class SVSlideObject;
class SVVisualObject;
struct SVMaskPreset;
namespace platform {
class UndoManager;
}

// The commands on the selected layers of a slideshow: their stacking order on the slide, their flags
// (on, off or mixed over the selection) and their masks. Each change is one named undo step. Without an
// authoring controller every command is disabled, every flag off, and nothing changes.
class SVLayerCommands {
public:
    SVLayerCommands(std::shared_ptr<SVAuthoringSlideshowController> controller, platform::UndoManager *undoManager);
    // Over the document's authoring controller and undo manager.
    explicit SVLayerCommands(const SVAuthoringDocument &document);

    using Layers = std::vector<std::shared_ptr<SVVisualObject>>;
    // The selected objects of the layer selection that are layers, in selection order.
    Layers selectedLayers() const;

    // ---- Stacking order of the one selected layer ----
    enum class Order { toFront, forward, backward, toBack };
    // Exactly one layer of an unlocked slide is selected, and it can move that way.
    bool canSend(Order order) const;
    void send(Order order);

    // ---- Flags ----
    enum class Flag { locked, hidden, mirrored, discardable, syncGeometry, smartGroup, pseudo3DLayer };
    enum class FlagState { off, on, mixed };
    // Off without a selection.
    FlagState state(Flag flag) const;
    // Locked may always be changed on a selection; the others only while it is not all locked; a smart
    // group and a pseudo 3D stack also need what the controller asks of them.
    bool canToggle(Flag flag) const;
    // The flags of the layers: every one on unless all are on already, then every one off.
    void toggle(Flag flag);

    // ---- Masks of the selected layers ----
    // Each returns whether the stage should edit the mask from now on; none when there was nothing to
    // change (no controller).
    // Only the switch goes off: shape, size and place stay for the next time the mask is switched on.
    std::optional<bool> applyMaskNone();
    std::optional<bool> applyMaskForEntireLayer(bool enabled, SVMaskType type, double feather, double opacity);
    // The region's centre is measured from the middle of the stage (positive y up), all four values as
    // fractions of the stage.
    std::optional<bool> applyMaskForStageRegion(double x, double y, double width, double height, bool enabled,
                                                SVMaskType type, double feather, double opacity);
    // A ready-made mask of the menus: none, the whole layer or a region, enabled, a rectangle, no feather,
    // full opacity.
    std::optional<bool> applyMaskPreset(const SVMaskPreset &preset);

private:
    // The one selected layer and its slide; none unless exactly one layer on a slide is selected.
    std::optional<std::pair<std::shared_ptr<SVVisualObject>, std::shared_ptr<SVSlideObject>>>
    uniqueSelectedLayer() const;

    std::shared_ptr<SVAuthoringSlideshowController> m_controller;
    platform::UndoManager *m_undoManager = nullptr;
};
