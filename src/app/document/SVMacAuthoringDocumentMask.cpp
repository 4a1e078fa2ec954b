/*
 * Builds the menu handler lists for slide and layer animation, stage zoom, transition types and
 * matching slide durations to audio. Each list is empty if the document has no authoring
 * controller when the list is built. The document is held weakly, and its controller and selection
 * are read when an item is used rather than stored, so a command acts on what is selected at that
 * moment. Commands that change animation, transition types or slide durations open an undo group
 * first and make their changes inside it; the random transition entry only opens a panel.
 */
#include "SVMacAuthoringDocument.h"
#include "SVMacAuthoringDocumentHandlers.h"

#include "options/SVMacRandomTransitionView.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include "SVAuthoringSlideshowController.h"

#include "animation/SVSlideshowAnimationController.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "slideshow/SVTransitionType.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <QDialog>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using commandhandlers::handler;
using commandhandlers::State;
using commandhandlers::WeakDocument;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;

// Lets the four zoom items share one handler factory; the factory stores the kind and zoomStage
// turns it into a call on the container.
enum class StageZoom { fill, fit, increment, decrement };

void zoomStage(SVMacAuthoringStageContainerViewController &container, StageZoom zoom)
{
    // There is no default case, so a new kind needs its own case here; without one its menu item
    // would do nothing.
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

// Returns the selected objects that are of type Object, in selection order. Objects of other types
// and null entries fail the dynamic cast and are left out, so an empty result means that nothing
// of this type is selected, not that nothing is selected at all.
template <class Object> std::vector<std::shared_ptr<Object>> selected(const HVSelectionController &selection)
{
    std::vector<std::shared_ptr<Object>> objects;
    for (const auto &object : selection.selectedObjects()) {
        if (auto typed = std::dynamic_pointer_cast<Object>(object))
            objects.push_back(std::move(typed));
    }
    return objects;
}

// A transition type that a menu item may write: a real type or a random pick; the pseudo types that stand
// for a mixed selection or the number of types are none.
std::optional<SVTransitionType> writableTransitionType(QAction &item)
{
    bool ok = false;
    const int tag = item.data().toInt(&ok);
    // An item with no data, or with data that is no number, converts to 0; the flag keeps that 0
    // from being taken for a real tag.
    if (!ok)
        return std::nullopt;
    const auto type = SVTransitionType::fromRawValue(tag);
    if (!type || *type == SVTransitionType::multiple || *type == SVTransitionType::count)
        return std::nullopt;
    return type;
}

// The item is not used, but the parameter has to be there for the function to fit the enabled slot
// of handler().
bool hasSelectedLayer(const SVMacAuthoringDocument &document, QAction &)
{
    return !document.selectedLayers().empty();
}

} // namespace

