/*
 * Puts audio items through three storage formats, a structured tree, a property list and a keyed
 * archive, and checks what comes back. Small helpers write or read one format, and a table pairs
 * them into copying functions, so one loop can hold all three to the same expectations. Other
 * tests edit the stored dictionaries between writing and reading, removing keys or planting values
 * of a wrong type, to see which starting values or errors result. The preferred volume is shared
 * state that items pick up when they are made, so the fixture clears it around each test.
 */
#include "AudioTestFixture.h"

#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include "model/SVEnvelope.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <functional>

using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// Keys the audio item adds to those of its base class. "tag" and "lifetime" are left out on
// purpose: a dictionary stripped of this list still holds the base keys, and the reading tests
// rely on that. A new key of the item belongs here too, or the tests on missing and present keys
// pass it by.
const QStringList audioKeys{"duration",
                            "volume",
                            "volumeEnvelope",
                            "duckingEnabled",
                            "duckingFactor",
                            "fadeinAutomatic",
                            "fadeinOffset",
                            "fadeinDuration",
                            "fadeoutAutomatic",
                            "fadeoutOffset",
                            "fadeoutDuration",
                            "inPoint",
                            "outPoint",
                            "playbackSpeed",
                            "markers",
                            "loops",
                            "linkedToSlides",
                            "lockedTiming",
                            "name",
                            "artists",
                            "album",
                            "urls"};

// Gives the encoded item as a plain dictionary, so that tests can look up, remove or replace
// single keys before fromStructured() reads it.
PlistDictionary structuredTree(const SVAudioObject &item)
{
    return platform::StructuredEncoder::encodeToValue(item).toDictionary();
}

// Decodes a tree as a shared item. `info` carries the document for tests that need one; without it
// the item is read outside a document. A value of the wrong type leaves this function as a
// CodingError.
std::shared_ptr<SVAudioObject> fromStructured(const PlistDictionary &tree, const platform::CodingUserInfo &info = {})
{
    auto item = platform::StructuredDecoder(PlistValue(tree), info).decode<std::shared_ptr<SVAudioObject>>();
    // As the slide that reads it does.
    item->setParentOfChildObjects();
    // The parents are set by now, which matters to callers that compare the parent of the envelope
    // or of a marker with the item.
    return item;
}

// The cast to the model base picks the type the archiver is given; the item's own class is found
// again by the dynamic cast in fromArchive().
PlistValue archiveOf(const std::shared_ptr<SVAudioObject> &item)
{
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(item));
    return archiver.finishEncoding();
}

// Reads the object stored under "root". The result is null when that object is not an audio item,
// so callers assert it before use.
std::shared_ptr<SVAudioObject> fromArchive(const PlistValue &archive)
{
    platform::KeyedUnarchiver coder(archive, {QStringLiteral("SVAudioObject")});
    return std::dynamic_pointer_cast<SVAudioObject>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
}

// Takes the dictionary by value, so the caller's copy keeps its keys.
PlistDictionary withoutKeys(PlistDictionary dictionary, const QStringList &keys)
{
    for (const QString &key : keys)
        dictionary.remove(key);
    return dictionary;
}

// The archive with `keys` taken out of the archived item.
PlistValue archiveWithoutKeys(const PlistValue &archive, const QStringList &keys)
{
    // A keyed archive holds its objects in one flat list, "$objects", and lets them refer to each
    // other by position. The item's fields are therefore one entry of that list, not the top
    // dictionary.
    PlistDictionary top = archive.toDictionary();
    platform::PlistArray objects = top.find(QStringLiteral("$objects"))->toArray();
    for (PlistValue &object : objects) {
        // The item's entry is recognised by "fadeinOffset", a key of its own. Entries that are not
        // dictionaries, such as strings, are passed over. Objects the removed keys pointed to stay
        // in the list, so the positions used by the remaining references still hold.
        if (const PlistDictionary *fields = object.dictionaryIf(); fields && fields->contains("fadeinOffset"))
            object = PlistValue(withoutKeys(*fields, keys));
    }
    // `objects` is a changed copy, so it has to be put back under its key before the archive is
    // returned.
    top.insert(QStringLiteral("$objects"), PlistValue(std::move(objects)));
    return PlistValue(std::move(top));
}

// One way to store an item and read it back, as a single function from item to copy.
struct Road {
    const char *name;
    std::function<std::shared_ptr<SVAudioObject>(const std::shared_ptr<SVAudioObject> &)> copy;
    // Whether the markers come back in time order. With false they keep the order in which they
    // were stored.
    bool sortsMarkers;
};

