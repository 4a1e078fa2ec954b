/*
 * Builds the tables of menu items through which the window's menus act on the stage: layers,
 * masks, animation, zoom and audio matching. Each builder pairs an identifier with an action, a
 * test for being enabled and, for some items, a state or a picture. These functions run long after
 * the builder has returned, so they take the pane context as an argument and look up the document,
 * controllers and selection anew on each call. The stage container is held weakly and locked only
 * when an item runs. Edits to slides, animations and audio open an undo group around the whole
 * selection.
 */
#include "SVStageMenuItemHandlers.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "optionsviews/SVMacEffectMaskButton.h"
#include "pane/SVPaneHandlers.h"

#include "SVAppearance.h"
#include "SVAuthoringDocument.h"
#include "SVMaskPresets.h"
#include "SVSlideshowAudioCommands.h"

#include "animation/SVSlideshowAnimationController.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <QIcon>
#include <algorithm>
#include <cmath>

namespace {

using panehandlers::handler;
using State = HVMenuItemHandler::State;
using Order = SVLayerCommands::Order;
using Flag = SVLayerCommands::Flag;

using Layers = SVLayerCommands::Layers;

// The document is there while a handler's functions run.
SVLayerCommands layerCommands(const SVPaneContext &context)
{
    // The document is dereferenced without a null test, so call this only from a handler's own
    // functions. Each call makes a new commands object, so nothing is carried over from one menu
    // action to the next.
    return SVLayerCommands(*context.lockedDocument());
}

// The common test for items that need a layer: the default for the animation items and the one the
// zoom items use. The action argument is there only to fit the signature of a handler's test.
bool hasSelectedLayer(const SVPaneContext &context, QAction &)
{
    return !layerCommands(context).selectedLayers().empty();
}

// Names the four zoom commands as values, so that one lambda can build all their items and capture
// which one it stands for.
enum class StageZoom { fill, fit, increment, decrement };

// Takes a reference because the caller has already tested the container for null. A new StageZoom
// value needs a case here, or its menu item does nothing.
void zoomStage(SVMacAuthoringStageContainerViewController &container, StageZoom zoom)
{
    switch (zoom) {
    case StageZoom::fill:
        container.zoomToFillStage();
        break;
    case StageZoom::fit:
        container.zoomToFitStage();
        break;
    case StageZoom::increment:
        container.incrementZoom();
        break;
    case StageZoom::decrement:
        container.decrementZoom();
        break;
    }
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
    // Reached only by a value outside the three enumerators; it shows as off, and the function
    // returns on every path.
    return State::off;
}

void applyMaskPreset(SVLayerCommands commands, SVMacAuthoringStageContainerViewController *container,
                     const SVMaskPreset &preset)
{
    // The result has three cases: true starts mask editing, false stops it, and no value leaves
    // the container's editing state as it is. The test of the optional asks whether there is a
    // value, not whether that value is true.
    const std::optional<bool> editing = commands.applyMaskPreset(preset);
    if (editing && container)
        container->setIsEditingMask(*editing);
}

// Unlike the other groups, this one does not ask for a slideshow controller, so the layer items
// are in the table even when the others come out empty.
HVMenuItemHandlers stageLayerMenuItemHandlers(const SVPaneContext &context)
{
    // Captures the context by reference, which holds because the lambda is called only before this
    // function returns. The inner functions outlive it, so they capture just the order, by value,
    // and get their context as an argument.
    const auto order = [&context](const char *identifier, Order way) {
        return handler(
            context, QString::fromLatin1(identifier),
            [way](const SVPaneContext &kept, QAction &) { layerCommands(kept).send(way); },
            [way](const SVPaneContext &kept, QAction &) { return layerCommands(kept).canSend(way); });
    };
    // Same pattern as for the order items, with a third function for the check mark: layers that
    // differ in the flag show the mixed state.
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
    if (!context.slideshowController())
        return {};
    // The menu table must not keep the container alive, so the handlers capture this weak pointer
    // and not the shared one.
    const std::weak_ptr<SVMacAuthoringStageContainerViewController> weakContainer = container;
    const SVAppearance::ColorScheme scheme = SVAppearance::shared().colorScheme();
    HVMenuItemHandlers handlers;
    for (const SVMaskPreset &preset : SVMaskPreset::all()) {
        HVMenuItemHandler entry = handler(
            context, QString::fromLatin1(preset.identifier),
            [preset, weakContainer](const SVPaneContext &kept, QAction &) {
                // The temporary from lock() lives to the end of the full statement, so the
                // container stays alive throughout the call although only a raw pointer is passed.
                // If the container is gone the pointer is null, and the mask is still applied to
                // the layers.
                applyMaskPreset(layerCommands(kept), weakContainer.lock().get(), preset);
            },
            [](const SVPaneContext &kept, QAction &) { return !layerCommands(kept).selectedLayers().empty(); });
        // Drawn once: a later change of the appearance keeps the pictures of the session.
        QIcon picture = SVMacEffectMaskButton::presetPicture(preset, scheme);
        // As a mask icon only the shape of the picture counts, so the platform can draw it in a
        // colour that suits the menu.
        picture.setIsMask(true);
        // The lambda holds its own QIcon, whose image data is shared between copies, so asking for
        // the picture repeatedly draws nothing new.
        entry.image = [picture](QAction &) -> std::optional<QIcon> { return picture; };
        handlers.push_back(std::move(entry));
    }
    return handlers;
}

HVMenuItemHandlers stageMenuItemHandlers(const SVPaneContext &context,
                                         const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container)
{
    // The layer items come first and the masks after them. Without a slideshow controller the mask
    // list is empty and the result is the layer items alone.
    HVMenuItemHandlers handlers = stageLayerMenuItemHandlers(context);
    HVMenuItemHandlers masks = stageMaskMenuItemHandlers(context, container);
    handlers.insert(handlers.end(), masks.begin(), masks.end());
    return handlers;
}

HVMenuItemHandlers stageAnimationMenuItemHandlers(const SVPaneContext &context)
{
    if (!context.slideshowController())
        return {};
    const QString imageTable = QStringLiteral("SVMacImageOptionsView");
    using Animation = std::function<void(SVSlideshowAnimationController &, const Layers &)>;
    // Each layer animation runs on the selected layers as one named step.
    const auto layerAnimation = [&context, imageTable](const QString &identifier, Animation animate,
                                                       panehandlers::PaneTest enabled = hasSelectedLayer) {
        // The animation and the table name are captured by value because the item outlives this
        // function. An item with a stricter condition passes its own test in place of the default.
        return handler(
            context, identifier,
            [animate, imageTable](const SVPaneContext &kept, QAction &) {
                const auto animation = kept.animationController();
                if (!animation)
                    return;
                // Opened only after the null test, so a missing animation controller leaves no
                // empty group behind. The guard lasts to the end of the function and so covers the
                // changes to all the selected layers.
                platform::UndoGroupGuard group(kept.undoManager(),
                                               platform::localized(QStringLiteral("Animation"), imageTable));
                animate(*animation, layerCommands(kept).selectedLayers());
            },
            enabled);
    };
    using Direction = SVSlideshowAnimationController::ZoomDirection;
    return {
        handler(
            context, QStringLiteral("slideshow.animation.toggle"),
            [](const SVPaneContext &kept, QAction &) {
                const auto slides = kept.slideSelection();
                if (!slides)
                    return;
                platform::UndoGroupGuard group(
                    kept.undoManager(),
                    platform::localized(QStringLiteral("Animation"), QStringLiteral("SVMacSlideOptionsView")));
                for (const auto &slide : slides->selectedObjectsOf<SVSlideObject>()) {
                    // Each slide flips on its own, and the default is written in each round, so
                    // the last slide decides it. With one animated slide followed by one that is
                    // not, they become off and on, and the default ends as on.
                    const bool animated = !slide->animated();
                    slide->setAnimated(animated);
                    SVSlideObject::setDefaultAnimated(animated);
                }
            },
            [](const SVPaneContext &kept, QAction &) {
                const auto slides = kept.slideSelection();
                return slides && !slides->selectedObjectsOf<SVSlideObject>().empty();
            },
            [](const SVPaneContext &kept, QAction &) {
                const auto selection = kept.slideSelection();
                if (!selection)
                    return State::off;
                const auto slides = selection->selectedObjectsOf<SVSlideObject>();
                const bool some =
                    std::any_of(slides.begin(), slides.end(), [](const auto &s) { return s->animated(); });
                const bool all = std::all_of(slides.begin(), slides.end(), [](const auto &s) { return s->animated(); });
                // The empty test comes first because all_of answers true for an empty list. With
                // two of three slides animated, some is true and all is false, which gives mixed;
                // with three of three it gives on.
                return slides.empty() || !some ? State::off : all ? State::on : State::mixed;
            }),
        layerAnimation(
            QStringLiteral("slideshow.animation.reverse"),
            [](SVSlideshowAnimationController &animation, const Layers &layers) { animation.reverseAnimation(layers); },
            [](const SVPaneContext &kept, QAction &) {
                const auto animation = kept.animationController();
                const Layers layers = layerCommands(kept).selectedLayers();
                // The order of the tests matters: the controller must be known to exist before it
                // is asked, and it is asked only about a list with layers in it.
                return animation && !layers.empty() && animation->canReverseAnimation(layers);
            }),
        layerAnimation(QStringLiteral("slideshow.animation.default"),
                       [](SVSlideshowAnimationController &animation, const Layers &layers) {
                           animation.applyDefaultAnimation(layers, true);
                       }),
        layerAnimation(QStringLiteral("slideshow.animation.zoom-in"),
                       [](SVSlideshowAnimationController &animation, const Layers &layers) {
                           animation.applyZoomAnimation(layers, Direction::in);
                       }),
        layerAnimation(QStringLiteral("slideshow.animation.zoom-out"),
                       [](SVSlideshowAnimationController &animation, const Layers &layers) {
                           animation.applyZoomAnimation(layers, Direction::out);
                       }),
        layerAnimation(QStringLiteral("slideshow.animation.pan"),
                       [](SVSlideshowAnimationController &animation, const Layers &layers) {
                           animation.applyPanAnimation(layers);
                       }),
    };
}

HVMenuItemHandlers
stageZoomMenuItemHandlers(const SVPaneContext &context,
                          const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container)
{
    if (!context.slideshowController())
        return {};
    const std::weak_ptr<SVMacAuthoringStageContainerViewController> weakContainer = container;
    const auto zoom = [&context, weakContainer](const QString &identifier, StageZoom kind) {
        return handler(
            context, identifier,
            [weakContainer, kind](const SVPaneContext &kept, QAction &) {
                // The pane is looked up when the item runs, from the document and the container as
                // they are then. If servingPane() answers none, the zoom is left alone.
                if (const auto pane = servingPane(kept.lockedDocument().get(), weakContainer.lock()))
                    zoomStage(*pane, kind);
            },
            hasSelectedLayer);
    };
    return {
        zoom(QStringLiteral("slideshow.zoom.fill-stage"), StageZoom::fill),
        zoom(QStringLiteral("slideshow.zoom.fit-stage"), StageZoom::fit),
        zoom(QStringLiteral("slideshow.zoom.increment"), StageZoom::increment),
        zoom(QStringLiteral("slideshow.zoom.decrement"), StageZoom::decrement),
    };
}

HVMenuItemHandlers stageMatchMenuItemHandlers(const SVPaneContext &context)
{
    if (!context.slideshowController())
        return {};
    using Fit = std::function<void(SVSlideshowAudioCommands &, const std::vector<std::shared_ptr<SVSlideObject>> &,
                                   const SVAudioObject &)>;
    using Edit = std::function<void(SVSlideshowAudioCommands &, SVAudioObject &)>;
    // The controller is tested first because the audio controller is reached through it; without
    // one the match items are disabled.
    const auto hasAudio = [](const SVPaneContext &kept, QAction &) {
        const auto controller = kept.slideshowController();
        return controller && !controller->audioObjectsController()->selectedObjectsOf<SVAudioObject>().empty();
    };
    // An item that edits each selected audio item, all of them as one undo step of the given name.
    const auto eachSelectedAudio = [&context, hasAudio](const QString &identifier, const QString &stepName, Edit edit) {
        return handler(
            context, identifier,
            [stepName, edit](const SVPaneContext &kept, QAction &) {
                const auto controller = kept.slideshowController();
                const auto audioCommands = kept.audioCommands();
                if (!controller || !audioCommands)
                    return;
                // One guard stands outside the loop, so three selected audio items still make a
                // single undo step. The early return above it avoids opening a group with nothing
                // to do.
                platform::UndoGroupGuard group(kept.undoManager(),
                                               platform::localized(stepName, QStringLiteral("SVMacAudioOptionsView")));
                for (const auto &audio : controller->audioObjectsController()->selectedObjectsOf<SVAudioObject>())
                    edit(*audioCommands, *audio);
            },
            hasAudio);
    };
    // Each selected audio item times the slides it spans, but the last, which it may outlast.
    const auto match = [&eachSelectedAudio](const QString &identifier, Fit fit) {
        return eachSelectedAudio(identifier, QStringLiteral("Slide Durations"),
                                 [fit](SVSlideshowAudioCommands &audioCommands, SVAudioObject &audio) {
                                     // A local copy, so dropping the last slide does not change
                                     // what the audio item spans. An item over five slides times
                                     // the first four; an item over one slide passes an empty
                                     // list. The test is needed because pop_back() on an empty
                                     // vector is undefined.
                                     auto slides = audio.slideObjects();
                                     if (!slides.empty())
                                         slides.pop_back();
                                     fit(audioCommands, slides, audio);
                                 });
    };
    // Each selected audio item spans the slides its played part lasts through from its first slide, up to
    // the next item on its track: so the music follows slides added or retimed after it came in. The slides
    // it comes to span that go on at an audio marker are timed to its markers at once.
    HVMenuItemHandler lifetime = eachSelectedAudio(
        QStringLiteral("slideshow.match.audio-lifetime-to-slides"), QStringLiteral("Lifetime"),
        [](SVSlideshowAudioCommands &audioCommands, SVAudioObject &audio) {
            // An item with no first slide has no place to count from. The return skips just this
            // item; the loop in eachSelectedAudio goes on with the next one.
            const std::optional<qsizetype> start = audio.incomingSlideIndex();
            // A length that is no number proposes nothing.
            if (audio.locked() || !start || !std::isfinite(audio.effectiveDuration()))
                return;
            // The lifetime is at least one slide: a proposal of 0 becomes 1, while a proposal of 4
            // stays 4. The explicit qint64 gives both arguments of max the same type.
            audioCommands.changeLifetime(
                audio, std::max<qint64>(1, audioCommands.proposedAudioLifetime(audio.trackIndex(), *start,
                                                                               audio.effectiveDuration())));
        });
    return {
        match(QStringLiteral("slideshow.match.slide-durations-to-audio"),
              [](SVSlideshowAudioCommands &commands, const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                 const SVAudioObject &audio) { commands.adjustSlideDurations(slides, audio); }),
        match(QStringLiteral("slideshow.match.slide-durations-to-markers"),
              [](SVSlideshowAudioCommands &commands, const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                 const SVAudioObject &) { commands.adjustSlideDurationsToAudioMarkers(slides); }),
        lifetime,
    };
}
