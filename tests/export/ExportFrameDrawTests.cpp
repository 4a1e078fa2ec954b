#include "ExportTestSupport.h"
#include "SVExportRenderEngine.h"
#include "SVExportRenderQueue.h"
#include "SVExportRendererFactory.h"
#include "SVExportStageRenderer.h"
#include "SVExportStageView.h"
#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVMetalStageRenderer.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "platform/gpu/PixelReadback.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoFrameReader.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/ImageDifference.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <array>
#include <gtest/gtest.h>
#include <variant>

namespace {

using testsupport::largestDifference;

constexpr int frameWidth = 320;
constexpr int frameHeight = 180;

// A noisy picture of its own colour, so that any shift, flip or resampling shows in the frame.
QString picture(int index)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("draw%1.png").arg(index));
    if (QFile::exists(path))
        return path;
    QImage image(480, 320, QImage::Format_RGB32);
    QRandomGenerator random(quint32(index) + 11u);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.generate() & 63) - 32;
            row[x] = qRgb(std::clamp(40 + 60 * index + x / 3 + noise, 0, 255), std::clamp(30 + y / 2 + noise, 0, 255),
                          std::clamp(200 - 50 * index + noise, 0, 255));
        }
    }
    image.save(path, "PNG");
    return path;
}

struct Layout {
    const char *name;
    // Zoom (1 fills the frame) and centre of each picture on every slide; the first pans and zooms.
    std::vector<std::pair<double, QPointF>> layers;
    bool grayscaleSecondSlide = false;
    // A stage narrower than the frame is framed with bars beside it.
    int stageWidth = 1920;
    // Red, green and blue of the background colour the show fades in from and out to.
    std::array<double, 3> background = {0.2, 0.4, 0.6};
    // How far the first picture's zoom grows over each slide.
    std::array<double, 2> growth = {1.2, 1.2};
};

// Two slides of 2 s with a 1 s transition of `kind` between them, on a background of the layout's colour
// (blue-grey unless given).
std::shared_ptr<SVDocument> show(const Layout &layout, SVTransitionType::Value kind)
{
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int i = 0; i < 2; ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType(kind), 1.0));
        slide->setDuration(2.0);
        slide->setAnimated(true);
        slides.push_back(slide);
    }
    if (layout.grayscaleSecondSlide) {
        auto grayscale = SVModelObject::make<SVGrayscaleEffectObject>(nullptr, nullptr);
        grayscale->setEnabled(true);
        slides[1]->setEffectGrayscale(grayscale);
    }
    document->setSlideObjects(slides);
    document->settings()->setWidth(layout.stageWidth);
    document->settings()->setHeight(1080);
    document->settings()->setBackgroundColor(
        std::make_shared<SVColor>(layout.background[0], layout.background[1], layout.background[2], 1.0));
    document->attachModelAfterReading();
    const double fill = std::max(layout.stageWidth / 480.0, 1080.0 / 320);
    for (int i = 0; i < 2; ++i) {
        for (size_t l = 0; l < layout.layers.size(); ++l) {
            const auto [zoom, centre] = layout.layers[l];
            auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
            SVMediaObject::MediaValues values = image->mediaValues();
            values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(picture(i * 2 + int(l))));
            values.lifetime = 1;
            image->setMediaValues(values);
            std::vector<std::shared_ptr<SVTransform>> transforms{
                std::make_shared<SVTransform>(centre.x(), centre.y(), zoom * fill)};
            if (l == 0)
                transforms.push_back(std::make_shared<SVTransform>(centre.x() + 0.05, centre.y(),
                                                                   layout.growth[size_t(i)] * zoom * fill));
            image->setTransforms(transforms);
            slides[size_t(i)]->insertObjectInVisualObjects(image, int(l));
        }
    }
    return document;
}

// The export's renderers, but with the stage always drawing through its stage textures.
class ThroughStageTextures : public SVExportRendererFactory {
public:
    ThroughStageTextures() : SVExportRendererFactory(std::make_shared<SVMetalRendererFactory>()) {}
    std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &settings) override
    {
        auto renderer = SVExportRendererFactory::makeStageRenderer(settings);
        if (const auto stage = std::dynamic_pointer_cast<SVMetalStageRenderer>(renderer))
            stage->setDrawsSettledLayersIntoFrame(false);
        return renderer;
    }
};

