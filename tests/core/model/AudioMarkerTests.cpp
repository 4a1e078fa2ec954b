/*
 * Checks markers alone and in the list of an audio item: their values, neighbours, undo steps and
 * stored forms. A marker reaches its item through its parent link. A change of time or flag clears
 * the item's cached times and is announced on the item under a key of its own, while a change of
 * name does neither. The fixture clears the undo stack after its set-up, so each test sees only
 * its own steps.
 */
#include "ValueObjectsTestSupport.h"

#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"

#include "platform/coding/CodingError.h"
#include "platform/foundation/KVO.h"

#include <gtest/gtest.h>

using namespace valuetests;
using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// Three markers that differ in what the tests need: an active one, an inactive one and a named
// one. The document is declared first because the item's initialiser uses it.
struct AudioFixture {
    std::shared_ptr<SVDocument> document = documentWithUndo();
    std::shared_ptr<SVAudioObject> item = SVModelObject::make<SVAudioObject>(document, nullptr);
    std::vector<std::shared_ptr<SVAudioMarker>> markers{std::make_shared<SVAudioMarker>(1.0),
                                                        std::make_shared<SVAudioMarker>(2.0, false),
                                                        std::make_shared<SVAudioMarker>(3.0, true, "C")};

    AudioFixture()
    {
        item->setDocument(document);
        item->setAudioMarkers(markers);
        // Holds the times of the two active markers, 1 and 3. It is set after the list, so that
        // the tests start with a filled cache whatever the list setter did to it.
        item->setCachedAudioMarkerTimes(std::vector<double>{1, 3});
        document->undoManager()->removeAllActions();
    }

    // Counts the notices for one key while the change runs. The observation ends on return, so
    // nothing later is counted. Its options are empty because only the number matters, not the old
    // and new values.
    int notices(const char *key, const std::function<void()> &change)
    {
        int count = 0;
        const platform::KVO observation(item, QString::fromLatin1(key), {},
                                        [&count](platform::Object &, const platform::KeyValueChange &) { ++count; });
        change();
        return count;
    }
};

} // namespace

TEST(AudioMarker, Defaults)
{
    const SVAudioMarker marker(4.5);
    EXPECT_EQ(marker.time(), 4.5);
    EXPECT_TRUE(marker.active());
    EXPECT_FALSE(marker.name());
    EXPECT_TRUE(SVAudioMarker().active());
    EXPECT_EQ(SVAudioMarker().time(), 0);
}

