// The stage's menu commands, its cut, copy and paste of layers, geometry and animation, and the sections of
// the layers' context menus.

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"
#include "SVMacStageMenu.h"
#include "SVStageMenuItemHandlers.h"

#include "clipboard/SVMacPasteboard.h"
#include "clipboard/SVStagePasteboardForms.h"
#include "inspectors/SVMacTransformViewController.h"
#include "pane/SVPaneHandlers.h"
#include "pasteboard/SVPasteboardMedia.h"

#include "SVAuthoringDocument.h"
#include "SVSlideshowCommandGroups.h"
#include "SVSlideshowEditingCommands.h"
#include "SVSlideshowInsertionCommands.h"
#include "animation/SVSlideshowAnimationController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

namespace {

using State = HVMenuItemHandler::State;
using Pasteboard = SVMacPasteboard;
using AnimationParams = SVMacAuthoringStageViewController::AnimationParams;

// Undo names, menu titles and messages here are all looked up in this table, with the English
// wording itself as the key.
const QString stageTable = QStringLiteral("SVMacAuthoringStageViewController");

QString stageText(const QString &key)
{
    return platform::localized(key, stageTable);
}

} // namespace

// The initializer of a local static runs once, on the first call, so the forms are registered a
// single time however many stages exist. Each method here that touches the pasteboard calls this
// first, which frees callers from having to register anything in a set order.
void SVMacAuthoringStageViewController::registerPasteboardForms()
{
    static const bool registered = [] {
        SVStagePasteboardForms::registerWith(Pasteboard::shared());
        return true;
    }();
    Q_UNUSED(registered);
}

// Without an undo manager the name is simply dropped.
void SVMacAuthoringStageViewController::nameUndoStep(const QString &name) const
{
    if (auto *undo = undoManager())
        undo->setActionName(name);
}

// ---- Menu commands ----

HVMenuItemHandlers SVMacAuthoringStageViewController::menuItemHandlers() const
{
    registerPasteboardForms();
    // The handlers hold the stage weakly, so a menu that keeps them does not keep the stage alive.
    // The const cast is needed because this method is const while the actions change the stage.
    // shared_from_this() requires that a shared_ptr already owns the stage, so this cannot be
    // called from its constructor.
    const std::weak_ptr<SVMacAuthoringStageViewController> weak =
        std::const_pointer_cast<SVMacAuthoringStageViewController>(
            std::static_pointer_cast<const SVMacAuthoringStageViewController>(shared_from_this()));
    using Stage = SVMacAuthoringStageViewController;
    // Wraps a test and an action on the stage into a handler that copes with the stage being gone.
    // The callers below add a state or a title to the returned handler where the command needs
    // one.
    const auto command = [weak](const char *identifier, std::function<bool(Stage &)> enabled,
                                std::function<void(Stage &)> action) {
        HVMenuItemHandler handler;
        handler.identifier = QString::fromLatin1(identifier);
        // A stage that no longer exists reads as disabled, and the test is not run.
        handler.isEnabled = [weak, enabled](QAction &) {
            const auto stage = weak.lock();
            return stage && enabled(*stage);
        };
        // The locked pointer lives until the action returns, so the stage cannot be destroyed
        // halfway through its own command.
        handler.action = [weak, action](QAction &) {
            if (const auto stage = weak.lock())
                action(*stage);
        };
        return handler;
    };
    HVMenuItemHandlers handlers;
    HVMenuItemHandler pin = command(
        "edit.pin-layer-selection",
        [](Stage &stage) {
            const auto container = stage.containerViewController();
            return container && container->targetTransform();
        },
        [](Stage &stage) {
            if (const auto container = stage.containerViewController())
                container->togglePinnedVisualObject();
        });
    // The mark shows whether the container has a pinned object at all. It does not compare that
    // object with the current target, so it stays on while another layer is the target.
    pin.state = [weak](QAction &) {
        const auto stage = weak.lock();
        const auto container = stage ? stage->containerViewController() : nullptr;
        return container && container->pinnedVisualObject() ? State::on : State::off;
    };
    handlers.push_back(std::move(pin));

    HVMenuItemHandler counterpart = command(
        "edit.select-counterpart-layer",
        [](Stage &stage) {
            const auto container = stage.containerViewController();
            return container && container->targetVisualObject();
        },
        [](Stage &stage) {
            if (const auto container = stage.containerViewController())
                container->toggleTargetKeyframeIndex();
        });
    // With a target at keyframe index 0 the title offers the finish, at index 1 the start,
    // matching where the toggle would lead. Without a container there is no title to give, hence
    // nullopt.
    counterpart.title = [weak](QAction &) -> std::optional<QString> {
        const auto stage = weak.lock();
        const auto container = stage ? stage->containerViewController() : nullptr;
        if (!container)
            return std::nullopt;
        // Without a target layer the start keyframe is not "the target": the title offers the start stage.
        return container->targetVisualObject() && container->targetKeyframeIndex() <= 0
                   ? stageText(QStringLiteral("Select Layer at Finish"))
                   : stageText(QStringLiteral("Select Layer at Start"));
    };
    handlers.push_back(std::move(counterpart));

    // The test and the action of the geometry commands each look up the target anew. If the target
    // disappears between the two, the action finds no transform and does nothing.
    handlers.push_back(command(
        "edit.edit-geometry", [](Stage &stage) { return stage.canEditGeometry(); },
        [](Stage &stage) { stage.editGeometry(); }));
    handlers.push_back(command(
        "edit.copy-geometry", [](Stage &stage) { return stage.canCopyGeometry(); },
        [](Stage &stage) { stage.copyGeometry(); }));
    handlers.push_back(command(
        "edit.paste-geometry", [](Stage &stage) { return stage.canPasteGeometry(); },
        [](Stage &stage) { stage.pasteGeometry(); }));

    // The layer commands of the context's document, which is there while the handler's functions run.
    const auto syncCommands = [](const SVPaneContext &context) { return SVLayerCommands(*context.lockedDocument()); };
    // This command is built from the pane context instead of through command() because its test,
    // toggle and mark all come from the document's layer commands and not from the stage. Using
    // the same flag in all three keeps the mark and the toggle in step.
    handlers.push_back(panehandlers::handler(
        context(), QStringLiteral("edit.sync-geometry"),
        [syncCommands](const SVPaneContext &context, QAction &) {
            syncCommands(context).toggle(SVLayerCommands::Flag::syncGeometry);
        },
        [syncCommands](const SVPaneContext &context, QAction &) {
            return syncCommands(context).canToggle(SVLayerCommands::Flag::syncGeometry);
        },
        [syncCommands](const SVPaneContext &context, QAction &) {
            return menuState(syncCommands(context).state(SVLayerCommands::Flag::syncGeometry));
        }));

    handlers.push_back(command(
        "edit.copy-animation", [](Stage &stage) { return stage.canCopyAnimation(); },
        [](Stage &stage) { stage.copyAnimation(); }));
    handlers.push_back(command(
        "edit.paste-animation", [](Stage &stage) { return stage.canPasteAnimation(); },
        [](Stage &stage) { stage.pasteAnimation(); }));
    return handlers;
}