// An export engine on its own render thread, stepped frame by frame in order as an export steps it.
class Export {
public:
    Export(const std::shared_ptr<SVDocument> &document, bool throughStageTextures,
           QSize size = QSize(frameWidth, frameHeight))
        : m_size(size)
    {
        m_queue.sync([&] {
            m_view = std::make_shared<SVExportStageView>(QRectF(QPointF(0, 0), QSizeF(size)), m_queue.device());
            m_engine = SVEngine::make<SVExportRenderEngine>(document, 1.0, SVFrameRate::fromStored(30), 0.0);
            m_engine->setRendererFactory(
                throughStageTextures
                    ? std::shared_ptr<SVRendererFactory>(std::make_shared<ThroughStageTextures>())
                    : std::make_shared<SVExportRendererFactory>(std::make_shared<SVMetalRendererFactory>()));
            m_engine->setStageView(m_view);
            m_view->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(m_engine));
            m_engine->setDelegate({});
            m_engine->preload(0);
        });
    }
    ~Export()
    {
        m_queue.sync([this] {
            m_engine.reset();
            m_view.reset();
            m_readback.reset();
        });
    }

    QImage frame(int64_t index)
    {
        QImage image;
        m_queue.sync([&] {
            const auto destination = m_view->context()->createTexture(QSizeF(m_size));
            m_engine->renderFrame(index, SVTime(index * 20, 600), destination);
            image = destination->readImage();
        });
        return image;
    }

    // The frame read back as the export reads it for the encoder: as BGRA rows (top first) and as the
    // 4:2:0 planes the GPU makes of it. Without an index, the picture is the frame.
    using Pixels = platform::gpu::PixelReadback::Pixels;
    std::pair<Pixels, Pixels> bgraAndPlanes(std::variant<int64_t, QImage> frame)
    {
        std::pair<Pixels, Pixels> pixels;
        m_queue.sync([&] {
            platform::gpu::TexturePtr destination;
            if (const auto *index = std::get_if<int64_t>(&frame)) {
                destination = m_view->context()->createTexture(QSizeF(frameWidth, frameHeight));
                m_engine->renderFrame(*index, SVTime(*index * 20, 600), destination);
            } else {
                destination =
                    platform::gpu::Texture::fromImage(std::get<QImage>(frame), platform::gpu::PixelFormat::bgra8);
            }
            if (!m_readback)
                m_readback = std::make_unique<platform::gpu::PixelReadback>();
            const auto bgra = m_readback->start(*destination);
            const auto planes = m_readback->startYuv420(*destination, *m_view->context()->library());
            pixels = {m_readback->finish(bgra), m_readback->finish(planes)};
        });
        return pixels;
    }

    // The frame drawn with the stage allowed to draw it on the CPU, and whether it did.
    std::pair<QImage, bool> frameAllowingTheCpu(int64_t index)
    {
        std::pair<QImage, bool> result;
        m_queue.sync([&] {
            const auto stage = std::dynamic_pointer_cast<SVExportStageRenderer>(m_engine->stageRenderer());
            ASSERT_TRUE(stage);
            const auto destination = m_view->context()->createTexture(QSizeF(frameWidth, frameHeight));
            QByteArray bgra;
            stage->setSoftwareTarget(&bgra);
            m_engine->renderFrame(index, SVTime(index * 20, 600), destination);
            result.second = stage->drewOnCpu();
            stage->setSoftwareTarget(nullptr);
            result.first = result.second ? QImage(reinterpret_cast<const uchar *>(bgra.constData()), frameWidth,
                                                  frameHeight, frameWidth * 4, QImage::Format_ARGB32)
                                               .copy()
                                         : destination->readImage();
        });
        return result;
    }

    QImage stageTexture()
    {
        QImage image;
        m_queue.sync([&] { image = m_view->context()->incomingStageTexture()->readImage(); });
        return image;
    }

private:
    QSize m_size;
    SVExportRenderQueue m_queue;
    std::shared_ptr<SVExportStageView> m_view;
    std::shared_ptr<SVExportRenderEngine> m_engine;
    // Made and let go on the render thread, with its context current.
    std::unique_ptr<platform::gpu::PixelReadback> m_readback;
};

const Layout layouts[] = {
    {"aPictureFillingTheFrame", {{1.0, {0.0, 0.0}}}},
    {"picturesOverlappingOverTheBackground", {{0.4, {-300.0, 100.0}}, {0.3, {200.0, -50.0}}}},
    {"aSecondSlideWithASlideEffect", {{1.0, {0.0, 0.0}}}, true},
    {"aStageNarrowerThanTheFrame", {{1.0, {0.0, 0.0}}}, false, 1440},
};

} // namespace

