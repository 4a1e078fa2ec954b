#include "StageTestSupport.h"

#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngine.h"
#include "engine/SVEngineState.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVMetalStageRenderer.h"
#include "layers/SVImageObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/GpuStageView.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using stagetest::StageGpuTest;

constexpr int stageWidth = 320;
constexpr int stageHeight = 180;

// A noisy picture of its own colour, so that any shift or resampling shows; with `alpha` its left half
// fades out and its corner is clear.
QString noisyPicture(int index, QSize size, bool alpha)
{
    const QString path =
        QDir(testsupport::temporaryFolder())
            .filePath(QStringLiteral("frame%1-%2x%3%4.png").arg(index).arg(size.width()).arg(size.height()).arg(alpha));
    if (QFile::exists(path))
        return path;
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(quint32(index) + 5u);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int noise = int(random.generate() & 63) - 32;
            const int a = !alpha ? 255 : (x < 20 && y < 20) ? 0 : std::clamp(x * 2 * 255 / size.width(), 0, 255);
            row[x] = qRgba(std::clamp(40 + 70 * index + noise, 0, 255), std::clamp(30 + y + noise, 0, 255),
                           std::clamp(220 - 60 * index + noise, 0, 255), a);
        }
    }
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

struct Picture {
    QSize size{stageWidth, stageHeight};
    // The first and the last keyframe (x, y, zoom, rotation): the slide pans and zooms between them.
    SVTransform::Values from{0, 0, 1, 0};
    SVTransform::Values to{0, 0, 1, 0};
    double opacity = 1.0;
    bool alpha = false;
};

struct Layout {
    const char *name;
    std::vector<Picture> pictures;
    // Inner pixels a frame may have off by two steps (see aFrameIsTheSameWhicheverWayTheStageDrawsIt).
    int innerPixelsOffByTwo = 4;
};

// Two slides of 2 s with a 1 s dissolve, each with the layout's pictures, on a blue-grey background.
std::shared_ptr<SVDocument> show(const Layout &layout)
{
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int s = 0; s < 2; ++s) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::dissolve, 1.0));
        slide->setDuration(2.0);
        slide->setAnimated(true);
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (size_t l = 0; l < layout.pictures.size(); ++l) {
            const Picture &p = layout.pictures[l];
            auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
            SVMediaObject::MediaValues values = image->mediaValues();
            values.workingFileRef =
                SVMediaFileRef::make(QUrl::fromLocalFile(noisyPicture(s * 3 + int(l), p.size, p.alpha)));
            values.lifetime = 1;
            image->setMediaValues(values);
            image->setTransforms({std::make_shared<SVTransform>(p.from), std::make_shared<SVTransform>(p.to)});
            SVEnvelope::PointList points{std::make_shared<SVPoint>(0.0, p.opacity),
                                         std::make_shared<SVPoint>(1.0, p.opacity)};
            image->setOpacityEnvelope(SVModelObject::make<SVEnvelope>(points));
            layers.push_back(image);
        }
        slide->setVisualObjects(layers);
        slides.push_back(slide);
    }
    document->setSlideObjects(slides);
    document->settings()->setWidth(stageWidth);
    document->settings()->setHeight(stageHeight);
    document->settings()->setBackgroundColor(std::make_shared<SVColor>(0.2, 0.4, 0.6, 1.0));
    document->attachModelAfterReading();
    return document;
}

struct Differences {
    // The largest of any channel, in 0 ... 255 steps (256 for frames of different sizes).
    int largest = 0;
    // The pixels off by more than one step, away from the stage's outermost row and column of pixels.
    int innerPixelsOffByMore = 0;
};

Differences differences(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (x.size() != y.size())
        return {256, x.width() * x.height()};
    Differences found;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int column = 0; column < x.width(); ++column) {
            int largest = 0;
            for (int channel = 0; channel < 4; ++channel)
                largest = std::max(largest, std::abs(int(p[column * 4 + channel]) - int(q[column * 4 + channel])));
            found.largest = std::max(found.largest, largest);
            const bool outer = row == 0 || row == x.height() - 1 || column == 0 || column == x.width() - 1;
            found.innerPixelsOffByMore += largest > 1 && !outer;
        }
    }
    return found;
}

// The stage renderers of the playback's factory, kept to switch how they draw between two frames.
class KeepingStageRenderers : public SVMetalRendererFactory {
public:
    std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &settings) override
    {
        auto renderer = SVMetalRendererFactory::makeStageRenderer(settings);
        stage = std::dynamic_pointer_cast<SVMetalStageRenderer>(renderer);
        return renderer;
    }
    std::shared_ptr<SVMetalStageRenderer> stage;
};

