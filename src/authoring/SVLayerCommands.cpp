/*
 * Applies commands to the layers selected in the authoring controller: moving one layer in the
 * stacking order, toggling flags and setting masks. The selection is read anew in each call and
 * not kept between calls. Flags that a layer holds itself go through read() and write(), while
 * smart groups and the pseudo 3D stack are left to the controller. Changes run inside an undo
 * group that closes when the method returns. toggle() leaves the question of locked layers to
 * canToggle(), so callers ask that first.
 */
#include "SVLayerCommands.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "SVMaskPresets.h"

#include "controllers/SVVisualObjectsController.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/SelectionValue.h"
#include "platform/foundation/UndoGroupGuard.h"

namespace {

using FlagState = SVLayerCommands::FlagState;
using Flag = SVLayerCommands::Flag;

const QString gestureTable = QStringLiteral("SVMacGesture+ContextMenu");
const QString maskTable = QStringLiteral("SVMacEffectMaskInspector");

// Differing values give mixed; a set with no unique value, such as an empty one, counts as off.
FlagState stateOf(const platform::DistinctValues<bool> &values)
{
    if (values.isMixed())
        return FlagState::mixed;
    return values.unique().value_or(false) ? FlagState::on : FlagState::off;
}

// The flags a layer keeps itself (the others are the controller's).
bool read(const SVVisualObject &layer, Flag flag)
{
    switch (flag) {
    case Flag::locked:
        return layer.locked();
    case Flag::hidden:
        return layer.hidden();
    case Flag::mirrored:
        return layer.mirrored();
    case Flag::discardable:
        return layer.isDiscardable();
    case Flag::syncGeometry:
        return layer.syncTransforms();
    // state() answers these two from the controller before it would come here, so the false below
    // is only a fallback.
    case Flag::smartGroup:
    case Flag::pseudo3DLayer:
        break;
    }
    return false;
}

void write(SVVisualObject &layer, Flag flag, bool value)
{
    switch (flag) {
    case Flag::locked:
        layer.setLocked(value);
        break;
    case Flag::hidden:
        layer.setHidden(value);
        break;
    case Flag::mirrored:
        layer.setMirrored(value);
        break;
    case Flag::discardable:
        layer.setDiscardable(value);
        break;
    case Flag::syncGeometry:
        layer.setSyncTransforms(value);
        break;
    // toggle() hands these two to the controller and never passes them on. Listing them instead of
    // using a default lets a compiler warn when a new flag is not handled.
    case Flag::smartGroup:
    case Flag::pseudo3DLayer:
        break;
    }
}

// The undo step's name of each flag, in the order of Flag.
const char *const flagNames[] = {"Locked",        "Hidden",      "Mirrored",       "Discardable",
                                 "Sync Geometry", "Smart Group", "Pseudo 3D Stack"};

} // namespace

SVLayerCommands::SVLayerCommands(std::shared_ptr<SVAuthoringSlideshowController> controller,
                                 platform::UndoManager *undoManager)
    : m_controller(std::move(controller)), m_undoManager(undoManager)
{
}

SVLayerCommands::SVLayerCommands(const SVAuthoringDocument &document)
    : SVLayerCommands(document.authoringController(), document.undoManager())
{
}

SVLayerCommands::Layers SVLayerCommands::selectedLayers() const
{
    // Without a controller the selection counts as empty, which the callers treat like nothing
    // selected.
    if (!m_controller)
        return {};
    return m_controller->visualObjectsController()->selectedObjectsOf<SVVisualObject>();
}

std::optional<std::pair<std::shared_ptr<SVVisualObject>, std::shared_ptr<SVSlideObject>>>
SVLayerCommands::uniqueSelectedLayer() const
{
    const Layers layers = selectedLayers();
    if (layers.size() != 1)
        return std::nullopt;
    // The parent must be a slide, because the stacking commands work with the slide's layer count
    // and lock; a layer with another parent or none gives no result.
    auto slide = std::dynamic_pointer_cast<SVSlideObject>(layers.front()->parent());
    if (!slide)
        return std::nullopt;
    return std::make_pair(layers.front(), std::move(slide));
}

// ---- Stacking order ----

