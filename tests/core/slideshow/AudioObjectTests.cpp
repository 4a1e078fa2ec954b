/*
 * Exercises the audio item itself: how its setters limit values, how its file is loaded, and whom
 * it tells about changes. Setters clip trims against each other and against the duration, which is
 * either given from outside or read from a tone file written by the test. Items made in the
 * fixture's document register undo steps with its undo manager, which tests empty between phases
 * so that they see the steps of one change. Credit notices and the preferred volume are shared by
 * all items, so they are counted around a single change and reset around each test.
 */
#include "AudioTestFixture.h"

#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include "document/SVAbsoluteFileRef.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/foundation/KVO.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <limits>

extern "C" {
#include <libavutil/log.h>
}

namespace {

const QString volumeKey = QStringLiteral("volume");
// Marks table rows in which the item gets no duration. It is compared and skipped, not handed to
// the item.
constexpr double noDuration = -1.0;

// Fixture with an unset volume preference, a folder for sound files and helpers that make items
// and count credit notices.
class AudioObjectTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // One test feeds FFmpeg a file that is no sound; this keeps its messages out of the test
        // output. The level holds for the whole process.
        av_log_set_level(AV_LOG_QUIET);
        platform::prefs().removeObject(volumeKey);
    }
    void TearDown() override { platform::prefs().removeObject(volumeKey); }

    // An item of a document whose file is `seconds` of tone.
    std::shared_ptr<SVAudioObject> itemWithTone(const QString &name, double seconds)
    {
        const QString path = QDir(folder).filePath(name);
        mediafixtures::writeTone(path, seconds);
        // Attaching the file does not read it. The length becomes known when a test asks for the
        // duration or starts the load.
        auto item = itemOn(-1);
        item->setWorkingFileRef(fileRef(path));
        return item;
    }

    // Counts "SVAudioObject.updateCredits" posts made by `change`.
    static int creditPosts(const std::function<void()> &change)
    {
        int posts = 0;
        // The observer is registered before `change` runs, and the token is kept in a variable so
        // that it lives until the count has been taken.
        const auto token = platform::NotificationCenter::defaultCenter().addObserver(
            QString(SVAudioObject::updateCreditsNotification), nullptr, [&posts](const auto &) { ++posts; });
        change();
        // Runs what is waiting on the main queue before the count is read, so notices posted from
        // there are included.
        testsupport::drainMainQueue();
        return posts;
    }

    QString folder = testsupport::temporaryFolder();
};

// The values here are also what the readers of stored items fall back to, so a changed starting
// value affects old documents that lack the key.
TEST_F(AudioObjectTest, NewItemHasTheStartingValues)
{
    // Any value other than 1.0 would do: it shows that the volume comes from the preference and
    // not from the fallback.
    platform::prefs().setValue(volumeKey, QVariant(0.5));
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    EXPECT_DOUBLE_EQ(item->volume(), 0.5);
    ASSERT_TRUE(item->volumeEnvelope());
    ASSERT_EQ(item->volumeEnvelope()->countOfPoints(), 1);
    EXPECT_DOUBLE_EQ(item->volumeEnvelope()->objectInPointsAtIndex(0)->x(), 0.0);
    EXPECT_DOUBLE_EQ(item->volumeEnvelope()->objectInPointsAtIndex(0)->y(), 1.0);
    EXPECT_EQ(item->volumeEnvelope()->parent(), item);
    EXPECT_FALSE(item->duckingEnabled());
    EXPECT_DOUBLE_EQ(item->duckingFactor(), 0.5);
    EXPECT_TRUE(item->fadeinAutomatic());
    EXPECT_TRUE(item->fadeoutAutomatic());
    EXPECT_DOUBLE_EQ(item->fadeinOffset(), 0.0);
    EXPECT_DOUBLE_EQ(item->fadeoutOffset(), 0.0);
    EXPECT_DOUBLE_EQ(item->fadeinDuration(), 1.0);
    EXPECT_DOUBLE_EQ(item->fadeoutDuration(), 1.0);
    EXPECT_DOUBLE_EQ(item->inPoint(), 0.0);
    // A stored 0 stands for the end of the file, not for an out point at its beginning.
    EXPECT_DOUBLE_EQ(item->storedOutPoint(), 0.0);
    EXPECT_DOUBLE_EQ(item->playbackSpeed(), 1.0);
    EXPECT_TRUE(item->audioMarkers().empty());
    EXPECT_FALSE(item->loops());
    EXPECT_TRUE(item->linkedToSlides());
    EXPECT_TRUE(item->lockedTiming());
    EXPECT_TRUE(item->name().isEmpty() && item->album().isEmpty());
    EXPECT_TRUE(item->artists().isEmpty() && item->urls().isEmpty());
    EXPECT_EQ(item->tag(), 0);
    EXPECT_FALSE(item->knownDuration());
    EXPECT_FALSE(item->cachedAudioMarkerTimes());
    EXPECT_FALSE(item->isStashed());
    EXPECT_EQ(item->legacyClassName(), QStringLiteral("SVAudioItem"));

    // Each item gets an envelope of its own.
    EXPECT_NE(SVModelObject::make<SVAudioObject>(nullptr, nullptr)->volumeEnvelope(), item->volumeEnvelope());
}

