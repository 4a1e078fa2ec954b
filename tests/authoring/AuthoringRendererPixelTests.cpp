// What an authoring layer renderer draws: the picture where the core draws it, the highlight over it, the
// selection frame, and nothing while hidden.

#include "core/renderers/LayerTestSupport.h"
#include "support/DrawContext.h"

#include "editingrenderers/SVAuthoringImageLayerRenderer.h"

#include <gtest/gtest.h>

namespace {

// Draws one image layer into a small target and reads single pixels back. The layer is centred on
// x = 32.
class AuthoringRendererPixelTest : public layertest::LayerGpuTest {
protected:
    // A plain white picture makes the results easy to compute: a tint shows up directly in the
    // channels, and an untouched pixel is exactly white.
    std::shared_ptr<SVAuthoringImageLayerRenderer> loadedWhite()
    {
        const QString path = writePicture(QStringLiteral("white.png"), [](int, int) { return QColor(Qt::white); });
        auto renderer = make<SVAuthoringImageLayerRenderer>();
        renderer->setUrl(QUrl::fromLocalFile(path));
        renderer->load();
        EXPECT_TRUE(renderer->isLoaded());
        return renderer;
    }
    // Draws a single pass with the same transform at both ends, so the zoom is constant whatever
    // the progress. The selection style is passed in because the frame depends on it as well as on
    // the renderer's selected flag.
    QImage drawAt(SVAuthoringImageLayerRenderer &renderer, double zoom, SVLayerSelectionStyle style)
    {
        beginPass();
        SVTransform::Values transform;
        transform.zoom = zoom;
        renderer.draw(testsupport::drawContext(nullptr, 0.0, 1.0, transform, transform, std::nullopt, style));
        return endPass();
    }
};

TEST_F(AuthoringRendererPixelTest, theHighlightTintsTheLayerAndHidingDrawsNothing)
{
    const auto renderer = loadedWhite();
    EXPECT_EQ(drawOnce(*renderer).pixelColor(32, 16), QColor(Qt::white)) << "placed as the core places it";

    renderer->setHighlighted(true);
    const QColor tinted = drawOnce(*renderer).pixelColor(32, 16);
    // white mixed with (1, 0.9, 0) by 0.3
    EXPECT_NEAR(tinted.red(), 255, 2);
    // Green is 0.7 * 1 + 0.3 * 0.9 = 0.97, about 247, and blue is 0.7 * 1 + 0.3 * 0 = 0.7, about
    // 179. The tolerance of 2 absorbs rounding on the GPU.
    EXPECT_NEAR(tinted.green(), qRound(255 * 0.97), 2);
    EXPECT_NEAR(tinted.blue(), qRound(255 * 0.7), 2);
    EXPECT_EQ(tinted.alpha(), 255);

    // The highlight is switched off and the selection on, so the checks below show that hiding
    // wins over the selection too.
    renderer->setHighlighted(false);
    renderer->setSelected(true);
    renderer->setHidden(true);
    EXPECT_EQ(drawOnce(*renderer).pixelColor(32, 16).alpha(), 0);
    // At zoom 0.5 the layer starts at x = 16, so x = 15 lies just outside it, where a frame could
    // show but the picture could not.
    EXPECT_EQ(drawAt(*renderer, 0.5, SVLayerSelectionStyle::layer).pixelColor(15, 16).alpha(), 0)
        << "not even the selection frame";
}

TEST_F(AuthoringRendererPixelTest, theSelectionFrameIsDrawnAroundTheLayer)
{
    const auto renderer = loadedWhite();
    renderer->setSelected(true);
    renderer->buildVertexBuffer();
    // Both images come from the same renderer at the same zoom and differ in the style alone, so a
    // pixel that differs between them belongs to the frame.
    const QImage plain = drawAt(*renderer, 0.5, SVLayerSelectionStyle::none);
    const QImage selected = drawAt(*renderer, 0.5, SVLayerSelectionStyle::layer);
    EXPECT_EQ(plain.pixelColor(32, 16), QColor(Qt::white));
    // The layer spans x 16 … 48 at zoom 0.5; the frame lies on and around its edge.
    int framed = 0;
    // Scans six pixels across the left edge at x = 16 and counts those that are drawn and changed.
    // One is enough, so the test does not depend on the exact width or position of the frame.
    for (int x = 12; x <= 17; ++x)
        framed += selected.pixelColor(x, 16).alpha() > 0 && plain.pixelColor(x, 16) != selected.pixelColor(x, 16);
    EXPECT_GT(framed, 0);
}

} // namespace

#include "editingrenderers/SVAuthoringBackgroundLayerRenderer.h"

#include "document/SVMediaFileRef.h"
#include "model/SVTransform.h"

namespace {

// The background takes its picture, transform and visibility from the settings, so these tests
// vary the settings and pass differing values to draw() to show which of the two is used.
class AuthoringBackgroundPixelTest : public layertest::LayerGpuTest {
protected:
    // Starts from the base fixture's settings and adds a white picture on request, so the case
    // without a file differs in nothing but the missing reference.
    SVSettings::Values withBackground(bool file, double zoom)
    {
        SVSettings::Values values = settings();
        if (file) {
            SVMediaFileRef::Values ref;
            ref.url = QUrl::fromLocalFile(
                writePicture(QStringLiteral("background.png"), [](int, int) { return QColor(Qt::white); }));
            values.backgroundFile = std::make_shared<SVMediaFileRef>(ref);
        }
        values.backgroundTransform = SVModelObject::make<SVTransform>(0.0, 0.0, zoom, 0.0);
        return values;
    }
    // The view is set before the pipelines are created and the file is loaded, so both steps can
    // rely on it.
    std::shared_ptr<SVAuthoringBackgroundLayerRenderer> loaded(const SVSettings::Values &values)
    {
        auto renderer = std::make_shared<SVAuthoringBackgroundLayerRenderer>(values);
        renderer->setView(view);
        renderer->createSpecializedRenderingPipelines();
        renderer->load();
        return renderer;
    }
};

TEST_F(AuthoringBackgroundPixelTest, theBackgroundDrawsFromTheCopiedSettingsAtItsOwnTransform)
{
    const auto renderer = loaded(withBackground(true, 0.5));
    beginPass();
    SVTransform::Values callers;
    // These values are chosen to give a different picture if they were used. A zoom of 2 would
    // cover the corner pixel at (4, 4), while the background's own 0.5 leaves it empty.
    callers.zoom = 2.0;
    renderer->draw(
        testsupport::drawContext(nullptr, 0.3, 0.1, callers, callers, std::nullopt, SVLayerSelectionStyle::mask));
    const QImage image = endPass();
    EXPECT_EQ(image.pixelColor(32, 16), QColor(Qt::white)) << "its own opacity, not the caller's";
    EXPECT_EQ(image.pixelColor(4, 4).alpha(), 0) << "its own zoom of 0.5, not the caller's 2";

    // The values are copied out, changed and handed back, so hiding goes through
    // setSettingsValues() and needs neither a new renderer nor another load.
    SVStageSettingsValues hidden = renderer->settingsValues();
    hidden.background.hidden = true;
    renderer->setSettingsValues(hidden);
    EXPECT_EQ(drawOnce(*renderer).pixelColor(32, 16).alpha(), 0);

    // Zoom 1 and no hiding leave the missing file as the reason that the centre pixel stays empty.
    const auto withoutFile = loaded(withBackground(false, 1.0));
    EXPECT_EQ(drawOnce(*withoutFile).pixelColor(32, 16).alpha(), 0);
}

} // namespace
