/*
 * Opens document windows with a few slides and checks that the start and finish stages keep
 * showing what the slideshow controller holds. A typical test changes the playhead, a slide, a
 * layer or the selection through that controller, drains the main queue, and then compares the
 * stage's slide, its list of layer renderers and the container's target. Renderers are compared by
 * identity, which tells a kept renderer from a rebuilt one. Later tests cover view coordinates,
 * clicks, drop progress, settings and notifications. The progress window, the preferences and the
 * notification centre are shared by the whole process.
 */
#include "PlaybackFixtures.h"

#include "renderers/SVMetalRouteHeadLayerRenderer.h"
#include "stage/SVMacAuthoringHeadImageLayerRenderer.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageFrameRenderer.h"
#include "stage/SVMacAuthoringStageRenderer.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "editingrenderers/SVAuthoringImageLayerRenderer.h"
#include "editingrenderers/SVAuthoringRouteLayerRenderer.h"
#include "editingrenderers/SVAuthoringTextLayerRenderer.h"

#include "controllers/SVVisualObjectsController.h"
#include "effects/SVEffectKindTable.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include "document/SVProgress.h"
#include "import/HVMediaBrowserObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVProgressWindowController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace stage_tests {

namespace {

using playbackfixtures::WindowShow;

// Returns the lowest layer, as index 0 is drawn first. The slide index must exist and the slide
// must have a layer, because neither is checked.
std::shared_ptr<SVVisualObject> layerOf(const WindowShow &show, size_t slide)
{
    return show.controller().slideObjects()[slide]->visualObjects().front();
}

// What kind of renderer each entry is, in drawing order.
QStringList kinds(const SVMacAuthoringStageViewController &stage)
{
    QStringList names;
    for (const auto &entry : stage.layerRenderers()) {
        // The first cast that succeeds names the entry, so the order of the tests decides for a
        // renderer that fits more than one class. A null renderer fails them all and is listed as
        // other.
        auto *renderer = entry.renderer.get();
        if (dynamic_cast<SVMacAuthoringHeadImageLayerRenderer *>(renderer))
            names << QStringLiteral("head");
        else if (dynamic_cast<SVAuthoringRouteLayerRenderer *>(renderer))
            names << QStringLiteral("route");
        else if (dynamic_cast<SVAuthoringTextLayerRenderer *>(renderer))
            names << QStringLiteral("text");
        else if (dynamic_cast<SVAuthoringImageLayerRenderer *>(renderer))
            names << QStringLiteral("image");
        else
            names << QStringLiteral("other");
    }
    return names;
}

TEST(Stage, TheContainerShowsTheSlideAtThePlayheadOnAStartAndAFinishStage)
{
    WindowShow show(3);
    const auto container = show.document->windowController()->authoringStageContainerViewController();
    ASSERT_TRUE(container && container->containerView());
    const auto left = container->leftStageViewController();
    const auto right = container->rightStageViewController();
    ASSERT_TRUE(left && right);
    // Keyframe 0 is the start of the slide's movement and 1 its finish. The same indices choose
    // between an object's two transforms in the tests below.
    EXPECT_EQ(left->keyframeIndex(), 0);
    EXPECT_EQ(right->keyframeIndex(), 1);
    EXPECT_EQ(left->label()->text(), QStringLiteral("Start"));
    EXPECT_EQ(right->label()->text(), QStringLiteral("Finish"));
    EXPECT_EQ(container->containerView()->objectName(), QStringLiteral("SVMacAuthoringDocument.stage"));
    EXPECT_EQ(left->view()->objectName(), QStringLiteral("SVMacAuthoringDocument.stage.left"));
    EXPECT_EQ(right->view()->objectName(), QStringLiteral("SVMacAuthoringDocument.stage.right"));
    EXPECT_TRUE(left->stageView()) << "the stage view is made even where it cannot draw";

    // The playhead jumps over a slide and then goes back, so a stage that merely advanced by one
    // would be caught.
    for (const qint64 playhead : {qint64(0), qint64(2), qint64(1)}) {
        show.controller().setPlayhead(playhead, false, false);
        const auto slide = show.controller().slideObjects()[size_t(playhead)];
        EXPECT_EQ(container->slideObject(), slide) << playhead;
        for (const auto &stage : {left, right}) {
            EXPECT_EQ(stage->slideObject(), slide) << playhead;
            EXPECT_EQ(stage->frameRenderer()->slideObject(), slide) << "the renderers follow";
            EXPECT_EQ(stage->layerRenderers().size(), 1u);
        }
    }
    // With three slides, playhead 3 is the position behind the last one. No slide is there, so
    // both the slide and its renderers must be dropped.
    show.controller().setPlayhead(3, false, false);
    EXPECT_FALSE(container->slideObject());
    EXPECT_FALSE(left->frameRenderer()->slideObject());
    EXPECT_TRUE(left->layerRenderers().empty());

    // The container hands the flag on to both stages; setting it on one alone would leave the two
    // out of step.
    container->setIsEditingMask(true);
    EXPECT_TRUE(left->isEditingMask() && right->isEditingMask());
    container->setIsEditingMask(false);
    EXPECT_FALSE(container->isEditingMask());
}

// The show's only slide deleted and the delete undone: the stages, left showing nothing, show the slide again
// with its layer, without the playhead having moved.
TEST(Stage, TheUndoneDeleteOfTheShowsOnlySlideIsShownOnBothStagesAgain)
{
    WindowShow show(1);
    const auto container = show.document->windowController()->authoringStageContainerViewController();
    ASSERT_TRUE(container);
    show.controller().setPlayhead(0, false, false);
    const auto slide = show.controller().slideObjects().front();
    const auto left = container->leftStageViewController();
    const auto right = container->rightStageViewController();
    ASSERT_EQ(left->slideObject(), slide);

    platform::UndoManager &undo = *show.document->undoManager();
    // Grouping by event is turned off so that the explicit group below holds exactly the deletion,
    // and one undo brings the slide back.
    undo.setGroupsByEvent(false);
    undo.beginUndoGrouping();
    show.controller().deleteObject(slide);
    undo.endUndoGrouping();
    testsupport::drainMainQueue();
    ASSERT_EQ(show.controller().countOfSlideObjects(), 0);
    EXPECT_FALSE(left->slideObject());

    undo.undo();
    testsupport::drainMainQueue();
    ASSERT_EQ(show.controller().countOfSlideObjects(), 1);
    for (const auto &stage : {left, right}) {
        // Undo restores the same slide object and not a copy, so comparing pointers is enough. The
        // playhead stayed at 0 throughout, so the stages have to learn of the slide from its
        // insertion.
        EXPECT_EQ(stage->slideObject(), slide) << "keyframe " << stage->keyframeIndex();
        EXPECT_EQ(stage->frameRenderer()->slideObject(), slide);
        EXPECT_EQ(stage->layerRenderers().size(), 1u);
    }
}

TEST(Stage, TheTwoStagesOfAWindowBothHearOfTheDocumentAndLeaveTheAuthoringControllerOnCleanup)
{
    WindowShow show(1);
    const auto left = show.document->windowController()->leftStageViewController();
    const auto right = show.document->windowController()->rightStageViewController();
    ASSERT_NE(left, right);
    // The panes that hear of the document's open, save and closing.
    const auto served = [&](const std::shared_ptr<SVMacAuthoringStageViewController> &stage) {
        // The list is fetched anew for each count, since leaving the document changes it. The
        // stage is cast to the pane's base type first, because a base part of an object may have
        // another address than the object.
        const auto panes = show.document->windowController()->panesServing(*show.document);
        return std::ranges::count_if(
            panes, [&](const auto &pane) { return pane.get() == static_cast<SVControllerProtocol *>(stage.get()); });
    };
    EXPECT_EQ(served(left), 1);
    EXPECT_EQ(served(right), 1);
    // Counts how often the left stage is registered, not just whether it is, so that a double
    // registration shows up as 2.
    const auto delegateCount = [&] {
        size_t count = 0;
        for (const auto &entry : show.controller().delegates().delegates()) {
            // The entries are weak. One whose object is gone locks to null, which never equals the
            // living left stage.
            const auto delegate = entry.weakRef.lock();
            count += delegate.get() == static_cast<SVAuthoringSlideshowControllerDelegate *>(left.get());
        }
        return count;
    };
    EXPECT_EQ(delegateCount(), 1u);

    // Leaving the document has to undo each tie to it: the delegate entry, the place among the
    // served panes, the layer renderers and the stage renderer.
    left->setDocument(nullptr);
    EXPECT_EQ(delegateCount(), 0u);
    EXPECT_EQ(served(left), 0);
    EXPECT_TRUE(left->layerRenderers().empty());
    EXPECT_FALSE(left->frameRenderer()->stageRenderer());
    left->setDocument(show.document);
    // Coming back registers the stage exactly once.
    EXPECT_EQ(delegateCount(), 1u);
}

TEST(Stage, AnAnimatedSlideShowsBothStagesWithFaintCaptionsAndAStillOneTheStartStageAlone)
{
    WindowShow show(2);
    const auto container = show.document->windowController()->authoringStageContainerViewController();
    const auto slides = show.controller().slideObjects();
    // The flags are set before the playhead moves, so the first two checks see what is decided on
    // arriving at a slide. The last one changes the flag of the slide already shown.
    slides[1]->setAnimated(true);
    slides[0]->setAnimated(false);
    show.controller().setPlayhead(1, false, false);
    testsupport::drainMainQueue();
    EXPECT_FALSE(container->rightStageViewController()->view()->isHidden());
    EXPECT_DOUBLE_EQ(container->captionAlpha(), 0.25);

    show.controller().setPlayhead(0, false, false);
    testsupport::drainMainQueue();
    EXPECT_TRUE(container->rightStageViewController()->view()->isHidden());
    EXPECT_DOUBLE_EQ(container->captionAlpha(), 0.0);

    slides[0]->setAnimated(true);
    testsupport::drainMainQueue();
    EXPECT_FALSE(container->rightStageViewController()->view()->isHidden()) << "the flag is followed";
}

TEST(Stage, AMapGetsPictureRouteAndHeadAndAnInsertedLayerLandsWhereARebuildPutsIt)
{
    WindowShow show(1);
    const auto stage = show.document->windowController()->leftStageViewController();
    const auto slide = show.controller().slideObjects()[0];
    show.controller().setPlayhead(0, false, false);

    // A layer whose file is gone gets no renderer; the others are still shown.
    auto missing = authoringfixtures::photo(*show.document, QStringLiteral("gone.jpg"));
    // The file is removed after the photo was made but before the layer is inserted, so the stage
    // meets a layer that has a file reference and no file.
    QFile::remove(missing->workingFileRef()->url()->toLocalFile());
    show.controller().insert(missing, slide, 1);
    auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    show.controller().insert(map, slide, 2);
    testsupport::drainMainQueue();
    // Three layers give four entries: the first photo one, the missing photo none, and the map
    // three, drawn as picture, route and head.
    EXPECT_EQ(kinds(*stage), (QStringList{"image", "image", "route", "head"}));

    auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    // Layer index 2 is not renderer index 2. The missing photo at layer index 1 has no entry, so
    // the text has to land at position 1 of the list, before the three entries of the map.
    show.controller().insert(text, slide, 2);
    testsupport::drainMainQueue();
    const QStringList patched = kinds(*stage);
    EXPECT_EQ(patched, (QStringList{"image", "text", "image", "route", "head"}));
    // Inserting patches the list while reload builds it from the start. Both ways must agree, or
    // the drawing order would depend on how a layer arrived.
    stage->reload();
    EXPECT_EQ(kinds(*stage), patched) << "a full rebuild gives the same order";
    const auto right = show.document->windowController()->rightStageViewController();
    EXPECT_EQ(kinds(*right), patched);

    show.controller().deleteObject(std::static_pointer_cast<SVVisualObject>(map));
    testsupport::drainMainQueue();
    EXPECT_EQ(kinds(*stage), (QStringList{"image", "text"}));
    // All three entries that belonged to the map must go with it; a leftover would go on drawing a
    // deleted layer.
    for (const auto &entry : stage->layerRenderers())
        EXPECT_NE(entry.layer.lock(), std::static_pointer_cast<SVVisualObject>(map));
}

TEST(Stage, TheTargetFollowsASingleLayerSelectionAndTheKeyframeChoiceNeverEditsTheDocument)
{
    WindowShow show(2);
    const auto container = show.document->windowController()->authoringStageContainerViewController();
    const auto slide = show.controller().slideObjects()[0];
    // The slide has to be animated for the finish stage to be a possible target, since a still
    // slide falls back to the start stage.
    slide->setAnimated(true);
    show.controller().setPlayhead(0, false, false);
    const auto first = layerOf(show, 0);
    auto second = authoringfixtures::photo(*show.document, QStringLiteral("second.jpg"));
    show.controller().insert(second, slide, 1);
    // Emptying the undo stack leaves the selection steps made below as the only ones on it.
    show.document->undoManager()->removeAllActions();
    testsupport::drainMainQueue();
    const bool wasEdited = show.document->isDocumentEdited();

    show.selectLayers({first});
    EXPECT_EQ(container->targetVisualObject(), first);
    // At keyframe 0 the target is the layer's first transform and the opposite one its second;
    // choosing keyframe 1 moves the target to the second.
    EXPECT_EQ(container->targetTransform(), first->objectInTransformsAtIndex(0));
    EXPECT_EQ(container->oppositeTargetTransform(), first->objectInTransformsAtIndex(1));
    ASSERT_TRUE(container->targetLayerRenderer());
    EXPECT_EQ(container->targetLayerRenderer(), container->leftStageViewController()->layerRenderers()[0].renderer);
    EXPECT_EQ(container->selectionStyle(), SVLayerSelectionStyle::layer);

    container->setTargetKeyframeIndex(1);
    testsupport::drainMainQueue();
    EXPECT_EQ(container->targetTransform(), first->objectInTransformsAtIndex(1));
    // The target renderer moves to the other stage too. Each stage has its own renderers, so the
    // layer stays the same while the renderer does not.
    EXPECT_EQ(container->targetLayerRenderer(), container->rightStageViewController()->layerRenderers()[0].renderer);
    auto *undo = show.document->undoManager();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Selection"));
    EXPECT_EQ(show.document->isDocumentEdited(), wasEdited) << "choosing a stage is no edit";
    // The keyframe choice can be undone like an edit, yet neither making nor undoing it changes
    // the document's edited state.
    undo->undo();
    EXPECT_EQ(container->targetKeyframeIndex(), 0);
    EXPECT_EQ(show.document->isDocumentEdited(), wasEdited);

    show.selectLayers({first, second});
    EXPECT_EQ(container->targetVisualObject(), first) << "several layers keep the target";
    container->setIsTargetLocked(true);
    show.selectLayers({second});
    EXPECT_EQ(container->targetVisualObject(), first) << "a locked target stays";
    container->setIsTargetLocked(false);
    // The selection changed while the target was locked, and that change was passed over. After
    // unlocking, the sync brings the target into line with the current selection.
    container->syncTargetObjects();
    testsupport::drainMainQueue();
    EXPECT_EQ(container->targetVisualObject(), second);
    // An empty selection clears the layer, its transform and its renderer together, so none of
    // them is left pointing at a layer that is no longer chosen.
    show.selectLayers({});
    EXPECT_FALSE(container->targetVisualObject());
    EXPECT_FALSE(container->targetTransform());
    EXPECT_FALSE(container->targetLayerRenderer());
}

TEST(Stage, MovingToAStillSlideReturnsToTheStartStageAsAnUndoableSelectionStep)
{
    WindowShow show(2);
    const auto container = show.document->windowController()->authoringStageContainerViewController();
    const auto slides = show.controller().slideObjects();
    slides[0]->setAnimated(true);
    // A still slide hides the finish stage. A target left at keyframe 1 would then lie on a stage
    // the user cannot see.
    slides[1]->setAnimated(false);
    show.controller().setPlayhead(0, false, false);
    container->setTargetKeyframeIndex(1);
    // Adjacent discardable steps undo together; this one alone shows where its undo leads.
    show.document->undoManager()->removeAllActions();
    // Only the playhead moves here, so the selection step found below comes from the stage falling
    // back to keyframe 0.
    show.controller().setPlayhead(1, false, false);
    testsupport::drainMainQueue();
    EXPECT_EQ(container->targetKeyframeIndex(), 0);
    auto *undo = show.document->undoManager();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Selection"));
    undo->undo();
    EXPECT_EQ(container->targetKeyframeIndex(), 1);
}

TEST(Stage, MaskEditingTargetsTheMasksTransformsAndFallsBackWhenTheMaskIsOff)
{
    WindowShow show(1);
    const auto container = show.document->windowController()->authoringStageContainerViewController();
    show.controller().setPlayhead(0, false, false);
    const auto layer = layerOf(show, 0);
    const auto mask = layer->effectMask();
    ASSERT_TRUE(mask);
    // The mask has to be on before mask editing starts, because an effect that is off cannot hold
    // the target.
    mask->setEnabled(true);
    show.selectLayers({layer});
    container->setIsEditingMask(true);
    testsupport::drainMainQueue();
    // The mask has a start and a finish transform of its own, and these take the place of the
    // layer's pair as target and opposite.
    EXPECT_EQ(container->targetTransform(), mask->objectInTransformsAtIndex(0));
    EXPECT_EQ(container->oppositeTargetTransform(), mask->objectInTransformsAtIndex(1));
    EXPECT_EQ(container->selectionStyle(), SVLayerSelectionStyle::mask);
    EXPECT_TRUE(container->targetHasMask());

    mask->setEnabled(false);
    // The sync finds the mask off, so it ends mask editing and returns the target to the layer's
    // own transform.
    container->syncTargetObjects();
    testsupport::drainMainQueue();
    EXPECT_FALSE(container->isEditingMask());
    EXPECT_EQ(container->targetTransform(), layer->objectInTransformsAtIndex(0));
}

// The renderers of a stage's layers, held so that a rebuilt one cannot take the place of one let go of.
std::vector<std::shared_ptr<SVLayerRendererProtocol>> renderersOf(const SVMacAuthoringStageViewController &stage)
{
    // Two such lists are equal only if they hold the very same renderer objects in the same order,
    // which is how the tests below tell kept from rebuilt.
    std::vector<std::shared_ptr<SVLayerRendererProtocol>> renderers;
    for (const auto &entry : stage.layerRenderers())
        renderers.push_back(entry.renderer);
    return renderers;
}

TEST(Stage, ASlideInsertedBeforeTheShownOneKeepsItsRenderersAndOneAtItsPlaceIsShownInstead)
{
    struct Row {
        const char *name;
        qsizetype insertAt;
        // The stage shows the inserted slide afterwards, not the one it showed.
        bool showsInserted;
        qint64 slideIndexAfter;
    };
    // The shown slide is at index 1. Inserting at 0 pushes it to 2 and it stays on the stage;
    // inserting at 1 pushes it away too, but the new slide takes the playhead's place and is
    // shown. Inserting at 2 or 3 leaves its index alone.
    const Row rows[] = {
        {"before the shown slide", 0, false, 2},
        {"at its place", 1, true, 1},
        {"right after it", 2, false, 1},
        {"after the last slide", 3, false, 1},
    };
    for (const Row &row : rows) {
        WindowShow show(3);
        show.controller().setPlayhead(1, false, false);
        const auto window = show.document->windowController();
        const auto shown = show.controller().slideObjects()[1];
        const auto left = window->leftStageViewController();
        const auto right = window->rightStageViewController();
        ASSERT_EQ(left->slideObject(), shown) << row.name;
        // Holding the old renderers keeps their addresses in use, so a new renderer cannot pass
        // for an old one.
        const auto before = renderersOf(*left);
        ASSERT_EQ(before.size(), 1u) << row.name;

        // The new slide gets exactly one photo, so each row expects one renderer whichever slide
        // is shown.
        auto inserted = SVModelObject::make<SVSlideObject>();
        inserted->insertObjectInVisualObjects(authoringfixtures::photo(*show.document, QStringLiteral("new.jpg")), 0);
        show.controller().insert(inserted, row.insertAt);
        testsupport::drainMainQueue();

        const auto expected = row.showsInserted ? inserted : shown;
        for (const auto &stage : {left, right}) {
            EXPECT_EQ(stage->slideIndex(), std::optional<qint64>(row.slideIndexAfter)) << row.name;
            EXPECT_EQ(stage->slideObject(), expected) << row.name << ": the index names the slide drawn";
            EXPECT_EQ(stage->frameRenderer()->slideObject(), expected) << row.name;
            // This has to stop the test on failure, since the next line reads the first element.
            ASSERT_EQ(stage->layerRenderers().size(), 1u) << row.name;
            EXPECT_EQ(stage->layerRenderers().front().layer.lock(), expected->visualObjects().front()) << row.name;
        }
        if (row.showsInserted)
            EXPECT_NE(renderersOf(*left), before) << row.name << ": the new slide's layer is rendered";
        else
            EXPECT_EQ(renderersOf(*left), before) << row.name << ": the layers are not built again";

        // The playhead's slide, assigned again, is what the stages then show.
        show.controller().setPlayhead(1, true, false);
        // In the first row index 1 now holds the slide that used to be first, so here the stages
        // do leave the slide that had moved to index 2.
        for (const auto &stage : {left, right})
            EXPECT_EQ(stage->slideObject(), show.controller().slideObjects()[1]) << row.name;
    }
}

TEST(Stage, ARemovedSlideBeforeTheShownOneKeepsItsRenderersAndTheShownOneRemovedGivesWayToTheNext)
{
    struct Row {
        const char *name;
        qsizetype removeAt;
        // The slide shown afterwards, by its index before the removal; none when the stage is left empty.
        std::optional<qsizetype> shownBefore;
        std::optional<qint64> slideIndexAfter;
    };
    // Removing slide 0 moves the shown slide from index 1 to 0. Removing the shown slide lets the
    // next one slip into index 1, so the index stays and the slide changes. Removing slide 2
    // alters neither.
    const Row rows[] = {
        {"before the shown slide", 0, 1, 0},
        {"the shown slide", 1, 2, 1},
        {"right after it", 2, 1, 1},
    };
    for (const Row &row : rows) {
        WindowShow show(3);
        show.controller().setPlayhead(1, false, false);
        const auto window = show.document->windowController();
        // This is a copy of the list that also owns the slides, so the indices from before the
        // removal stay usable and the removed slide stays alive for the comparisons.
        const auto slides = show.controller().slideObjects();
        const auto left = window->leftStageViewController();
        const auto right = window->rightStageViewController();
        ASSERT_EQ(left->slideObject(), slides[1]) << row.name;
        const auto before = renderersOf(*left);
        ASSERT_EQ(before.size(), 1u) << row.name;

        show.controller().deleteObject(slides[std::size_t(row.removeAt)]);
        testsupport::drainMainQueue();

        // The value is read without a check, so each row has to name a slide. The case that leaves
        // the stage empty is tested apart, after the loop.
        const auto expected = slides[std::size_t(*row.shownBefore)];
        for (const auto &stage : {left, right}) {
            EXPECT_EQ(stage->slideIndex(), row.slideIndexAfter) << row.name;
            EXPECT_EQ(stage->slideObject(), expected) << row.name << ": the index names the slide drawn";
            EXPECT_EQ(stage->frameRenderer()->slideObject(), expected) << row.name;
            ASSERT_EQ(stage->layerRenderers().size(), 1u) << row.name;
            EXPECT_EQ(stage->layerRenderers().front().layer.lock(), expected->visualObjects().front()) << row.name;
        }
        // Kept renderers can be expected only where the same slide stays on the stage; in the
        // middle row another slide's layers have to be built.
        if (expected == slides[1]) {
            EXPECT_EQ(renderersOf(*left), before) << row.name << ": the layers are not built again";
        }

        // A layer added to the slide drawn reaches the stage: its index is the one the slide now has.
        show.controller().insert(authoringfixtures::photo(*show.document, QStringLiteral("added.jpg")), expected, 1);
        testsupport::drainMainQueue();
        // If the stage still kept the index from before the removal, this layer would be taken as
        // one for another slide and the count would stay at 1.
        EXPECT_EQ(left->layerRenderers().size(), 2u) << row.name;
    }

    // The last slide removed while it is shown leaves the stage empty.
    WindowShow show(2);
    show.controller().setPlayhead(1, false, false);
    const auto stage = show.document->windowController()->leftStageViewController();
    show.controller().deleteObject(show.controller().slideObjects()[1]);
    testsupport::drainMainQueue();
    // No slide moves up into the place of the last one, so the index itself becomes empty and does
    // not fall back to the slide before.
    EXPECT_FALSE(stage->slideIndex());
    EXPECT_FALSE(stage->frameRenderer()->slideObject());
}

TEST(Stage, ZoomStepsFillAndFitActOnTheTargetLayerAndNeverReachZero)
{
    WindowShow show(1);
    const auto stage = show.document->windowController()->leftStageViewController();
    show.controller().setPlayhead(0, false, false);
    const auto layer = stage->targetLayer();
    ASSERT_TRUE(layer);
    // A layer half as wide as the 16:9 stage's proportions: fill goes by the width, fit by the height.
    std::dynamic_pointer_cast<SVImageObject>(layer)->setImageValues(SVImageObject::ImageValues{QSizeF(960, 1080), 0});
    const auto &settings = show.document->settings()->values();
    // Read anew from the first stored transform at each call, so every check sees what the stage
    // last wrote there.
    const auto zoom = [&] { return layer->storedTransforms().front()->zoom(); };
    stage->zoomToFillStage();
    // On a stage of 3840 x 2160 filling gives 3840 / 960 = 4 and fitting 2160 / 1080 = 2. Filling
    // takes the larger ratio, so the layer covers the stage; fitting takes the smaller, so all of
    // it is visible.
    EXPECT_DOUBLE_EQ(zoom(), double(settings.width) / 960.0);
    stage->zoomToFitStage();
    EXPECT_DOUBLE_EQ(zoom(), double(settings.height) / 1080.0);
    const double fit = zoom();
    stage->incrementZoom();
    EXPECT_DOUBLE_EQ(zoom(), fit * SVMacAuthoringStageViewController::zoomStep);
    // A hundred steps are far more than needed to reach the floor. The zoom must come to rest
    // exactly on the minimum, since a layer at zero would have no size left to scale.
    for (int step = 0; step < 100; ++step)
        stage->decrementZoom();
    EXPECT_DOUBLE_EQ(zoom(), SVTransform::minimumZoom());

    // With one slide, position 1 lies behind the show and there is no target. The zoom commands
    // then change nothing, and the layer keeps the zoom it had.
    show.controller().setPlayhead(1, false, false);
    EXPECT_FALSE(stage->targetLayer());
    stage->zoomToFillStage();
    stage->incrementZoom();
    EXPECT_DOUBLE_EQ(zoom(), SVTransform::minimumZoom()) << "no target at the end position";
}

TEST(Stage, AContainerLeavingTheDocumentLetsGoOfItsSlideAndTheWindowClosesCleanly)
{
    // The show is held by a pointer so that it can be destroyed in the middle of the test, while
    // the controllers held here live on.
    auto show = std::make_unique<WindowShow>(2);
    const auto container = show->document->windowController()->authoringStageContainerViewController();
    const auto stage = show->document->windowController()->leftStageViewController();
    show->controller().setPlayhead(1, false, false);
    ASSERT_TRUE(stage->frameRenderer()->slideObject());
    container->setDocument(nullptr);
    EXPECT_FALSE(stage->frameRenderer()->slideObject());
    // The playhead moves while the container is detached, so attaching again has to read the
    // current position, which is slide 0, and not return to the slide it let go of.
    show->controller().setPlayhead(0, false, false);
    EXPECT_FALSE(stage->frameRenderer()->slideObject()) << "no longer following the playhead";
    container->setDocument(show->document);
    EXPECT_EQ(stage->frameRenderer()->slideObject(), show->controller().slideObjects()[0]);
    show.reset();
    // The window and its stage view are gone; the controller holds nothing of them.
    EXPECT_FALSE(stage->stageView());
}

TEST(StageRenderers, TheMaskAroundTheStageMatchesTheAppearance)
{
    const struct {
        bool dark;
        SVColor::Values colour;
    } cases[] = {{true, {0.05, 0.05, 0.05, 0.75}}, {false, {0.2, 0.2, 0.2, 0.5}}};
    for (const auto &row : cases) {
        SVMacAuthoringStageRenderer renderer{SVSettings::Values()};
        renderer.updateMaskColor(row.dark);
        // The qualified call is needed because the derived class has its own static maskColor,
        // which hides the inherited one. It reads the colour actually stored in the renderer.
        EXPECT_EQ(renderer.SVMetalStageRenderer::maskColor(), row.colour) << row.dark;
    }
}

TEST(Stage, AnAppearanceChangeRecoloursAroundTheStageWhileItHasAControllerAndAlwaysRedraws)
{
    WindowShow show(1);
    const auto stage = show.document->windowController()->leftStageViewController();
    const auto view = stage->stageView();
    stage->view()->window()->show();
    // Frames are counted below, so the test has to wait until the window system has exposed the
    // view.
    ASSERT_TRUE(testsupport::spinUntil([&] { return view->isExposed(); }));
    const auto mask = [&] { return stage->frameRenderer()->stageRenderer()->SVMetalStageRenderer::maskColor(); };
    const SVColor::Values dark = SVMacAuthoringStageRenderer::maskColor(true);
    const SVColor::Values light = SVMacAuthoringStageRenderer::maskColor(false);
    // The test relies on a dark appearance: the light colour set further down is the wrong one
    // that the change has to replace.
    ASSERT_TRUE(SVMacAuthoringStageViewController::isDarkAppearance());
    playbackfixtures::UpdateRequestCounter frames(view.get());

    // Counted from a quiet stage: its first frames and the picture's load may still ask for frames on a busy
    // machine.
    for (int last = -1; last != frames.count;) {
        // Each round waits 300 milliseconds with events running, and the loop ends once a whole
        // round brings no further frame. Starting from -1 makes sure at least one round is run.
        last = frames.count;
        testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    // The area around the stage shows another appearance's colour until the view hears of the change.
    stage->frameRenderer()->setDarkAppearance(false);
    ASSERT_EQ(mask(), light);
    testsupport::drainMainQueue();
    // Setting the colour by hand may itself have asked for a frame, so the count restarts only
    // after the queue is drained.
    frames.count = 0;
    view->viewDidChangeEffectiveAppearance();
    EXPECT_EQ(mask(), dark);
    ASSERT_TRUE(testsupport::spinUntil([&] { return frames.count > 0; }));
    // Draining once more gives a surplus request the chance to arrive; without it a second frame
    // would go unnoticed.
    testsupport::drainMainQueue();
    EXPECT_EQ(frames.count, 1) << "one frame for the change";

    // Without its controller the view only draws again.
    stage->frameRenderer()->setDarkAppearance(false);
    testsupport::drainMainQueue();
    frames.count = 0;
    // Without a controller the view has no way to the renderer, so the light colour set just
    // before must survive while a frame is still requested.
    view->setStageViewController(nullptr);
    view->viewDidChangeEffectiveAppearance();
    ASSERT_TRUE(testsupport::spinUntil([&] { return frames.count > 0; }));
    EXPECT_EQ(mask(), light) << "no renderer was touched";
}

TEST(Stage, TheDropProgressIsTheBrowsersParentAndShowsOnlyWhenSlowOrAskedTo)
{
    WindowShow show(1);
    const auto view = show.document->windowController()->leftStageViewController()->stageView();
    // There is one progress window for the whole process, which is why each part below ends by
    // hiding it.
    auto &window = platform::HVProgressWindowController::shared();

    // Setting the progress makes it the media browser's parent progress; none clears it.
    const auto own = SVProgress::makeDiscrete(3);
    view->setProgress(own);
    EXPECT_EQ(HVMediaBrowser::globalParent(), own);
    view->setProgress(nullptr);
    EXPECT_FALSE(HVMediaBrowser::globalParent());

    // A quick drop shows nothing; preparations nest, the last hide ends the progress.
    const auto progress = view->prepareProgress(1, false);
    ASSERT_TRUE(progress);
    EXPECT_EQ(view->prepareProgress(2, false), progress) << "a second preparation joins the running one";
    // The units of both preparations add up, 1 + 2 = 3, so two drops share one bar.
    EXPECT_EQ(progress->totalUnitCount(), 3);
    progress->setCompletedUnitCount(1);
    testsupport::drainMainQueue();
    EXPECT_FALSE(view->isShowingProgress()) << "within its first second";
    // Two preparations need two hides. The first leaves the progress running for the other, the
    // second ends it and clears the browser's parent.
    view->hideProgress();
    EXPECT_EQ(view->progress(), progress);
    view->hideProgress();
    EXPECT_FALSE(view->progress());
    EXPECT_FALSE(HVMediaBrowser::globalParent());
    view->hideProgress();
    // The count must not fall below zero, or the next preparation would be cancelled out by the
    // surplus hide.
    EXPECT_EQ(view->progressRetainCount(), 0) << "a hide without a preparation does nothing";

    // Past its first second with less than 60 % done, the next report shows the display; 60 % or more not.
    const struct {
        double doneShare;
        bool shows;
    } cases[] = {{0.5, true}, {0.6, false}};
    for (const auto &row : cases) {
        const auto slow = view->prepareProgress(10, false);
        // Moving the start two seconds back stands in for waiting. It has to happen before the
        // report below, as the report is what decides about showing.
        view->setProgressStartTime(view->progressStartTime() - 2.0);
        // With ten units the shares become 5 and 6 completed. The second lies exactly on the limit
        // and shows nothing, so the limit itself counts as far enough along.
        slow->setCompletedUnitCount(qint64(row.doneShare * 10));
        testsupport::drainMainQueue();
        EXPECT_EQ(view->isShowingProgress(), row.shows) << row.doneShare;
        if (row.shows) {
            EXPECT_DOUBLE_EQ(window.value(), row.doneShare);
        }
        // Hiding also ends this preparation, so the next row starts with a new progress and a new
        // start time.
        view->hideProgress();
        EXPECT_FALSE(window.isVisible());
    }

    // Asked to show at once, it does, before any report.
    view->prepareProgress(1, true);
    EXPECT_TRUE(view->isShowingProgress());
    view->hideProgress();
    EXPECT_FALSE(window.isVisible());
}

TEST(StageRenderers, TheHeadIsTintedKeepingItsShapeAndStandsNowhereWithoutARoute)
{
    // Four pixels cover the cases: opaque white, opaque grey, fully transparent and half
    // transparent.
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixelColor(0, 0, QColor(255, 255, 255, 255));
    picture.setPixelColor(1, 0, QColor(128, 128, 128, 255));
    picture.setPixelColor(2, 0, QColor(255, 255, 255, 0));
    picture.setPixelColor(3, 0, QColor(255, 255, 255, 128));
    // The editing stage tints as playback does: the shape in the one colour, whatever colours it had.
    const QImage tinted = SVMetalRouteHeadLayerRenderer::tinted(picture, QColor(255, 0, 0));
    const auto at = [&](int x) { return tinted.pixelColor(x, 0); };
    EXPECT_EQ(at(0), QColor(255, 0, 0, 255));
    // Grey turns into full red. The colour is replaced and not multiplied, which would have given
    // about (128, 0, 0).
    EXPECT_EQ(at(1), QColor(255, 0, 0, 255));
    EXPECT_EQ(at(2).alpha(), 0) << "transparent stays transparent";
    // Off by one is allowed, since alpha may be rounded on the way through the tinting.
    EXPECT_NEAR(at(3).alpha(), 128, 1);

    WindowShow show(1);
    auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    show.controller().insert(map, show.controller().slideObjects()[0], 1);
    SVMacAuthoringHeadImageLayerRenderer head{show.document->settings()->values()};
    // The renderer is tied to the map first and reads its values after that; without a map there
    // would be nothing to read.
    head.updateKVO(map);
    head.updateValues();
    EXPECT_FALSE(head.headTransform()) << "no points, no place";
    EXPECT_FALSE(head.url()) << "no head file";
    // Even without a route the caller gets a transform object, so it need not test for null; its
    // values are all zero.
    const auto transform = head.layerTransform(*map, 0.0);
    EXPECT_EQ(transform->values(), (SVTransform::Values{0.0, 0.0, 0.0, 0.0}));
    EXPECT_FALSE(head.allowTextureCaching());
}

// The head is the plain picture: of the map's effects it keeps only the mask, made of the mask and the
// background removal.
TEST(StageRenderers, TheHeadKeepsOnlyTheMapsMaskOfItsEffects)
{
    WindowShow show(1);
    auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    // Every known effect kind is switched on through its key, so a kind added to the table is
    // covered without a change here.
    for (const SVEffectKindRow &row : SVEffectKindRow::all())
        map->setValue(true, row.slotKey + QStringLiteral(".enabled"));
    show.controller().insert(map, show.controller().slideObjects()[0], 1);
    SVMacAuthoringHeadImageLayerRenderer head{show.document->settings()->values()};
    head.updateKVO(map);
    head.updateValues();
    QStringList on;
    // The visitor is called once per kind of effect with a tag and that kind's record. The tag's
    // type leads back to the table row, whose key names the effect in the list.
    SVLayerEffectValues::forEachRecord(head.effectValues(), [&on](auto kind, const auto &record) {
        if (record.enabled)
            on << SVEffectKindRow::of(decltype(kind)::type::effectType)->slotKey;
    });
    // The order is part of the check, since the names are gathered as the records are visited.
    EXPECT_EQ(on, (QStringList{QStringLiteral("effectMask"), QStringLiteral("effectBackgroundRemoval")}));
}

} // namespace

namespace {

TEST(StageCoordinates, ViewPointsMapToStagePointsWithAMarginAndYUp)
{
    // Without a document the stage is 3840 × 2160; 1088 × 668 less 64 on each side leaves 960 × 540.
    const auto stage = std::make_shared<SVMacAuthoringStageViewController>();
    stage->view()->resize(1088, 668);
    EXPECT_DOUBLE_EQ(stage->stageScaleFactor(), 0.25);
    // Subtract the view's centre (544, 334), multiply by four and turn y round. The view's corner
    // (0, 0) thus becomes (-2176, 1336): the margin maps as well, to points outside the stage.
    const struct {
        QPointF view;
        QPointF stage;
    } cases[] = {
        {{544, 334}, {0, 0}},
        {{544 + 480, 334 - 270}, {1920, 1080}},
        {{64, 604}, {-1920, -1080}},
        {{0, 0}, {-2176, 1336}},
    };
    for (const auto &row : cases) {
        const auto point = stage->stagePoint(row.view);
        ASSERT_TRUE(point) << row.view.x();
        EXPECT_DOUBLE_EQ(point->x(), row.stage.x());
        EXPECT_DOUBLE_EQ(point->y(), row.stage.y());
        // The way back has to give the same view point, since other tests use viewPoint to aim
        // their events.
        EXPECT_EQ(stage->viewPoint(row.stage), row.view);
    }
    for (const QPointF bad : {QPointF(qQNaN(), 0), QPointF(0, qInf())})
        EXPECT_FALSE(stage->stagePoint(bad));
    // The two margins need 128 points, more than the view has. The scale becomes 0 and not
    // negative, and dividing by it is avoided by returning no point.
    stage->view()->resize(100, 100);
    EXPECT_DOUBLE_EQ(stage->stageScaleFactor(), 0.0);
    EXPECT_FALSE(stage->stagePoint(QPointF(50, 50))) << "a view too small to show the stage maps nothing";
}

// The members are initialised in the order they are declared and each needs show, so show has to
// stay first. A fixture owns its own window and document.
struct TwoLayers {
    WindowShow show{1};
    std::shared_ptr<SVMacAuthoringStageContainerViewController> container =
        show.document->windowController()->authoringStageContainerViewController();
    std::shared_ptr<SVMacAuthoringStageViewController> stage =
        show.document->windowController()->leftStageViewController();
    std::shared_ptr<SVVisualObject> bottom = layerOf(show, 0);
    std::shared_ptr<SVVisualObject> top;

