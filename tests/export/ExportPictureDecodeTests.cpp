#include "SVExportRenderEngine.h"
#include "SVExportRenderQueue.h"
#include "SVExportRendererFactory.h"
#include "SVExportStageView.h"
#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVEngineVisualObject.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVTextureTileCache.h"
#include "layers/SVImageObject.h"
#include "model/SVTransform.h"
#include "platform/gpu/Context.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int photoWidth = 1600;
constexpr int photoHeight = 1200;

// Fine noise over smooth colour, so that a picture decoded too small shows as softer.
QString detailedPhoto()
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath("detail.jpg");
    QImage picture(photoWidth, photoHeight, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < photoHeight; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < photoWidth; ++x) {
            const int noise = int(random.generate() & 63) - 32;
            row[x] = qRgb(std::clamp(x * 200 / photoWidth + 28 + noise, 0, 255),
                          std::clamp(y * 200 / photoHeight + 28 + noise, 0, 255), std::clamp(128 + noise, 0, 255));
        }
    }
    picture.save(path, "JPEG", 95);
    return path;
}

// One slide of a 1920 x 1080 stage showing the photo with the given zooms (a pan-zoom when there are two).
std::shared_ptr<SVDocument> photoShow(const QString &path, const std::vector<double> &zooms)
{
    const auto document = SVMacDocument::create();
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::cut, 0.0));
    slide->setDuration(2.0);
    slide->setAnimated(zooms.size() > 1);
    document->setSlideObjects({slide});
    document->settings()->setWidth(1920);
    document->settings()->setHeight(1080);
    document->attachModelAfterReading();
    auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    SVMediaObject::MediaValues values = image->mediaValues();
    values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path));
    values.lifetime = 1;
    image->setMediaValues(values);
    std::vector<std::shared_ptr<SVTransform>> transforms;
    for (double zoom : zooms)
        transforms.push_back(std::make_shared<SVTransform>(0.0, 0.0, zoom));
    image->setTransforms(transforms);
    slide->insertObjectInVisualObjects(image, 0);
    return document;
}

// An engine on a stage of the frame's size, made and drawn on a render thread of its own as an export does.
// Without `outputPixelsPerStageUnit` it is the stage's own engine with the stage's renderers, no export.
class Stage {
public:
    Stage(const std::shared_ptr<SVDocument> &document, int width, int height,
          std::optional<double> outputPixelsPerStageUnit)
        : m_size(width, height)
    {
        m_queue.sync([&] {
            m_view = std::make_shared<SVExportStageView>(QRectF(0, 0, width, height), m_queue.device());
            if (outputPixelsPerStageUnit) {
                m_engine = SVEngine::make<SVExportRenderEngine>(document, 1.0, SVFrameRate::fromStored(30),
                                                                *outputPixelsPerStageUnit);
                m_engine->setRendererFactory(
                    std::make_shared<SVExportRendererFactory>(std::make_shared<SVMetalRendererFactory>()));
            } else {
                m_engine = SVEngine::make<SVEngine>(document, 1.0, SVFrameRate(30));
                m_engine->setRendererFactory(std::make_shared<SVMetalRendererFactory>());
            }
            m_engine->setStageView(m_view);
            m_view->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(m_engine));
            m_engine->setDelegate({});
            m_engine->setPreloadInterval(SVTime(0, 60));
            m_engine->preload(0);
        });
        // The stage's own engine loads its pictures off the render thread.
        EXPECT_TRUE(testsupport::spinUntil([this] { return picture() && !picture()->textureTiles().empty(); }));
    }
    ~Stage()
    {
        m_queue.sync([this] {
            m_engine.reset();
            m_view.reset();
        });
    }

    // The picture layer's renderer on the first slide; none before it is made.
    std::shared_ptr<SVMetalImageLayerRenderer> picture() const
    {
        for (const auto &object : m_engine->slideObjects().front()->mediaObjects())
            if (const auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(object))
                for (const auto &renderer : visual->layerRenderers())
                    if (auto image = std::dynamic_pointer_cast<SVMetalImageLayerRenderer>(renderer))
                        return image;
        return nullptr;
    }

    // The pixels of the picture as decoded: the union of its tiles.
    QSize decodedSize() const
    {
        if (!picture())
            return {};
        QRectF whole;
        for (const auto &tile : picture()->textureTiles())
            whole = whole.united(tile->bounds());
        return whole.size().toSize();
    }

    QImage frame(double seconds)
    {
        QImage image;
        m_queue.sync([&] {
            const auto destination = m_view->context()->createTexture(QSizeF(m_size));
            const auto exportEngine = std::dynamic_pointer_cast<SVExportRenderEngine>(m_engine);
            ASSERT_NE(exportEngine, nullptr);
            exportEngine->renderFrame(0, SVTime::fromSeconds(seconds, 600), destination);
            image = destination->readImage();
        });
        return image;
    }

private:
    QSize m_size;
    SVExportRenderQueue m_queue;
    std::shared_ptr<SVExportStageView> m_view;
    std::shared_ptr<SVEngine> m_engine;
};