// A slide whose transition is over is drawn straight into the frame, without its stage texture and the
// transition's pass over it: every frame of the show, the settled ones and those of the transition (which
// still go through the stage textures, but for a cross-fade), looks as it does through the stage textures.
// A settled frame is within a step of it. A dissolve's frame, drawn as a cross-fade into the frame (its upper
// picture laid over the lower one in an 8-bit blend instead of mixed from two stage textures), rounds
// differently in most of its pixels, and now and then two roundings add up: within two steps.
TEST(ExportFrameDraw, aSettledSlideDrawnStraightIntoTheFrameLooksAsThroughTheStageTexture)
{
    using T = SVTransitionType;
    for (const Layout &layout : layouts) {
        // Every kind where the pictures leave the background bare, where a kind drawing anything but the
        // settled slide would show.
        std::vector<T::Value> kinds{T::dissolve, T::cut};
        if (layout.layers.size() > 1)
            kinds.assign(T::allTypes().begin(), T::allTypes().end());
        for (const T::Value kind : kinds) {
            const auto document = show(layout, kind);
            Export direct(document, false);
            Export staged(document, true);
            // 30 frames a second over both slides: settled, in the transition, settled again.
            for (int64_t index = 0; index < 150; index += 7) {
                const QImage straight = direct.frame(index);
                const QImage reference = staged.frame(index);
                ASSERT_FALSE(straight.isNull());
                // The transition between the slides, 2 s to 3 s.
                const bool betweenTheSlides = index > 60 && index < 90;
                EXPECT_LE(largestDifference(straight, reference), betweenTheSlides ? 2 : 1)
                    << layout.name << ", transition " << int(kind) << ", frame " << index;
            }
        }
    }
}

// A movie's frame drawn on the GPU, where the stage fills it, has the picture in its outer rows and columns: no
// outline of the stage along its edges (at this size the rasteriser would lay one into the last column and the
// first row). The outer row or column is as near the next one in as the picture's columns are to each other:
// within 3 steps on average.
TEST(ExportFrameDraw, aFrameOnTheGpuHasNoOutlineAlongItsEdges)
{
    const QSize size(1920, 1080);
    // Past the frame's edges, so that no soft edge of the picture lies in them either.
    const auto document = show({"", {{1.05, {0.0, 0.0}}}}, SVTransitionType::dissolve);
    Export gpu(document, false, size);
    const QImage frame = gpu.frame(45).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(frame.size(), size);
    // The mean difference of the outer line of pixels from the line next to it.
    const auto apart = [&](QPoint outer, QPoint inner, QPoint step, int count) {
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            const QPoint a = outer + step * i, b = inner + step * i;
            sum += std::abs(int(frame.constScanLine(a.y())[a.x()]) - int(frame.constScanLine(b.y())[b.x()]));
        }
        return sum / count;
    };
    const int w = size.width(), h = size.height();
    EXPECT_LT(apart({0, 0}, {0, 1}, {1, 0}, w), 3.0) << "first row";
    EXPECT_LT(apart({0, h - 1}, {0, h - 2}, {1, 0}, w), 3.0) << "last row";
    EXPECT_LT(apart({0, 0}, {1, 0}, {0, 1}, h), 3.0) << "first column";
    EXPECT_LT(apart({w - 1, 0}, {w - 2, 0}, {0, 1}, h), 3.0) << "last column";
}

// The pan-zoom moves the picture from frame to frame; a settled slide's frames leave the stage texture as it was.
TEST(ExportFrameDraw, theFramesOfASettledSlideLeaveTheStageTextureAlone)
{
    const auto document = show(layouts[0], SVTransitionType::dissolve);
    Export direct(document, false);
    Export staged(document, true);
    for (int64_t index = 0; index <= 40; index += 5) {
        direct.frame(index);
        staged.frame(index);
    }
    const QImage directBefore = direct.stageTexture();
    const QImage stagedBefore = staged.stageTexture();
    direct.frame(45);
    staged.frame(45);
    EXPECT_EQ(largestDifference(direct.stageTexture(), directBefore), 0);
    EXPECT_GT(largestDifference(staged.stageTexture(), stagedBefore), 0);
}