// The reader falls back to 1.0 for anything it does not accept. The limits themselves are outside:
// 0.01 already gives 1.0. The text "0.5" is refused too, although a QVariant could convert it to a
// number.
TEST_F(AudioObjectTest, DefaultVolumeTakesOnlyRealsStrictlyInsideTheRange)
{
    const struct {
        const char *name;
        QVariant stored;
        double volume;
    } cases[] = {
        {"0.5", QVariant(0.5), 0.5},  {"0.01", QVariant(0.01), 1.0}, {"0", QVariant(0.0), 1.0},
        {"1", QVariant(1.0), 1.0},    {"1.5", QVariant(1.5), 1.0},   {"a text", QVariant(QStringLiteral("0.5")), 1.0},
        {"nothing", QVariant(), 1.0},
    };
    for (const auto &c : cases) {
        platform::prefs().setValue(volumeKey, c.stored);
        EXPECT_DOUBLE_EQ(SVAudioObject::defaultVolume(), c.volume) << c.name;
    }
    // The setter stores what it is given, here 1.5, and the check is made on reading, so the
    // default is still 1.0.
    SVAudioObject::setDefaultVolume(1.5);
    EXPECT_DOUBLE_EQ(platform::prefs().value(volumeKey).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(SVAudioObject::defaultVolume(), 1.0);
}

// Pointers to the setter and getter let one loop check four fields that share a rule.
TEST_F(AudioObjectTest, FadeOffsetsAndDurationsNeverGoBelowZero)
{
    using Setter = void (SVAudioObject::*)(double);
    using Getter = double (SVAudioObject::*)() const;
    const struct {
        const char *name;
        Setter set;
        Getter get;
    } fields[] = {
        {"fadeinOffset", &SVAudioObject::setFadeinOffset, &SVAudioObject::fadeinOffset},
        {"fadeinDuration", &SVAudioObject::setFadeinDuration, &SVAudioObject::fadeinDuration},
        {"fadeoutOffset", &SVAudioObject::setFadeoutOffset, &SVAudioObject::fadeoutOffset},
        {"fadeoutDuration", &SVAudioObject::setFadeoutDuration, &SVAudioObject::fadeoutDuration},
    };
    for (const auto &field : fields) {
        const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        // The three values go to the same item in turn. For the durations, which start at 1.0, the
        // result 0 for -2 shows that a negative value is raised to 0 rather than ignored; the last
        // 0 must replace the 2.5.
        for (const auto &[given, stored] : {std::pair{-2.0, 0.0}, {2.5, 2.5}, {0.0, 0.0}}) {
            (item.get()->*field.set)(given);
            EXPECT_DOUBLE_EQ((item.get()->*field.get)(), stored) << field.name << " " << given;
        }
    }
}

// The upper limit of the in point is the out point if one is set, otherwise the duration,
// otherwise none. With a duration of 60, 70 becomes 60; with an out point of 30 as well, 40
// becomes 30. Below 0 it becomes 0.
TEST_F(AudioObjectTest, InPointStaysWithinTheUsedPartOfTheFile)
{
    const struct {
        double duration, outPoint, newIn, stored;
    } cases[] = {
        {60, 0, 70, 60},
        {60, 30, 40, 30},
        {60, 0, -3, 0},
        {60, 0, 12, 12},
        // A trim made before the file is known is kept; the load clips it later.
        {noDuration, 0, 10, 10},
        {noDuration, 8, 10, 8},
    };
    for (const auto &c : cases) {
        const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        if (c.duration != noDuration)
            item->setExternalDurationValue(c.duration);
        // The out point goes first because the in point is clipped against it at the moment it is
        // set.
        item->setOutPoint(c.outPoint);
        item->setInPoint(c.newIn);
        EXPECT_DOUBLE_EQ(item->inPoint(), c.stored) << c.duration << " " << c.outPoint << " " << c.newIn;
    }
}

// With the in point at 10 and a duration of 60, 5 is raised to 10 and 90 lowered to 60. 0 is not
// raised, since it stands for the end of the file, and -1 becomes that same 0. Without a duration
// there is no upper limit.
TEST_F(AudioObjectTest, OutPointStaysBetweenTheInPointAndTheDuration)
{
    const struct {
        double duration, newOut, stored;
    } cases[] = {
        {60, 5, 10},  {60, 90, 60},         {60, 0, 0},          {60, -1, 0},
        {60, 30, 30}, {noDuration, 20, 20}, {noDuration, 5, 10}, {noDuration, -1, 0},
    };
    for (const auto &c : cases) {
        const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        if (c.duration != noDuration)
            item->setExternalDurationValue(c.duration);
        // Set before the out point, as it is the lower limit under test.
        item->setInPoint(10.0);
        item->setOutPoint(c.newOut);
        EXPECT_DOUBLE_EQ(item->storedOutPoint(), c.stored) << c.duration << " " << c.newOut;
    }
}

// Out point 7 and in point 5 are accepted while the length is unknown. Once the load finds about 2
// seconds, both lie past the end and are moved to it.
TEST_F(AudioObjectTest, LoadClipsATrimMadeBeforeTheFileWasKnown)
{
    const auto item = itemWithTone("short.wav", 2.0);
    item->setOutPoint(7.0);
    item->setInPoint(5.0);
    // This has to be checked before the next line, because asking for the duration starts the load
    // that changes it.
    EXPECT_DOUBLE_EQ(item->inPoint(), 5.0);
    const double duration = item->duration();
    EXPECT_NEAR(duration, 2.0, 0.01);
    // Compared with the loaded value rather than 2.0, since the clip uses the exact length found
    // in the file.
    EXPECT_DOUBLE_EQ(item->inPoint(), duration);
    EXPECT_DOUBLE_EQ(item->storedOutPoint(), duration);
}

TEST_F(AudioObjectTest, DurationIsLoadedFromTheFileAndLoadedAgainAfterItIsDiscarded)
{
    const auto item = itemWithTone("tone.wav", 1.5);
    // duration() waits for the load and then answers, so no separate wait is needed here.
    EXPECT_NEAR(item->duration(), 1.5, 0.01);
    EXPECT_EQ(item->asyncValuesRequestCount(), 1);
    EXPECT_FALSE(item->isProtectedMediaFile());
    EXPECT_DOUBLE_EQ(item->outPoint(), item->duration()) << "a stored 0 plays to the end of the file";
    EXPECT_EQ(item->asyncValuesRequestCount(), 1) << "a known duration is not loaded again";

    // Discarding empties the known duration but leaves the file attached, so the next question
    // starts a second load.
    item->discardAsyncValues();
    EXPECT_FALSE(item->knownDuration());
    EXPECT_NEAR(item->duration(), 1.5, 0.01);
    EXPECT_EQ(item->asyncValuesRequestCount(), 2);
}

// Protection can be seen in two ways, in the audio stream or in the file name. The .m4p file is a
// byte for byte copy of the plain one, so just its name can make the difference.
TEST_F(AudioObjectTest, ProtectionComesFromTheFilesAudioOrAProtectedSongsName)
{
    mediafixtures::writeAacTone(QDir(folder).filePath("plain.m4a"), 20, 2);
    mediafixtures::writeAacTone(QDir(folder).filePath("sealed.m4a"), 20, 2, true);
    // Bought songs keep their name even where their streams cannot be told apart.
    QFile::copy(QDir(folder).filePath("plain.m4a"), QDir(folder).filePath("bought.m4p"));
    const std::pair<const char *, bool> cases[] = {{"plain.m4a", false}, {"sealed.m4a", true}, {"bought.m4p", true}};
    for (const auto &[name, isProtected] : cases) {
        SCOPED_TRACE(name);
        auto item = itemOn(-1);
        item->setWorkingFileRef(fileRef(QDir(folder).filePath(QString::fromLatin1(name))));
        EXPECT_FALSE(item->knownProtectedMediaFile()) << "nothing is read before it is asked for";
        item->loadAsyncValuesWith(item->document());
        // Without the wait the value could still be unknown when it is compared.
        item->waitForAsyncValues();
        // knownProtectedMediaFile() is empty until the load is done, so an unknown state can be
        // told from a plain "no"; isProtectedMediaFile() below answers with a bare bool.
        EXPECT_EQ(item->knownProtectedMediaFile(), std::optional<bool>(isProtected));
        EXPECT_EQ(item->isProtectedMediaFile(), isProtected);
        EXPECT_GT(item->duration(), 0.4) << "a protected song still has its length";
    }
}

// An unreadable file and no file at all end alike. The duration reads as 0, yet the out point is
// the largest double, so an unknown length does not cut the sound off at its start.
TEST_F(AudioObjectTest, FileWithoutSoundLeavesTheDurationUnknown)
{
    const QString path = QDir(folder).filePath("broken.wav");
    mediafixtures::writeFile(path, "not a sound");
    for (const bool withFile : {true, false}) {
        auto item = itemOn(-1);
        if (withFile)
            item->setWorkingFileRef(fileRef(path));
        EXPECT_DOUBLE_EQ(item->duration(), 0.0) << withFile;
        EXPECT_DOUBLE_EQ(item->outPoint(), std::numeric_limits<double>::max()) << withFile;
        EXPECT_FALSE(item->isProtectedMediaFile()) << withFile;
        // Still empty after the attempt: the 0 returned above is an answer for the caller, not a
        // stored length.
        EXPECT_FALSE(item->knownDuration()) << withFile;
    }
}

// Unlike a load, a duration given from outside leaves the trim alone: the in point stays at 50
// although the length is 20. The out point was stored as 0 and therefore follows the duration.
TEST_F(AudioObjectTest, ExternalDurationIsStoredAsGiven)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    item->setInPoint(50.0);
    item->setExternalDurationValue(20.0);
    EXPECT_DOUBLE_EQ(item->duration(), 20.0);
    EXPECT_DOUBLE_EQ(item->inPoint(), 50.0) << "no clipping";
    EXPECT_DOUBLE_EQ(item->outPoint(), 20.0);
}