bool SVLayerCommands::canSend(Order order) const
{
    const auto unique = uniqueSelectedLayer();
    // It is the slide's lock that forbids reordering here; the layer's own lock is not looked at.
    if (!unique || unique->second->locked())
        return false;
    const std::optional<qsizetype> index = unique->first->index();
    switch (order) {
    case Order::toFront:
    case Order::forward:
        // The highest index is the front. Among 4 layers, the one at index 2 can still move
        // forward (2 < 3), the one at index 3 cannot.
        return index.value_or(0) < unique->second->countOfVisualObjects() - 1;
    case Order::backward:
    case Order::toBack:
        return index && *index > 0;
    }
    return false;
}

void SVLayerCommands::send(Order order)
{
    const auto unique = uniqueSelectedLayer();
    if (!m_controller || !unique)
        return;
    const auto &[layer, slide] = *unique;
    if (slide->locked())
        return;
    // Index and count are taken while the layer is still on the slide. The destination is the
    // index it has after the move: in A B C D, sending B to the front gives 3, and once B is
    // removed, inserting at 3 puts it behind the remaining A C D.
    const qsizetype index = layer->index().value_or(0);
    const qsizetype count = slide->countOfVisualObjects();
    qsizetype destination = index;
    QString actionName;
    switch (order) {
    case Order::toFront:
        destination = count - 1;
        actionName = QStringLiteral("Send to Front");
        break;
    case Order::forward:
        destination = index + 1;
        actionName = QStringLiteral("Send Forward");
        break;
    case Order::backward:
        destination = index - 1;
        actionName = QStringLiteral("Send Backward");
        break;
    case Order::toBack:
        destination = 0;
        actionName = QStringLiteral("Send to Back");
        break;
    }
    // Leaves before the undo group opens, so a move past either end or to the same place creates
    // no step. The topmost of 4 layers sent forward would get 4, which is not below the count.
    if (destination < 0 || destination >= count || destination == index)
        return;
    platform::UndoGroupGuard group(m_undoManager, platform::localized(actionName, gestureTable));
    // The shared pointer held in the pair above keeps the layer alive between its removal and its
    // insertion.
    m_controller->deleteObject(layer);
    // A layer the slide kept (the model refused to let it go) must not be inserted a second time.
    if (layer->parent())
        return;
    m_controller->insert(layer, slide, destination);
    // A following send() starts from the selection again, so the moved layer is selected at its
    // new place.
    m_controller->select({slide}, {layer}, {}, true);
}

// ---- Flags ----

SVLayerCommands::FlagState SVLayerCommands::state(Flag flag) const
{
    const Layers layers = selectedLayers();
    if (!m_controller || layers.empty())
        return FlagState::off;
    switch (flag) {
    case Flag::smartGroup:
        // A partial smart group is shown as mixed, the same way as layers that differ in a plain
        // flag.
        switch (m_controller->smartGroupStatus(layers)) {
        case SVAuthoringSlideshowController::SmartGroupStatus::none:
            return FlagState::off;
        case SVAuthoringSlideshowController::SmartGroupStatus::partial:
            return FlagState::mixed;
        case SVAuthoringSlideshowController::SmartGroupStatus::full:
            return FlagState::on;
        }
        return FlagState::off;
    case Flag::pseudo3DLayer: {
        const std::optional<bool> stacked = m_controller->pseudo3DLayerState(layers);
        // No value from the controller means that the layers differ, hence mixed.
        return !stacked ? FlagState::mixed : *stacked ? FlagState::on : FlagState::off;
    }
    default:
        break;
    }
    platform::DistinctValues<bool> values;
    for (const auto &layer : layers) {
        // Once two layers differ, no further layer can change the answer: with on, on, off, the
        // third one settles it.
        if (values.add(read(*layer, flag)) && values.isMixed())
            break;
    }
    return stateOf(values);
}