// ---- Validation ----

bool SVMacAuthoringStageViewController::canEditGeometry() const
{
    const auto container = containerViewController();
    return container && container->targetTransform();
}

// Copying needs what editing needs, a target transform, so a change to canEditGeometry() also
// changes when copy and paste are offered.
bool SVMacAuthoringStageViewController::canCopyGeometry() const
{
    return canEditGeometry();
}

// Two conditions must hold: a transform to write to and a transform on the pasteboard. The forms
// are registered here as well because validating a menu can be the first use of the pasteboard.
bool SVMacAuthoringStageViewController::canPasteGeometry() const
{
    registerPasteboardForms();
    return canEditGeometry() && Pasteboard::shared().canPaste<SVTransform>();
}

// Asks for a target layer only. Whether that layer has an animation to copy is decided in
// copyAnimation().
bool SVMacAuthoringStageViewController::canCopyAnimation() const
{
    return targetVisualObject() != nullptr;
}

bool SVMacAuthoringStageViewController::canPasteAnimation() const
{
    registerPasteboardForms();
    return canCopyAnimation() && Pasteboard::shared().canPaste<AnimationParams>();
}

// Exactly one selected object is required: with none or with two selected this is false. A missing
// document or controller also gives false. Cut and delete share this test.
bool SVMacAuthoringStageViewController::canCopyLayer() const
{
    const auto document = this->document();
    const auto controller = document ? document->slideshowController() : nullptr;
    return controller && controller->visualObjectsController() &&
           controller->visualObjectsController()->selectedObjectCount() == 1;
}

bool SVMacAuthoringStageViewController::canCutLayer() const
{
    return canCopyLayer();
}

bool SVMacAuthoringStageViewController::canDeleteLayer() const
{
    return canCopyLayer();
}

// Looks at the pasteboard alone. The slide that receives the layer is checked later, in
// pasteLayer().
bool SVMacAuthoringStageViewController::canPasteLayer() const
{
    registerPasteboardForms();
    return Pasteboard::shared().canPaste<SVVisualObject>();
}