// The encoder's planes made on the GPU are those the movie writer makes of the BGRA frame on the CPU, as
// written to the file: both roads into lossless movies, every plane of every frame within 1, the same tags.
TEST(ExportFrameDraw, theGpuPlanesOfAShortJobAreTheWritersOwnConversionOfItsFrames)
{
    using platform::media::MovieWriter;
    const auto document = show(layouts[1], SVTransitionType::dissolve);
    Export job(document, false);
    const QString folder = testsupport::temporaryFolder();
    const auto settings = [&](const char *name) {
        MovieWriter::Settings result;
        result.path = QDir(folder).filePath(QString::fromLatin1(name));
        result.container = QStringLiteral("mp4");
        result.video.width = frameWidth;
        result.video.height = frameHeight;
        result.video.preset = QStringLiteral("veryfast");
        // Constant quality 0 is lossless: the decoded planes are the ones handed over.
        result.video.crf = 0;
        return result;
    };
    {
        MovieWriter before(settings("before.mp4"));
        MovieWriter after(settings("after.mp4"));
        ASSERT_TRUE(after.takesPlanes());
        // First the hardest picture for chroma: noise of every colour, texel by texel. Then the show's
        // frames: settled, in the dissolve, settled again.
        QImage noise(frameWidth, frameHeight, QImage::Format_ARGB32_Premultiplied);
        QRandomGenerator random(7);
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x)
                noise.setPixel(x, y, random.generate() | 0xff000000u);
        std::vector<std::variant<int64_t, QImage>> frames{noise};
        for (int64_t index = 0; index < 150; index += 11)
            frames.emplace_back(index);
        for (const auto &frame : frames) {
            auto [bgra, planes] = job.bgraAndPlanes(frame);
            ASSERT_EQ(planes.height, frameHeight * 3 / 2);
            ASSERT_TRUE(before.appendVideoFrame(std::move(bgra.bytes), frameWidth * 4, false));
            const int luma = frameWidth * frameHeight;
            ASSERT_TRUE(after.appendVideoPlanes(
                {std::move(planes.bytes), {0, luma, luma + frameWidth / 2}, {frameWidth, frameWidth, frameWidth}}));
        }
        before.finish();
        after.finish();
    }
    const auto reference = platform::media::VideoFrameReader::open(settings("before.mp4").path, 1 << 20);
    const auto made = platform::media::VideoFrameReader::open(settings("after.mp4").path, 1 << 20);
    ASSERT_TRUE(reference && made);
    int frames = 0;
    for (;; ++frames) {
        const auto a = reference->readFrame();
        const auto b = made->readFrame();
        ASSERT_EQ(a.has_value(), b.has_value());
        if (!a)
            break;
        ASSERT_EQ(b->picture.layout(), platform::media::VideoPicture::Layout::yuv420);
        for (int plane = 0; plane < 3; ++plane) {
            const QSize size = platform::media::VideoPicture::planeSize(a->picture.codedSize(), plane);
            int largest = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    largest =
                        std::max(largest, std::abs(int(a->picture.plane(plane)[y * a->picture.stride(plane) + x]) -
                                                   int(b->picture.plane(plane)[y * b->picture.stride(plane) + x])));
            EXPECT_LE(largest, 1) << "frame " << frames << ", plane " << plane;
        }
    }
    EXPECT_EQ(frames, 15);
    const auto before = exporttest::probe(settings("before.mp4").path);
    const auto after = exporttest::probe(settings("after.mp4").path);
    for (const char *tag : {"pix_fmt", "color_range", "color_space", "color_primaries", "color_transfer"})
        EXPECT_EQ(after.video.value(tag).toString(), before.video.value(tag).toString()) << tag;
    EXPECT_EQ(after.video.value("color_space").toString(), "bt709");
}

namespace {

// Per channel, the largest difference and how many pixels differ by more than one step.
std::pair<int, int> differences(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int largest = 0;
    int off = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int column = 0; column < x.width(); ++column) {
            int pixel = 0;
            for (int i = 0; i < 4; ++i)
                pixel = std::max(pixel, std::abs(int(p[column * 4 + i]) - int(q[column * 4 + i])));
            largest = std::max(largest, pixel);
            off += pixel > 1 ? 1 : 0;
        }
    }
    return {largest, off};
}

// How many frames of a stretch of the show the CPU draws.
enum class OnCpu { none, some, all };

