#include "SharingFixtures.h"

#include "sharing/SVSharingSizeTrial.h"

#include "SVAuthoringSlideshowController.h"
#include "SVExportController.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>

namespace {

using Codec = SVExportSettings::Video::Codec;

// Photos that the test machine's packages bring (python3-skimage): a portrait, a cup, a cat, a rocket, a
// motorbike and a field of stars; busy textures: grass, gravel, bricks.
const QString photoFolder = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");

// Pictures of one flat colour each, as title cards and charts are.
QString flatPicture(int index)
{
    const QString path = testsupport::temporaryFolder() + QStringLiteral("/flat-%1.png").arg(index);
    QImage picture(1600, 900, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((index * 67) % 360, 200, 220));
    QPainter(&picture).fillRect(QRect(0, 0, 400, 225), Qt::white);
    picture.save(path);
    return path;
}

// A show of the files, one picture a slide of `seconds`, each with the program's default animation (a slow
// zoom or pan), with dissolves between them: as a show made of a folder of photos is.
authoringfixtures::Show pictureShow(const QStringList &files, double seconds)
{
    authoringfixtures::Show show;
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    for (const QString &file : files) {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->setDuration(seconds);
        auto layer = authoringfixtures::mediaFrom<SVImageObject>(*show.document, file);
        slide->insertObjectInVisualObjects(layer, 0);
        slides.push_back(slide);
        layers.push_back(layer);
    }
    show.document->setSlideObjects(slides);
    show.document->attachModelAfterReading();
    show.controller->select({}, layers, {}, false);
    show.controller->applyDefaultAnimation();
    show.undo().removeAllActions();
    return show;
}

// The size of the movie the export writes with the settings.
std::optional<qint64> writtenSize(const std::shared_ptr<SVAuthoringDocument> &document, SVExportSettings settings)
{
    const QString folder = testsupport::temporaryFolder() + QStringLiteral("/written");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("movie.") + settings.videoExtension());
    settings.file = {};
    settings.file.dstFileURL = QUrl::fromLocalFile(path);
    settings.file.tmpFolderURL = QUrl::fromLocalFile(folder);
    settings.file.tmpFileURL = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("work.mov")));
    struct Ended : SVExportDelegate {
        std::atomic<bool> ended{false};
        std::atomic<bool> failed{false};
        void setExportError(const SVExportErrorInfo &) override
        {
            failed = true;
            ended = true;
        }
        void didFinishExporting() override { ended = true; }
    };
    const auto delegate = std::make_shared<Ended>();
    const auto controller = SVExportController::create(settings);
    controller->setDocument(document);
    controller->setDelegate(delegate);
    controller->exportMovie();
    if (!testsupport::spinUntil([&] { return delegate->ended.load(); }, std::chrono::seconds(300)) || delegate->failed)
        return std::nullopt;
    testsupport::drainMainQueue();
    const qint64 size = QFileInfo(path).size();
    QDir(folder).removeRecursively();
    return size;
}

} // namespace

TEST(SharingSizeTrial, ItSamplesSlidesSpreadOverTheShowAndWeighsTransitionsApart)
{
    EXPECT_TRUE(SVSharingSizeTrial::sampledSlides(0).empty());
    EXPECT_EQ(SVSharingSizeTrial::sampledSlides(2), (std::vector<qsizetype>{0, 1}));
    EXPECT_EQ(SVSharingSizeTrial::sampledSlides(3), (std::vector<qsizetype>{0, 1, 2}));
    EXPECT_EQ(SVSharingSizeTrial::sampledSlides(12), (std::vector<qsizetype>{2, 6, 10}));
    // A transition counts within its slide, never beyond it; the closing fade among the transitions.
    const SVSharingSizeTrial::Times times = SVSharingSizeTrial::timesOf({{5.0, 1.0}, {3.0, 1.5}, {0.5, 1.0}}, 1.0);
    EXPECT_DOUBLE_EQ(times.changing, 1.0 + 1.5 + 0.5 + 1.0);
    EXPECT_DOUBLE_EQ(times.standing, 4.0 + 1.5);
    // Each rate over its own time; the sound at its codec's rate where there is one.
    SVExportSettings settings;
    settings.audio.bitrate = 256;
    const SVSharingSizeTrial::Measure measure{400000, 1.0, 300000, 3.0};
    EXPECT_EQ(SVSharingSizeTrial::extrapolate(measure, {4.0, 20.0}, settings, 24.0, false), 400000 * 4 + 100000 * 20);
    EXPECT_EQ(SVSharingSizeTrial::extrapolate(measure, {4.0, 20.0}, settings, 24.0, true),
              400000 * 4 + 100000 * 20 + 32000 * 24);
    // A trial that saw only standing slides takes their rate for the transitions too; one that saw nothing
    // estimates nothing.
    EXPECT_EQ(SVSharingSizeTrial::extrapolate({0, 0.0, 300000, 3.0}, {4.0, 20.0}, settings, 24.0, false), 100000 * 24);
    EXPECT_EQ(SVSharingSizeTrial::extrapolate({}, {4.0, 20.0}, settings, 24.0, true), 0);
}