// Each property goes by its key through four stages: one notice on change, one undo step named
// after the key, the old value after undo, and no effect while the item is locked. The values
// differ from the starting ones, because otherwise undo and lock would prove nothing.
TEST_F(AudioObjectTest, PropertiesAreAnnouncedUndoableAndIgnoredWhileLocked)
{
    const struct {
        const char *key;
        QVariant value;
    } cases[] = {
        {"volume", 0.25},
        {"duckingEnabled", true},
        {"duckingFactor", 0.8},
        {"fadeinAutomatic", false},
        {"fadeoutDuration", 3.0},
        {"inPoint", 2.0},
        {"outPoint", 4.0},
        {"playbackSpeed", 2.0},
        {"loops", true},
        {"linkedToSlides", false},
        {"lockedTiming", false},
        {"name", QStringLiteral("Song")},
        {"artists", QStringList{QStringLiteral("A"), QStringLiteral("B")}},
        {"album", QStringLiteral("Album")},
        {"urls", QStringList{QStringLiteral("https://example.org")}},
        {"tag", qint64(30)},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const auto item = itemOn(-1);
        // Read through the key as well, so that it can be compared directly after the undo and
        // after the refused change.
        const QVariant before = item->value(key);
        int notices = 0;
        // The observer lasts to the end of this round; the count is taken before the undo, which
        // may announce the value again.
        const platform::KVO observation(item, key, {}, [&notices](auto &, const auto &) { ++notices; });
        item->setValue(c.value, key);
        EXPECT_EQ(item->value(key), c.value) << c.key;
        EXPECT_EQ(notices, 1) << c.key;
        EXPECT_EQ(undoManager->undoStepNames(), QStringList{key}) << c.key;
        undoManager->undo();
        EXPECT_EQ(item->value(key), before) << c.key;

        undoManager->removeAllActions();
        item->setLocked(true);
        // Emptied once more after locking, so that a step left by setLocked() cannot be mistaken
        // for one from the refused change below.
        undoManager->removeAllActions();
        item->setValue(c.value, key);
        EXPECT_EQ(item->value(key), before) << c.key;
        EXPECT_FALSE(undoManager->canUndo()) << c.key;
    }
}

