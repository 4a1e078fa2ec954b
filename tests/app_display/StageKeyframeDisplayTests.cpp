// The editing stage on the GPU: each stage draws the slide at its own keyframe, and a model edit and its
// undo reach the picture. A GPU context that cannot be made fails the test.

#include "AuthoringFixtures.h"
#include "StageFrames.h"

#include "support/GpuStageView.h"

#include "stage/SVMacAuthoringStageFrameRenderer.h"

#include "layers/SVImageObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/gpu/Device.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

bool isRed(const QColor &colour)
{
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

TEST(StageKeyframeDisplay, EachStageDrawsItsKeyframeAndAnEditAndItsUndoReachThePicture)
{
    const std::shared_ptr<platform::gpu::EglContext> device = platform::gpu::Device::shared().makeContext();
    ASSERT_TRUE(device) << "no GPU context";
    device->makeCurrent();
    // No window: the window system's GL would take the current context from the headless one.
    authoringfixtures::Show show;
    QImage red(64, 36, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = testsupport::temporaryFolder() + QStringLiteral("/red.png");
    ASSERT_TRUE(red.save(path, "PNG"));
    show.build({0});
    show.document->settings()->setWidth(1920);
    show.document->settings()->setHeight(1080);
    const auto slide = show.slide(0);
    const auto layer = authoringfixtures::mediaFrom<SVImageObject>(*show.document, path);
    layer->setImageValues(SVImageObject::ImageValues{QSizeF(64, 36), 0});
    show.controller->insert(layer, slide, 0);
    // The 64 × 36 photo made 15 times larger is half as wide and half as high as the 1920 × 1080 stage:
    // it fills the middle of the left half at the start, of the right half at the finish.
    const auto start = layer->objectInTransformsAtIndex(0);
    const auto finish = layer->objectInTransformsAtIndex(1);
    for (const auto &[transform, x] : {std::pair{start, -480.0}, std::pair{finish, 480.0}}) {
        transform->setZoom(15);
        transform->setX(x);
    }
    show.document->undoManager()->removeAllActions();

    // 640 × 360 less the 64-point margin shows the stage at 232 / 1080 of its size around the centre.
    const QSize size(640, 360);
    const double scale = 232.0 / 1080.0;
    // Points well inside either half, 200 stage pixels from the centre.
    const int left = qRound(320 - 200 * scale);
    const int right = qRound(320 + 200 * scale);
    const auto draw = [&](int keyframe) {
        auto view = std::make_shared<GpuStageView>(device, size);
        auto frame = std::make_shared<SVMacAuthoringStageFrameRenderer>(view);
        frame->setKeyframeIndex(keyframe);
        view->setRenderDelegate(frame);
        device->makeCurrent();
        frame->show(show.document, slide);
        frame->resize(QSizeF(size));
        EXPECT_TRUE(stageframes::frameWithPictures(*view, *frame, *device));
        return view->image();
    };
    const auto sides = [&](const QImage &image) {
        return std::pair{isRed(image.pixelColor(left, 180)), isRed(image.pixelColor(right, 180))};
    };

    // The red rectangle's extent in the view: x from the stage's left edge to its centre, y the middle half.
    const auto redExtent = [](const QImage &image) {
        QRect extent;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isRed(image.pixelColor(x, y)))
                    extent |= QRect(x, y, 1, 1);
        return extent;
    };
    const QRect expected(QPoint(qRound(320 - 960 * scale), qRound(180 - 270 * scale)),
                         QPoint(319, qRound(180 + 270 * scale) - 1));
    const QRect drawn = redExtent(draw(0));
    for (const auto &[got, want] :
         {std::pair{drawn.left(), expected.left()}, std::pair{drawn.right(), expected.right()},
          std::pair{drawn.top(), expected.top()}, std::pair{drawn.bottom(), expected.bottom()}})
        EXPECT_NEAR(got, want, 2) << "drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                                  << drawn.height();
    EXPECT_EQ(sides(draw(0)), std::pair(true, false)) << "start stage";
    EXPECT_EQ(sides(draw(1)), std::pair(false, true)) << "finish stage";

    start->setX(480);
    EXPECT_EQ(sides(draw(0)), std::pair(false, true)) << "the moved layer";
    show.document->undoManager()->undo();
    EXPECT_EQ(start->x(), -480);
    EXPECT_EQ(sides(draw(0)), std::pair(true, false)) << "after undo";
}

} // namespace
