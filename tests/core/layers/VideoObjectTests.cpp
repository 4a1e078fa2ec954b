/*
 * Covers the video layer: the facts it loads from its movie (duration, size, orientation,
 * compatible, convertible), its trim and sound settings, and the three forms it is stored in.
 * Facts are loaded on demand, so the order of calls matters: a getter such as duration() loads and
 * waits, while videoValues() just shows what is already known. Some tests write a real movie,
 * others set the facts by hand with layerOfDuration() and need no file. The turn given to older
 * layers runs on the main queue, which those tests must drain before looking at the keyframes.
 */
#include "LayerTestSupport.h"

#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVVideoObject.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

using platform::PlistDictionary;
using platform::PlistValue;
using VideoValues = SVVideoObject::VideoValues;

namespace {

// Keys under which the loaded facts are stored. They must be present once the facts are known and
// absent before that, so both cases are tested against this one list.
const QStringList factKeys{"duration", "size", "orientation", "compatible", "convertible"};

std::shared_ptr<SVMediaFileRef> workingRef(const QString &path)
{
    return SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(path), {}, {}});
}

PlistDictionary structuredTree(const SVVideoObject &video)
{
    return platform::StructuredEncoder::encodeToValue(video).toDictionary();
}

std::shared_ptr<SVVideoObject> fromStructured(const PlistDictionary &tree)
{
    return platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<SVVideoObject>>();
}

PlistValue archiveOf(const std::shared_ptr<SVVideoObject> &video)
{
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(video));
    return archiver.finishEncoding();
}

// Gives null when the root is not a video layer. SVVideoObject must have been registered first,
// which the fixture's SetUp() does.
std::shared_ptr<SVVideoObject> fromArchive(const PlistValue &archive)
{
    platform::KeyedUnarchiver coder(archive, {QStringLiteral("SVVideoObject")});
    return std::dynamic_pointer_cast<SVVideoObject>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
}

// The archive with `keys` taken out of every archived object.
PlistValue withoutKeys(const PlistValue &archive, const QStringList &keys)
{
    PlistDictionary top = archive.toDictionary();
    platform::PlistArray objects = top.find(QStringLiteral("$objects"))->toArray();
    for (PlistValue &object : objects) {
        if (const PlistDictionary *fields = object.dictionaryIf(); fields && fields->contains(keys.first())) {
            // The copy is needed because `fields` points into `object`, which is overwritten
            // below.
            PlistDictionary trimmed = *fields;
            for (const QString &key : keys)
                trimmed.remove(key);
            object = PlistValue(std::move(trimmed));
        }
    }
    top.insert(QStringLiteral("$objects"), PlistValue(std::move(objects)));
    return PlistValue(std::move(top));
}

// Gives the tests a temporary folder, a document working in it, and layers with or without a real
// movie.
class VideoObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        av_log_set_level(AV_LOG_QUIET);
        SVVideoObject::registerArchiveClass();
    }

    // A one-second movie of 32 x 16 pixels with the given track matrix.
    QString movie(const QString &name, int a = 1, int b = 0, int c = 0, int d = 1) const
    {
        const QString path = QDir(folder).filePath(name);
        mediafixtures::writeMovie(path, 10, 32, 16, a, b, c, d);
        return path;
    }

    std::shared_ptr<SVVideoObject> layerWithMovie(const QString &path) const
    {
        const auto video = SVModelObject::make<SVVideoObject>(document, nullptr);
        video->setWorkingFileRef(workingRef(path));
        return video;
    }

    // A layer known to be `duration` seconds long, without a file.
    static std::shared_ptr<SVVideoObject> layerOfDuration(double duration)
    {
        // Setting the facts directly marks them as known, so limits that depend on the duration
        // apply at once and no movie is loaded.
        const auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
        video->setVideoValues(VideoValues{duration, QSizeF(32, 16), 1, true, true});
        return video;
    }

    QString folder = testsupport::temporaryFolder();
    // Members are initialised in the order they are declared, so `folder` has to stay above this
    // one.
    std::shared_ptr<SVDocument> document = documentWorkingIn(folder);
};

