/*
 * Checks how an off-screen GPU stage view turns one render call into an image, both driven
 * directly and through the model's preview view interface. In the direct tests a delegate clears
 * the view's destination texture to a colour, and the pixels are then read back from the view's
 * image; a render that fails must leave that image as it was. The last tests go through the
 * preview engine, which draws a whole slide into such a view and hands the result to a callback.
 * Renderer factory and view maker are process-wide settings, so the tests that need them install
 * them before building anything that uses them.
 */
#include "StageViewTestSupport.h"

#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVPreviewEngine.h"
#include "engine/SVStageRendererProtocol.h"
#include "engine/SVTransitionRendererProtocol.h"
#include "gpustage/SVMetalRenderer.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "layers/SVImageObject.h"
#include "model/SVColor.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "stageview/SVMetalPreviewStageView.h"
#include "support/Orientation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <stdexcept>

using stageviewtest::ColourDelegate;
using stageviewtest::RenderLogCapture;

namespace {

// The delegate needs the view's context to find the texture it clears, and asks for it at each
// frame. The lambda holds the view by reference, so the view must outlive every render made with
// this delegate.
std::shared_ptr<ColourDelegate> delegateOf(SVMetalPreviewStageView &view, QColor colour = Qt::red)
{
    auto delegate = std::make_shared<ColourDelegate>(colour);
    delegate->contextOf = [&view] { return view.context(); };
    view.setRenderDelegate(delegate);
    return delegate;
}

TEST(PreviewStageView, theImageHasTheBufferSizeWhateverTheScale)
{
    // Fractions are cut off, not rounded: 512.9 x 288.6 still gives a buffer of 512 x 288, where
    // rounding would give 513 x 289.
    for (const QRectF frame : {QRectF(0, 0, 512, 288), QRectF(0, 0, 512.9, 288.6)}) {
        SVMetalPreviewStageView view(frame);
        ASSERT_TRUE(view.context()) << "no headless GPU context";
        EXPECT_EQ(view.bufferWidth(), 512);
        EXPECT_EQ(view.bufferHeight(), 288);
        EXPECT_EQ(view.contentScaleFactor(), 1.0);
        EXPECT_TRUE(view.isPaused());
        EXPECT_FALSE(view.renderOnMainThread());
        EXPECT_FALSE(view.hasDisplayLink());
        EXPECT_EQ(view.context()->drawableSize(), QSizeF(512, 288));
        EXPECT_EQ(view.context()->viewSize(), QSizeF(512, 288));
        EXPECT_EQ(view.context()->clearColor(), (SVMetalContext::ClearColor{0, 0, 0, 1}));
        const auto delegate = delegateOf(view);
        view.renderWithMetal();
        ASSERT_TRUE(view.image());
        EXPECT_EQ(view.image()->size(), QSize(512, 288));
        EXPECT_EQ(delegate->frames, 1);
    }
}

TEST(PreviewStageView, theDelegatesColourIsInTheImage)
{
    SVMetalPreviewStageView view(QRectF(0, 0, 64, 36));
    const auto delegate = delegateOf(view, QColor(255, 128, 0));
    view.renderWithMetal();
    ASSERT_TRUE(view.image());
    const QImage image = *view.image();
    // The four corners and a point near the middle, so that a clear reaching only part of the
    // buffer would show. With 64 x 36 pixels the last one is (63, 35).
    for (const QPoint at : {QPoint(0, 0), QPoint(63, 0), QPoint(31, 17), QPoint(0, 35), QPoint(63, 35)}) {
        const QRgb pixel = image.pixel(at);
        EXPECT_EQ(qRed(pixel), 255) << at.x() << "," << at.y();
        // 128 of 255 is no exact binary fraction once it is passed as a float, so the way to the
        // texture and back may move it by one step. 0 and 255 survive exactly.
        EXPECT_NEAR(qGreen(pixel), 128, 1) << at.x() << "," << at.y();
        EXPECT_EQ(qBlue(pixel), 0) << at.x() << "," << at.y();
        EXPECT_EQ(qAlpha(pixel), 255) << at.x() << "," << at.y();
    }
    // Each render makes a frame of its own.
    delegate->setColour(Qt::blue);
    view.renderWithMetal();
    EXPECT_EQ(qBlue(view.image()->pixel(10, 10)), 255);
    EXPECT_EQ(qRed(view.image()->pixel(10, 10)), 0);
}

TEST(PreviewStageView, aFailedRenderLogsItsReasonAndKeepsThePreviousImage)
{
    SVMetalPreviewStageView view(QRectF(0, 0, 32, 18));
    RenderLogCapture log;
    view.renderWithMetal();
    EXPECT_EQ(log.linesContaining("SVPreviewStageView.renderWithMetal()  ERROR noRenderDelegate ").size(), 1)
        << log.lines().join("\n").toStdString();

    const auto delegate = delegateOf(view, Qt::green);
    // The delegate now throws before it clears the texture or counts the frame.
    delegate->throws = true;
    // Drops the line of the first failure, so that the count of one below belongs to this render
    // alone.
    log.clear();
    view.renderWithMetal();
    EXPECT_EQ(log.linesContaining("SVPreviewStageView.renderWithMetal()  ERROR the frame fell over ").size(), 1)
        << log.lines().join("\n").toStdString();
    EXPECT_FALSE(view.image()) << "a fresh view has no image";

    delegate->throws = false;
    view.renderWithMetal();
    ASSERT_TRUE(view.image());
    // Blue is set but never drawn, since the delegate throws first. Green pixels afterwards
    // therefore prove that the image is the one from the successful render.
    delegate->setColour(Qt::blue);
    delegate->throws = true;
    view.renderWithMetal();
    ASSERT_TRUE(view.image());
    EXPECT_EQ(qGreen(view.image()->pixel(5, 5)), 255) << "the previous image stays";
    EXPECT_EQ(qBlue(view.image()->pixel(5, 5)), 0);
}

TEST(PreviewStageView, anEmptyBufferHasNoPixelBuffer)
{
    // A width of 0.5 is cut to 0, which the constructor accepts; the failure comes only at the
    // render.
    SVMetalPreviewStageView view(QRectF(0, 0, 0.5, 20));
    const auto delegate = delegateOf(view);
    RenderLogCapture log;
    view.renderWithMetal();
    EXPECT_EQ(log.linesContaining("SVPreviewStageView.renderWithMetal()  ERROR noPixelBuffer ").size(), 1)
        << log.lines().join("\n").toStdString();
    // The missing buffer is noticed before the delegate is asked for a frame.
    EXPECT_EQ(delegate->frames, 0);
    EXPECT_FALSE(view.image());
}

TEST(PreviewStageView, aFrameWithoutAFiniteSizeIsRefused)
{
    EXPECT_THROW(SVMetalPreviewStageView(QRectF(0, 0, qInf(), 10)), std::invalid_argument);
    EXPECT_THROW(SVMetalPreviewStageView(QRectF(0, 0, 10, qQNaN())), std::invalid_argument);
    EXPECT_THROW(SVMetalPreviewStageView(QRectF(0, 0, -4, 10)), std::invalid_argument);
    // Finite, but far beyond what an int can hold as a pixel count, so it is refused along with
    // infinity, NaN and negative sizes.
    EXPECT_THROW(SVMetalPreviewStageView(QRectF(0, 0, 1e12, 10)), std::invalid_argument);
}

// A preview delegate of the model that is also an engine, as the preview engine is.
class EnginePreviewDelegate : public ColourDelegate, public SVPreviewStageView::RenderDelegate {
public:
    using ColourDelegate::ColourDelegate;
    // Only counts, so that a test can tell whether the painting route was taken instead of the
    // engine's render().
    void drawFrame(QPainter &, const QSize &) override { ++painted; }
    int painted = 0;
};

TEST(PreviewStageView, asTheModelsPreviewViewItRendersAnEngineDelegateOnTheGpu)
{
    SVMetalPreviewStageView gpu(QRectF(0, 0, 40, 20));
    SVPreviewStageView &view = gpu;
    EXPECT_EQ(view.size(), QSize(40, 20));
    EXPECT_FALSE(view.render()) << "no delegate";
    const auto delegate = std::make_shared<EnginePreviewDelegate>(Qt::white);
    delegate->contextOf = [&gpu] { return gpu.context(); };
    // Handed over as a plain RenderDelegate. That the object can also render as an engine has to
    // be found out from the object itself.
    view.setRenderDelegate(delegate);
    ASSERT_TRUE(view.render());
    EXPECT_EQ(delegate->frames, 1);
    EXPECT_EQ(delegate->painted, 0) << "drawn on the GPU, not painted";
    ASSERT_TRUE(view.image());
    EXPECT_EQ(view.image()->pixel(3, 3), qRgba(255, 255, 255, 255));
    view.setRenderDelegate(nullptr);
    EXPECT_FALSE(view.render());
    EXPECT_TRUE(view.image()) << "the last image stays";
}

// A delegate of the model that only paints, as the slides' thumbnail composer does.
class PaintingDelegate : public SVPreviewStageView::RenderDelegate {
public:
    void drawFrame(QPainter &painter, const QSize &size) override
    {
        painter.fillRect(QRect(QPoint(), size), Qt::red);
        ++painted;
    }
    int painted = 0;
};

TEST(PreviewStageView, aDelegateThatOnlyPaintsIsPaintedAtTheBufferSize)
{
    SVMetalPreviewStageView gpu(QRectF(0, 0, 40, 20));
    SVPreviewStageView &view = gpu;
    const auto delegate = std::make_shared<PaintingDelegate>();
    view.setRenderDelegate(delegate);
    RenderLogCapture log;
    ASSERT_TRUE(view.render());
    EXPECT_EQ(delegate->painted, 1);
    ASSERT_TRUE(view.image());
    EXPECT_EQ(view.image()->size(), QSize(40, 20));
    // The last pixel of 40 x 20, red only if the size given to the delegate was the full buffer
    // size. qRgb sets alpha to 255, so this checks opacity too.
    EXPECT_EQ(view.image()->pixel(39, 19), qRgb(255, 0, 0));
    EXPECT_TRUE(log.linesContaining("ERROR").isEmpty()) << log.lines().join("\n").toStdString();
}

TEST(PreviewStageView, aPreviewEnginesRenderersFindTheirContextThroughIt)
{
    // Must come before the engine is built: the casts below give null for renderers of another
    // kind.
    SVMetalRendererFactory::install();
    const auto document = SVMacDocument::create();
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    document->setSlideObjects({slide});
    document->attachModelAfterReading();
    const auto view = std::make_shared<SVMetalPreviewStageView>(QRectF(0, 0, 32, 18));
    const SVPreviewEngine engine(document, slide, view);
    for (const auto &renderer : {std::dynamic_pointer_cast<SVMetalRenderer>(engine.stageRenderer()),
                                 std::dynamic_pointer_cast<SVMetalRenderer>(engine.slideRenderer())}) {
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->view(), std::static_pointer_cast<SVStageViewProtocol>(view));
        EXPECT_TRUE(renderer->context());
    }
}

