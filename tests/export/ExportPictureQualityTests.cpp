#include "ReferenceResample.h"
#include "SVExportRenderEngine.h"
#include "SVExportRenderQueue.h"
#include "SVExportRendererFactory.h"
#include "SVExportStageView.h"
#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineImageObject.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVEngineVisualObject.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVTextureTileCache.h"
#include "gpustage/SVTextureTileLoader.h"
#include "layers/SVImageObject.h"
#include "model/SVColor.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <future>
#include <gtest/gtest.h>
#include <map>

// This file's own names, apart from those of the test files compiled with it.
namespace export_picture_quality_tests {

namespace {

using referenceresample::Frame;

// A small form of the export's reference job: photos big against the frame (1200 x 800 on a 320 x 180
// stage, as 6000 x 4000 photos are on a 1920 x 1080 one), exported at the stage's size.
constexpr int photoWidth = 1200;
constexpr int photoHeight = 800;
constexpr int frameWidth = 320;
constexpr int frameHeight = 180;
const QColor background(51, 102, 153);

// As the export benchmark's photos: smooth colour fields of their own under fine noise, JPEG quality 90.
// Made once a run.
QString photo(int index)
{
    static std::map<int, QString> made;
    QString &path = made[index];
    if (!path.isEmpty())
        return path;
    path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("quality%1.jpg").arg(index));
    QImage picture(photoWidth, photoHeight, QImage::Format_RGB32);
    QRandomGenerator random(quint32(index) * 7919u + 1u);
    const int r0 = random.bounded(256), g0 = random.bounded(256), b0 = random.bounded(256);
    for (int y = 0; y < photoHeight; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const int fy = y * 255 / photoHeight;
        for (int x = 0; x < photoWidth; ++x) {
            const int noise = int(random.generate() & 31) - 16;
            const int fx = x * 255 / photoWidth;
            row[x] = qRgb(std::clamp((r0 + fx) / 2 + noise, 0, 255), std::clamp((g0 + fy) / 2 + noise, 0, 255),
                          std::clamp((b0 + (fx ^ fy)) / 2 + noise, 0, 255));
        }
    }
    picture.save(path, "JPEG", 90);
    return path;
}

// One slide's photo: its keyframes as (zoom, centre), zoom 1 filling the frame; one keyframe is a still.
struct SlidePicture {
    std::vector<std::pair<double, QPointF>> keyframes;
};

// Slides of 2 s joined by 1 s dissolves (unless given other durations): a pan-zoom from 1 to 1.2, a still, a
// zoomed-in pan-zoom, of the photos numbered from `firstPhoto` on.
std::shared_ptr<SVDocument> show(int firstPhoto = 0, double slideSeconds = 2.0, double transitionSeconds = 1.0)
{
    const std::vector<SlidePicture> pictures{
        {{{1.0, {0, 0}}, {1.2, {0, 0}}}},
        {{{1.0, {0, 0}}}},
        {{{2.0, {20, -10}}, {2.4, {30, -15}}}},
    };
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (const SlidePicture &picture : pictures) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setTransitionObject(
            SVModelObject::make<SVTransitionObject>(SVTransitionType::dissolve, transitionSeconds));
        slide->setDuration(slideSeconds);
        slide->setAnimated(picture.keyframes.size() > 1);
        slides.push_back(slide);
    }
    document->setSlideObjects(slides);
    document->settings()->setWidth(frameWidth);
    document->settings()->setHeight(frameHeight);
    document->settings()->setBackgroundColor(
        std::make_shared<SVColor>(background.redF(), background.greenF(), background.blueF(), 1.0));
    document->attachModelAfterReading();
    const double fill = std::max(double(frameWidth) / photoWidth, double(frameHeight) / photoHeight);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        SVMediaObject::MediaValues values = image->mediaValues();
        values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(photo(firstPhoto + int(i))));
        values.lifetime = 1;
        image->setMediaValues(values);
        std::vector<std::shared_ptr<SVTransform>> transforms;
        for (const auto &[zoom, centre] : pictures[i].keyframes)
            transforms.push_back(std::make_shared<SVTransform>(centre.x(), centre.y(), zoom * fill));
        image->setTransforms(transforms);
        slides[i]->insertObjectInVisualObjects(image, 0);
    }
    return document;
}