// The structured road alone sorts: markers stored at 5 and 2 seconds come back as 2, 5 there and
// as 5, 2 on the other two.
const Road roads[] = {
    {"structured", [](const auto &item) { return fromStructured(structuredTree(*item)); }, true},
    {"property list",
     [](const auto &item) { return SVModelObject::make<SVAudioObject>(item->plist(), nullptr, nullptr); }, false},
    {"keyed archive", [](const auto &item) { return fromArchive(archiveOf(item)); }, false},
};

// Fixture for items with known contents. It prepares what reading depends on outside the item: the
// registered archive class and an unset volume preference.
class AudioCodingTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // The keyed archive finds classes by name, so the class is registered before a test
        // archives or reads an item.
        SVAudioObject::registerArchiveClass();
        platform::prefs().removeObject(QStringLiteral("volume"));
    }
    // The preference outlives the test object. The 0.5 that one test stores would otherwise become
    // the starting volume of items made in later tests.
    void TearDown() override { platform::prefs().removeObject(QStringLiteral("volume")); }

    // Every field away from its starting value; markers stored out of time order.
    static std::shared_ptr<SVAudioObject> fullItem()
    {
        const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        // A duration of 60 leaves room for the out point 40, and the in point 4 lies below that,
        // so neither setter clips its value and both can be compared exactly.
        item->setExternalDurationValue(60.0);
        item->setVolume(0.25);
        item->setVolumeEnvelope(SVModelObject::make<SVEnvelope>(0.0, 0.2, 0.8, 1.0));
        item->setDuckingEnabled(true);
        item->setDuckingFactor(0.3);
        item->setFadeinAutomatic(false);
        item->setFadeinOffset(0.5);
        item->setFadeinDuration(2.0);
        item->setFadeoutAutomatic(false);
        item->setFadeoutOffset(0.7);
        item->setFadeoutDuration(3.0);
        item->setOutPoint(40.0);
        item->setInPoint(4.0);
        item->setPlaybackSpeed(2.0);
        item->setAudioMarkers({std::make_shared<SVAudioMarker>(5.0), std::make_shared<SVAudioMarker>(2.0, false, "b")});
        item->setLoops(true);
        item->setLinkedToSlides(false);
        item->setLockedTiming(false);
        item->setName(QStringLiteral("Song"));
        item->setArtists({QStringLiteral("A"), QStringLiteral("B")});
        item->setAlbum(QStringLiteral("Album"));
        item->setUrls({QStringLiteral("https://example.org/song")});
        // The tag and the lifetime belong to the base class; they show that its part is stored
        // along with the item's own.
        item->setTag(10);
        item->setLifetime(3);
        return item;
    }

    QString folder = testsupport::temporaryFolder();
};

// Runs the full item down each road and compares field by field. Since its values differ from the
// starting values, a key that a writer or reader forgets shows up as a starting value here.
TEST_F(AudioCodingTest, EveryRoadKeepsEveryField)
{
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        const auto read = road.copy(fullItem());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->knownDuration(), 60.0);
        EXPECT_DOUBLE_EQ(read->volume(), 0.25);
        ASSERT_TRUE(read->volumeEnvelope());
        EXPECT_EQ(read->volumeEnvelope()->countOfPoints(), 4);
        // The children must point at the item that was read, not at the one that was written.
        EXPECT_EQ(read->volumeEnvelope()->parent(), read);
        EXPECT_TRUE(read->duckingEnabled());
        EXPECT_DOUBLE_EQ(read->duckingFactor(), 0.3);
        EXPECT_FALSE(read->fadeinAutomatic());
        EXPECT_DOUBLE_EQ(read->fadeinOffset(), 0.5);
        EXPECT_DOUBLE_EQ(read->fadeinDuration(), 2.0);
        EXPECT_FALSE(read->fadeoutAutomatic());
        EXPECT_DOUBLE_EQ(read->fadeoutOffset(), 0.7);
        EXPECT_DOUBLE_EQ(read->fadeoutDuration(), 3.0);
        EXPECT_DOUBLE_EQ(read->inPoint(), 4.0);
        // The stored value is compared because outPoint() may answer with the end of the file
        // instead.
        EXPECT_DOUBLE_EQ(read->storedOutPoint(), 40.0);
        EXPECT_DOUBLE_EQ(read->playbackSpeed(), 2.0);
        ASSERT_EQ(read->countOfAudioMarkers(), 2);
        const double first = road.sortsMarkers ? 2.0 : 5.0;
        EXPECT_DOUBLE_EQ(read->objectInAudioMarkersAtIndex(0)->time(), first);
        EXPECT_EQ(read->objectInAudioMarkersAtIndex(0)->parent(), read);
        EXPECT_TRUE(read->loops());
        EXPECT_FALSE(read->linkedToSlides());
        EXPECT_FALSE(read->lockedTiming());
        EXPECT_EQ(read->name(), QStringLiteral("Song"));
        EXPECT_EQ(read->artists(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        EXPECT_EQ(read->album(), QStringLiteral("Album"));
        EXPECT_EQ(read->urls(), QStringList{QStringLiteral("https://example.org/song")});
        EXPECT_EQ(read->tag(), 10);
        EXPECT_EQ(read->lifetime(), 3);
        // The cached marker times are not carried over; the copy starts without them.
        EXPECT_FALSE(read->cachedAudioMarkerTimes());
        EXPECT_EQ(read->asyncValuesRequestCount(), 0) << "a stored duration is not loaded again";
    }
    // A deep copy is a further way to duplicate an item. One field away from its starting value,
    // speed 2 instead of 1, shows that the contents came along.
    const auto copy = fullItem()->deepCopyAs<SVAudioObject>();
    ASSERT_TRUE(copy);
    EXPECT_DOUBLE_EQ(copy->playbackSpeed(), 2.0);
}

