// The editing stage on a real display shows a photo the right way up where the mouse finds it, and a layer
// dragged down moves down, in the model and on the screen.

#include "PlaybackFixtures.h"

#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stageview/SVMetalStageView.h"

#include "platform/foundation/UndoManager.h"
#include "slideshow/SVSettings.h"
#include "support/Orientation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using playbackfixtures::WindowShow;

// What the screen shows of the window, in the window's coordinates.
QImage onScreen(QWindow &window)
{
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    return window.screen()->grabWindow(0, origin.x(), origin.y(), window.width(), window.height()).toImage();
}

// The photo's extent in the editing stage's view, for its centre at `centre` in stage units (y up).
QRectF photoInView(const SVMacAuthoringStageViewController &stage, QPointF centre)
{
    return QRectF(stage.viewPoint(centre + QPointF(-480, 270)), stage.viewPoint(centre + QPointF(480, -270)));
}

// A shown window with one grey slide and the four-quarter photo over it: 64 × 36 made 15 times larger,
// 960 × 540 in the middle of the 1920 × 1080 stage, at both keyframes.
class StageOrientationDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
        const auto layer = show.addQuartersPhoto(testsupport::temporaryFolder() + "/quarters.png");
        start = layer->objectInTransformsAtIndex(0);
        show.document->showWindows();
        show.document->windowController()->window()->resize(1024, 768);
        stage = show.document->windowController()->leftStageViewController();
        ASSERT_TRUE(stage && stage->stageView());
        ASSERT_TRUE(testsupport::spinUntil([&] { return view().isExposed(); }, std::chrono::seconds(10)));
        testsupport::drainMainQueue();
    }
    void TearDown() override { show.document->windowController()->window()->hide(); }

    QWindow &view() const { return *stage->stageView(); }
    // Whether the screen shows the photo upright with its centre at `centre`, within 20 seconds.
    ::testing::AssertionResult photoUprightAt(QPointF centre) const
    {
        if (testsupport::spinUntil(
                [&] { return bool(orientation::showsQuartersUpright(onScreen(view()), photoInView(*stage, centre))); },
                std::chrono::seconds(20)))
            return ::testing::AssertionSuccess();
        return orientation::showsQuartersUpright(onScreen(view()), photoInView(*stage, centre));
    }

    WindowShow show{1};
    std::shared_ptr<SVTransform> start;
    std::shared_ptr<SVMacAuthoringStageViewController> stage;
};

TEST_F(StageOrientationDisplay, TheEditingStageShowsThePhotoUprightWhereTheMouseFindsIt)
{
    EXPECT_TRUE(photoUprightAt({0, 0}));
}

TEST_F(StageOrientationDisplay, ALayerDraggedDownMovesDownInTheModelAndOnTheScreen)
{
    // A press on the photo's middle, then 300 stage units down the screen, as the window system delivers it.
    const auto send = [&](QEvent::Type type, QPointF position) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, position, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &event);
    };
    const QPointF from = stage->viewPoint(QPointF(0, 0));
    const double k = stage->stageScaleFactor();
    ASSERT_GT(k, 0);
    send(QEvent::MouseButtonPress, from);
    send(QEvent::MouseMove, from + QPointF(0, 150 * k));
    send(QEvent::MouseMove, from + QPointF(0, 300 * k));
    send(QEvent::MouseButtonRelease, from + QPointF(0, 300 * k));
    testsupport::drainMainQueue();
    EXPECT_NEAR(start->y(), -300, 1e-6) << "lower on the stage";
    EXPECT_NEAR(start->x(), 0, 1e-6);
    EXPECT_GT(photoInView(*stage, {0, -300}).top(), photoInView(*stage, {0, 0}).top());
    EXPECT_TRUE(photoUprightAt({0, -300}));
}

} // namespace