// What one layer of a frame showed: its file, where it lay on the stage, its slide's pass (0 for the outgoing
// slide) and that pass's weight in the frame, and the deflicker's pre-blur its look has.
struct ShownLayer {
    QString path;
    SVTransform::Values transform; // zoom in the whole picture's pixels per stage unit
    int pass = 1;
    double weight = 1.0;
    double preBlur = 0.0; // sigma in the whole picture's pixels
};

// An export engine as the export makes it for a frame of the stage's size, stepped in order on its render
// thread; each frame comes with what its layers showed.
class Export {
public:
    explicit Export(const std::shared_ptr<SVDocument> &document)
    {
        m_queue.sync([&] {
            m_view = std::make_shared<SVExportStageView>(QRectF(0, 0, frameWidth, frameHeight), m_queue.device());
            m_engine = SVEngine::make<SVExportRenderEngine>(document, 1.0, SVFrameRate::fromStored(30), 1.0);
            m_engine->setRendererFactory(
                std::make_shared<SVExportRendererFactory>(std::make_shared<SVMetalRendererFactory>()));
            m_engine->setStageView(m_view);
            m_view->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(m_engine));
            m_engine->setDelegate({});
            m_engine->setPreloadInterval(SVTime(0, 60));
            m_engine->preload(0);
        });
    }
    ~Export()
    {
        m_queue.sync([this] {
            m_engine.reset();
            m_view.reset();
        });
    }

    QImage frame(int64_t index)
    {
        std::vector<ShownLayer> layers;
        return frame(index, layers);
    }
    QImage frame(int64_t index, std::vector<ShownLayer> &layers)
    {
        QImage image;
        m_queue.sync([&] {
            const auto destination = m_view->context()->createTexture(QSizeF(frameWidth, frameHeight));
            m_engine->renderFrame(index, SVTime(index * 20, 600), destination);
            image = destination->readImage();
            layers = shownLayers();
        });
        return image;
    }

    // Whether the slide on screen (the incoming one during a transition) has every media object loaded and
    // among the engine's current ones, as the frames that draw it and its start need them; and its index.
    std::pair<bool, int> currentSlideLoaded()
    {
        std::pair<bool, int> result{true, -1};
        m_queue.sync([&] {
            result.second = m_engine->currentSlideIndex();
            if (result.second < 0 || result.second >= m_engine->count())
                return;
            for (const auto &object : m_engine->slideObjects()[std::size_t(result.second)]->mediaObjects()) {
                if (object->phase() < SVEngineMediaObject::Phase::loaded ||
                    !m_engine->currentMediaObjects().contains(object.get()))
                    result.first = false;
            }
        });
        return result;
    }

