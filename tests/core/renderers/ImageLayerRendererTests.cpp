#include "LayerTestSupport.h"

#include "gpustage/SVTextureTileCache.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <QFile>

namespace {

using layertest::LayerGpuTest;

// Red on the left, blue on the right, with a green top-left quarter to tell up from down.
QColor quarters(int x, int y)
{
    if (x < 32 && y < 16)
        return Qt::green;
    return x < 32 ? Qt::red : Qt::blue;
}

TEST_F(LayerGpuTest, anImageLayerDrawsItsPictureOverTheStageTheRightWayUp)
{
    const QString path = writePicture(QStringLiteral("quarters.png"), quarters);
    const auto renderer = make<SVMetalImageLayerRenderer>();
    renderer->setUrl(QUrl::fromLocalFile(path));
    renderer->load();
    ASSERT_TRUE(renderer->isLoaded());
    ASSERT_FALSE(renderer->loadFailed());
    EXPECT_EQ(renderer->physicalSize(), QSizeF(64, 32));
    ASSERT_EQ(renderer->textureTiles().size(), 1u);
    EXPECT_EQ(renderer->layerVertices().size(), 6u);

    const QImage image = drawOnce(*renderer);
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(8, 24), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(56, 8), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(56, 24), QColor(Qt::blue));
}

} // namespace