// The mean of |a - b| over every channel of every pixel.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            sum += std::abs(qRed(p[column]) - qRed(q[column])) + std::abs(qGreen(p[column]) - qGreen(q[column])) +
                   std::abs(qBlue(p[column]) - qBlue(q[column]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// The frame's fine detail: the mean |difference| between neighbouring pixels' channels, across and down.
double detail(const QImage &image)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row + 1 < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *below = reinterpret_cast<const QRgb *>(x.constScanLine(row + 1));
        for (int column = 0; column + 1 < x.width(); ++column)
            for (const QRgb other : {p[column + 1], below[column]})
                sum += std::abs(qRed(p[column]) - qRed(other)) + std::abs(qGreen(p[column]) - qGreen(other)) +
                       std::abs(qBlue(p[column]) - qBlue(other));
    }
    return sum / (6.0 * (x.width() - 1) * (x.height() - 1));
}

} // namespace

// A 1600 x 1200 photo on a 1920 x 1080 stage. An export decodes it at the smallest power-of-two reduction
// that still has a texel for each pixel its frame shows of it; the stage itself always decodes it whole.
TEST(ExportPictureDecode, aPhotoIsReducedWhereTheFrameShowsLessOfItAndWholeWhereItMust)
{
    const QString path = detailedPhoto();
    const struct {
        std::vector<double> zooms;
        int width, height; // of the frame
        std::optional<double> outputPixelsPerStageUnit;
        QSize decoded;
    } cases[] = {
        // A quarter-size frame shows 400 pixels of width: a quarter of the photo is enough.
        {{1.0}, 480, 270, 0.25, {400, 300}},
        // Zoomed to 1.5 there it shows 600: a quarter is too little, half is the least that covers it.
        {{1.0, 1.5}, 480, 270, 0.25, {800, 600}},
        // Exactly half of the photo's width shown: half.
        {{2.0}, 480, 270, 0.25, {800, 600}},
        // Shown at 1.2 of its size in a full-size frame, and at 3 in a quarter-size one: whole, never more.
        {{1.0, 1.2}, 1920, 1080, 1.0, {photoWidth, photoHeight}},
        {{3.0}, 480, 270, 0.25, {photoWidth, photoHeight}},
        // No stage size known to the export: whole.
        {{1.0}, 480, 270, 0.0, {photoWidth, photoHeight}},
        // The authoring stage, even in a small view: whole.
        {{1.0}, 480, 270, std::nullopt, {photoWidth, photoHeight}},
    };
    for (const auto &row : cases) {
        Stage stage(photoShow(path, row.zooms), row.width, row.height, row.outputPixelsPerStageUnit);
        ASSERT_NE(stage.picture(), nullptr);
        EXPECT_FALSE(stage.picture()->loadError().has_value());
        EXPECT_EQ(stage.decodedSize(), row.decoded)
            << "zoom " << row.zooms.back() << ", frame " << row.width << " wide, "
            << row.outputPixelsPerStageUnit.value_or(-1) << " pixels per stage unit";
    }
}

// The reduced decode draws what the whole one draws: along a pan-zoom from 1.5 to 2 (600 to 800 pixels of
// the photo's width shown, deflickered as photos are by default) its frames keep the whole decode's fine
// detail and differ from them by little; a decode one reduction too small shows clearly softened.
TEST(ExportPictureDecode, aReducedPictureLooksLikeTheWholeOne)
{
    const QString path = detailedPhoto();
    const auto document = photoShow(path, {1.5, 2.0});
    Stage whole(document, 480, 270, 0.0);
    Stage reduced(document, 480, 270, 0.25);
    // Told half the frame's real density, the export decodes one power of two smaller than it needs.
    Stage tooSmall(document, 480, 270, 0.125);
    ASSERT_EQ(whole.decodedSize(), QSize(photoWidth, photoHeight));
    ASSERT_EQ(reduced.decodedSize(), QSize(800, 600));
    ASSERT_EQ(tooSmall.decodedSize(), QSize(400, 300));
    for (const double seconds : {0.0, 1.0, 1.9}) {
        const QImage reference = whole.frame(seconds);
        const QImage near = reduced.frame(seconds);
        const QImage soft = tooSmall.frame(seconds);
        EXPECT_LT(meanDifference(near, reference), 3.0) << seconds << " s";
        EXPECT_LT(meanDifference(near, reference), meanDifference(soft, reference)) << seconds << " s";
        EXPECT_GT(detail(near), 0.8 * detail(reference))
            << seconds << " s: detail " << detail(near) << " against " << detail(reference);
        EXPECT_LT(detail(soft), 0.6 * detail(reference))
            << seconds << " s: detail " << detail(soft) << " against " << detail(reference);
    }
}

// An export's pictures never stay in the process's tile cache: each goes with the last renderer showing it.
// The stage's own engine still shares its pictures there.
TEST(ExportPictureDecode, anExportKeepsNoPictureInTheSharedTileCache)
{
    const QString path = detailedPhoto();
    SVTextureTileCache::shared().purge();
    {
        Stage stage(photoShow(path, {1.0}), 480, 270, 0.25);
        ASSERT_EQ(stage.decodedSize(), QSize(400, 300));
        EXPECT_EQ(SVTextureTileCache::shared().entryCount(), 0);
    }
    {
        Stage stage(photoShow(path, {1.0}), 480, 270, std::nullopt);
        ASSERT_EQ(stage.decodedSize(), QSize(photoWidth, photoHeight));
        EXPECT_EQ(SVTextureTileCache::shared().entryCount(), 1);
    }
    SVTextureTileCache::shared().purge();
}