private:
    // As the engine lays its passes out: during a dissolve the outgoing slide weighs 1 - x and the incoming
    // one x; after it the current slide alone.
    std::vector<ShownLayer> shownLayers() const
    {
        const auto &slides = m_engine->slideObjects();
        const int current = m_engine->currentSlideIndex();
        double x = 2.0;
        if (current >= 0 && current < int(slides.size())) {
            const SVEngineSlideObject &slide = *slides[std::size_t(current)];
            const double duration = slide.transitionValues().duration;
            if (duration > 0)
                x = (m_engine->currentSlideshowTime() - slide.checkpointTime()).seconds() / duration;
        }
        std::vector<ShownLayer> layers;
        for (const auto &object : m_engine->currentMediaObjects()) {
            const auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(object);
            if (!visual || !visual->url())
                continue;
            const auto phase = visual->phase();
            const bool outgoing = phase == SVEngineMediaObjectPhase::outgoing;
            double weight = 0;
            if (outgoing)
                weight = x <= 1.0 ? 1.0 - std::clamp(x, 0.0, 1.0) : 0.0;
            else if (phase == SVEngineMediaObjectPhase::incoming || phase == SVEngineMediaObjectPhase::active)
                weight = x <= 1.0 ? std::clamp(x, 0.0, 1.0) : 1.0;
            if (weight <= 0 || visual->currentOpacity() < 1.0)
                continue;
            SVTransform::Values transform = visual->currentLayerTransform();
            transform.zoom *= visual->zoomCompensationFactor();
            // A picture that the deflicker asks to pre-blur is meant blurred by its sigma of the whole picture.
            double preBlur = 0;
            if (const auto image = std::dynamic_pointer_cast<SVEngineImageObject>(visual)) {
                const auto [mipmap, blur] = image->deflickerValues().mipmapParams(image->isAnimated());
                preBlur = mipmap && blur > 0 ? SVTextureTileLoader::deflickerSigma : 0.0;
            }
            layers.push_back({visual->url()->toLocalFile(), transform, outgoing ? 0 : 1, weight, preBlur});
        }
        return layers;
    }

    SVExportRenderQueue m_queue;
    std::shared_ptr<SVExportStageView> m_view;
    std::shared_ptr<SVExportRenderEngine> m_engine;
};

// The frame as an ideal resample draws it: each layer straight from its whole photo into its slide's
// stage picture, the slides weighted and added, over the background.
Frame reference(const std::vector<ShownLayer> &layers)
{
    static std::map<std::pair<QString, double>, QImage> photos;
    const QSize size(frameWidth, frameHeight);
    Frame slides = Frame::blank(size);
    for (int pass = 0; pass < 2; ++pass) {
        Frame stage = Frame::blank(size);
        double weight = 0;
        for (const ShownLayer &layer : layers) {
            if (layer.pass != pass)
                continue;
            QImage &picture = photos[{layer.path, layer.preBlur}];
            if (picture.isNull())
                picture = referenceresample::blurred(QImage(layer.path), layer.preBlur);
            // The stage's y runs up, the frame's rows down; the layer's centre is the photo's.
            const double z = layer.transform.zoom;
            const referenceresample::Placement placement{
                z, frameWidth / 2.0 + layer.transform.x - z * picture.width() / 2.0,
                frameHeight / 2.0 - layer.transform.y - z * picture.height() / 2.0};
            referenceresample::over(stage, referenceresample::placed(picture, size, placement));
            weight = layer.weight;
        }
        referenceresample::add(slides, stage, weight);
    }
    Frame frame = referenceresample::filled(size, background);
    referenceresample::over(frame, slides);
    return frame;
}

} // namespace

// The export's frames against an ideal resample of the same photos with the same transforms (and the
// deflicker's pre-blur of the animated ones, part of their look): a pan-zoom fading in and under way, the
// middle of a dissolve, a still and a zoomed-in pan-zoom. Each frame's PSNR holds its floor: what the stage's
// sampling of the photos reached when these floors were set, less 0.1 dB. SSIM is printed beside it.
TEST(ExportPictureQuality, framesComeCloseToAnIdealResampleOfTheWholePhotos)
{
    Export job(show());
    // The stage draws its black outline along the frame's outermost pixels, over the pictures.
    const QRect inside(1, 1, frameWidth - 2, frameHeight - 2);
    const struct {
        const char *moment;
        int64_t frame;
        double floor; // PSNR in dB
    } moments[] = {
        {"pan-zoom", 20, 51.09}, {"pan-zoom", 45, 47.99},   {"dissolve", 75, 49.28},
        {"still", 110, 46.67},   {"zoomed in", 175, 49.70},
    };
    int64_t next = 0;
    for (const auto &moment : moments) {
        // Every frame in order, as the export steps its engine.
        std::vector<ShownLayer> layers;
        for (; next < moment.frame; ++next)
            job.frame(next, layers);
        const QImage frame = job.frame(next++, layers);
        ASSERT_FALSE(frame.isNull());
        const Frame ideal = reference(layers);
        const double psnr = referenceresample::psnr(frame, ideal, inside);
        const double ssim = referenceresample::ssim(frame, ideal, inside);
        std::printf("%-10s frame %3lld: PSNR %.2f dB, SSIM %.4f;", moment.moment, static_cast<long long>(moment.frame),
                    psnr, ssim);
        for (const ShownLayer &layer : layers)
            std::printf(" [%s zoom %.4f at %.1f, %.1f, weight %.3f, pre-blur %.2f]",
                        qPrintable(QFileInfo(layer.path).fileName()), layer.transform.zoom, layer.transform.x,
                        layer.transform.y, layer.weight, layer.preBlur);
        std::printf("\n");
        EXPECT_GE(psnr, moment.floor) << moment.moment << ", frame " << moment.frame << ": SSIM " << ssim;
    }
}