// Follows one marker through insert, undo and redo, watching the list, the marker's parent, the
// announced change and the cached times together.
TEST_F(AudioObjectTest, MarkersAreInsertedWhereAskedAndRemovedWithUndo)
{
    const auto item = itemOn(-1);
    const auto late = std::make_shared<SVAudioMarker>(5.0);
    const auto early = std::make_shared<SVAudioMarker>(2.0);
    item->insertObjectInAudioMarkersAtIndex(early, 0);
    undoManager->removeAllActions();
    // A made-up value, put there so that the insertion can be seen to drop it.
    item->setCachedAudioMarkerTimes(std::vector<double>{1});

    std::vector<platform::KeyValueChange> changes;
    // Observed after the first marker went in, so `changes` begins with the insertion of `late`.
    const platform::KVO observation(item, QStringLiteral("audioMarkers"), {},
                                    [&changes](auto &, const auto &change) { changes.push_back(change); });
    // Index 0 puts the marker at 5 seconds before the one at 2 seconds: the position asked for
    // counts, not the time.
    item->insertObjectInAudioMarkersAtIndex(late, 0);
    EXPECT_EQ(item->audioMarkers(), (std::vector<std::shared_ptr<SVAudioMarker>>{late, early})) << "not sorted";
    EXPECT_EQ(late->parent(), item);
    EXPECT_EQ(late->document(), document);
    EXPECT_FALSE(item->cachedAudioMarkerTimes());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, platform::KeyValueChange::Kind::insertion);
    EXPECT_EQ(changes[0].indexes, std::vector<qsizetype>{0});
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("insertObject(_:inAudioMarkersAtIndex:)")});

    undoManager->undo();
    EXPECT_EQ(item->audioMarkers(), std::vector<std::shared_ptr<SVAudioMarker>>{early});
    // Undo also takes the parent away, so the removed marker no longer claims to belong to the
    // item.
    EXPECT_FALSE(late->parent());
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].kind, platform::KeyValueChange::Kind::removal);
    EXPECT_EQ(changes[1].indexes, std::vector<qsizetype>{0});
    undoManager->redo();
    // Redo brings back the same marker object, not an equal copy.
    EXPECT_EQ(item->objectInAudioMarkersAtIndex(0), late);

    // Positions outside the list change nothing.
    undoManager->removeAllActions();
    // With two markers, removal accepts 0 and 1 and insertion accepts 0 to 2, where 2 appends.
    // Removing at 2 or -1 and inserting at 3 leave the list alone and register no undo step;
    // reading at 2 gives null.
    item->removeObjectFromAudioMarkersAtIndex(2);
    item->removeObjectFromAudioMarkersAtIndex(-1);
    item->insertObjectInAudioMarkersAtIndex(std::make_shared<SVAudioMarker>(1.0), 3);
    EXPECT_EQ(item->countOfAudioMarkers(), 2);
    EXPECT_FALSE(undoManager->canUndo());
    EXPECT_FALSE(item->objectInAudioMarkersAtIndex(2));
}