// A 1920 x 1080 slide on a blue background with the picture of the file as its one layer, drawn by the
// preview engine in the installed GPU view of 64 x 36 pixels.
std::optional<QImage> gpuPreview(const QString &picture)
{
    SVMetalRendererFactory::install();
    const auto document = SVMacDocument::create();
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // A local copy of the values: the fields not touched here go back unchanged.
    SVMediaObject::MediaValues media = image->mediaValues();
    media.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(picture));
    media.lifetime = 1;
    image->setMediaValues(media);
    slide->insertObjectInVisualObjects(image, 0);
    document->setSlideObjects({slide});
    document->settings()->setWidth(1920);
    document->settings()->setHeight(1080);
    document->settings()->setBackgroundColor(std::make_shared<SVColor>(0.0, 0.0, 1.0, 1.0));
    document->attachModelAfterReading();

    // Clears a maker that an earlier test may have left, so the view made below comes from
    // install() alone. The second reset keeps it from reaching later tests; the view already made
    // is unaffected.
    SVPreviewStageView::setMaker(nullptr);
    SVMetalPreviewStageView::install();
    // The width is given and the height follows from the stage: 64 * 1080 / 1920 = 36. The
    // document's size must be set by now.
    const auto view = SVPreviewEngine::stageView(*slide, 64);
    SVPreviewStageView::setMaker(nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<SVMetalPreviewStageView>(view)) << "the installed GPU view";
    std::mutex mutex;
    // Two levels tell two cases apart: the outer one is empty until the callback has run, the
    // inner one is empty if it ran without an image.
    std::optional<std::optional<QImage>> result;
    SVPreviewEngine::renderImage(slide, 0.5, view, [&](std::optional<QImage> rendered) {
        std::lock_guard lock(mutex);
        result = std::move(rendered);
    });
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. After a timeout the function returns nullopt, and the caller's ASSERT ends the
    // test.
    EXPECT_TRUE(testsupport::spinUntil([&] {
        std::lock_guard lock(mutex);
        return result.has_value();
    }));
    std::lock_guard lock(mutex);
    return result ? *result : std::nullopt;
}

