#pragma once

// A small GPU stage for layer renderer tests: a stage view on the headless context whose incoming stage
// texture (the stage's size in pixels) is the target of one layer pass at a time, and pictures written to
// the test's folder. A context that cannot be made throws out of SetUp, so the test fails.

#include "engine/SVStageViewProtocol.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalViewMixin.h"
#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/EglContext.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "renderers/SVMetalLayerRenderer.h"
#include "slideshow/SVSettings.h"
#include "support/DrawContext.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRectF>
#include <gtest/gtest.h>
#include <memory>

namespace layertest {

class LayerTestView : public SVStageViewProtocol, public SVMetalViewMixin {
public:
    explicit LayerTestView(std::shared_ptr<SVMetalContext> context) : m_context(std::move(context)) {}

    std::shared_ptr<SVMetalContext> context() const override { return m_context; }
    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override { return m_delegate.lock(); }
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) override { m_delegate = delegate; }
    bool isPaused() const override { return false; }
    void setPaused(bool) override {}
    bool renderOnMainThread() const override { return true; }
    void setRenderOnMainThread(bool) override {}
    QRectF bounds() const override { return QRectF(QPointF(), m_context->viewSize()); }
    double contentScaleFactor() const override { return 1.0; }

private:
    std::shared_ptr<SVMetalContext> m_context;
    std::weak_ptr<SVEngineRenderProtocol> m_delegate;
};

// The render log's lines while it lives, at every level.
class RenderLogCapture : public testsupport::LogCapture {
public:
    RenderLogCapture() : testsupport::LogCapture(platform::logRender()) {}
};

class LayerGpuTest : public ::testing::Test {
protected:
    static constexpr int stageWidth = 64;
    static constexpr int stageHeight = 32;

    void SetUp() override
    {
        device = platform::gpu::Device::shared().makeContext();
        device->makeCurrent();
        useContext(SVMetalContext::make(device));
    }
    void TearDown() override
    {
        view.reset();
        metal.reset();
        if (device)
            device->doneCurrent();
    }

    void useContext(std::shared_ptr<SVMetalContext> context)
    {
        metal = std::move(context);
        metal->setViewSize(QSizeF(stageWidth, stageHeight));
        metal->setDrawableSize(QSizeF(stageWidth, stageHeight));
        metal->setContentScaleFactor(1.0f);
        metal->updateIntermediateTextures(QSizeF(stageWidth, stageHeight));
        view = std::make_shared<LayerTestView>(metal);
    }

    static SVSettings::Values settings()
    {
        SVSettings::Values values;
        values.width = stageWidth;
        values.height = stageHeight;
        return values;
    }

    // A renderer of that kind on the test's view with its pipelines built.
    template <typename Renderer> std::shared_ptr<Renderer> make(const SVLayerEffectValues &effects = {})
    {
        auto renderer = std::make_shared<Renderer>(settings());
        renderer->setView(view);
        renderer->setEffectValues(effects);
        renderer->createSpecializedRenderingPipelines();
        return renderer;
    }

    // Opens a layer pass on the incoming stage texture, cleared to the colour (premultiplied).
    void beginPass(const SVMetalContext::ClearColor &clear = {0, 0, 0, 0})
    {
        metal->setRenderCommandEncoder(std::make_shared<platform::gpu::RenderCommandEncoder>(
            metal->renderPassDescriptor(metal->incomingStageTexture(), clear)));
    }
    // Ends the pass and reads it back, turned so that row 0 is the top of the stage.
    QImage endPass()
    {
        metal->renderCommandEncoder()->endEncoding();
        return metal->incomingStageTexture()->readImage().mirrored(false, true);
    }
    // One pass with the layer drawn at the stage's centre, unturned, at zoom 1.
    QImage drawOnce(SVMetalLayerRenderer &renderer, double opacity = 1.0,
                    const SVMetalContext::ClearColor &clear = {0, 0, 0, 0},
                    SVLayerSelectionStyle style = SVLayerSelectionStyle::none)
    {
        beginPass(clear);
        SVTransform::Values transform;
        renderer.draw(testsupport::drawContext(nullptr, 0.0, opacity, transform, transform, std::nullopt, style));
        return endPass();
    }

    // A picture of the stage's size written to the test's folder; `paint` gives each pixel its colour.
    static QString writePicture(const QString &name, const std::function<QColor(int x, int y)> &paint,
                                QSize size = QSize(stageWidth, stageHeight))
    {
        QImage image(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixelColor(x, y, paint(x, y));
        const QString path = QDir(folder()).filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    static QString folder()
    {
        static const QString path = testsupport::temporaryFolder();
        return path;
    }

    std::shared_ptr<platform::gpu::EglContext> device;
    std::shared_ptr<SVMetalContext> metal;
    std::shared_ptr<LayerTestView> view;
};

// A red photo whose decode and upload take a while: 4000 x 3000 pixels, written once per process.
inline QString largeRedPhoto()
{
    static const QString path = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString written = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("large-red.jpg"));
        EXPECT_TRUE(image.save(written, "JPEG", 90));
        return written;
    }();
    return path;
}

// That photo's red, drawn opaque.
inline bool isPhotoRed(const QColor &c)
{
    return c.red() > 240 && c.green() < 20 && c.blue() < 20 && c.alpha() == 255;
}

// Compares with a reference picture under tests/data/reference/layers within a tolerance per channel.
// With SLIDOVIA_WRITE_REFERENCES set, writes the picture there instead (to be looked at before it is kept).
inline ::testing::AssertionResult matchesReference(const QImage &image, const QString &name, int tolerance = 6)
{
    const QString path = testsupport::testDataPath(QStringLiteral("reference/layers/") + name + QStringLiteral(".png"));
    const QImage actual = image.convertToFormat(QImage::Format_RGBA8888);
    if (qEnvironmentVariableIsSet("SLIDOVIA_WRITE_REFERENCES")) {
        actual.save(path);
        return ::testing::AssertionSuccess();
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGBA8888);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no reference picture " << path.toStdString();
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "the reference has another size";
    int worst = 0;
    QPoint at;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QColor a = actual.pixelColor(x, y);
            const QColor e = expected.pixelColor(x, y);
            const int d = std::max({std::abs(a.red() - e.red()), std::abs(a.green() - e.green()),
                                    std::abs(a.blue() - e.blue()), std::abs(a.alpha() - e.alpha())});
            if (d > worst) {
                worst = d;
                at = QPoint(x, y);
            }
        }
    }
    if (worst > tolerance)
        return ::testing::AssertionFailure()
               << name.toStdString() << " differs by " << worst << " at " << at.x() << ", " << at.y();
    return ::testing::AssertionSuccess();
}

// A switched-on shadow of the colour, blur and offset.
inline void shadowOf(SVLayerEffectValues::Shadow &shadow, SVColor::Values color, double blurRadius,
                     SVPoint::Values offset)
{
    shadow.enabled = true;
    shadow[&SVShadowEffectValues::color] = color;
    shadow[&SVShadowEffectValues::blurRadius] = blurRadius;
    shadow[&SVShadowEffectValues::offset] = offset;
}

// A switched-on film look of the grain, scratches and blotches, without jitter or flicker.
inline void filmOf(SVLayerEffectValues::Film &film, double grain, double scratches, double blotches)
{
    film.enabled = true;
    film[&SVFilmEffectValues::grain] = grain;
    film[&SVFilmEffectValues::scratches] = scratches;
    film[&SVFilmEffectValues::blotches] = blotches;
    film[&SVFilmEffectValues::jitter] = 0.0;
    film[&SVFilmEffectValues::flicker] = 0.0;
}

} // namespace layertest