    // The bottom photo covers the stage; the top one, a quarter of its size, stands at x 500.
    TwoLayers()
    {
        show.controller().setPlayhead(0, false, false);
        auto photo = authoringfixtures::photo(*show.document, QStringLiteral("top.jpg"));
        photo->setImageValues(SVImageObject::ImageValues{QSizeF(1920, 1080), 0});
        top = photo;
        show.controller().insert(top, show.controller().slideObjects()[0], 1);
        top->objectInTransformsAtIndex(0)->setZoom(0.25);
        top->objectInTransformsAtIndex(0)->setX(500);
        // This size gives a scale of 0.25, so one view point is four stage units, as in the
        // coordinate test above.
        stage->view()->resize(1088, 668);
        // Building the fixture leaves undo steps behind; they are dropped so that a test sees only
        // its own.
        show.document->undoManager()->removeAllActions();
        testsupport::drainMainQueue();
    }
    QPointF at(double x, double y) const { return stage->viewPoint(QPointF(x, y)); }
};

TEST(StageTargeting, AClickFindsTheTopmostUnlockedLayerInsideItsMask)
{
    TwoLayers fixture;
    const auto &stage = fixture.stage;
    // The top layer is 480 x 270 around (500, 0), so (740, 135) is exactly its corner and still
    // counts as inside. At 750 the click falls through to the photo below, and 5000 is outside
    // both.
    const struct {
        QPointF point;
        const char *expected;
    } cases[] = {{{500, 0}, "top"},
                 {{500 + 240, 135}, "top"},
                 {{500 + 250, 0}, "bottom"},
                 {{0, 0}, "bottom"},
                 {{5000, 0}, "none"}};
    const auto name = [&](const std::shared_ptr<SVVisualObject> &layer) {
        return layer == fixture.top ? "top" : layer == fixture.bottom ? "bottom" : "none";
    };
    for (const auto &row : cases)
        EXPECT_STREQ(name(stage->hitTest(fixture.at(row.point.x(), row.point.y())).layer), row.expected)
            << row.point.x();

    fixture.top->setLocked(true);
    EXPECT_STREQ(name(stage->hitTest(fixture.at(500, 0)).layer), "bottom") << "a locked layer is passed over";
    fixture.top->setLocked(false);

    // The mask, on and moved to the top layer's right half, leaves its left half to the layer below.
    const auto mask = fixture.top->effectMask();
    // The mask is 480 wide around 600 and spans 360 to 840, while the layer spans 260 to 740.
    // Point 620 lies in both; 300 lies in the layer but outside the mask, so it goes to the layer
    // below.
    mask->setEnabled(true);
    mask->setWidth(1920);
    mask->setHeight(1080);
    mask->objectInTransformsAtIndex(0)->setZoom(0.25);
    mask->objectInTransformsAtIndex(0)->setX(600);
    EXPECT_STREQ(name(stage->hitTest(fixture.at(620, 0)).layer), "top");
    EXPECT_STREQ(name(stage->hitTest(fixture.at(300, 0)).layer), "bottom");
}

TEST(StageTargeting, PressingALayerTargetsItAndEmptyStageDeselectsAsOneSelectionStep)
{
    TwoLayers fixture;
    const bool wasEdited = fixture.show.document->isDocumentEdited();
    auto *undo = fixture.show.document->undoManager();
    SVMetalStageView *window = fixture.stage->stageView().get();
    // A click as the window system delivers it to the stage window.
    const QPointF position = fixture.at(500, 0);
    QMouseEvent press(QEvent::MouseButtonPress, position, position, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack and the release
    // cannot overtake the press.
    QCoreApplication::sendEvent(window, &press);
    // The last button argument lists what is still held after the event, so it is empty for a
    // release although the left button caused it.
    QMouseEvent release(QEvent::MouseButtonRelease, position, position, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.container->targetVisualObject(), fixture.top);
    const auto selected = fixture.show.controller().visualObjectsController()->selectedObjects();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front(), fixture.top);
    // The container's target and a fresh hit test must name the same renderer object, not merely
    // the same layer.
    EXPECT_EQ(fixture.container->targetLayerRenderer(), fixture.stage->hitTest(fixture.at(500, 0)).renderer);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Selection"));
    EXPECT_EQ(fixture.show.document->isDocumentEdited(), wasEdited) << "a click is no edit";

    fixture.stage->mouseDown(fixture.at(5000, 0));
    testsupport::drainMainQueue();
    EXPECT_TRUE(fixture.show.controller().visualObjectsController()->selectedObjects().empty());
    EXPECT_FALSE(fixture.container->targetVisualObject());
    // The selection mark is kept in each renderer as well as in the controller, so emptying the
    // controller's selection has to reach every entry.
    for (const auto &entry : fixture.stage->layerRenderers())
        EXPECT_FALSE(entry.mixin()->layerRenderer().isSelected());
    EXPECT_EQ(fixture.show.document->isDocumentEdited(), wasEdited);
}

} // namespace

namespace {

TEST(StageObservers, SettingsChangesRebuildOnlyThePictureWhoseFileReallyChanged)
{
    WindowShow show(1);
    const auto stage = show.document->windowController()->leftStageViewController();
    show.controller().setPlayhead(0, false, false);
    const auto &frame = *stage->frameRenderer();
    const auto &settings = show.document->settings();
    // A copy that owns its renderers, so a rebuilt one cannot reuse an old address and pass the
    // comparison below.
    const auto layers = stage->layerRenderers();
    const auto stageRenderer = frame.stageRenderer();
    const auto sameLayers = [&] {
        const auto now = stage->layerRenderers();
        return now.size() == layers.size() && std::equal(now.begin(), now.end(), layers.begin(),
                                                         [](auto &a, auto &b) { return a.renderer == b.renderer; });
    };

    // One colour component is changed inside the existing colour object, so the colour object
    // itself is not replaced.
    settings->backgroundColor()->setR(0.5);
    testsupport::drainMainQueue();
    EXPECT_EQ(frame.stageRenderer(), stageRenderer) << "a colour part redraws, it rebuilds nothing";
    EXPECT_TRUE(sameLayers());

    const auto file = show.document->importMediaFile(
        QUrl::fromLocalFile(playbackfixtures::colouredPhoto(QStringLiteral("back.png"), Qt::blue)));
    settings->setBackgroundFile(file);
    // Read without draining the queue: the background renderer has to exist as soon as the setting
    // returns.
    const auto background = frame.backgroundLayerRenderer();
    ASSERT_TRUE(background);
    // The picture is imported once more from its own location. The file reference may be a new
    // one, but it stands for the same file, so loading the picture again would be wasted.
    settings->setBackgroundFile(show.document->importMediaFile(*file->url()));
    EXPECT_EQ(frame.backgroundLayerRenderer(), background) << "the same file again keeps its renderer";
    settings->setBackgroundFile(nullptr);
    EXPECT_FALSE(frame.backgroundLayerRenderer());
    EXPECT_TRUE(sameLayers()) << "the layers are never rebuilt for the pictures";
    EXPECT_EQ(frame.stageRenderer(), stageRenderer);
}

} // namespace

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

TEST(StageObservers, TheFixPointIsAskedForAgainWhenTheTargetTransformOrMaskEditingChanges)
{
    WindowShow show(1);
    const auto container = show.document->windowController()->authoringStageContainerViewController();
    show.controller().setPlayhead(0, false, false);
    const auto layer = layerOf(show, 0);
    show.selectLayers({layer});
    int posted = 0;
    const void *object = nullptr;
    // The test counts the posts and keeps the object of the last one, which has to be the slide at
    // the playhead.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVMacAuthoringStageViewController::updatePanAndZoomFixPointNotification, nullptr,
        [&](const platform::Notification &notification) {
            ++posted;
            object = notification.object;
        });
    // Keyframe 0 is the target, so index 1 is the opposite transform. The check follows without a
    // drain, so the notification has to be posted during the call itself.
    layer->objectInTransformsAtIndex(1)->setZoom(2);
    EXPECT_EQ(posted, 1) << "the opposite transform counts too";
    EXPECT_EQ(object, show.controller().slideObjects()[0].get());
    layer->objectInTransformsAtIndex(0)->setX(10);
    EXPECT_EQ(posted, 2);
    container->setIsEditingMask(true);
    // Only a lower bound, because switching to mask editing may change the target as well and post
    // more than once.
    EXPECT_GE(posted, 3);

    // Showing or hiding the fix point draws it again.
    testsupport::drainMainQueue();
    // The starting count is taken after draining, so late posts from mask editing are not mistaken
    // for an answer to the preference.
    const int before = posted;
    const QString key = QStringLiteral("showPanAndZoomFixPoint");
    const QVariant saved = platform::prefs().value(key);
    platform::prefs().setValue(key, false);
    testsupport::drainMainQueue();
    EXPECT_GT(posted, before);
    // The preference outlives this test, so the old value is written back, or the key removed if
    // it had none.
    if (saved.isValid())
        platform::prefs().setValue(key, saved);
    else
        platform::prefs().removeObject(key);
}

} // namespace

} // namespace stage_tests