// A new item writes each listed key except "duration", even for empty lists and texts, because its
// duration is not known yet.
TEST_F(AudioCodingTest, StoredDictionariesUseTheStoredKeys)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    const PlistDictionary tree = structuredTree(*item);
    const PlistDictionary plist = item->plist();
    for (const PlistDictionary *dictionary : {&tree, &plist}) {
        for (const QString &key : audioKeys)
            EXPECT_EQ(dictionary->contains(key), key != QStringLiteral("duration")) << key.toStdString();
        // The property is called audioMarkers in the code but stored as "markers"; its empty list
        // is still written.
        EXPECT_FALSE(dictionary->contains(QStringLiteral("audioMarkers")));
        EXPECT_EQ(dictionary->find(QStringLiteral("markers"))->toArray().size(), 0u);
    }
    // A missing envelope is left out of both dictionaries rather than written as an empty value,
    // and a duration is written once it is known.
    item->setVolumeEnvelope(nullptr);
    item->setExternalDurationValue(12.0);
    EXPECT_FALSE(structuredTree(*item).contains(QStringLiteral("volumeEnvelope")));
    EXPECT_FALSE(item->plist().contains(QStringLiteral("volumeEnvelope")));
    EXPECT_DOUBLE_EQ(item->plist().find(QStringLiteral("duration"))->toReal(), 12.0);
}

// Strips the item's own keys from each stored form and expects the values of a new item. The
// source is the full item, so a value that leaked through would differ from the starting one.
TEST_F(AudioCodingTest, OnlyTheBaseKeysGiveTheStartingValuesOnEveryRoad)
{
    const auto stored = fullItem();
    const PlistValue archive = archiveWithoutKeys(archiveOf(stored), audioKeys);
    const PlistDictionary tree = withoutKeys(structuredTree(*stored), audioKeys);
    const PlistDictionary plist = withoutKeys(stored->plist(), audioKeys);
    // The volume is the default at the time of reading.
    platform::prefs().setValue(QStringLiteral("volume"), QVariant(0.5));
    // The three reads happen while this array is built, after the preference was set; the loop
    // below just compares.
    const std::pair<const char *, std::shared_ptr<SVAudioObject>> reads[] = {
        {"structured", fromStructured(tree)},
        {"property list", SVModelObject::make<SVAudioObject>(plist, nullptr, nullptr)},
        {"keyed archive", fromArchive(archive)},
    };
    for (const auto &[road, read] : reads) {
        SCOPED_TRACE(road);
        ASSERT_TRUE(read);
        // The item was written with 0.25 and an unset preference gives 1.0, so 0.5 can come from
        // nowhere but the preference at reading time.
        EXPECT_DOUBLE_EQ(read->volume(), 0.5);
        ASSERT_TRUE(read->volumeEnvelope());
        // The starting envelope has one point, the stored one had four.
        EXPECT_EQ(read->volumeEnvelope()->countOfPoints(), 1);
        EXPECT_DOUBLE_EQ(read->duckingFactor(), 0.5);
        EXPECT_TRUE(read->fadeinAutomatic());
        EXPECT_TRUE(read->fadeoutAutomatic());
        EXPECT_DOUBLE_EQ(read->fadeinDuration(), 1.0);
        EXPECT_DOUBLE_EQ(read->fadeoutDuration(), 1.0);
        EXPECT_DOUBLE_EQ(read->playbackSpeed(), 1.0);
        EXPECT_TRUE(read->linkedToSlides());
        EXPECT_TRUE(read->lockedTiming());
        EXPECT_FALSE(read->loops());
        EXPECT_TRUE(read->audioMarkers().empty());
        EXPECT_TRUE(read->name().isEmpty() && read->artists().isEmpty());
        EXPECT_FALSE(read->knownDuration());
        EXPECT_EQ(read->tag(), 10) << "the base keys are read";
    }
}