// What the destination page says a movie will weigh is within a factor of 1.5 of what the export writes,
// for shows of flat pictures, of photos and of busy textures, in every kind of codec; the figures are
// printed beside the settings' own data-rate figure.
TEST(SharingSizeTrial, TheEstimateIsWithinHalfAgainOfTheWrittenMovie)
{
    for (const char *name : {"astronaut.png", "grass.png"})
        ASSERT_TRUE(QFile::exists(photoFolder + QLatin1String(name))) << "python3-skimage is missing";
    sharingfixtures::forgetExportDefaults();
    QStringList flat;
    for (int index = 0; index < 6; ++index)
        flat << flatPicture(index);
    QStringList photos;
    for (const char *name :
         {"astronaut.png", "coffee.png", "chelsea.png", "rocket.jpg", "motorcycle_left.png", "hubble_deep_field.jpg"})
        photos << photoFolder + QLatin1String(name);
    QStringList textures;
    for (const char *name : {"grass.png", "gravel.png", "brick.png", "grass.png", "gravel.png", "brick.png"})
        textures << photoFolder + QLatin1String(name);
    const struct {
        const char *show;
        QStringList files;
    } shows[] = {{"flat pictures", flat}, {"photos", photos}, {"textures", textures}};
    const struct {
        const char *name;
        Codec codec;
    } codecs[] = {
        {"H.264", Codec::H264}, {"HEVC", Codec::HEVC}, {"JPEG", Codec::JPEG}, {"ProRes 422", Codec::ProRes422}};
    std::printf("%-14s %-11s %12s %12s %8s %12s\n", "show", "codec", "written", "estimated", "ratio", "rates' figure");
    for (const auto &show : shows) {
        auto made = pictureShow(show.files, 3.0);
        for (const auto &codec : codecs) {
            SCOPED_TRACE(std::string(show.show) + ", " + codec.name);
            const auto coordinator = SVMacSharingCoordinator::make(QStringLiteral("custom"), made.document);
            ASSERT_TRUE(coordinator);
            coordinator->modifySettings([&](SVExportSettings &s) {
                s.render.width = 960;
                s.render.height = 540;
                s.render.framerate = SVFrameRate::fromStored(25);
                s.video.codec = codec.codec;
                s.video.quality = 0.6;
            });
            const int64_t rates = coordinator->estimatedFileSize();
            coordinator->measureFileSize();
            ASSERT_TRUE(coordinator->isMeasuringFileSize());
            ASSERT_TRUE(
                testsupport::spinUntil([&] { return !coordinator->isMeasuringFileSize(); }, std::chrono::seconds(120)));
            const int64_t estimate = coordinator->estimatedFileSize();
            const std::optional<qint64> written = writtenSize(made.document, coordinator->settings());
            ASSERT_TRUE(written && *written > 0);
            const double ratio = double(estimate) / double(*written);
            std::printf("%-14s %-11s %12lld %12lld %8.2f %12lld\n", show.show, codec.name, (long long)*written,
                        (long long)estimate, ratio, (long long)rates);
            EXPECT_GT(ratio, 1.0 / 1.5);
            EXPECT_LT(ratio, 1.5);
        }
    }
}