// Stretches of the show, by frame (every third frame is drawn): the first slide fading in from the
// background, the first slide settled, the dissolve's first frame (where the second slide adds nothing yet),
// the rest of the dissolve, the second slide settled, the show's short fade out to the background, and the
// bare background after that.
// How close the CPU's frames come: the largest difference of a channel, and at how many pixels it is
// more than 1. The incoming picture is weighted by its opacity before it is rounded to 8 bits, as the GPU
// weighs the program's colour, whether it is laid over another picture or over the background.
struct Stretch {
    int64_t first, last;
    int largest, off;
};
constexpr int fewPixels = frameWidth * frameHeight / 1000;
constexpr Stretch stretches[] = {
    {0, 27, 2, fewPixels}, {33, 57, 1, 0},           {60, 60, 1, 0},  {63, 87, 2, frameWidth *frameHeight / 500},
    {93, 117, 1, 0},       {120, 126, 2, fewPixels}, {129, 147, 0, 0}};

struct CpuCase {
    const char *name;
    Layout layout;
    OnCpu fadeIn, firstSlide, dissolveStart, dissolve, secondSlide, fadeOut, bare;
    // Frames where a picture's soft edge reaches into the frame. The CPU draws the edge as the picture's full
    // program lays it over what lies beneath, which rounds as a fade does: a settled slide within 2 steps at
    // a handful of pixels. In a dissolve the GPU takes such a frame through both stage textures, while the
    // CPU draws all but the edge in the cross-fade's own form: their roundings part at more pixels, up to a
    // hundredth of them, within 2 steps.
    bool softEdgeInFrame = false;
};

const CpuCase cpuCases[] = {
    // Covers the frame from its first frame on and pans and zooms on to 1.2 times that.
    {"aPictureJustPastTheFrame",
     {"", {{1.02, {0.0, 0.0}}}},
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all},
    // Magnified: the copy's texels are larger than the frame's pixels. The background's channels lie half a
    // step or nearly so from 8-bit ones, which its clear rounds in single precision.
    {"aPictureZoomedInOverAnotherBackground",
     {"", {{2.5, {30.0, -20.0}}}, false, 1920, {0.9, 0.5, 0.002}},
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all},
    // Its left and right edges on the frame's edges: on the first slide until the zoom has grown, on the
    // second throughout. The soft edge takes part of the frame's outer columns, and the CPU draws those frames
    // too: where the first slide fades in from the background, where the second comes in over the first
    // (covering by then) and where it has settled. As the second slide fades out, the outgoing stage texture
    // is weighted over the background with the edge in it, which is left to the GPU.
    {"aPictureWithItsEdgesOnTheFrame",
     {"", {{1.0, {0.0, 0.0}}}, false, 1920, {0.2, 0.4, 0.6}, {1.2, 1.0}},
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     OnCpu::none,
     OnCpu::all,
     true},
    // The same with the first slide's zoom held too: the CPU draws its soft edge as it fades in over the
    // background and once it has settled. Every frame of the dissolve has the outgoing picture's edge in it,
    // which is left to the GPU, as is the fade out.
    {"aPictureWithItsEdgesOnTheFrameThroughout",
     {"", {{1.0, {0.0, 0.0}}}, false, 1920, {0.2, 0.4, 0.6}, {1.0, 1.0}},
     OnCpu::all,
     OnCpu::all,
     OnCpu::none,
     OnCpu::none,
     OnCpu::all,
     OnCpu::none,
     OnCpu::all,
     true},
    // Far enough off centre that an edge of the frame is bare until the zoom has grown (past the dissolve,
    // which starts the second slide as small), so that the first slide fades in on the GPU but for its first
    // frame (the bare colour), and the dissolve too but for its first (the first slide, covering by then).
    // Once the zoom has grown so far that only the soft edge reaches into the frame, the CPU draws it: the
    // second slide's settled frames all.
    {"aPicturePannedPastTheEdge",
     {"", {{1.1, {220.0, 60.0}}}},
     OnCpu::some,
     OnCpu::some,
     OnCpu::all,
     OnCpu::none,
     OnCpu::all,
     OnCpu::all,
     OnCpu::all,
     true},
    // The upper of two layers covers the frame, so the lower never shows, but two layers fade in on the GPU
    // after the first frame (the bare colour); the second slide, of two layers too, has a slide effect, and
    // its frames take the passes from the dissolve's first on until the show has faded out to the bare
    // background.
    {"aCoveringPictureOverAnotherThenASlideEffect",
     {"", {{1.3, {0.0, 0.0}}, {1.1, {10.0, 5.0}}}, true},
     OnCpu::some,
     OnCpu::all,
     OnCpu::none,
     OnCpu::none,
     OnCpu::none,
     OnCpu::none,
     OnCpu::all},
};

} // namespace

