/*
 * Tests what the engine objects rest on: an image renderer, the lookup of bundled resources, and
 * the reading and queueing of movie frames. The image renderer is given a url, then loaded, then
 * drawn; painting shows what the last draw stored, so single pixels can be checked. The movie
 * cases go from one frame asked for by time to a queue that decodes ahead and is polled by
 * position. Their expected times rest on the written movie having ten frames a second.
 */
#include "EngineStageFixtures.h"
#include "engine/SVCoreBundle.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/media/MediaFixtures.h"
#include "platform/media/VideoFrameQueue.h"
#include "platform/media/VideoFrameReader.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "support/DrawContext.h"
#include "support/RecordingRenderers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

using namespace engineobjectfixtures;
using platform::media::VideoFrameQueue;
using platform::media::VideoFrameReader;

namespace {

SVSettings::Values stage()
{
    SVSettings::Values values;
    values.width = 1920;
    values.height = 1080;
    return values;
}

// The renderer's last frame painted into a 200 x 100 picture showing 200 x 100 stage pixels.
QImage paint(const SVMetalLayerRenderer &renderer)
{
    // Moving the origin to the middle and turning y upwards gives the painter stage coordinates: a
    // stage point (40, 30) falls on pixel (140, 20).
    QImage canvas(200, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.translate(100, 50);
    painter.scale(1, -1);
    renderer.paint(painter);
    return canvas;
}

} // namespace

TEST(EngineObjectRendererTest, keepsWhatItWasFedAndLoadsItsPicture)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath("wide.png");
    writePicture(path, 4000, 100);
    RecordingLayerRendererOf<SVMetalImageLayerRenderer> renderer(stage());
    renderer.setUrl(QUrl::fromLocalFile(path));
    platform::DispatchGroup group;
    renderer.load(&group);
    EXPECT_TRUE(group.isEmpty()) << "the group was left again";
    EXPECT_TRUE(renderer.isLoaded());
    // The size reported stays that of the file, 4000 wide, though the decoded picture below is
    // only 1920 wide. Layout can so go by the true size.
    EXPECT_EQ(renderer.pixelSize(), QSizeF(4000, 100));
    ASSERT_TRUE(renderer.picture());
    EXPECT_EQ(renderer.picture()->width(), 1920) << "never decoded larger than the stage";

    renderer.preApplyEffects(0.3, std::nullopt);
    const SVLayerVisualValues visual;
    // All eight transform numbers differ, so a mix-up of layer and mask transform or of two of
    // their values would show in the checks below.
    renderer.draw(testsupport::drawContext(&visual, 0.3, 0.8, {1, 2, 3, 4}, {5, 6, 7, 8}, SVTime(30),
                                           SVLayerSelectionStyle::none));
    EXPECT_EQ(renderer.callRecord().names(), (QStringList{"load", "preApplyEffects", "draw"}));
    const auto drawn = renderer.lastDraw();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->context.layerTransform, (SVTransform::Values{1, 2, 3, 4}));
    EXPECT_EQ(drawn->context.maskTransform, (SVTransform::Values{5, 6, 7, 8}));
    EXPECT_DOUBLE_EQ(drawn->context.opacity, 0.8);
    EXPECT_EQ(drawn->context.systemTime, SVTime(30));
    EXPECT_EQ(renderer.lastPreApplyFraction(), 0.3);
    renderer.resize({640, 360});
    EXPECT_EQ(renderer.drawableSize(), QSizeF(640, 360));
    renderer.unload();
    EXPECT_FALSE(renderer.isLoaded());
    EXPECT_FALSE(renderer.picture());
}

TEST(EngineObjectRendererTest, paintsThePictureWhereTheFramePutsIt)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath("square.png");
    writePicture(path, 10, 10, Qt::red);
    SVMetalImageLayerRenderer renderer(stage());
    renderer.setUrl(QUrl::fromLocalFile(path));
    renderer.load();
    EXPECT_EQ(paint(renderer).pixel(100, 50), QColor(Qt::black).rgb()) << "nothing before the first draw";
    // 10 pixels at zoom 2, 40 right of and 30 above the stage's centre.
    renderer.draw(
        testsupport::drawContext(nullptr, 0, 1.0, {40, 30, 2, 0}, {}, std::nullopt, SVLayerSelectionStyle::none));
    // The picture is 20 pixels wide and high about pixel (140, 20), so it covers x from 130 to 150
    // and y from 10 to 30. (149, 11) is just inside its corner and (152, 20) just outside its
    // edge.
    const QImage canvas = paint(renderer);
    EXPECT_EQ(canvas.pixel(140, 20), QColor(Qt::red).rgb());
    EXPECT_EQ(canvas.pixel(149, 11), QColor(Qt::red).rgb());
    EXPECT_EQ(canvas.pixel(152, 20), QColor(Qt::black).rgb());
    EXPECT_EQ(canvas.pixel(100, 50), QColor(Qt::black).rgb());
    renderer.draw(
        testsupport::drawContext(nullptr, 0, 0.0, {40, 30, 2, 0}, {}, std::nullopt, SVLayerSelectionStyle::none));
    EXPECT_EQ(paint(renderer).pixel(140, 20), QColor(Qt::black).rgb()) << "opacity 0 paints nothing";

    const QString damaged = QDir(testsupport::temporaryFolder()).filePath("damaged.png");
    // A cut-off file must end in a reported failure with no picture, not in a half-decoded one.
    writeTruncatedCopy(path, damaged, 30);
    SVMetalImageLayerRenderer broken(stage());
    broken.setUrl(QUrl::fromLocalFile(damaged));
    broken.load();
    EXPECT_TRUE(broken.loadFailed());
    EXPECT_FALSE(broken.picture());
}