TEST_F(AudioObjectTest, OnlyTheWholeMarkerListAsksForCheckpoints)
{
    // Collects the options passed to update() instead of acting on them, so that the test can see
    // what each change asked for.
    class Recorder : public SVAudioObject {
    public:
        using SVAudioObject::SVAudioObject;
        void update(UpdateOptions updates) override { requested = requested | updates; }
        UpdateOptions requested;
    };
    const auto item = SVModelObject::make<Recorder>(document, nullptr);
    item->insertObjectInAudioMarkersAtIndex(std::make_shared<SVAudioMarker>(1.0), 0);
    item->removeObjectFromAudioMarkersAtIndex(0);
    // Inserting and removing a single marker must ask for nothing. Checked before the list is
    // replaced, because the options add up.
    EXPECT_TRUE(item->requested.isEmpty());
    item->setAudioMarkers({std::make_shared<SVAudioMarker>(1.0)});
    EXPECT_EQ(item->requested, SVUpdateOptions::checkpoints);
}

// Setting or clearing an item's document passes on to its envelope and markers. A stashed item
// keeps its document even after it has left its slide.
TEST_F(AudioObjectTest, DocumentReachesTheChildrenUnlessTheItemIsStashed)
{
    appendAudioSlides(1);
    const auto item = itemOn(0);
    item->setAudioMarkers({std::make_shared<SVAudioMarker>(1.0)});
    EXPECT_EQ(item->volumeEnvelope()->document(), document);
    EXPECT_EQ(item->audioMarkers()[0]->document(), document);

    item->setStashed(true);
    // Taking the item off the slide clears its parent, but because it is stashed the document
    // stays.
    slide(0)->setAudioObjects({});
    EXPECT_EQ(item->document(), document);
    EXPECT_FALSE(item->parent());

    // The stash is lifted first, so that clearing the document takes effect on the item and its
    // children.
    item->setStashed(false);
    item->setDocument(nullptr);
    EXPECT_FALSE(item->document());
    EXPECT_FALSE(item->volumeEnvelope()->document());
    EXPECT_FALSE(item->audioMarkers()[0]->document());
}