TEST_F(VideoObjectTest, LayerWithoutMovieGivesTheFallbacksAndLoadsNothing)
{
    const auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    EXPECT_DOUBLE_EQ(video->duration(), 0.0);
    EXPECT_EQ(video->size(), QSizeF(0, 0));
    EXPECT_EQ(video->orientation(), 1);
    EXPECT_FALSE(video->isCompatible());
    EXPECT_FALSE(video->isConvertible());
    // Checked after the getters above, so it shows that asking for facts without a file starts no
    // request.
    EXPECT_EQ(video->asyncValuesRequestCount(), 0);
    EXPECT_EQ(video->legacyClassName(), QStringLiteral("SVMovieItem"));
    EXPECT_FALSE(video->allowTransparency());
    ASSERT_TRUE(video->volumeEnvelope());
    EXPECT_EQ(video->volumeEnvelope()->parent(), video);
    EXPECT_EQ(video->volumeEnvelope()->countOfPoints(), 1);
    EXPECT_DOUBLE_EQ(video->playbackSpeed(), 1.0);
    EXPECT_TRUE(video->audioOptions().linkedToSlides);
}

// The engine and the sound options treat a movie's sound like an audio item's, through the same face and
// with the same starting level.
TEST_F(VideoObjectTest, SoundIsReachedThroughTheAudioFaceWithTheItemsDefaults)
{
    const QString volumeKey = QStringLiteral("volume");
    // The preference is shared by the whole process. The old value is kept and put back, or later
    // tests would start from another volume.
    const QVariant kept = platform::prefs().value(volumeKey);
    // The starting level is read from the preference when a layer is made. It counts only as a
    // number: 0.4 is taken, the text "0.4" gives the fallback 1.0.
    for (const auto &[stored, expected] : {std::pair{QVariant(0.4), 0.4}, {QVariant(QStringLiteral("0.4")), 1.0}}) {
        platform::prefs().setValue(volumeKey, stored);
        EXPECT_DOUBLE_EQ(SVModelObject::make<SVVideoObject>(nullptr, nullptr)->volume(), expected);
    }
    platform::prefs().setValue(volumeKey, kept);

    const auto undoManager = std::make_shared<platform::UndoManager>();
    // Without this, the undo manager would group changes by event, and no event loop runs here.
    undoManager->setGroupsByEvent(false);
    document->setUndoManager(undoManager);
    const auto video = SVModelObject::make<SVVideoObject>(document, nullptr);
    // Values are set through the audio interface and read back from the layer, which shows that
    // both work on the same state.
    SVAudioObjectProtocol &sound = *video;
    sound.setVolume(0.25);
    sound.setDuckingEnabled(true);
    sound.setInPoint(-2.0);
    EXPECT_DOUBLE_EQ(video->volume(), 0.25);
    EXPECT_TRUE(video->duckingEnabled());
    EXPECT_DOUBLE_EQ(sound.inPoint(), 0.0);
    EXPECT_DOUBLE_EQ(sound.duration(), 0.0);
    // The newest step comes first. The in point of -2 was clipped to 0 and is still recorded under
    // its name.
    EXPECT_EQ(undoManager->undoStepNames().value(0), QStringLiteral("inPoint"));
    while (undoManager->canUndo())
        undoManager->undo();
    EXPECT_FALSE(video->duckingEnabled());
    EXPECT_DOUBLE_EQ(video->volume(), SVVideoObject::defaultVolume());
}

// The angle loses its fraction toward zero before it is matched: 90.7 counts as 90 and gives 6,
// -0.5 counts as 0 and gives 1. Angles are not wrapped, so 270 is not taken for -90. Whatever
// matches no quarter turn, NaN included, gives 0.
TEST_F(VideoObjectTest, TrackAngleGivesTheOrientationCode)
{
    const struct {
        double degrees;
        qint64 code;
    } cases[] = {{0, 1}, {90, 6}, {180, 3}, {-90, 5}, {45, 0}, {90.7, 6}, {-0.5, 1}, {270, 0}, {NAN, 0}};
    for (const auto &entry : cases)
        EXPECT_EQ(SVVideoObject::orientationForAngle(entry.degrees), entry.code) << entry.degrees;
}