TEST(PreviewStageView, aSlidePreviewIsDrawnOnTheGpuWithItsLayers)
{
    const QString picture = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("layer.png"));
    QImage red(960, 540, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    const std::optional<QImage> result = gpuPreview(picture);
    ASSERT_TRUE(result);
    const QImage &frame = *result;
    ASSERT_EQ(frame.size(), QSize(64, 36));
    // The picture covers the middle quarter of the stage; the background shows around it.
    EXPECT_EQ(QColor(frame.pixel(32, 18)), QColor(Qt::red));
    // The picture is half the stage in each direction, so it spans x 16 to 48 and y 9 to 27 in the
    // preview. This point and the next lie outside it, near opposite corners.
    EXPECT_EQ(QColor(frame.pixel(3, 3)), QColor(Qt::blue));
    EXPECT_EQ(QColor(frame.pixel(60, 32)), QColor(Qt::blue));
}

TEST(PreviewStageView, aSlidePreviewShowsThePictureUpright)
{
    // A picture of one colour looks the same upside down, so the test above could not notice a
    // flip; this one needs quarters that differ.
    const QString picture = orientation::writeQuarters(
        QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("quarters.png")), QSize(960, 540));
    const std::optional<QImage> frame = gpuPreview(picture);
    ASSERT_TRUE(frame);
    // The picture in the middle quarter of the stage, 32 x 18 pixels around the centre.
    EXPECT_TRUE(orientation::showsQuartersUpright(*frame, QRectF(16, 9, 32, 18), 2));
}

} // namespace