// ---- Geometry ----

void SVMacAuthoringStageViewController::editGeometry()
{
    if (const auto container = containerViewController(); container && container->targetTransform())
        editGeometry(container->targetTransform());
}

void SVMacAuthoringStageViewController::copyGeometry()
{
    if (const auto container = containerViewController(); container && container->targetTransform())
        copyGeometry(container->targetTransform());
}

void SVMacAuthoringStageViewController::pasteGeometry()
{
    if (const auto container = containerViewController(); container && container->targetTransform())
        pasteGeometry(container->targetTransform());
}

void SVMacAuthoringStageViewController::editGeometry(const std::shared_ptr<SVTransform> &transform)
{
    if (!transform)
        return;
    // Without a view the parent is null and the sheet is presented with no window to belong to.
    QWidget *parent = view() ? view()->window() : nullptr;
    // The presented sheet keeps its controller until it closes.
    const auto controller = std::make_shared<SVMacTransformViewController>(transform);
    controller->presentAsSheet(parent);
    // Stored so that geometrySheet() can return it after the local controller pointer has gone out
    // of scope.
    m_geometrySheet = controller->sheet();
}

QDialog *SVMacAuthoringStageViewController::geometrySheet() const
{
    return m_geometrySheet.data();
}

void SVMacAuthoringStageViewController::copyGeometry(const std::shared_ptr<SVTransform> &transform)
{
    registerPasteboardForms();
    Pasteboard::shared().copy(transform);
}

void SVMacAuthoringStageViewController::pasteGeometry(const std::shared_ptr<SVTransform> &transform)
{
    registerPasteboardForms();
    // Only the first transform on the pasteboard is applied. A null target or an empty pasteboard
    // returns before the undo group opens, so a paste that does nothing leaves no group behind.
    const auto copied = Pasteboard::shared().items<SVTransform>();
    if (!transform || copied.empty())
        return;
    const SVTransform::Values values = copied.front()->values();
    // The guard lives until the end of the method, so all four setters below fall into one group
    // and are undone together.
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Paste Geometry")));
    // Position, zoom and rotation are the values carried over; whatever else the target transform
    // holds is left alone.
    transform->setX(values.x);
    transform->setY(values.y);
    transform->setZoom(values.zoom);
    transform->setRotation(values.rotation);
}

// ---- Animation ----

void SVMacAuthoringStageViewController::copyAnimation()
{
    if (const auto layer = targetVisualObject())
        copyAnimation(layer);
}

void SVMacAuthoringStageViewController::pasteAnimation()
{
    if (const auto layer = targetVisualObject())
        pasteAnimation(layer);
}

void SVMacAuthoringStageViewController::copyAnimation(const std::shared_ptr<SVVisualObject> &layer)
{
    // A layer with no animation leaves the pasteboard as it was, so something copied earlier can
    // still be pasted.
    if (!layer || layer->animations().empty())
        return;
    registerPasteboardForms();
    // Takes the first animation together with the layer's transforms. The order of the transforms
    // matters, because pasteAnimation() matches them to the target's by index.
    Pasteboard::shared().copy(
        std::make_shared<AnimationParams>(AnimationParams{layer->animations().front(), layer->transforms()}));
}

void SVMacAuthoringStageViewController::pasteAnimation(const std::shared_ptr<SVVisualObject> &layer)
{
    registerPasteboardForms();
    const auto copied = Pasteboard::shared().items<AnimationParams>();
    // Parameters without an envelope are refused as a whole: their transforms are not applied on
    // their own either.
    if (!layer || copied.empty() || !copied.front()->speed)
        return;
    // This refers into the local list above, which must therefore stay in scope to the end of the
    // method.
    const AnimationParams &params = *copied.front();
    // The layer gets an envelope of its own: the source keeps its envelope, and each envelope one parent.
    std::shared_ptr<SVEnvelope> envelope;
    // The envelope is copied before the undo group opens and before the layer is touched, so a
    // failed copy is logged and leaves the layer unchanged.
    try {
        envelope = params.speed->deepCopyAs<SVEnvelope>();
    } catch (const std::exception &error) {
        platform::logGeneral().warning(QStringLiteral("Paste Animation: ") + QString::fromUtf8(error.what()));
        return;
    }
    if (!envelope)
        return;
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Paste Animation")));
    // A layer without an envelope gets one: replacing alone would drop the animation without a word.
    if (layer->countOfAnimations() > 0)
        layer->replaceObjectInAnimationsAtIndex(0, envelope);
    else
        layer->insertObjectInAnimations(envelope, 0);
    // Transforms are paired by index up to the shorter list: with two copied and one in the layer,
    // only index 0 is written. A null entry on either side skips that index without shifting the
    // later pairs.
    const auto &targets = layer->transforms();
    for (size_t index = 0; index < params.transforms.size() && index < targets.size(); ++index) {
        if (!params.transforms[index] || !targets[index])
            continue;
        const SVTransform::Values values = params.transforms[index]->values();
        targets[index]->setX(values.x);
        targets[index]->setY(values.y);
        targets[index]->setZoom(values.zoom);
        targets[index]->setRotation(values.rotation);
    }
}