// On a software rasteriser the plainest frames are drawn on the CPU straight into the writer's rows, and
// they match the frames the GPU draws of the same show: a settled slide's within 1 step, and so the first
// frame of a dissolve, which is the outgoing slide as it settled whatever the incoming one holds; the rest of
// a dissolve within 2 steps at a fifth of a percent of its pixels, the fades from and to the background
// within 2 steps at a handful of pixels, the bare background's exactly. Frames that do not qualify are left
// to the GPU.
TEST(ExportFrameDraw, thePlainFramesDrawnOnTheCpuMatchTheGpusFrames)
{
    for (const CpuCase &c : cpuCases) {
        const auto document = show(c.layout, SVTransitionType::dissolve);
        Export gpu(document, false);
        Export cpu(document, false);
        const OnCpu expected[] = {c.fadeIn,      c.firstSlide, c.dissolveStart, c.dissolve,
                                  c.secondSlide, c.fadeOut,    c.bare};
        for (std::size_t s = 0; s < std::size(stretches); ++s) {
            const Stretch &stretch = stretches[s];
            int drawn = 0, frames = 0;
            for (int64_t index = stretch.first; index <= stretch.last; index += 3) {
                const QImage reference = gpu.frame(index);
                const auto [picture, onCpu] = cpu.frameAllowingTheCpu(index);
                ASSERT_FALSE(picture.isNull());
                drawn += onCpu ? 1 : 0;
                ++frames;
                const auto [largest, off] = differences(picture, reference);
                const bool dissolving = s == 3;
                const int allowed = c.softEdgeInFrame
                                        ? std::max(stretch.off, dissolving ? frameWidth * frameHeight / 100 : fewPixels)
                                        : stretch.off;
                EXPECT_LE(largest, c.softEdgeInFrame ? std::max(stretch.largest, 2) : stretch.largest)
                    << c.name << ", frame " << index;
                EXPECT_LE(off, allowed) << c.name << ", frame " << index;
            }
            switch (expected[s]) {
            case OnCpu::none:
                EXPECT_EQ(drawn, 0) << c.name << ", stretch " << s;
                break;
            case OnCpu::some:
                EXPECT_TRUE(drawn > 0 && drawn < frames) << c.name << ", stretch " << s << ": " << drawn;
                break;
            case OnCpu::all:
                EXPECT_EQ(drawn, frames) << c.name << ", stretch " << s;
                break;
            }
        }
    }
}

namespace {

// A one-page PDF document of 64 × 64 points: a green square of 48 points on a transparent page, as the
// program's own route heads are drawings on a page.
QString greenSquarePdf()
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("head.pdf"));
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    writer.setPageSize(QPageSize(QSizeF(64, 64), QPageSize::Point));
    QPainter painter(&writer);
    painter.fillRect(QRectF(8, 8, 48, 48), QColor(0, 255, 0));
    painter.end();
    return path;
}

// A show of one slide of 4 s: a grey map picture filling the stage, its route straight across the middle from
// left to right, travelled evenly over the slide, with a head from `headPath` (untinted, 120 stage units).
std::shared_ptr<SVDocument> mapShow(const QString &headPath)
{
    const auto document = SVMacDocument::create();
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType(SVTransitionType::cut), 0.0));
    slide->setDuration(4.0);
    slide->setAnimated(true);
    document->setSlideObjects({slide});
    document->settings()->setWidth(1920);
    document->settings()->setHeight(1080);
    document->attachModelAfterReading();
    const QString picture = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("map.png"));
    QImage grey(1920, 1080, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    grey.save(picture, "PNG");
    auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    SVMediaObject::MediaValues values = map->mediaValues();
    values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(picture));
    values.lifetime = 1;
    map->setMediaValues(values);
    map->setStoredTransforms(
        {std::make_shared<SVTransform>(0.0, 0.0, 1.0), std::make_shared<SVTransform>(0.0, 0.0, 1.0)});
    // Of even speed over the slide.
    const auto linear = [] {
        return SVModelObject::make<SVEnvelope>(
            SVEnvelope::PointList{std::make_shared<SVPoint>(0.0, 1.0), std::make_shared<SVPoint>(1.0, 1.0)});
    };
    map->setStoredAnimations({linear()});
    map->setAnimationSpeed(linear());
    map->setMinX(0);
    map->setMaxX(100);
    map->setMinY(0);
    map->setMaxY(100);
    SVMapObject::RoutePoint from, to;
    from.coordinates = to.coordinates = SVMapObject::RoutePoint::Coordinates::custom;
    from.longitude = 0;
    to.longitude = 100;
    from.latitude = to.latitude = 50;
    map->setPoints(SVMapObject::RoutePoints{from, to});
    map->setRouteHeadFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(headPath)));
    map->setRouteHeadSize(60);
    map->setRouteHeadScale(2);
    map->setRouteHeadRotates(false);
    map->setRouteHeadTinted(false);
    slide->insertObjectInVisualObjects(map, 0);
    return document;
}

} // namespace