TEST(AudioMarker, EqualityHasAToleranceOnTheTime)
{
    using V = SVAudioMarker::Values;
    struct Case {
        V a;
        V b;
        bool equal;
    };
    const Case cases[] = {
        {{10.0004, true, {}}, {10.0, true, {}}, true},
        {{9.9996, true, {}}, {10.0, true, {}}, true},
        {{10.001, true, {}}, {10.0, true, {}}, false},
        {{10.0, true, {}}, {10.0, false, {}}, false},
        {{10.0, true, QStringLiteral("A")}, {10.0, true, {}}, false},
        {{10.0, true, QStringLiteral("A")}, {10.0, true, QStringLiteral("A")}, true},
        {{10.0, true, QStringLiteral("A")}, {10.0, true, QStringLiteral("B")}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.time << " " << c.b.time;
        EXPECT_EQ(SVAudioMarker(c.a.time, c.a.active, c.a.name) == SVAudioMarker(c.b.time, c.b.active, c.b.name),
                  c.equal);
    }
}

TEST(AudioMarker, Description)
{
    struct Case {
        double time;
        const char *text;
    };
    for (const Case c : {Case{1.23456, "1.235"}, Case{0.0005, "0.001"}, Case{-0.0005, "-0.001"}, Case{2, "2"},
                         Case{1.2344, "1.234"}}) {
        EXPECT_EQ(SVAudioMarker(c.time).description(), QLatin1String(c.text)) << c.time;
    }
}

TEST(AudioMarker, NeighboursInTheItemsList)
{
    AudioFixture fixture;
    const auto &m = fixture.markers;
    EXPECT_EQ(m[0]->index(), 0);
    EXPECT_EQ(m[2]->index(), 2);
    // The ends of the list give null rather than wrapping round to the other end.
    EXPECT_FALSE(m[0]->prev());
    EXPECT_EQ(m[0]->succ(), m[1]);
    EXPECT_EQ(m[1]->prev(), m[0]);
    EXPECT_EQ(m[1]->succ(), m[2]);
    EXPECT_EQ(m[2]->prev(), m[1]);
    EXPECT_FALSE(m[2]->succ());

    EXPECT_EQ(fixture.item->objectInAudioMarkersAtIndex(1), m[1]);
    EXPECT_FALSE(fixture.item->objectInAudioMarkersAtIndex(-1));
    EXPECT_FALSE(fixture.item->objectInAudioMarkersAtIndex(3));
}

TEST(AudioMarker, NoNeighboursOutsideAnItemsList)
{
    const auto loose = std::make_shared<SVAudioMarker>(1.0);
    // index() is empty here, which is not the same as 0, the index of a first marker.
    EXPECT_FALSE(loose->index());
    EXPECT_FALSE(loose->prev());
    EXPECT_FALSE(loose->succ());

    // A parent that is no audio item, and an item whose list no longer holds the marker.
    auto other = std::make_shared<SVAudioMarker>(2.0);
    // The parent link may point to any model object, so the lookup has to cope with one that holds
    // no marker list.
    loose->setParent(other);
    EXPECT_FALSE(loose->index());
    AudioFixture fixture;
    // The parent is now an audio item, but its list does not contain this marker. The link upwards
    // is not enough; the marker must be found in the list.
    loose->setParent(fixture.item);
    EXPECT_FALSE(loose->index());
    EXPECT_FALSE(loose->succ());
}

TEST(AudioMarker, TimeAndFlagChangesDropTheCachedTimesAndAreAnnouncedOnTheItem)
{
    struct Case {
        const char *key;
        std::function<void(SVAudioMarker &)> change;
    };
    const Case cases[] = {
        {"audioMarkers-time", [](SVAudioMarker &marker) { marker.setTime(1.5); }},
        {"audioMarkers-active", [](SVAudioMarker &marker) { marker.setActive(false); }},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, because the change before it has already cleared the cache
        // and altered the marker.
        AudioFixture fixture;
        EXPECT_EQ(fixture.notices(c.key, [&] { c.change(*fixture.markers[0]); }), 1) << c.key;
        EXPECT_FALSE(fixture.item->cachedAudioMarkerTimes()) << c.key;

        // The same value again does nothing.
        fixture.item->setCachedAudioMarkerTimes(std::vector<double>{1});
        // The same change again meets a value that is already set. It must give no notice and
        // leave the newly filled cache alone, which the next line checks.
        EXPECT_EQ(fixture.notices(c.key, [&] { c.change(*fixture.markers[0]); }), 0) << c.key;
        EXPECT_TRUE(fixture.item->cachedAudioMarkerTimes()) << c.key;
    }
}

TEST(AudioMarker, NameChangeKeepsTheCachedTimes)
{
    AudioFixture fixture;
    // The cached times depend on time and flag only, so a new name gives no reason to compute them
    // again.
    EXPECT_EQ(fixture.notices("audioMarkers-time", [&] { fixture.markers[0]->setName(QStringLiteral("A")); }), 0);
    EXPECT_TRUE(fixture.item->cachedAudioMarkerTimes());
    EXPECT_EQ(fixture.markers[0]->name(), QStringLiteral("A"));
}

TEST(AudioMarker, SettersUndoAndRedo)
{
    AudioFixture fixture;
    platform::UndoManager &undo = *fixture.document->undoManager();
    // The third marker is used because it is the one with a name to clear and restore.
    const auto &marker = fixture.markers[2];
    marker->setTime(7);
    marker->setActive(false);
    marker->setName(std::nullopt);
    // The three setters leave three separate steps, undone one at a time below in reverse order;
    // this call names just the latest.
    EXPECT_EQ(undo.undoStepNames(), QStringList{QStringLiteral("name")});
    undo.undo();
    EXPECT_EQ(marker->name(), QStringLiteral("C"));
    undo.undo();
    EXPECT_TRUE(marker->active());
    undo.undo();
    EXPECT_EQ(marker->time(), 3);
    // After three undos the first redo is that of the oldest step, the time.
    undo.redo();
    EXPECT_EQ(marker->time(), 7);
}

TEST(AudioMarker, TimingChangesRequestCheckpoints)
{
    // Replaces the item's update() to collect what is asked for, joined into one set, so several
    // requests in a row are not lost.
    class Recorder : public SVAudioObject {
    public:
        using SVAudioObject::SVAudioObject;
        void update(UpdateOptions updates) override { requested = requested | updates; }
        UpdateOptions requested;
    };
    auto document = std::make_shared<SVDocument>();
    auto item = SVModelObject::make<Recorder>(document, nullptr);
    auto marker = std::make_shared<SVAudioMarker>(1.0);
    item->setAudioMarkers({marker});
    // The new list itself asks for checkpoints; only the marker's own changes are looked at here.
    item->requested = {};
    marker->setName(QStringLiteral("x"));
    EXPECT_TRUE(item->requested.isEmpty());
    // The time affects the item's timing and asks for checkpoints, and for nothing else; the name
    // above asks for no update at all.
    marker->setTime(2);
    EXPECT_EQ(item->requested, SVUpdateOptions::checkpoints);
}

TEST(AudioMarker, LockedMarkerIgnoresWrites)
{
    AudioFixture fixture;
    const auto &marker = fixture.markers[0];
    marker->setLocked(true);
    // Cleared after locking, so that a step recorded by setLocked itself cannot be taken for one
    // of the ignored writes.
    fixture.document->undoManager()->removeAllActions();
    marker->setTime(9);
    marker->setActive(false);
    marker->setName(QStringLiteral("n"));
    // Ignored writes raise no error. Values, cache and undo stack must all be as they were.
    EXPECT_EQ(marker->values(), (SVAudioMarker::Values{1.0, true, {}}));
    EXPECT_TRUE(fixture.item->cachedAudioMarkerTimes());
    EXPECT_FALSE(fixture.document->undoManager()->canUndo());
}

TEST(AudioMarker, PropertyTable)
{
    SVAudioMarker marker;
    marker.setValue(QVariant(2.5), QStringLiteral("time"));
    marker.setValue(QVariant(false), QStringLiteral("active"));
    marker.setValue(QVariant(QStringLiteral("N")), QStringLiteral("name"));
    EXPECT_EQ(marker.values(), (SVAudioMarker::Values{2.5, false, QStringLiteral("N")}));
    // An invalid QVariant stands for no value and clears the name, since the name is optional.
    marker.setValue(QVariant(), QStringLiteral("name"));
    EXPECT_FALSE(marker.name());
    EXPECT_EQ(SVAudioMarker::keyFromString(QStringLiteral("active")), SVAudioMarker::Key::active);
    EXPECT_FALSE(SVAudioMarker::keyFromString(QStringLiteral("markers")));
}

// Coding

TEST(AudioMarkerCoding, StructuredRoad)
{
    const SVAudioMarker named(1.5, false, QStringLiteral("Intro"));
    const PlistDictionary tree = structuredTree(named);
    EXPECT_EQ(tree.keys(), (QStringList{"className", "uuid", "version", "locked", "time", "active", "name"}));
    // Without a name its key is left out rather than written empty.
    EXPECT_EQ(structuredTree(SVAudioMarker(2)).keys(),
              (QStringList{"className", "uuid", "version", "locked", "time", "active"}));
    EXPECT_EQ(decodeStructured<SVAudioMarker>(tree)->values(), named.values());

    // Blanked or absent keys fall back to the defaults: time 0, active true, no name.
    struct Case {
        PlistDictionary tree;
        SVAudioMarker::Values expected;
    };
    const Case cases[] = {
        {with(tree, QStringLiteral("active"), {}), {1.5, true, QStringLiteral("Intro")}},
        {PlistDictionary{}, {0, true, {}}},
        {with(tree, QStringLiteral("name"), {}), {1.5, false, {}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeStructured<SVAudioMarker>(c.tree)->values(), c.expected);
    // A value of the wrong type is an error on this road, not a reason to use the default. Even
    // the real 1.0 is refused for the flag.
    for (const auto &[key, value] :
         {std::pair{"time", PlistValue("1")}, std::pair{"active", PlistValue(1.0)}, std::pair{"name", PlistValue(3)}}) {
        EXPECT_THROW(decodeStructured<SVAudioMarker>(with(tree, QString::fromLatin1(key), value)),
                     platform::CodingError)
            << key;
    }
}

TEST(AudioMarkerCoding, PropertyListRoad)
{
    const SVAudioMarker named(1.5, false, QStringLiteral("Intro"));
    const PlistDictionary plist = named.plist();
    EXPECT_EQ(plist.keys(), (QStringList{"className", "uuid", "version", "locked", "time", "active", "name"}));
    // The flag must be written as a real boolean, because the reader ignores a number in its
    // place, as the mistyped case below shows.
    EXPECT_EQ(plist.value(QStringLiteral("active")).type(), PlistValue::Type::boolean);
    EXPECT_FALSE(SVAudioMarker(1).plist().contains(QStringLiteral("name")));
    EXPECT_EQ(SVAudioMarker(plist, nullptr, nullptr).values(), named.values());

    // Unlike the structured road, this one skips each mistyped value and keeps the default, so
    // active stays true in spite of the 0.
    const SVAudioMarker mistyped(PlistDictionary{{"time", "1"}, {"active", 0}, {"name", 5}}, nullptr, nullptr);
    EXPECT_EQ(mistyped.values(), (SVAudioMarker::Values{0, true, {}}));
}

TEST(AudioMarkerCoding, KeyedArchive)
{
    const auto named = std::make_shared<SVAudioMarker>(1.5, false, QStringLiteral("Intro"));
    const QByteArray data = archived(named);
    const PlistDictionary fields = archivedRootFields(data);
    // Time and flag are number objects, referenced from the marker.
    EXPECT_EQ(fields.value(QStringLiteral("time")).type(), PlistValue::Type::uid);
    EXPECT_EQ(fields.value(QStringLiteral("active")).type(), PlistValue::Type::uid);
    const auto read = unarchived<SVAudioMarker>(data, QStringLiteral("SVAudioMarker"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->values(), named->values());

    // Archives put together by hand, for field layouts that the writer above does not produce.
    struct Case {
        const char *name;
        PlistDictionary fields;
        SVAudioMarker::Values expected;
    };
    // A missing flag reads as false here, whereas the other two roads take it as true. Scalars
    // stored inline are accepted as well as referenced ones, and a name that is no object is
    // dropped.
    const Case cases[] = {
        {"empty: inactive at 0", {}, {0, false, {}}},
        {"inline scalars", {{"time", 2.5}, {"active", true}}, {2.5, true, {}}},
        {"name that is no object", {{"time", 1.0}, {"active", true}, {"name", 4}}, {1, true, {}}},
    };
    for (const Case &c : cases) {
        const auto marker = unarchived<SVAudioMarker>(archiveWithFields(QStringLiteral("SVAudioMarker"), c.fields),
                                                      QStringLiteral("SVAudioMarker"));
        ASSERT_TRUE(marker) << c.name;
        EXPECT_EQ(marker->values(), c.expected) << c.name;
    }
}

// The copy has equal values but its own uuid, so the two can be told apart in one document.
TEST(AudioMarkerCoding, DeepCopy)
{
    const auto marker = std::make_shared<SVAudioMarker>(1.5, false, QStringLiteral("Intro"));
    const auto copy = marker->deepCopyAs<SVAudioMarker>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->values(), marker->values());
    EXPECT_NE(copy->uuid(), marker->uuid());
}