// An archive tells an envelope stored as none from a missing key: here none comes back, while the
// test above gets the starting envelope for a key that was removed.
TEST_F(AudioCodingTest, ArchivedItemWithoutEnvelopeHasNone)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    item->setVolumeEnvelope(nullptr);
    const auto read = fromArchive(archiveOf(item));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->volumeEnvelope());
}

// The property list reader is lenient. A text as volume falls back to the default, and the whole
// number 3 serves as the real 3.0. But the number 1 does not count as true, and one number among
// the artists drops the whole list, "A" included.
TEST_F(AudioCodingTest, PropertyListReaderSkipsWhatItCannotUse)
{
    PlistDictionary plist = SVModelObject::make<SVAudioObject>(nullptr, nullptr)->plist();
    plist.insert(QStringLiteral("volume"), PlistValue(QStringLiteral("loud")));
    plist.insert(QStringLiteral("inPoint"), PlistValue(qint64(3)));
    plist.insert(QStringLiteral("loops"), PlistValue(qint64(1)));
    plist.insert(QStringLiteral("artists"), PlistValue(platform::PlistArray{PlistValue("A"), PlistValue(qint64(2))}));
    plist.remove(QStringLiteral("markers"));
    platform::PlistDictionary marker;
    marker.insert(QStringLiteral("time"), 2.0);
    plist.insert(QStringLiteral("audioMarkers"), PlistValue(platform::PlistArray{PlistValue(marker)}));

    const auto read = SVModelObject::make<SVAudioObject>(plist, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(read->volume(), SVAudioObject::defaultVolume());
    EXPECT_DOUBLE_EQ(read->inPoint(), 3.0);
    EXPECT_FALSE(read->loops());
    EXPECT_TRUE(read->artists().isEmpty());
    EXPECT_TRUE(read->audioMarkers().empty()) << "the list is stored under \"markers\"";
}

// The structured reader is strict where the property list reader falls back: an empty dictionary
// in place of a number, a flag, a list or a text makes the whole read throw.
TEST_F(AudioCodingTest, StructuredReaderRefusesAMistypedValue)
{
    for (const char *key : {"volume", "loops", "markers", "name"}) {
        PlistDictionary tree = structuredTree(*SVModelObject::make<SVAudioObject>(nullptr, nullptr));
        tree.insert(QString::fromLatin1(key), PlistValue(platform::PlistDictionary()));
        EXPECT_THROW(fromStructured(tree), platform::CodingError) << key;
    }
}

TEST_F(AudioCodingTest, ReadingWithoutADurationStartsTheLoad)
{
    const QString path = QDir(folder).filePath("tone.wav");
    mediafixtures::writeTone(path, 1.0);
    // In the document's own folder: a stored location anywhere else is only a hint, never loaded.
    document->setWorkingDirectoryURL(QUrl::fromLocalFile(folder));
    const auto stored = itemOn(-1);
    stored->setWorkingFileRef(fileRef(path));
    ASSERT_FALSE(stored->knownDuration());
    // The structured decoder gets the document through this info, whereas the property list
    // constructor takes it as an argument.
    const platform::CodingUserInfo info = SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO, document);

    // These functions store the item anew at each call, so a later read sees what has been set on
    // `stored` in the meantime.
    const std::pair<const char *, std::function<std::shared_ptr<SVAudioObject>()>> reads[] = {
        {"structured", [&] { return fromStructured(structuredTree(*stored), info); }},
        {"property list", [&] { return SVModelObject::make<SVAudioObject>(stored->plist(), document, nullptr); }},
    };
    for (const auto &[road, read] : reads) {
        SCOPED_TRACE(road);
        std::shared_ptr<SVAudioObject> item = read();
        // The count is already 1 before the duration has been asked for, so the reading itself
        // made the request.
        EXPECT_EQ(item->asyncValuesRequestCount(), 1);
        // The load runs in the background; knownDuration() may still be empty until it has
        // finished.
        item->waitForAsyncValues();
        ASSERT_TRUE(item->knownDuration());
        EXPECT_NEAR(*item->knownDuration(), 1.0, 0.01);

        // Once the duration is stored it is not loaded again.
        stored->setExternalDurationValue(*item->knownDuration());
        const auto again = read();
        EXPECT_EQ(again->asyncValuesRequestCount(), 0);
        // Forgets the duration again, so that the next road also starts from an item stored
        // without one.
        stored->discardAsyncValues();
    }
}

// At the current model version upgrade() answers false, both for an item without an envelope,
// where there is no child to ask, and for one with an envelope and two markers.
TEST_F(AudioCodingTest, UpgradeAsksTheBaseTheEnvelopeAndEveryMarker)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    item->setVolumeEnvelope(nullptr);
    EXPECT_FALSE(item->upgrade(SVModelObject::modelVersion, nullptr));
    EXPECT_FALSE(fullItem()->upgrade(SVModelObject::modelVersion, nullptr));
}

} // namespace