// A route head that is a one-page PDF document, as the program's own are, is drawn into the movie's frames:
// halfway through the slide the green square stands about the middle of the route, the size the head asks for
// (120 of the stage's 1920 units across, of which the square is three quarters), on the grey map.
TEST(ExportFrameDraw, aPdfRouteHeadIsDrawnOnTheMoviesFrameAtItsSize)
{
    const auto document = mapShow(greenSquarePdf());
    Export job(document, false);
    // Stepped in order as an export steps, to 2 s of the 4 s slide.
    for (int64_t index = 0; index < 60; index += 6)
        job.frame(index);
    const QImage frame = job.frame(60);
    ASSERT_FALSE(frame.isNull());
    QRect green;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor pixel = frame.pixelColor(x, y);
            if (pixel.green() > 200 && pixel.red() < 60 && pixel.blue() < 60)
                green |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(green.isEmpty()) << "no head on the frame";
    const double side = 120.0 * 0.75 * frameWidth / 1920.0;
    EXPECT_NEAR(green.width(), side, 2.0);
    EXPECT_NEAR(green.height(), side, 2.0);
    // On the route, near its middle (the engine's fraction lags its frame a little).
    EXPECT_NEAR(green.center().x(), frameWidth / 2.0, frameWidth / 10.0);
    EXPECT_NEAR(green.center().y(), frameHeight / 2.0, 2.0);
    // The map around it is untouched.
    EXPECT_TRUE(exporttest::near(frame.pixelColor(20, 20), QColor(128, 128, 128), 3))
        << frame.pixelColor(20, 20).name().toStdString();
}

// A route of two places is drawn as its slide plays: in every frame of the movie its red line runs from the
// route's start on the left up to the head travelling along it, and nothing of it lies beyond the head.
TEST(ExportFrameDraw, theLineOfARouteOfTwoPlacesFollowsItsHeadFrameByFrame)
{
    const auto document = mapShow(greenSquarePdf());
    Export job(document, false);
    const auto isRed = [](const QColor &c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    const auto isGreen = [](const QColor &c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; };
    // Steps of 0.2 s, as an export steps, from 0.4 s to 3.6 s of the 4 s slide.
    for (int64_t index = 0; index <= 108; index += 6) {
        const QImage frame = job.frame(index);
        ASSERT_FALSE(frame.isNull());
        if (index < 12)
            continue;
        int headLeft = -1, headRight = -1, lineLeft = -1, lineRight = -1;
        // The line is some three pixels wide about the middle row.
        for (const int y : {frameHeight / 2 - 1, frameHeight / 2}) {
            for (int x = 0; x < frame.width(); ++x) {
                const QColor pixel = frame.pixelColor(x, y);
                if (isGreen(pixel)) {
                    headLeft = headLeft < 0 ? x : std::min(headLeft, x);
                    headRight = std::max(headRight, x);
                } else if (isRed(pixel)) {
                    lineLeft = lineLeft < 0 ? x : std::min(lineLeft, x);
                    lineRight = std::max(lineRight, x);
                }
            }
        }
        ASSERT_GE(headLeft, 0) << "no head on frame " << index;
        ASSERT_GE(lineRight, 0) << "no line on frame " << index << ", the head at " << headLeft;
        EXPECT_LE(lineLeft, 2) << "the line does not start at the route's start on frame " << index;
        EXPECT_GE(lineRight, headLeft - 3) << "the line stops short of the head on frame " << index;
        EXPECT_LE(lineRight, headRight) << "the line runs ahead of the head on frame " << index;
    }
}