// ---- Layers ----

void SVMacAuthoringStageViewController::copyLayer(const std::shared_ptr<SVVisualObject> &layer)
{
    registerPasteboardForms();
    Pasteboard::shared().copy(layer);
}

// The editing commands are looked up before anything is copied, so a cut that could not delete the
// layer does not replace the pasteboard's content either.
void SVMacAuthoringStageViewController::cutLayer(const std::shared_ptr<SVVisualObject> &layer)
{
    const auto editing = slideshowCommands<SVSlideshowEditingCommands>(document().get());
    if (!editing || !layer)
        return;
    // The copy comes first and stays outside the undo group, which covers just the deletion.
    copyLayer(layer);
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Cut Layer")));
    editing->deleteObject(layer);
}

// Works like cutLayer() but leaves the pasteboard alone.
void SVMacAuthoringStageViewController::deleteLayer(const std::shared_ptr<SVVisualObject> &layer)
{
    const auto editing = slideshowCommands<SVSlideshowEditingCommands>(document().get());
    if (!editing || !layer)
        return;
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Delete Layer")));
    editing->deleteObject(layer);
}

// Works in stages: copy every source, bring in media where needed, report what is missing, then
// insert the surviving copies in one call. With three sources, one of which lacks its file, the
// message names that file and the other two are inserted as a single undo step.
void SVMacAuthoringStageViewController::pasteLayer(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto destination = document();
    const auto insertion = slideshowCommands<SVSlideshowInsertionCommands>(destination.get());
    if (!insertion || !destination || !slide)
        return;
    registerPasteboardForms();
    auto &pasteboard = Pasteboard::shared();
    const auto sources = pasteboard.items<SVVisualObject>();
    // A missing origin also differs from the destination, so such layers have their files imported
    // too.
    const auto origin = pasteboard.originDocument();
    std::vector<std::shared_ptr<SVVisualObject>> copies;
    QStringList missing;
    for (const auto &source : sources) {
        std::shared_ptr<SVVisualObject> copy;
        // The catch sits inside the loop so that one source that cannot be copied is logged and
        // skipped while the others are still pasted.
        try {
            copy = source->deepCopyAs<SVVisualObject>();
        } catch (const std::exception &error) {
            platform::logGeneral().warning(QStringLiteral("Paste Layer: ") + QString::fromUtf8(error.what()));
        }
        if (!copy)
            continue;
        // A layer copied in this very document shares its files; any other brings them into this package.
        if (origin != destination) {
            // On failure this holds the path that importInto() could not bring in. Its file name
            // goes into the message, and the copy made above is dropped because it never reaches
            // the list.
            QString file;
            if (!SVPasteboardMedia::importInto(*destination, *source, *copy, file)) {
                missing << QFileInfo(file).fileName();
                continue;
            }
        }
        copies.push_back(std::move(copy));
    }
    if (!missing.isEmpty()) {
        const QString message =
            stageText(QStringLiteral("The layer could not be pasted because its media file is missing: %1"))
                .arg(missing.join(QStringLiteral(", ")));
        platform::logGeneral().warning(message);
        // A report function that returns true has dealt with the message. The box is shown only
        // when there is no such function or when it returns false.
        const auto report = windowActions().reportProblem;
        if (!report || !report(message)) {
            // Not waited for: the paste of the other layers goes on.
            auto *box =
                new QMessageBox(QMessageBox::Information, QString(), message, QMessageBox::Ok, context().window.data());
            // The box is on the heap and open() returns at once, so it has to delete itself when
            // closed.
            box->setAttribute(Qt::WA_DeleteOnClose);
            // Blocks input to the parent window only, not to the other windows of the application.
            box->setWindowModality(Qt::WindowModal);
            box->open();
        }
    }
    // When no copy survived, leave before the undo group opens.
    if (copies.empty())
        return;
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Paste Layer")));
    // The count before insertion is the index just past the last object, so the layers go to the
    // end of the slide's list: with three objects there, the first pasted one gets index 3.
    insertion->insertLayers(copies, slide, slide->countOfVisualObjects());
}