TEST_F(VideoObjectTest, LoadsTheFactsOfItsMovie)
{
    // The matrix 0 1 -1 0 is a turn by 90 degrees and gives code 6; -1 0 0 -1 is a turn by 180 and
    // gives 3.
    const struct {
        const char *name;
        int a, b, c, d;
        qint64 orientation;
    } cases[] = {{"upright.mp4", 1, 0, 0, 1, 1}, {"quarter.mp4", 0, 1, -1, 0, 6}, {"half.mp4", -1, 0, 0, -1, 3}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto video = layerWithMovie(movie(entry.name, entry.a, entry.b, entry.c, entry.d));
        // The first getter loads the facts and waits for them, so no explicit wait is needed.
        EXPECT_NEAR(video->duration(), 1.0, 0.01);
        // The size is that of the track before its matrix is applied, so the quarter turn does not
        // swap the sides.
        EXPECT_EQ(video->size(), QSizeF(32, 16));
        EXPECT_EQ(video->orientation(), entry.orientation);
        EXPECT_TRUE(video->isCompatible());
        EXPECT_TRUE(video->isConvertible());
    }
}

// A failed load still yields facts, and they differ from the fallbacks of a layer without a file:
// orientation is 0 instead of 1, and convertible is true instead of false.
TEST_F(VideoObjectTest, UnreadableMovieGivesAnEmptyTrackThatIsNotCompatible)
{
    const QString path = QDir(folder).filePath("broken.mp4");
    mediafixtures::writeFile(path, "not a movie");
    const auto video = layerWithMovie(path);
    EXPECT_DOUBLE_EQ(video->duration(), 0.0);
    EXPECT_FALSE(video->isCompatible());
    EXPECT_TRUE(video->isConvertible());
    EXPECT_EQ(video->orientation(), 0);
}

TEST_F(VideoObjectTest, LoadClipsTheStoredTrimIntoTheMovie)
{
    const auto video = layerWithMovie(movie("clip.mp4"));
    SVVideoObject::AudioValues sound = video->audioValues();
    sound.inPoint = 12.0;
    sound.outPoint = 15.0;
    // The facts are not loaded yet, so 12 and 15 are kept for now although the movie lasts about a
    // second.
    video->setAudioValues(sound);
    // This call loads the movie, and the load pulls both points back to its end. They are compared
    // with the measured duration, since the file's length is only close to 1 s.
    const double duration = video->duration();
    EXPECT_DOUBLE_EQ(video->inPoint(), duration);
    EXPECT_DOUBLE_EQ(video->outPoint(), duration);
}

TEST_F(VideoObjectTest, InPointStaysWithinTheUsedRange)
{
    // The upper limit is the out point, or the duration while the out point is 0: 12 becomes 6
    // with an out point of 6, but 10 without one. Negative values become 0.
    const struct {
        double outPoint, newIn, stored;
    } cases[] = {{0, 12, 10}, {6, 12, 6}, {0, -3, 0}, {0, 4, 4}};
    for (const auto &entry : cases) {
        const auto video = layerOfDuration(10.0);
        video->setOutPoint(entry.outPoint);
        video->setInPoint(entry.newIn);
        EXPECT_DOUBLE_EQ(video->audioValues().inPoint, entry.stored) << entry.outPoint << " " << entry.newIn;
    }
}

TEST_F(VideoObjectTest, OutPointStaysBetweenInPointAndDuration)
{
    // With an in point of 4 and a duration of 10, 2 is raised to 4 and 20 lowered to 10. Zero is
    // not raised, because it means that no out point is set.
    const struct {
        double newOut, stored;
    } cases[] = {{2, 4}, {20, 10}, {0, 0}, {7, 7}};
    for (const auto &entry : cases) {
        const auto video = layerOfDuration(10.0);
        video->setInPoint(4.0);
        video->setOutPoint(entry.newOut);
        EXPECT_DOUBLE_EQ(video->audioValues().outPoint, entry.stored) << entry.newOut;
    }
    const auto video = layerOfDuration(10.0);
    // outPoint() turns the stored 0 into the duration; audioValues() gives the 0 itself.
    EXPECT_DOUBLE_EQ(video->outPoint(), 10.0);
}

// While the duration is unknown it sets no limit, although duration() would give 0. The two points
// still limit each other: an out point of 3 is raised to the in point 5, and an in point of 9 then
// falls back to that 5.
TEST_F(VideoObjectTest, TrimSetBeforeTheFactsAreKnownIsKept)
{
    const auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    video->setInPoint(5.0);
    EXPECT_DOUBLE_EQ(video->inPoint(), 5.0);
    video->setOutPoint(7.0);
    EXPECT_DOUBLE_EQ(video->audioValues().outPoint, 7.0);
    video->setOutPoint(3.0);
    EXPECT_DOUBLE_EQ(video->audioValues().outPoint, 5.0);
    video->setInPoint(9.0);
    EXPECT_DOUBLE_EQ(video->inPoint(), 5.0);
}

