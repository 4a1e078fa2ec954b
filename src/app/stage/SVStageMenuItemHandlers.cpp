#include "SVStageMenuItemHandlers.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "inspectors/SVMacEffectMaskButton.h"
#include "pane/SVPaneHandlers.h"

#include "SVAppearance.h"
#include "SVAuthoringDocument.h"
#include "SVMaskPresets.h"

#include <QIcon>

namespace {

using panehandlers::handler;
using State = HVMenuItemHandler::State;
using Order = SVLayerCommands::Order;
using Flag = SVLayerCommands::Flag;

// The document is there while a handler's functions run.
SVLayerCommands layerCommands(const SVPaneContext &context)
{
    return SVLayerCommands(*context.lockedDocument());
}

} // namespace

HVMenuItemHandler::State menuState(SVLayerCommands::FlagState state)
{
    switch (state) {
    case SVLayerCommands::FlagState::off:
        return State::off;
    case SVLayerCommands::FlagState::on:
        return State::on;
    case SVLayerCommands::FlagState::mixed:
        return State::mixed;
    }
    return State::off;
}

void applyMaskPreset(SVLayerCommands commands, SVMacAuthoringStageContainerViewController *container,
                     const SVMaskPreset &preset)
{
    const std::optional<bool> editing = commands.applyMaskPreset(preset);
    if (editing && container)
        container->setIsEditingMask(*editing);
}

HVMenuItemHandlers stageLayerMenuItemHandlers(const SVPaneContext &context)
{
    const auto order = [&context](const char *identifier, Order way) {
        return handler(
            context, QString::fromLatin1(identifier),
            [way](const SVPaneContext &kept, QAction &) { layerCommands(kept).send(way); },
            [way](const SVPaneContext &kept, QAction &) { return layerCommands(kept).canSend(way); });
    };
    const auto flag = [&context](const char *identifier, Flag which) {
        return handler(
            context, QString::fromLatin1(identifier),
            [which](const SVPaneContext &kept, QAction &) { layerCommands(kept).toggle(which); },
            [which](const SVPaneContext &kept, QAction &) { return layerCommands(kept).canToggle(which); },
            [which](const SVPaneContext &kept, QAction &) { return menuState(layerCommands(kept).state(which)); });
    };
    return {
        order("slideshow.layer.send-to-front", Order::toFront),
        order("slideshow.layer.send-forward", Order::forward),
        order("slideshow.layer.send-backward", Order::backward),
        order("slideshow.layer.send-to-back", Order::toBack),
        flag("slideshow.layer.locked", Flag::locked),
        flag("slideshow.layer.hidden", Flag::hidden),
        flag("slideshow.layer.mirrored", Flag::mirrored),
        flag("slideshow.layer.discardable", Flag::discardable),
        flag("slideshow.layer.smart-group", Flag::smartGroup),
        flag("slideshow.layer.pseudo3D", Flag::pseudo3DLayer),
    };
}

HVMenuItemHandlers
stageMaskMenuItemHandlers(const SVPaneContext &context,
                          const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container)
{
    if (!context.authoringController())
        return {};
    const std::weak_ptr<SVMacAuthoringStageContainerViewController> weakContainer = container;
    const SVAppearance::ColorScheme scheme = SVAppearance::shared().colorScheme();
    HVMenuItemHandlers handlers;
    for (const SVMaskPreset &preset : SVMaskPreset::all()) {
        HVMenuItemHandler entry = handler(
            context, QString::fromLatin1(preset.identifier),
            [preset, weakContainer](const SVPaneContext &kept, QAction &) {
                applyMaskPreset(layerCommands(kept), weakContainer.lock().get(), preset);
            },
            [](const SVPaneContext &kept, QAction &) { return !layerCommands(kept).selectedLayers().empty(); });
        // Drawn once: a later change of the appearance keeps the pictures of the session.
        QIcon picture = SVMacEffectMaskButton::presetPicture(preset, scheme);
        picture.setIsMask(true);
        entry.image = [picture](QAction &) -> std::optional<QIcon> { return picture; };
        handlers.push_back(std::move(entry));
    }
    return handlers;
}

HVMenuItemHandlers stageMenuItemHandlers(const SVPaneContext &context,
                                         const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container)
{
    HVMenuItemHandlers handlers = stageLayerMenuItemHandlers(context);
    HVMenuItemHandlers masks = stageMaskMenuItemHandlers(context, container);
    handlers.insert(handlers.end(), masks.begin(), masks.end());
    return handlers;
}