// A change of the tag, the working file or the document posts one notice each, whether made
// directly, through the key or through the base class. Name and artists post none.
TEST_F(AudioObjectTest, CreditChangesAreAnnounced)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    EXPECT_EQ(creditPosts([&] { item->setTag(30); }), 1);
    EXPECT_EQ(creditPosts([&] { item->setTag(30); }), 1) << "also when the value stays";
    EXPECT_EQ(creditPosts([&] { item->setValue(qint64(10), QStringLiteral("tag")); }), 1);
    EXPECT_EQ(creditPosts([&] { item->setWorkingFileRef(fileRef(QStringLiteral("/tmp/a.wav"))); }), 1);
    // Callers that hold the item as a media object reach the same setters.
    SVMediaObject &media = *item;
    EXPECT_EQ(creditPosts([&] { media.setTag(31); }), 1);
    EXPECT_EQ(creditPosts([&] { media.setWorkingFileRef(fileRef(QStringLiteral("/tmp/b.wav"))); }), 1);
    // Entering and leaving a document each count as a change.
    EXPECT_EQ(creditPosts([&] { item->setDocument(document); }), 1);
    EXPECT_EQ(creditPosts([&] { item->setDocument(nullptr); }), 1);
    EXPECT_EQ(creditPosts([&] {
                  item->setName(QStringLiteral("n"));
                  item->setArtists({QStringLiteral("a")});
              }),
              0);
}