const Layout layouts[] = {
    {"aPictureFillingTheStage", {{}}},
    {"threePicturesFillingTheStage", {{}, {}, {}}},
    // Each slide covers the frame opaquely with one picture: the dissolve goes straight into the frame.
    {"aPictureZoomedPastTheStage", {{{stageWidth, stageHeight}, {0, 0, 1.1, 0}, {8, -4, 1.3, 0}}}, 16},
    {"threePicturesZoomedPastTheStage",
     {{{stageWidth, stageHeight}, {0, 0, 1.1, 0}, {10, 0, 1.3, 0}},
      {{stageWidth, stageHeight}, {0, 0, 1.1, 0}, {-10, 5, 1.2, 0}},
      {{stageWidth, stageHeight}, {0, 0, 1.05, 0}, {6, -4, 1.25, 0}}}},
    {"smallerPicturesOverAFullOne",
     {{}, {{160, 90}, {-60, 20, 1, 0}, {-40, 20, 1.2, 0}}, {{160, 90}, {50, -30, 0.8, 0}, {60, -20, 1.1, 0}}}},
    {"aHalfTransparentPictureOnTop", {{}, {}, {{stageWidth, stageHeight}, {}, {5, 0, 1.1, 0}, 0.5}}},
    {"aPictureWithAnAlphaChannelOnTop", {{}, {{stageWidth, stageHeight}, {}, {}, 1.0, true}}},
    {"aTurnedPictureOnTop", {{}, {{stageWidth, stageHeight}, {0, 0, 1.4, 10}, {0, 0, 1.5, 20}}}},
    {"aPictureTurnedARightAngleOnTop", {{}, {{stageHeight, stageWidth}, {0, 0, 1.2, 90}, {4, 3, 1.3, 90}}}},
    {"aSmallPictureAboveTheMiddleOnTop", {{}, {}, {{120, 60}, {-70, 50, 1, 0}, {-60, 45, 1.1, 0}}}},
};

} // namespace

// A slide whose transition is over is drawn straight into the frame, so is a dissolve between two slides
// that cover the frame opaquely, and what an opaque picture hides is not drawn: at every time of the show,
// the settled slides and the dissolve between them, the frame is the one drawn through the stage textures
// with every layer whole.
// They differ by at most one step in every channel, but where translucent pixels meet (above all the soft
// edges of pictures filling the stage, on its outermost pixels) the two orders of blending, over the
// background or over clear and then over the background, may round apart by two. So may a few pixels of a
// dissolve drawn into the frame: the incoming picture's colour is rounded once weighted, not before.
TEST_F(StageGpuTest, aFrameIsTheSameWhicheverWayTheStageDrawsIt)
{
    for (const Layout &layout : layouts) {
        const auto factory = std::make_shared<KeepingStageRenderers>();
        const auto engine = SVEngine::create(show(layout));
        engine->setRendererFactory(factory);
        const auto view = std::make_shared<GpuStageView>(context, QSize(stageWidth, stageHeight));
        engine->setStageView(view);
        view->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(engine));
        engine->preload(0);
        int64_t frame = 600;
        ASSERT_TRUE(testsupport::spinUntil([&] {
            view->frame(SVTime(frame++, 60));
            return engine->state() == SVEngineState::playing;
        })) << layout.name;
        ASSERT_TRUE(factory->stage);
        int direct = 0;
        // 15 frames a second through both slides: settled, in the dissolve, settled again.
        for (int step = 0; step < 60; ++step) {
            const SVTime time(frame + step * 4, 60);
            // The first frame at the time moves the show on (a slide that starts or leaves); the two
            // compared then draw the same state.
            ASSERT_TRUE(view->frame(time));
            factory->stage->setDrawsSettledLayersIntoFrame(false);
            factory->stage->setSkipsHiddenPixels(false);
            ASSERT_TRUE(view->frame(time));
            const QImage reference = view->image();
            factory->stage->setDrawsSettledLayersIntoFrame(true);
            factory->stage->setSkipsHiddenPixels(true);
            direct += factory->stage->drawsSettledLayersIntoFrame();
            ASSERT_TRUE(view->frame(time));
            const Differences found = differences(view->image(), reference);
            EXPECT_LE(found.largest, 2) << layout.name << ", frame " << step;
            EXPECT_LE(found.innerPixelsOffByMore, layout.innerPixelsOffByTwo) << layout.name << ", frame " << step;
        }
        EXPECT_GT(direct, 0) << layout.name;
        engine->stop();
        testsupport::drainMainQueue();
    }
}