// An export loads the pictures of the slide after next ahead, once the slide before them has settled after
// its transition (the frames of a dissolve are the dearest), and each slide's load takes the copy made for it.
// The third slide's photo, replaced on disk just before the first slide settles and put back once the
// prefetch has ended, is drawn as the replacement: not decoded during the fade in, nor again at its load.
TEST(ExportPictureQuality, aSlidesPictureIsTheCopyLoadedAheadOnceTheSlideBeforeHasSettled)
{
    Export job(show(10));
    // The fade in (1 s) lasts until frame 30.
    for (int64_t index = 0; index < 29; ++index)
        job.frame(index);
    QFile third(photo(12));
    ASSERT_TRUE(third.open(QIODevice::ReadOnly));
    const QByteArray original = third.readAll();
    third.close();
    QImage grey(photoWidth, photoHeight, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    ASSERT_TRUE(grey.save(third.fileName(), "JPEG", 90));
    for (int64_t index = 29; index < 32; ++index)
        job.frame(index);
    // A load queues behind the prefetches on the loader's thread: once it is answered, they have ended.
    const QString other = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("other.png"));
    QImage(8, 8, QImage::Format_RGB32).save(other);
    SVTextureTileCache cache;
    cache.setEnabled(false);
    std::promise<void> loaded;
    SVTextureTileLoader::shared().load(
        cache, other, 1.0, {},
        [&loaded](std::shared_ptr<SVTextureTileCache::Tiles>, std::optional<QString>) { loaded.set_value(); });
    loaded.get_future().wait();
    ASSERT_TRUE(third.open(QIODevice::WriteOnly));
    third.write(original);
    third.close();
    // The third slide under way.
    QImage frame;
    for (int64_t index = 32; index <= 175; ++index)
        frame = job.frame(index);
    double darkest = 255, brightest = 0;
    for (int y = 1; y < frameHeight - 1; ++y)
        for (int x = 1; x < frameWidth - 1; ++x) {
            const double luma = qGray(frame.pixel(x, y));
            darkest = std::min(darkest, luma);
            brightest = std::max(brightest, luma);
        }
    EXPECT_LT(brightest - darkest, 8) << "the third slide shows its photo, not the grey picture: it was decoded "
                                         "before the first slide settled, or again at its load";
}

// The next slide loads once the current one has settled after its transition: each slide is loaded, and
// among the engine's current media objects, from its first frame on, with a second settled between the
// transitions and with the one frame that a transition as long as its slide leaves settled.
TEST(ExportPictureQuality, eachSlideIsLoadedFromItsFirstFrameOn)
{
    const struct {
        const char *name;
        double slideSeconds, transitionSeconds;
    } cases[] = {
        {"a settled second between the transitions", 2.0, 1.0},
        {"transitions as long as the slides", 1.0, 1.0},
    };
    for (const auto &c : cases) {
        Export job(show(20, c.slideSeconds, c.transitionSeconds));
        int reached = 0;
        for (int64_t index = 0; index < 200 && reached < 2; ++index) {
            job.frame(index);
            const auto [loaded, slide] = job.currentSlideLoaded();
            EXPECT_TRUE(loaded) << c.name << ": slide " << slide << " at frame " << index;
            reached = std::max(reached, slide);
        }
        EXPECT_EQ(reached, 2) << c.name;
    }
}

} // namespace export_picture_quality_tests
