// A layer dragged with the mouse on the editing stage moves in the GPU picture, and its undo puts it back.
// A GPU context that cannot be made fails the test.

#include "PlaybackFixtures.h"
#include "StageFrames.h"

#include "support/GpuStageView.h"

#include "stage/SVMacAuthoringStageFrameRenderer.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include "layers/SVImageObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/gpu/Device.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using playbackfixtures::WindowShow;

bool isRed(const QColor &colour)
{
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

TEST(StageDragDisplay, ADraggedLayerMovesInThePictureAndItsUndoPutsItBack)
{
    const std::shared_ptr<platform::gpu::EglContext> device = platform::gpu::Device::shared().makeContext();
    ASSERT_TRUE(device) << "no GPU context";
    device->makeCurrent();
    WindowShow show(1);
    show.document->settings()->setWidth(1920);
    show.document->settings()->setHeight(1080);
    show.controller().setPlayhead(0, false, false);
    // A red 64 × 36 photo made 15 times larger over the grey one covers the middle of the stage, x from
    // −480 to 480.
    const auto slide = show.controller().slideObjects()[0];
    const auto layer = authoringfixtures::mediaFrom<SVImageObject>(
        *show.document, playbackfixtures::colouredPhoto(QStringLiteral("dragged.png"), Qt::red));
    layer->setImageValues(SVImageObject::ImageValues{QSizeF(64, 36), 0});
    show.controller().insert(layer, slide, 1);
    const auto transform = layer->objectInTransformsAtIndex(0);
    transform->setZoom(15);
    show.document->undoManager()->removeAllActions();
    const auto stage = show.document->windowController()->leftStageViewController();
    ASSERT_TRUE(stage && stage->stageView());
    stage->view()->resize(1088, 668);
    testsupport::drainMainQueue();

    // 640 × 360 less the 64-point margin shows the stage at 232 / 1080 of its size around the centre.
    const QSize size(640, 360);
    const double scale = 232.0 / 1080.0;
    // Whether the stage points 300 left of the centre and 700 right of it are red.
    const auto sides = [&] {
        device->makeCurrent();
        auto view = std::make_shared<GpuStageView>(device, size);
        auto frame = std::make_shared<SVMacAuthoringStageFrameRenderer>(view);
        view->setRenderDelegate(frame);
        frame->show(show.document, slide);
        frame->resize(QSizeF(size));
        EXPECT_TRUE(stageframes::frameWithPictures(*view, *frame, *device));
        const QImage image = view->image();
        return std::pair{isRed(image.pixelColor(qRound(320 - 300 * scale), 180)),
                         isRed(image.pixelColor(qRound(320 + 700 * scale), 180))};
    };
    EXPECT_EQ(sides(), std::pair(true, false)) << "the photo in the middle of the stage";

    // A drag of 480 stage pixels to the right, as the window system delivers it to the stage window.
    const auto send = [&](QEvent::Type type, double x) {
        const QPointF position = stage->viewPoint(QPointF(x, 0));
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, position, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(stage->stageView().get(), &event);
    };
    send(QEvent::MouseButtonPress, 0);
    send(QEvent::MouseMove, 200);
    send(QEvent::MouseMove, 480);
    send(QEvent::MouseButtonRelease, 480);
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(transform->x(), 480);
    EXPECT_EQ(sides(), std::pair(false, true)) << "the photo moved into the right half";

    show.document->undoManager()->undo();
    EXPECT_DOUBLE_EQ(transform->x(), 0);
    EXPECT_EQ(sides(), std::pair(true, false)) << "the photo back in the middle";
}

} // namespace