TEST_F(VideoObjectTest, NegativeFadeInOffsetBecomesZero)
{
    const auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    video->setFadeinOffset(-1.0);
    EXPECT_DOUBLE_EQ(video->fadeinOffset(), 0.0);
    video->setFadeinOffset(2.5);
    EXPECT_DOUBLE_EQ(video->fadeinOffset(), 2.5);
}

TEST_F(VideoObjectTest, LayerStoredWithoutOrientationIsCorrectedOnce)
{
    const auto stored = layerWithMovie(movie("quarter.mp4", 0, 1, -1, 0));
    // No fact of `stored` has been asked for, so the tree is written without an orientation. That
    // absence is what makes the read layer turn its keyframes.
    const auto read = fromStructured(structuredTree(*stored));
    ASSERT_TRUE(read);
    // The file is looked up once the layer has a document, so this starts the load.
    read->setDocument(document);
    read->waitForAsyncValues();
    testsupport::drainMainQueue(); // the keyframes are turned on the main thread
    // Both ends of the layer's animation are turned, not just the first keyframe.
    ASSERT_GE(read->transforms().size(), 2u);
    EXPECT_DOUBLE_EQ(read->transforms()[0]->rotation(), -90.0);
    EXPECT_DOUBLE_EQ(read->transforms()[1]->rotation(), -90.0);
    EXPECT_EQ(read->orientation(), 6);

    // A movie put in later is placed as the user turns it, not corrected again.
    read->setWorkingFileRef(workingRef(movie("half.mp4", -1, 0, 0, -1)));
    EXPECT_EQ(read->orientation(), 3);
    EXPECT_DOUBLE_EQ(read->transforms()[0]->rotation(), -90.0);
    testsupport::drainMainQueue();
}

TEST_F(VideoObjectTest, LayerStoredWithOrientationIsNotTouched)
{
    const auto stored = layerWithMovie(movie("quarter.mp4", 0, 1, -1, 0));
    // Asking for the orientation loads the facts, so the tree written next contains them.
    ASSERT_EQ(stored->orientation(), 6);
    const PlistDictionary tree = structuredTree(*stored);
    for (const QString &key : factKeys)
        EXPECT_TRUE(tree.contains(key)) << key.toStdString();

    const auto read = fromStructured(tree);
    ASSERT_TRUE(read);
    read->setDocument(document);
    // Complete stored facts are used as they are: no load is requested and no keyframe is turned.
    EXPECT_EQ(read->asyncValuesRequestCount(), 0);
    EXPECT_EQ(read->orientation(), 6);
    EXPECT_DOUBLE_EQ(read->transforms()[0]->rotation(), 0.0);

    PlistDictionary zero = tree;
    // A stored orientation of 0 counts as unknown. The other stored facts are dropped with it, the
    // movie is loaded again, and the layer is turned like one without the key.
    zero.insert(QStringLiteral("orientation"), PlistValue(qint64(0)));
    const auto unknown = fromStructured(zero);
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->videoValues());
    unknown->setDocument(document);
    EXPECT_EQ(unknown->asyncValuesRequestCount(), 1);
    unknown->waitForAsyncValues();
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(unknown->transforms()[0]->rotation(), -90.0);
    testsupport::drainMainQueue();
}

TEST_F(VideoObjectTest, UnloadedFactsAreWrittenOnNoRoad)
{
    const auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    const PlistDictionary tree = structuredTree(*video);
    const PlistDictionary plist = video->plist();
    // The archive is written as XML so that it can be searched as text. The search includes the
    // key tags, so a longer key that contains the name does not match.
    const QString archive =
        QString::fromUtf8(platform::PropertyList::write(archiveOf(video), platform::PropertyList::Format::xml));
    for (const QString &key : factKeys) {
        EXPECT_FALSE(tree.contains(key)) << key.toStdString();
        EXPECT_FALSE(plist.contains(key)) << key.toStdString();
        EXPECT_FALSE(archive.contains(QStringLiteral("<key>%1</key>").arg(key))) << key.toStdString();
    }
    // Keys that are always expected show that the trees were really filled.
    EXPECT_TRUE(tree.contains(QStringLiteral("outPoint")));
    EXPECT_TRUE(plist.contains(QStringLiteral("markers")));
}

