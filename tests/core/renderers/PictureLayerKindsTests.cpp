/*
 * Checks what several kinds of picture layer add to plain image drawing: whose file and opacity
 * count, how a text casts its shadow, how a route head is tinted and how far an edge quad reaches.
 * The tests write a small picture, give a renderer its values, load it, and then read a drawn
 * pixel or the vertices. The picture covers 64 x 32 units around the origin, so pixel (32, 16) is
 * its middle.
 */
#include "LayerTestSupport.h"
#include "support/DrawContext.h"

#include "document/SVMediaFileRef.h"
#include "model/SVColor.h"
#include "renderers/SVMetalBackgroundLayerRenderer.h"
#include "renderers/SVMetalForegroundLayerRenderer.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "renderers/SVMetalRouteHeadLayerRenderer.h"
#include "renderers/SVMetalTextLayerRenderer.h"

namespace {

using layertest::LayerGpuTest;
using Effects = SVLayerEffectValues;

SVTransform::Values turned(double rotation)
{
    SVTransform::Values t;
    t.rotation = rotation;
    return t;
}

class PictureLayerKindsTest : public LayerGpuTest {
protected:
    // These renderers take their file from the settings handed over at construction, so no URL is
    // set before load().
    template <typename Renderer> std::shared_ptr<Renderer> loadedFrom(const SVSettings::Values &stage)
    {
        auto renderer = std::make_shared<Renderer>(stage);
        renderer->setView(view);
        renderer->createSpecializedRenderingPipelines();
        renderer->load();
        return renderer;
    }
    // The alpha of the returned middle pixel tells which opacity was used; a layer that draws
    // nothing leaves it at 0.
    QColor centreAfter(SVMetalLayerRenderer &renderer, double opacity)
    {
        beginPass();
        renderer.draw(testsupport::drawContext(nullptr, 0.0, opacity, turned(0), turned(0), std::nullopt,
                                               SVLayerSelectionStyle::none));
        return endPass().pixelColor(32, 16);
    }
};

TEST_F(PictureLayerKindsTest, theSettingsPicturesDrawAtTheirOwnOrTheEnginesOpacity)
{
    const QString white = writePicture(QStringLiteral("white.png"), [](int, int) { return QColor(Qt::white); });
    SVSettings::Values stage = settings();
    stage.backgroundFile = SVMediaFileRef::make(QUrl::fromLocalFile(white));
    stage.foregroundFile = SVMediaFileRef::make(QUrl::fromLocalFile(white));
    stage.backgroundOpacity = 0.5;
    stage.foregroundOpacity = 0.5;

    const auto background = loadedFrom<SVMetalBackgroundLayerRenderer>(stage);
    ASSERT_TRUE(background->url());
    background->setUrl(std::nullopt);
    EXPECT_TRUE(background->url()) << "the settings' file stays";
    // 0.5 x 255 = 127.5 gives 128; the 0.25 passed in would give 64.
    EXPECT_NEAR(centreAfter(*background, 0.25).alpha(), 128, 1) << "the settings' opacity, not the caller's";
    const auto foreground = loadedFrom<SVMetalForegroundLayerRenderer>(stage);
    // 0.25 x 255 = 63.75 gives 64. If the settings' 0.5 were multiplied in as well, this would be
    // 32.
    EXPECT_NEAR(centreAfter(*foreground, 0.25).alpha(), 64, 1) << "the engine's fade";

    stage.backgroundHidden = true;
    EXPECT_EQ(centreAfter(*loadedFrom<SVMetalBackgroundLayerRenderer>(stage), 1.0).alpha(), 0);
    stage.backgroundFile = nullptr;
    const auto none = loadedFrom<SVMetalBackgroundLayerRenderer>(stage);
    EXPECT_FALSE(none->url());
    EXPECT_EQ(centreAfter(*none, 1.0).alpha(), 0);
}

TEST_F(PictureLayerKindsTest, aTextsShadowComesFromItsShapeAndMovesOnTheStage)
{
    // An 8 x 8 white square in the middle of a clear bitmap.
    const QString text = writePicture(QStringLiteral("text.png"), [](int x, int y) {
        // The middle of 64 x 32 pixels lies at index (31.5, 15.5), so this takes x 28 to 35 and y
        // 12 to 19.
        return std::abs(x - 31.5) < 4 && std::abs(y - 15.5) < 4 ? QColor(Qt::white) : QColor(0, 0, 0, 0);
    });
    Effects effects;
    layertest::shadowOf(effects.shadow, {0, 0, 0, 1}, 1.0, {10, 0});
    const auto renderer = make<SVMetalTextLayerRenderer>(effects);
    renderer->setUrl(QUrl::fromLocalFile(text));
    renderer->load();
    EXPECT_TRUE(renderer->shadowVertices().empty()) << "no layer-shaped shadow without a mask";
    EXPECT_FALSE(renderer->shouldUseShadowShader());

    beginPass();
    // A square turned by 90 degrees looks the same, so only the place of the shadow tells whether
    // its {10, 0} offset turned with the layer. It has to stay on the right at x = 42 and not move
    // to y = 6.
    renderer->draw(
        testsupport::drawContext(nullptr, 0.0, 1.0, turned(90), turned(90), std::nullopt, SVLayerSelectionStyle::none));
    const QImage image = endPass();
    ASSERT_TRUE(renderer->shadowTexture());
    EXPECT_EQ(image.pixelColor(32, 16), QColor(Qt::white)) << "the text over its shadow";
    EXPECT_GT(image.pixelColor(42, 16).alpha(), 200) << "the shadow 10 units to the right on the stage";
    EXPECT_LT(image.pixelColor(42, 16).red(), 40);
    EXPECT_EQ(image.pixelColor(32, 6).alpha(), 0) << "not along the turned text";
    EXPECT_EQ(image.pixelColor(22, 16).alpha(), 0);

    effects.mask = {{true}, SVMaskType::rect, 32, 16, 0.0, 1.0, std::nullopt};
    renderer->setEffectValues(effects);
    renderer->load();
    EXPECT_EQ(renderer->shadowVertices().size(), 48u) << "a masked text also gets the layer's shadow";
}

TEST_F(PictureLayerKindsTest, routeHeadsAreTintedOnTheirOwnTiles)
{
    const QString head = writePicture(QStringLiteral("head.png"), [](int, int) { return QColor(40, 200, 90); });
    // Both heads get the same file and the same red, and differ only in the flag, so the plain one
    // also shows that a tint colour alone changes nothing.
    const auto loadedHead = [&](bool tinted) {
        auto renderer = make<SVMetalRouteHeadLayerRenderer>();
        SVMapObject::MapValues values;
        values.head.tinted = tinted;
        values.head.tintColor = std::make_shared<SVColor>(1.0, 0.0, 0.0, 1.0);
        renderer->setMapValues(values);
        renderer->setUrl(QUrl::fromLocalFile(head));
        renderer->load();
        return renderer;
    };
    const auto plain = loadedHead(false);
    const auto red = loadedHead(true);
    EXPECT_FALSE(red->allowTextureCaching());
    EXPECT_EQ(drawOnce(*plain).pixelColor(32, 16), QColor(40, 200, 90));
    EXPECT_EQ(drawOnce(*red).pixelColor(32, 16), QColor(Qt::red));
    ASSERT_EQ(plain->srcTextures().size(), 1u);
    ASSERT_EQ(red->srcTextures().size(), 1u);
    // Were the tile shared, tinting one head could recolour the other layers that show the same
    // file.
    EXPECT_NE(plain->srcTextures()[0], red->srcTextures()[0]);
}

TEST_F(PictureLayerKindsTest, edgeQuadsGrowByAMarginOfTheSmallestZoom)
{
    const QString path = writePicture(QStringLiteral("margins.png"), [](int, int) { return QColor(Qt::gray); });
    // The margin follows 2 / zoom, so 0.5 gives 4. At 0.01 that would be 200 and is held at 20;
    // zoom 0 gives the same 2 as zoom 1 instead of a division by zero.
    for (const auto &[zoom, margin] :
         {std::pair{1.0, 2.0f}, std::pair{0.5, 4.0f}, std::pair{0.01, 20.0f}, std::pair{0.0, 2.0f}}) {
        auto renderer = make<SVMetalImageLayerRenderer>();
        SVTransform::Values t;
        t.zoom = zoom;
        renderer->setTransformValues({t});
        renderer->setUrl(QUrl::fromLocalFile(path));
        renderer->load();
        const std::vector<SVVertex> quad = renderer->layerVertices();
        ASSERT_EQ(quad.size(), 6u);
        // Positions have y upwards, so the first vertex is the top left corner and the last the
        // bottom right. Texture coordinates run past the picture by the same share: margin 2 gives
        // -2 / 64 = -0.03125 on the left and 1 + 2 / 32 = 1.0625 at the bottom.
        EXPECT_EQ(quad[0].position, (SVFloat2{-32 - margin, 16 + margin})) << zoom;
        EXPECT_EQ(quad[5].position, (SVFloat2{32 + margin, -16 - margin})) << zoom;
        EXPECT_FLOAT_EQ(quad[0].texCoords.x, -margin / 64) << zoom;
        EXPECT_FLOAT_EQ(quad[5].texCoords.y, 1 + margin / 32) << zoom;
    }
    // Inner edges of a tiling get no margin.
    const auto c = SVMetalImageLayerRenderer::texCoords(QRectF(0, -50, 100, 100), QRectF(0, -52, 102, 102));
    // The second rectangle reaches 2 further than the first at x = 102 and y = -52 and shares its
    // other two edges. Positions negate y, so -52 becomes 52 and 50 becomes -50. Texture
    // coordinates are relative to the first rectangle: 102 / 100 = 1.02 and (-52 + 50) / 100 =
    // -0.02.
    EXPECT_EQ(c.xmin, 0);
    EXPECT_EQ(c.xmax, 102);
    EXPECT_EQ(c.ymin, 52);
    EXPECT_EQ(c.ymax, -50);
    EXPECT_EQ(c.smin, 0);
    EXPECT_FLOAT_EQ(c.smax, 1.02f);
    EXPECT_FLOAT_EQ(c.tmin, -0.02f);
    EXPECT_EQ(c.tmax, 1);
}

} // namespace
