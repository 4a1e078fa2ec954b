/*
 * Drives the stage controllers of a windowed document through the slideshow controller and checks
 * what they hold afterwards. Moving the playhead is the input: the container takes the slide at
 * that index and its left stage's frame renderer must show the same object. Zoom calls act on the
 * stage's target layer and are read back from that layer's first stored transform. The last test
 * detaches a stage, attaches it again and then destroys the window while still holding the
 * controller.
 */
#include "PlaybackFixtures.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageFrameRenderer.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include "layers/SVVisualObject.h"
#include "slideshow/SVSettings.h"

#include <gtest/gtest.h>

namespace {

using playbackfixtures::WindowShow;

TEST(Stage, TheStageShowsTheSlideAtThePlayheadAndNoneAtTheEndPosition)
{
    WindowShow show(3);
    const auto container = show.document->authoringStageContainerViewController();
    const auto stage = show.document->leftStageViewController();
    ASSERT_TRUE(container && stage);
    ASSERT_TRUE(container->containerView());
    EXPECT_EQ(container->leftStageViewController(), stage);
    EXPECT_FALSE(container->rightStageViewController());
    EXPECT_TRUE(stage->stageView()) << "the stage view is made even where it cannot draw";

    // The order jumps forward by two and then back by one, so a stage that only stepped to the
    // next slide would fail.
    for (const qint64 playhead : {qint64(0), qint64(2), qint64(1)}) {
        show.controller().setPlayhead(playhead, false, false);
        EXPECT_EQ(container->slideObject(), show.controller().slideObjects()[size_t(playhead)]) << playhead;
        EXPECT_EQ(stage->frameRenderer()->slideObject(), container->slideObject()) << "the renderer follows";
    }
    // Three slides have indexes 0 to 2, so 3 is the end position, where there is no slide to show.
    show.controller().setPlayhead(3, false, false);
    EXPECT_FALSE(container->slideObject());
    EXPECT_FALSE(stage->frameRenderer()->slideObject());

    container->setIsEditingMask(true);
    EXPECT_TRUE(stage->isEditingMask());
    container->setIsEditingMask(false);
    EXPECT_FALSE(container->isEditingMask());
}

TEST(Stage, ZoomStepsFillAndFitActOnTheTargetLayerAndNeverReachZero)
{
    WindowShow show(1);
    const auto stage = show.document->leftStageViewController();
    show.controller().setPlayhead(0, false, false);
    const auto layer = stage->targetLayer();
    ASSERT_TRUE(layer);
    // A layer half as wide as the 16:9 stage's proportions: fill goes by the width, fit by the height.
    std::dynamic_pointer_cast<SVImageObject>(layer)->setImageValues(SVImageObject::ImageValues{QSizeF(960, 1080), 0});
    const auto &settings = show.document->settings()->values();
    // Reads the transform afresh on each call, so it sees the zoom as the last command left it.
    const auto zoom = [&] { return layer->storedTransforms().front()->zoom(); };
    stage->zoomToFillStage();
    // On a 1920 by 1080 stage, for example, filling gives 1920 / 960 = 2 and fitting gives 1080 /
    // 1080 = 1.
    EXPECT_DOUBLE_EQ(zoom(), double(settings.width) / 960.0);
    stage->zoomToFitStage();
    EXPECT_DOUBLE_EQ(zoom(), double(settings.height) / 1080.0);
    const double fit = zoom();
    stage->incrementZoom();
    EXPECT_DOUBLE_EQ(zoom(), fit * SVMacAuthoringStageViewController::zoomStep);
    // The exact comparison after a hundred steps means that a step taken at the minimum has to
    // leave the zoom there and not shrink it further.
    for (int step = 0; step < 100; ++step)
        stage->decrementZoom();
    EXPECT_DOUBLE_EQ(zoom(), SVMacAuthoringStageViewController::minimumZoom);

    show.controller().setPlayhead(1, false, false);
    EXPECT_FALSE(stage->targetLayer());
    stage->zoomToFillStage();
    stage->incrementZoom();
    // zoom() still reads the first slide's layer, so this shows that neither call reached the
    // target of the earlier playhead.
    EXPECT_DOUBLE_EQ(zoom(), SVMacAuthoringStageViewController::minimumZoom) << "no target at the end position";
}

TEST(Stage, AStageLeavingTheDocumentLetsGoOfItsSlideAndTheWindowClosesCleanly)
{
    // Held by pointer so that the window can be destroyed in mid-test while `stage` keeps the
    // controller alive.
    auto show = std::make_unique<WindowShow>(2);
    const auto stage = show->document->leftStageViewController();
    show->controller().setPlayhead(1, false, false);
    ASSERT_TRUE(stage->frameRenderer()->slideObject());
    stage->setDocument(nullptr);
    EXPECT_FALSE(stage->frameRenderer()->slideObject());
    show->controller().setPlayhead(0, false, false);
    EXPECT_FALSE(stage->frameRenderer()->slideObject()) << "no longer following the playhead";
    stage->setDocument(show->document);
    // The playhead went from 1 to 0 while the stage was detached. Expecting slide 0 shows that
    // attaching takes up the current playhead, not the slide the stage last had.
    EXPECT_EQ(stage->frameRenderer()->slideObject(), show->controller().slideObjects()[0]);
    show.reset();
    // The window and its stage view are gone; the controller holds nothing of them.
    EXPECT_FALSE(stage->stageView());
}

} // namespace