TEST_F(VideoObjectTest, EveryRoadKeepsTheSoundSettings)
{
    const auto video = layerOfDuration(10.0);
    video->setVolume(0.25);
    video->setPlaybackSpeed(2.0);
    video->setDuckingEnabled(true);
    video->setLoops(true);
    video->setInPoint(2.0);
    // Four points tell this envelope from the single point a new layer starts with.
    video->setVolumeEnvelope(SVModelObject::make<SVEnvelope>(0.0, 0.2, 0.8, 1.0));

    // The orientation is a parameter because the roads differ: the structured form brings back the
    // stored 1, while the property list and the archive give 0. Duration and size survive on all
    // three.
    const auto check = [](const SVVideoObject &read, qint64 orientation) {
        EXPECT_DOUBLE_EQ(read.volume(), 0.25);
        EXPECT_DOUBLE_EQ(read.playbackSpeed(), 2.0);
        EXPECT_TRUE(read.duckingEnabled());
        EXPECT_TRUE(read.loops());
        EXPECT_DOUBLE_EQ(read.inPoint(), 2.0);
        // The stored out point must stay 0, not become the duration of 10, or the layer would lose
        // its open end.
        EXPECT_DOUBLE_EQ(read.audioValues().outPoint, 0.0);
        ASSERT_TRUE(read.volumeEnvelope());
        EXPECT_EQ(read.volumeEnvelope()->countOfPoints(), 4);
        ASSERT_TRUE(read.videoValues());
        EXPECT_DOUBLE_EQ(read.videoValues()->duration, 10.0);
        EXPECT_EQ(read.videoValues()->size, QSizeF(32, 16));
        EXPECT_EQ(read.videoValues()->orientation, orientation);
    };
    {
        SCOPED_TRACE("structured");
        const auto read = fromStructured(structuredTree(*video));
        ASSERT_TRUE(read);
        check(*read, 1);
    }
    {
        SCOPED_TRACE("property list");
        const auto read = SVModelObject::make<SVVideoObject>(video->plist(), nullptr, nullptr);
        check(*read, 0);
        // The envelope is a new object and must belong to the layer that was read, not to the
        // original.
        EXPECT_EQ(read->volumeEnvelope()->parent(), read);
    }
    {
        SCOPED_TRACE("keyed archive");
        const auto read = fromArchive(archiveOf(video));
        ASSERT_TRUE(read);
        check(*read, 0);
    }
}

TEST_F(VideoObjectTest, ArchiveWithoutSoundKeysKeepsTheStartingValues)
{
    const auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    // "volume" comes first because it picks out the layer's own dictionary. Removing
    // "volumeEnvelope" there takes away the reference, not the envelope's entry in the archive.
    const PlistValue archive =
        withoutKeys(archiveOf(video), {QStringLiteral("volume"), QStringLiteral("playbackSpeed"),
                                       QStringLiteral("volumeEnvelope"), QStringLiteral("fadeinDuration")});
    const auto read = fromArchive(archive);
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(read->volume(), SVVideoObject::defaultVolume());
    EXPECT_DOUBLE_EQ(read->playbackSpeed(), 1.0);
    EXPECT_DOUBLE_EQ(read->audioValues().fadeinDuration, 1.0);
    // The envelope object itself is taken as stored, absent included.
    EXPECT_FALSE(read->volumeEnvelope());
}

TEST_F(VideoObjectTest, CheckEncodingChangesOnlyLoadedFacts)
{
    const auto video = layerWithMovie(movie("check.mp4"));
    // Before a load this does nothing, and it does not start one either.
    video->checkEncoding();
    EXPECT_FALSE(video->videoValues());

    // This loads the facts, so the optional below may be read.
    ASSERT_TRUE(video->isCompatible());
    SVVideoObject::VideoValues facts = *video->videoValues();
    facts.isCompatible = false;
    video->setVideoValues(facts);
    // With facts present the movie is examined again, which replaces the false set by hand.
    video->checkEncoding();
    EXPECT_TRUE(video->videoValues()->isCompatible);
}

} // namespace
