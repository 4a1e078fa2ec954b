// The editing stage on the GPU: a slide without layers waits for a picture, and its stage says so with a
// placeholder's dashed frame and the words "Drop a picture here"; a slide with a layer shows neither. A GPU context
// that cannot be made fails the test.

#include "AuthoringFixtures.h"
#include "StageFrames.h"

#include "support/GpuStageView.h"

#include "stage/SVMacAuthoringStageFrameRenderer.h"
#include "stage/SVMacAuthoringStageRenderer.h"

#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/gpu/Device.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The frame's grey, drawn over the show's black background.
bool isFrameGrey(const QColor &colour)
{
    return std::abs(colour.red() - 71) < 24 && std::abs(colour.green() - 71) < 24 && std::abs(colour.blue() - 71) < 24;
}

int framePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isFrameGrey(image.pixelColor(x, y));
    return count;
}

TEST(StagePlaceholderDisplay, ASlideWithoutLayersWearsThePlaceholderFrameUntilALayerComes)
{
    const std::shared_ptr<platform::gpu::EglContext> device = platform::gpu::Device::shared().makeContext();
    ASSERT_TRUE(device) << "no GPU context";
    device->makeCurrent();
    authoringfixtures::Show show;
    show.build({0});
    show.document->settings()->setWidth(1920);
    show.document->settings()->setHeight(1080);
    const auto slide = show.slide(0);
    QImage red(64, 36, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = testsupport::temporaryFolder() + QStringLiteral("/red.png");
    ASSERT_TRUE(red.save(path, "PNG"));
    const auto layer = authoringfixtures::mediaFrom<SVImageObject>(*show.document, path);
    layer->setImageValues(SVImageObject::ImageValues{QSizeF(64, 36), 0});

    // 640 × 360 less the 64-point margin shows the 1920 × 1080 stage at 232 / 1080 around the centre: the
    // stage stands from (114, 64) to (526, 296).
    const QSize size(640, 360);
    auto view = std::make_shared<GpuStageView>(device, size);
    auto frame = std::make_shared<SVMacAuthoringStageFrameRenderer>(view);
    view->setRenderDelegate(frame);
    frame->show(show.document, slide);
    frame->resize(QSizeF(size));
    const QRect stage(QPoint(114, 64), QPoint(525, 295));
    // Bands along each edge, just inside the stage and clear of the rounded corners, and the middle.
    const QRect edges[] = {QRect(stage.left() + 40, stage.top(), stage.width() - 80, 14),
                           QRect(stage.left() + 40, stage.bottom() - 13, stage.width() - 80, 14),
                           QRect(stage.left(), stage.top() + 40, 14, stage.height() - 80),
                           QRect(stage.right() - 13, stage.top() + 40, 14, stage.height() - 80)};
    // The words across the middle of the stage, and the rest of the stage inside the frame, above and below.
    const QRect words(stage.left() + 30, stage.center().y() - 14, stage.width() - 60, 28);
    const QRect aboveAndBelow[] = {
        QRect(QPoint(stage.left() + 30, stage.top() + 30), QPoint(stage.right() - 30, words.top() - 1)),
        QRect(QPoint(stage.left() + 30, words.bottom() + 1), QPoint(stage.right() - 30, stage.bottom() - 30))};
    // The words' strokes: grey lighter than the frame's, on the black background.
    const auto wordPixels = [](const QImage &image, const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                count += colour.red() > 90 && std::abs(colour.red() - colour.blue()) < 8;
            }
        return count;
    };
    const auto drawn = [&] {
        device->makeCurrent();
        EXPECT_TRUE(stageframes::frameWithPictures(*view, *frame, *device));
        return view->image();
    };
    const auto expectFrame = [&](const QImage &image, bool shown, const char *when) {
        for (const QRect &edge : edges) {
            // Dashes cover about half of a band's length, two or three pixels of its width.
            const int pixels = framePixels(image, edge);
            if (shown)
                EXPECT_GT(pixels, std::max(edge.width(), edge.height()))
                    << when << " at " << edge.x() << "," << edge.y();
            else
                EXPECT_EQ(pixels, 0) << when << " at " << edge.x() << "," << edge.y();
        }
        for (const QRect &area : aboveAndBelow)
            EXPECT_EQ(framePixels(image, area), 0) << when;
        if (shown)
            EXPECT_GT(wordPixels(image, words), 100) << when << ": no words say what the slide waits for";
        else
            EXPECT_EQ(wordPixels(image, words), 0) << when;
    };

    const QImage blank = drawn();
    expectFrame(blank, true, "the slide without layers");
    EXPECT_EQ(blank.pixelColor(stage.center() + QPoint(0, 60)), QColor(Qt::black))
        << "the stage shows the show's background";
    EXPECT_EQ(SVMacAuthoringStageRenderer::placeholderWords(), QStringLiteral("Drop a picture here"));

    // A picture put in: the stage shows it, and the frame goes.
    show.controller->insert(layer, slide, 0);
    frame->insertLayer(layer);
    const QImage filled = drawn();
    expectFrame(filled, false, "with its picture");
    EXPECT_EQ(filled.pixelColor(stage.center()).red(), 255) << "the picture is not drawn";

    // The stage hears of the removal while the picture is still on the slide; the frame comes back.
    frame->removeLayer(layer);
    show.document->undoManager()->undo();
    ASSERT_EQ(slide->countOfVisualObjects(), 0);
    expectFrame(drawn(), true, "the picture taken out again");

    // The same slide shown anew with a layer wears no frame.
    show.controller->insert(layer, slide, 0);
    frame->show(show.document, slide);
    expectFrame(drawn(), false, "shown anew with its picture");
}

} // namespace
