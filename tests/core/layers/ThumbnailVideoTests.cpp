/*
 * Checks the still picture a video layer makes of its movie: the moment it shows, its size and
 * turn, the result for a file that can't be read, and its encoding. The fixture writes a small
 * movie, wraps its path in a file reference and gives that to a layer. The picture from
 * createThumbnail() is then compared with one FrameGrabber takes straight from the same file.
 */
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVVideoObject.h"

#include "platform/media/FrameGrabber.h"

#include <QDir>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

using platform::media::FrameGrabber;

namespace {

class VideoThumbnailTest : public ::testing::Test {
protected:
    // The FFmpeg log level holds for the whole process, so it stays quiet after this fixture is
    // gone.
    void SetUp() override { av_log_set_level(AV_LOG_QUIET); }

    QString movie(const QString &name, int frames, int width, int height, int a = 1, int b = 0, int c = 0,
                  int d = 1) const
    {
        const QString path = QDir(folder).filePath(name);
        mediafixtures::writeMovie(path, frames, width, height, a, b, c, d);
        return path;
    }

    std::shared_ptr<SVVideoObject> layerWith(const QString &path) const
    {
        const auto video = SVModelObject::make<SVVideoObject>(document, nullptr);
        video->setWorkingFileRef(
            SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(path), {}, {}}));
        return video;
    }

    QString folder = testsupport::temporaryFolder();
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
};

TEST_F(VideoThumbnailTest, FrameComesFromTheMiddleOfTheUsedRange)
{
    const QString path = movie("clip.mp4", 40, 32, 16);
    const auto video = layerWith(path);
    // An out point of 0 stands for the end of the movie. The 40 frames last 4 s, so an in point of
    // 2 gives (2 + 4) / 2 = 3.
    struct Row {
        double inPoint;
        double outPoint;
        double expected;
    };
    for (const Row row : {Row{0.0, 0.0, 2.0}, Row{2.0, 0.0, 3.0}, Row{1.0, 2.0, 1.5}}) {
        // The layer is reused, so the last row's out point of 2 meets the in point of 2 left by
        // the row before and is not raised.
        video->setOutPoint(row.outPoint);
        video->setInPoint(row.inPoint);
        const std::optional<QImage> thumbnail = video->createThumbnail();
        ASSERT_TRUE(thumbnail) << row.expected;
        EXPECT_EQ(*thumbnail, FrameGrabber::frameAt(path, row.expected, 256).image) << row.expected;
        // A picture half a second later must differ, or the equality above would prove nothing
        // about the time.
        EXPECT_NE(*thumbnail, FrameGrabber::frameAt(path, row.expected + 0.5, 256).image) << row.expected;
    }
}

TEST_F(VideoThumbnailTest, FrameIsSmallAndUpright)
{
    const std::optional<QImage> wide = layerWith(movie("wide.mp4", 5, 640, 320))->createThumbnail();
    ASSERT_TRUE(wide);
    // The longer side is brought down to 256: 640 x 320 times 0.4.
    EXPECT_EQ(wide->size(), QSize(256, 128));

    const std::optional<QImage> turned = layerWith(movie("turned.mp4", 5, 32, 16, 0, 1, -1, 0))->createThumbnail();
    ASSERT_TRUE(turned);
    // The quarter turn swaps the sides, and a movie below the limit is not enlarged.
    EXPECT_EQ(turned->size(), QSize(16, 32));
}

TEST_F(VideoThumbnailTest, UnreadableMovieGivesNone)
{
    const QString path = QDir(folder).filePath("broken.mp4");
    mediafixtures::writeFile(path, "no movie here");
    EXPECT_FALSE(layerWith(path)->createThumbnail());
    EXPECT_FALSE(layerWith(QDir(folder).filePath("gone.mp4"))->createThumbnail());
    EXPECT_TRUE(FrameGrabber::frameAt(path, 0.0, 256).error.size() > 0);
}

TEST_F(VideoThumbnailTest, DataIsJPEG)
{
    const auto video = layerWith(movie("clip.mp4", 5, 32, 16));
    video->setThumbnailImage(video->createThumbnail());
    const std::optional<QByteArray> data = video->thumbnailData();
    ASSERT_TRUE(data);
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_TRUE(data->startsWith("\xFF\xD8"));
}

} // namespace