TEST(EngineObjectRendererTest, theMissingMediaPictureIsThere)
{
    const auto url = SVCoreBundle::urlForResource(QString::fromLatin1(SVCoreBundle::missingMediaFileName));
    ASSERT_TRUE(url);
    EXPECT_FALSE(QImageReader(url->toLocalFile()).read().isNull());
    EXPECT_FALSE(SVCoreBundle::urlForResource(QStringLiteral("no-such-resource.png")));
    EXPECT_FALSE(SVCoreBundle::urlForResource(QStringLiteral("../printing/SVMacPrinting.css"))) << "names only";
}

TEST(EngineObjectVideoFramesTest, singleFramesAtATime)
{
    const QString movie = QDir(testsupport::temporaryFolder()).filePath("movie.mp4");
    mediafixtures::writeMovie(movie, 30, 64, 48);
    QString error;
    // 32 limits the longer side: 64 x 48 is halved to 32 x 24, while the natural size keeps the
    // file's own measure.
    auto reader = VideoFrameReader::open(movie, 32, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_NEAR(reader->duration(), 3.0, 0.01);
    EXPECT_EQ(reader->pictureSize(), QSize(32, 24));
    EXPECT_EQ(reader->naturalSize(), QSize(64, 48));
    struct Case {
        double seconds, frame;
    };
    // A time gets the frame showing at that moment, the last one starting at or before it: 1.25
    // gives the frame of 1.2. Times past the end get the last frame, at 2.9, and times before the
    // start the first.
    for (const Case c : {Case{1.25, 1.2}, Case{0.0, 0.0}, Case{2.95, 2.9}, Case{10.0, 2.9}, Case{-1.0, 0.0}}) {
        const auto frame = reader->frameAt(c.seconds);
        ASSERT_TRUE(frame) << c.seconds;
        EXPECT_NEAR(frame->time, c.frame, 1e-6) << c.seconds;
        EXPECT_EQ(frame->picture.size(), QSize(32, 24));
    }

    const QDir folder(testsupport::temporaryFolder());
    const QString truncated = folder.filePath("truncated.mp4");
    writeTruncatedCopy(movie, truncated, 600);
    const QString sound = folder.filePath("tone.wav");
    mediafixtures::writeTone(sound, 1.0);
    // Three ways to fail: no file, a file cut short, and a sound file with no pictures in it. Each
    // gives no reader and a message.
    for (const QString &bad : {folder.filePath("missing.mp4"), truncated, sound}) {
        EXPECT_FALSE(VideoFrameReader::open(bad, 32, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(EngineObjectVideoFramesTest, theQueueHandsOutTheFrameForNowAndNeverSpinsOnAnEmptyLoop)
{
    const QString movie = QDir(testsupport::temporaryFolder()).filePath("movie.mp4");
    mediafixtures::writeMovie(movie, 30, 64, 48);
    // The pass from 1.0 to 1.5 holds five frames, 1.0 to 1.4, and then starts again. File time
    // goes round while timeline time keeps rising: step 7 asks at 0.75 and gets file time 1.2 with
    // timeline time 0.7.
    VideoFrameQueue queue(VideoFrameReader::open(movie, 64), {1.0, 1.5, true}, 3);
    EXPECT_TRUE(queue.loops());
    queue.start(0.0);
    ASSERT_TRUE(queue.waitForFirstFrame(std::chrono::seconds(5)));
    // Every step of a tenth of a second is due a new frame; the decoder runs ahead on its own thread.
    for (int step = 0; step < 16; ++step) {
        const double position = 0.05 + 0.1 * step;
        std::optional<VideoFrameQueue::TimedFrame> frame;
        // An empty answer only means the decoder has not got there yet, so the question is
        // repeated. The frame is kept inside the condition because the queue hands each one out
        // once.
        ASSERT_TRUE(testsupport::spinUntil([&] { return (frame = queue.frameFor(position)).has_value(); })) << step;
        EXPECT_NEAR(frame->fileTime, 1.0 + 0.1 * (step % 5), 1e-6) << step;
        EXPECT_NEAR(frame->timelineTime, 0.1 * step, 1e-6) << step;
    }
    // Step 15 took the frame of 1.5, and the next one starts at 1.6.
    EXPECT_FALSE(queue.frameFor(1.59)) << "nothing newer is due yet";

    // A pass of no length (an in point at or past the end) plays once: there is nothing to go round.
    VideoFrameQueue beyond(VideoFrameReader::open(movie, 64), {5.0, std::nullopt, true});
    // Looping was asked for, but the in point of 5.0 lies past the movie's 3 seconds, so the queue
    // turns it off. Otherwise the decoder would go round without ever producing a frame.
    EXPECT_FALSE(beyond.loops());
    beyond.start(0.0);
    EXPECT_TRUE(testsupport::spinUntil([&] { return beyond.finished(); }));
    const auto last = beyond.frameFor(100.0);
    ASSERT_TRUE(last) << "the movie's last picture stands";
    EXPECT_NEAR(last->fileTime, 2.9, 1e-6);
}