// Suspending holds notices back and resuming posts a single one for all that happened in between.
// The state belongs to the class, not to one item, so a suspension has to be ended or it would
// carry over into other tests.
TEST_F(AudioObjectTest, SuspendedCreditsArePostedOnceAtTheResume)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    EXPECT_EQ(creditPosts([&] {
                  SVAudioObject::suspendUpdateCredits();
                  // Suspensions are not counted: after two of them, the first resume already
                  // posts.
                  SVAudioObject::suspendUpdateCredits();
                  for (const char *name : {"/tmp/a.wav", "/tmp/b.wav", "/tmp/c.wav"})
                      item->setWorkingFileRef(fileRef(QString::fromLatin1(name)));
              }),
              0);
    EXPECT_EQ(creditPosts([] { SVAudioObject::resumeUpdateCredits(); }), 1);
    // The held notice was used up by the resume before, so a second one has nothing to post.
    EXPECT_EQ(creditPosts([] { SVAudioObject::resumeUpdateCredits(); }), 0);
    // Without a change in between, a resume stays silent.
    EXPECT_EQ(creditPosts([] {
                  SVAudioObject::suspendUpdateCredits();
                  SVAudioObject::resumeUpdateCredits();
              }),
              0);
}

// Goes through the protocol's reference to check that it reaches the same clipping and undo as the
// item's own setters: 70 is cut to the duration of 60.
TEST_F(AudioObjectTest, TheSharedFaceWritesThroughTheItemsOwnSetters)
{
    const auto item = itemOn(-1);
    item->setExternalDurationValue(60.0);
    SVAudioObjectProtocol &sound = *item;
    sound.setInPoint(70.0);
    EXPECT_DOUBLE_EQ(item->inPoint(), 60.0);
    // Just one step is listed, so setting the duration from outside was not recorded for undo.
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("inPoint")});
    // Reads and writes through the reference: the starting factor 0.5 doubled is 1.0.
    sound.setDuckingFactor(sound.duckingFactor() * 2);
    EXPECT_DOUBLE_EQ(item->duckingFactor(), 1.0);
    EXPECT_DOUBLE_EQ(sound.duration(), 60.0);
    EXPECT_DOUBLE_EQ(sound.outPoint(), 60.0);
}

} // namespace

namespace {

// A name and a file name follow different rules. A name loses an extension that is on the list of
// audio extensions, so "Notes.wav" stays whole; a file name loses its last extension of any kind,
// so "Birthday.party.wav" becomes "Birthday.party". The file counts just when the name is empty.
TEST(AudioObjectDisplayName, TheNameIsShownWithoutTheExtensionOfAnAudioFile)
{
    struct Case {
        const char *name;
        const char *file; // path of the original file, none when empty
        const char *shown;
    };
    const Case cases[] = {
        {"Song.mp3", "", "Song"},
        {"", "/music/Intro.m4a", "Intro"},
        {"Tape.mp3.mp3", "", "Tape"},
        // Only the first extension of the list that ends the name goes, wherever it occurs.
        {"Live.aac Mix.aac", "", "Live Mix"},
        {"Voice.caf.mp3", "", "Voice.caf"},
        // Other extensions and names that merely contain one stay.
        {"Notes.wav", "", "Notes.wav"},
        {"Song.mp3 (live)", "", "Song.mp3 (live)"},
        // The file's name loses its last extension, whatever it is.
        {"", "/music/Birthday.party.wav", "Birthday.party"},
        {"", "", ""},
        // A name wins over the file.
        {"Named", "/music/Other.mp3", "Named"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        item->setName(QString::fromUtf8(c.name));
        // An empty path means the item gets no original file, which is how the row with two empty
        // texts ends in an empty display name.
        if (*c.file)
            item->setOriginalFileRef(SVAbsoluteFileRef::make(QUrl::fromLocalFile(QString::fromUtf8(c.file))));
        EXPECT_EQ(item->displayName(), QString::fromUtf8(c.shown));
    }
}

} // namespace