// ---- Handler lists ----

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Animation()
{
    // Checked once while building. The actions below check the controller again, because it may
    // have gone by the time an item is triggered.
    if (!authoringController())
        return {};
    const WeakDocument weak = commandhandlers::weakDocument(*this);
    const QString imageTable = QStringLiteral("SVMacImageOptionsView");
    using Animation =
        std::function<void(SVAuthoringSlideshowController &, SVSlideshowAnimationController &, const Layers &)>;
    // Each layer animation runs on the selected layers as one named step.
    const auto layerAnimation =
        [weak, imageTable](const QString &identifier, Animation animate,
                           std::function<bool(const SVMacAuthoringDocument &, QAction &)> enabled = hasSelectedLayer) {
            return handler(
                weak, identifier,
                [animate, imageTable](SVMacAuthoringDocument &document, QAction &) {
                    // The shared pointer is held for the whole action, so the animation controller
                    // reached through it is not lost with the authoring controller halfway
                    // through.
                    const auto controller = document.authoringController();
                    if (!controller || !controller->animationController())
                        return;
                    // Opened only after the checks above, so a call that has nothing to work with
                    // opens no group. The guard lives until the lambda returns, which puts the
                    // whole animate call within its scope.
                    platform::UndoGroupGuard group(document.undoManager(),
                                                   platform::localized(QStringLiteral("Animation"), imageTable));
                    animate(*controller, *controller->animationController(), document.selectedLayers());
                },
                enabled);
        };
    using Direction = SVSlideshowAnimationController::ZoomDirection;
    return {
        handler(
            weak, QStringLiteral("slideshow.animation.toggle"),
            [](SVMacAuthoringDocument &document, QAction &) {
                const auto controller = document.authoringController();
                if (!controller)
                    return;
                platform::UndoGroupGuard group(
                    document.undoManager(),
                    platform::localized(QStringLiteral("Animation"), QStringLiteral("SVMacSlideOptionsView")));
                // Each slide is flipped from its own value, not set to a common one: a selection
                // of on, off becomes off, on. The default is static and written on every pass, so
                // it ends up with the last slide's new value, here on.
                for (const auto &slide : selected<SVSlideObject>(*controller->slideObjectsController())) {
                    const bool animated = !slide->animated();
                    slide->setAnimated(animated);
                    SVSlideObject::setDefaultAnimated(animated);
                }
            },
            [](const SVMacAuthoringDocument &document, QAction &) {
                const auto controller = document.authoringController();
                return controller && !selected<SVSlideObject>(*controller->slideObjectsController()).empty();
            },
            [](const SVMacAuthoringDocument &document, QAction &) {
                const auto controller = document.authoringController();
                if (!controller)
                    return State::off;
                const auto slides = selected<SVSlideObject>(*controller->slideObjectsController());
                const bool some =
                    std::any_of(slides.begin(), slides.end(), [](const auto &s) { return s->animated(); });
                const bool all = std::all_of(slides.begin(), slides.end(), [](const auto &s) { return s->animated(); });
                // With three slides of which two are animated, some is true and all is false,
                // which gives mixed. With no slides all_of is true, so the off case has to be
                // tested before all is looked at.
                return slides.empty() || !some ? State::off : all ? State::on : State::mixed;
            }),
        layerAnimation(
            QStringLiteral("slideshow.animation.reverse"),
            [](SVAuthoringSlideshowController &, SVSlideshowAnimationController &animation, const Layers &layers) {
                animation.reverseAnimation(layers);
            },
            [](const SVMacAuthoringDocument &document, QAction &) {
                const auto controller = document.authoringController();
                const Layers layers = document.selectedLayers();
                // The order matters: the controller is tested before it is used, and
                // canReverseAnimation is asked only with a controller and at least one layer. This
                // test takes the place of hasSelectedLayer for the reverse item.
                return controller && controller->animationController() && !layers.empty() &&
                       controller->animationController()->canReverseAnimation(layers);
            }),
        layerAnimation(QStringLiteral("slideshow.animation.default"),
                       [](SVAuthoringSlideshowController &, SVSlideshowAnimationController &animation,
                          const Layers &layers) { animation.applyDefaultAnimation(layers, true); }),
        layerAnimation(QStringLiteral("slideshow.animation.zoom-in"),
                       [](SVAuthoringSlideshowController &, SVSlideshowAnimationController &animation,
                          const Layers &layers) { animation.applyZoomAnimation(layers, Direction::in); }),
        layerAnimation(QStringLiteral("slideshow.animation.zoom-out"),
                       [](SVAuthoringSlideshowController &, SVSlideshowAnimationController &animation,
                          const Layers &layers) { animation.applyZoomAnimation(layers, Direction::out); }),
        layerAnimation(QStringLiteral("slideshow.animation.pan"),
                       [](SVAuthoringSlideshowController &, SVSlideshowAnimationController &animation,
                          const Layers &layers) { animation.applyPanAnimation(layers); }),
    };
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Zoom()
{
    if (!authoringController())
        return {};
    const WeakDocument weak = commandhandlers::weakDocument(*this);
    // The kind is captured by value because the handler outlives this call. The container is
    // looked up on each trigger, and without one the item does nothing.
    const auto zoom = [weak](const QString &identifier, StageZoom kind) {
        return handler(
            weak, identifier,
            [kind](SVMacAuthoringDocument &document, QAction &) {
                if (const auto container = document.authoringStageContainerViewController())
                    zoomStage(*container, kind);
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

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Transition()
{
    if (!authoringController())
        return {};
    const WeakDocument weak = commandhandlers::weakDocument(*this);
    // Reads the transitions selected at the time of the call and gives an empty list without a
    // controller. It captures nothing, so the action, enabled and state functions below can each
    // keep their own copy and still agree on the selection.
    const auto transitions = [](const SVMacAuthoringDocument &document) {
        const auto controller = document.authoringController();
        return controller ? selected<SVTransitionObject>(*controller->transitionObjectsController())
                          : std::vector<std::shared_ptr<SVTransitionObject>>();
    };
    const auto enabled = [transitions](const SVMacAuthoringDocument &document, QAction &) {
        return !transitions(document).empty();
    };
    const auto state = [transitions](const SVMacAuthoringDocument &document, QAction &item) {
        bool ok = false;
        const qint64 tag = item.data().toLongLong(&ok);
        // Collects the distinct types in the selection. If the selected transitions have types 3,
        // 3 and 5, this holds 3 and 5: the items tagged 3 and 5 show mixed and an item tagged 7
        // shows off. With only 3 and 3 selected, one type remains and the item tagged 3 shows on.
        std::vector<qint64> types;
        for (const auto &transition : transitions(document)) {
            if (std::find(types.begin(), types.end(), transition->typeValue()) == types.end())
                types.push_back(transition->typeValue());
        }
        // The conversion flag is tested first, since a failed conversion leaves tag at 0, which
        // could match a transition whose type value is 0. An empty selection has no types and ends
        // here too.
        if (!ok || std::find(types.begin(), types.end(), tag) == types.end())
            return State::off;
        return types.size() == 1 ? State::on : State::mixed;
    };
    // Adds a title and an image that depend on the item's tag alone. Neither function captures the
    // document, so both give the same answer whatever is selected and even after the document is
    // gone. A tag that writableTransitionType rejects yields no title and no image.
    const auto decorate = [](HVMenuItemHandler entry) {
        entry.title = [](QAction &item) -> std::optional<QString> {
            const auto type = writableTransitionType(item);
            return type ? std::optional<QString>(type->displayName()) : std::nullopt;
        };
        entry.image = [](QAction &item) -> std::optional<QIcon> {
            const auto type = writableTransitionType(item);
            // Two steps can come up empty: the tag may name no writable type, and a type may have
            // no icon. Either way the result is nullopt rather than an empty icon.
            const auto icon = type ? type->selectedIcon() : std::nullopt;
            return icon ? std::optional<QIcon>(QIcon(QPixmap::fromImage(*icon))) : std::nullopt;
        };
        return entry;
    };
    return {
        decorate(handler(
            weak, QStringLiteral("slideshow.transition.random"),
            [transitions](SVMacAuthoringDocument &document, QAction &) {
                // Not a leak: the window, if there is one, owns the panel as its parent, and
                // WA_DeleteOnClose frees it as soon as it is closed. It lives on the heap because
                // show() returns at once, while the panel stays open after this action has ended.
                auto *panel = new QDialog(document.window());
                panel->setObjectName(QStringLiteral("SVMacRandomTransitionPanel"));
                panel->setAttribute(Qt::WA_DeleteOnClose);
                panel->setWindowTitle(platform::localized(QStringLiteral("Random Transition"),
                                                          QStringLiteral("SVMacTransitionOptionsView")));
                auto *layout = new QVBoxLayout(panel);
                // The view is given the transitions selected at this moment; selecting others
                // while the panel is open does not change the list passed here.
                layout->addWidget(new SVMacRandomTransitionView(transitions(document), panel));
                panel->show();
            },
            enabled, state)),
        decorate(handler(
            weak, QStringLiteral("slideshow.transition.*"),
            [transitions](SVMacAuthoringDocument &document, QAction &item) {
                // An item whose tag names no type has nothing to write.
                const auto type = writableTransitionType(item);
                // Read once before the loop, so the check and the writes below use the same list
                // even if writing a type were to alter the selection.
                const auto chosen = transitions(document);
                // Returning before the guard is made avoids opening an undo group around no
                // change.
                if (!type || chosen.empty())
                    return;
                platform::UndoGroupGuard group(
                    document.undoManager(),
                    platform::localized(QStringLiteral("Transition"), QStringLiteral("SVMacTransitionOptionsView")));
                for (const auto &transition : chosen)
                    transition->setTypeValue(type->rawValue());
            },
            enabled, state)),
    };
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Match()
{
    if (!authoringController())
        return {};
    const WeakDocument weak = commandhandlers::weakDocument(*this);
    using Fit = std::function<void(SVAuthoringSlideshowController &,
                                   const std::vector<std::shared_ptr<SVSlideObject>> &, const SVAudioObject &)>;
    // Asks only whether an audio item is selected, not whether it spans slides, so the action has
    // to cope with an audio item that has none.
    const auto hasAudio = [](const SVMacAuthoringDocument &document, QAction &) {
        const auto controller = document.authoringController();
        return controller && !selected<SVAudioObject>(*controller->audioObjectsController()).empty();
    };
    // Each selected audio item times the slides it spans, but the last, which it may outlast.
    const auto match = [weak, hasAudio](const QString &identifier, Fit fit) {
        return handler(
            weak, identifier,
            [fit](SVMacAuthoringDocument &document, QAction &) {
                const auto controller = document.authoringController();
                if (!controller)
                    return;
                // One group covers the whole loop, so the changes for several selected audio items
                // are made within the same group.
                platform::UndoGroupGuard group(
                    document.undoManager(),
                    platform::localized(QStringLiteral("Slide Durations"), QStringLiteral("SVMacAudioOptionsView")));
                for (const auto &audio : selected<SVAudioObject>(*controller->audioObjectsController())) {
                    // This is a local list, so dropping its last entry shortens only what is
                    // passed to fit. An item over four slides passes the first three; an item over
                    // one slide passes an empty list.
                    auto slides = audio->slideObjects();
                    // pop_back on an empty vector is undefined behaviour, hence the test. The fit
                    // function is still called in that case, with no slides.
                    if (!slides.empty())
                        slides.pop_back();
                    fit(*controller, slides, *audio);
                }
            },
            hasAudio);
    };
    // Fitting an audio item's lifetime to its slides has no operation behind it: the item stays disabled
    // rather than offering a command that does nothing.
    HVMenuItemHandler lifetime = handler(
        weak, QStringLiteral("slideshow.match.audio-lifetime-to-slides"), [](SVMacAuthoringDocument &, QAction &) {},
        [](const SVMacAuthoringDocument &, QAction &) { return false; });
    // Both match entries choose slides through the selected audio, but only the first also hands
    // the audio item to the controller; the marker entry passes on the slides alone.
    return {
        match(QStringLiteral("slideshow.match.slide-durations-to-audio"),
              [](SVAuthoringSlideshowController &controller, const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                 const SVAudioObject &audio) { controller.adjustSlideDurations(slides, audio); }),
        match(QStringLiteral("slideshow.match.slide-durations-to-markers"),
              [](SVAuthoringSlideshowController &controller, const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                 const SVAudioObject &) { controller.adjustSlideDurationsToAudioMarkers(slides); }),
        lifetime,
    };
}