bool SVLayerCommands::canToggle(Flag flag) const
{
    // The controller alone decides here; the lock check below does not apply to this flag.
    if (flag == Flag::pseudo3DLayer)
        return m_controller && m_controller->canTogglePseudo3DLayer(selectedLayers());
    const bool selection = !selectedLayers().empty();
    // Must come before the lock check, otherwise a locked selection could never be unlocked.
    if (flag == Flag::locked)
        return selection;
    // Only a selection that is locked throughout blocks the other flags; with one unlocked layer
    // among three the state is mixed and the flag stays changeable.
    const bool changeable = selection && state(Flag::locked) != FlagState::on;
    if (flag == Flag::smartGroup)
        return m_controller && changeable && m_controller->canCreateSmartGroup(selectedLayers());
    return changeable;
}

void SVLayerCommands::toggle(Flag flag)
{
    if (!m_controller)
        return;
    const Layers layers = selectedLayers();
    // The flag's number is the index into flagNames, so a new flag needs its name at the same
    // position in that table, or this reads a wrong entry or past the end.
    const QString name = platform::localized(QString::fromLatin1(flagNames[int(flag)]), gestureTable);
    if (flag == Flag::pseudo3DLayer) {
        platform::UndoGroupGuard group(m_undoManager, name);
        m_controller->togglePseudo3DLayer(layers);
        return;
    }
    if (layers.empty())
        return;
    if (flag == Flag::smartGroup) {
        platform::UndoGroupGuard group(m_undoManager, name);
        m_controller->toggleSmartGroup(layers.front());
        return;
    }
    // Decided once before the first write, since each write changes what state() would answer. A
    // mixed selection is switched on as a whole: on, off, on becomes on for all three, and the
    // next toggle switches all three off.
    const bool value = state(flag) != FlagState::on;
    platform::UndoGroupGuard group(m_undoManager, name);
    for (const auto &layer : layers)
        write(*layer, flag, value);
}

// ---- Masks ----

std::optional<bool> SVLayerCommands::applyMaskNone()
{
    if (!m_controller)
        return std::nullopt;
    platform::UndoGroupGuard group(m_undoManager, platform::localized(QStringLiteral("Mask"), maskTable));
    for (const auto &layer : selectedLayers()) {
        // The mask is switched off but stays on its layer; layers without a mask are passed over.
        if (const auto mask = layer->effectMask())
            mask->setEnabled(false);
    }
    // The mask methods answer whether masks are enabled after the call, here false; no value means
    // there was no controller and nothing was done.
    return false;
}

std::optional<bool> SVLayerCommands::applyMaskForEntireLayer(bool enabled, SVMaskType type, double feather,
                                                             double opacity)
{
    if (!m_controller)
        return std::nullopt;
    platform::UndoGroupGuard group(m_undoManager, platform::localized(QStringLiteral("Mask"), maskTable));
    // The predicate accepts every layer it is asked about, so no layer is excluded from this side.
    m_controller->applyMaskForEntireLayer(enabled, type, feather, opacity, [](const SVVisualObject &) { return true; });
    return enabled;
}

std::optional<bool> SVLayerCommands::applyMaskForStageRegion(double x, double y, double width, double height,
                                                             bool enabled, SVMaskType type, double feather,
                                                             double opacity)
{
    if (!m_controller)
        return std::nullopt;
    platform::UndoGroupGuard group(m_undoManager, platform::localized(QStringLiteral("Mask"), maskTable));
    m_controller->applyMaskForStageRegion(x, y, width, height, enabled, type, feather, opacity);
    return enabled;
}

std::optional<bool> SVLayerCommands::applyMaskPreset(const SVMaskPreset &preset)
{
    // Opens no undo group of its own, as each method called here opens the "Mask" step itself.
    // Presets that enable a mask use a rectangle with feather 0 and opacity 1; only the region's
    // position and size come from the preset.
    switch (preset.kind) {
    case SVMaskPreset::Kind::none:
        return applyMaskNone();
    case SVMaskPreset::Kind::entireLayer:
        return applyMaskForEntireLayer(true, SVMaskType::rect, 0.0, 1.0);
    case SVMaskPreset::Kind::stageRegion:
        return applyMaskForStageRegion(preset.x, preset.y, preset.width, preset.height, true, SVMaskType::rect, 0.0,
                                       1.0);
    }
    // Reached only when the kind holds none of the listed values; nothing is changed then.
    return std::nullopt;
}
