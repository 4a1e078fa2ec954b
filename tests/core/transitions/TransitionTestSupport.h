#pragma once

// Draws a transition renderer of any kind on the headless GL context over two flat-coloured slides whose
// bottom-left corner is marked (so that direction, reversal and flips show) and reads the frame back. The
// stage is `stageWidth` x `stageHeight` units drawn pixel for pixel into a view of the same size, and both
// stage textures have that size too, so stage pixel (x, y) is frame pixel (x, y). Rows count from the
// bottom of the stage, as the stage's y and its textures do: the frame, drawn top row first, is turned
// over when it is read back.

#include "../gpustage/StageTestSupport.h"

#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalTransitionRenderer.h"
#include "model/SVColor.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/Texture.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVTransitionObject.h"
#include "support/GpuStageView.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace transitiontest {

constexpr int stageWidth = 64;
constexpr int stageHeight = 36;
// The mark covers the bottom-left quarter of each axis.
constexpr int markWidth = stageWidth / 4;
constexpr int markHeight = stageHeight / 4;

inline const QColor outgoingColor{200, 40, 40};
inline const QColor outgoingMark{250, 220, 30};
inline const QColor incomingColor{30, 60, 200};
inline const QColor incomingMark{40, 210, 90};
inline const QColor frameClear{0, 0, 0};

inline SVSettings::Values stageSettings()
{
    SVSettings::Values settings;
    settings.width = stageWidth;
    settings.height = stageHeight;
    return settings;
}

// The 1920 x 1080 stage of the cases that the records' formulas are worked out for.
inline SVSettings::Values stage1080()
{
    SVSettings::Values settings;
    settings.width = 1920;
    settings.height = 1080;
    return settings;
}

inline SVTransitionObject::Values transition(SVTransitionType type)
{
    SVTransitionObject::Values values;
    values.type = type;
    return values;
}

// A renderer of the values on the 1080p stage, loaded without a view: its geometry is computed all the
// same.
template <class Renderer>
std::shared_ptr<Renderer> loadedRenderer(const SVTransitionObject::Values &values, bool reversed = false)
{
    auto renderer = std::dynamic_pointer_cast<Renderer>(SVMetalTransitionRenderer::make(values, stage1080()));
    renderer->load();
    renderer->setReversed(reversed);
    return renderer;
}

// A flat slide with its mark, premultiplied and opaque.
inline QImage slideImage(const QColor &color, const QColor &mark)
{
    QImage image(stageWidth, stageHeight, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    for (int y = 0; y < markHeight; ++y)
        for (int x = 0; x < markWidth; ++x)
            image.setPixelColor(x, y, mark);
    return image;
}

// How far two colours lie apart: the largest difference of a channel.
inline int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()),
                     std::abs(a.alpha() - b.alpha())});
}

// A colour mixed from two by weights (premultiplied, opaque inputs).
inline QColor weighted(const QColor &a, double wa, const QColor &b, double wb)
{
    const auto channel = [&](int x, int y) { return std::clamp(int(std::lround(x * wa + y * wb)), 0, 255); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

class TransitionGpuTest : public stagetest::StageGpuTest {
protected:
    void SetUp() override
    {
        StageGpuTest::SetUp();
        useView(std::make_shared<GpuStageView>(context, QSize(stageWidth, stageHeight)));
    }
    void TearDown() override
    {
        view.reset();
        StageGpuTest::TearDown();
    }

    // Draws from now on into this view, whose context gets the two slides.
    void useView(std::shared_ptr<GpuStageView> stageView)
    {
        view = std::move(stageView);
        metal()->setOutgoingStageTexture(platform::gpu::Texture::fromImage(slideImage(outgoingColor, outgoingMark)));
        metal()->setIncomingStageTexture(platform::gpu::Texture::fromImage(slideImage(incomingColor, incomingMark)));
        metal()->setClearColor({0, 0, 0, 1});
    }
    std::shared_ptr<SVMetalContext> metal() const { return view->context(); }
    // The pass of the last frame rendered, with the pipeline it drew with last.
    platform::gpu::RenderCommandEncoderPtr lastPass;

    // A loaded renderer of the values on the test's view.
    std::shared_ptr<SVMetalTransitionRenderer> makeRenderer(const SVTransitionObject::Values &values) const
    {
        auto renderer = SVMetalTransitionRenderer::make(values, stageSettings());
        renderer->setView(view);
        renderer->setMaskPadding(0.0f);
        renderer->load();
        return renderer;
    }

    // One frame of the renderer at the fraction, as the engine draws it: prepare, open the frame's pass,
    // render into it, close it. The slides' lifetime fractions follow the transition's.
    QImage render(SVMetalTransitionRenderer &renderer, double fraction, bool reversed = false)
    {
        renderer.setReversed(reversed);
        const auto gpu = metal();
        gpu->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>(QStringLiteral("Render frame")));
        gpu->setDestinationTexture(view->destination());
        const std::optional<SVTime> time = SVTime(60, 60);
        renderer.prepareTransition(fraction, fraction, fraction, time);
        const auto encoder = gpu->commandBuffer()->makeRenderCommandEncoder(
            gpu->renderPassDescriptor(view->destination(), gpu->clearColor()));
        gpu->setRenderCommandEncoder(encoder);
        renderer.renderTransition(fraction, fraction, fraction, time);
        if (encoder)
            encoder->endEncoding();
        lastPass = encoder;
        gpu->setRenderCommandEncoder(nullptr);
        gpu->commandBuffer()->waitUntilCompleted();
        return view->image().mirrored(false, true);
    }
    QImage render(const SVTransitionObject::Values &values, double fraction, bool reversed = false)
    {
        const auto renderer = makeRenderer(values);
        return render(*renderer, fraction, reversed);
    }

    // The frame against tests/data/reference/transitions/<name>.png: no channel of any pixel further off
    // than `tolerance`, but for `outliers` pixels (edges that rasterise a step apart). With
    // SLIDOVIA_WRITE_REFERENCES set the frame is written there instead, to be looked at before it is kept.
    static void expectMatchesReference(const QImage &frame, const QString &name, int tolerance = 6, int outliers = 0)
    {
        const QString folder = testsupport::testDataPath(QStringLiteral("reference/transitions"));
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (qEnvironmentVariableIsSet("SLIDOVIA_WRITE_REFERENCES")) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            ASSERT_TRUE(frame.convertToFormat(QImage::Format_RGBA8888).save(path)) << path.toStdString();
            return;
        }
        const QImage reference(path);
        ASSERT_FALSE(reference.isNull()) << "no reference image " << path.toStdString();
        ASSERT_EQ(reference.size(), frame.size()) << name.toStdString();
        int off = 0;
        int worst = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const int d = distance(frame.pixelColor(x, y), reference.pixelColor(x, y));
                worst = std::max(worst, d);
                off += d > tolerance ? 1 : 0;
            }
        }
        EXPECT_LE(off, outliers) << name.toStdString() << ": " << off << " pixels off, the worst by " << worst;
    }

    std::shared_ptr<GpuStageView> view;
};

// A pixel of the frame against a colour, within `tolerance` steps of 8 bits per channel.
inline ::testing::AssertionResult pixelNear(const QImage &image, int x, int y, const QColor &expected,
                                            int tolerance = 2)
{
    const QColor pixel = image.pixelColor(x, y);
    if (distance(pixel, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                         << pixel.name(QColor::HexArgb).toStdString() << ", expected "
                                         << expected.name(QColor::HexArgb).toStdString();
}

} // namespace transitiontest
