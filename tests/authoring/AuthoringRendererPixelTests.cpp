// What an authoring layer renderer draws: the picture where the core draws it, the highlight over it, the
// selection frame, and nothing while hidden.

#include "core/renderers/LayerTestSupport.h"

#include "renderers/SVAuthoringImageLayerRenderer.h"

#include <gtest/gtest.h>

namespace {

class AuthoringRendererPixelTest : public layertest::LayerGpuTest {
protected:
    std::shared_ptr<SVAuthoringImageLayerRenderer> loadedWhite()
    {
        const QString path = writePicture(QStringLiteral("white.png"), [](int, int) { return QColor(Qt::white); });
        auto renderer = make<SVAuthoringImageLayerRenderer>();
        renderer->setUrl(QUrl::fromLocalFile(path));
        renderer->load();
        EXPECT_TRUE(renderer->isLoaded());
        return renderer;
    }
    QImage drawAt(SVAuthoringImageLayerRenderer &renderer, double zoom, SVLayerSelectionStyle style)
    {
        beginPass();
        SVTransform::Values transform;
        transform.zoom = zoom;
        renderer.draw(nullptr, 0.0, 1.0, transform, transform, std::nullopt, style);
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
    EXPECT_NEAR(tinted.green(), qRound(255 * 0.97), 2);
    EXPECT_NEAR(tinted.blue(), qRound(255 * 0.7), 2);
    EXPECT_EQ(tinted.alpha(), 255);

    renderer->setHighlighted(false);
    renderer->setSelected(true);
    renderer->setHidden(true);
    EXPECT_EQ(drawOnce(*renderer).pixelColor(32, 16).alpha(), 0);
    EXPECT_EQ(drawAt(*renderer, 0.5, SVLayerSelectionStyle::layer).pixelColor(15, 16).alpha(), 0)
        << "not even the selection frame";
}

TEST_F(AuthoringRendererPixelTest, theSelectionFrameIsDrawnAroundTheLayer)
{
    const auto renderer = loadedWhite();
    renderer->setSelected(true);
    renderer->buildVertexBuffer();
    const QImage plain = drawAt(*renderer, 0.5, SVLayerSelectionStyle::none);
    const QImage selected = drawAt(*renderer, 0.5, SVLayerSelectionStyle::layer);
    EXPECT_EQ(plain.pixelColor(32, 16), QColor(Qt::white));
    // The layer spans x 16 … 48 at zoom 0.5; the frame lies on and around its edge.
    int framed = 0;
    for (int x = 12; x <= 17; ++x)
        framed += selected.pixelColor(x, 16).alpha() > 0 && plain.pixelColor(x, 16) != selected.pixelColor(x, 16);
    EXPECT_GT(framed, 0);
}

} // namespace
