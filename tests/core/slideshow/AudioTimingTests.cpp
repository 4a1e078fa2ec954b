/*
 * Checks how an audio item derives its timing from its slides, their transitions, its markers and
 * its stored fields. Tests that need a show build it with the fixture's helpers, while the others
 * work on an unattached item. Several of them read a derived value, change one input and read it
 * again, so a result kept too long would fail them.
 */
#include "AudioTestFixture.h"

#include "platform/foundation/KVO.h"

#include <functional>
#include <limits>

namespace {

using Markers = std::vector<std::shared_ptr<SVAudioMarker>>;

// Reduces markers to their times, keeping the order, so that comparing with a plain vector checks
// sorting as well.
std::vector<double> timesOf(const Markers &markers)
{
    std::vector<double> times;
    for (const auto &marker : markers)
        times.push_back(marker->time());
    return times;
}

TEST_F(AudioTest, AutomaticFadeInFollowsTheTransitionIntoTheFirstSlide)
{
    appendAudioSlides(2);
    // The item starts on slide 1, so the transition of slide 1 counts. A fade of 2 s yields only
    // its second half (offset 1, length 1), a dissolve its full 2 s, and a cut nothing, although
    // its duration is 2 as well.
    const struct {
        SVTransitionType type;
        double duration, offset, length;
    } cases[] = {
        {SVTransitionType::fade, 2.0, 1.0, 1.0},
        {SVTransitionType::dissolve, 2.0, 0.0, 2.0},
        {SVTransitionType::cut, 2.0, 0.0, 0.0},
    };
    const auto item = itemOn(1);
    // The stored 3.0 and 4.0 match none of the expected case values, which shows they are ignored
    // while the fade is automatic. They must still be there once the automatic is switched off.
    item->setFadeinOffset(3.0);
    item->setFadeinDuration(4.0);
    for (const auto &c : cases) {
        setTransition(1, c.type, c.duration);
        EXPECT_DOUBLE_EQ(item->effectiveFadeinOffset(), c.offset) << c.type.name().toStdString();
        EXPECT_DOUBLE_EQ(item->effectiveFadeinDuration(), c.length) << c.type.name().toStdString();
    }
    item->setFadeinAutomatic(false);
    EXPECT_DOUBLE_EQ(item->effectiveFadeinOffset(), 3.0);
    EXPECT_DOUBLE_EQ(item->effectiveFadeinDuration(), 4.0);

    // Without a parent slide the stored values count.
    const auto loose = itemOn(-1);
    EXPECT_DOUBLE_EQ(loose->effectiveFadeinDuration(), 1.0);
}

TEST_F(AudioTest, AutomaticFadeOutFollowsTheTransitionAfterTheSpan)
{
    appendAudioSlides(3);
    // Starting on slide 0 with a lifetime of 2, the item covers slides 0 and 1. Slide 2 is the
    // outgoing one, and its transition sets the fade-out.
    const auto item = itemOn(0, 2);
    item->setFadeoutOffset(2.0);
    setTransition(2, SVTransitionType::dissolve, 1.5);
    EXPECT_DOUBLE_EQ(item->effectiveFadeoutOffset(), 0.0);
    EXPECT_DOUBLE_EQ(item->effectiveFadeoutDuration(), 1.5);
    setTransition(2, SVTransitionType::fade, 1.5);
    // A fade counts with half its length on this side too: 1.5 / 2 = 0.75.
    EXPECT_DOUBLE_EQ(item->effectiveFadeoutDuration(), 0.75);
    setTransition(2, SVTransitionType::cut, 1.5);
    EXPECT_DOUBLE_EQ(item->effectiveFadeoutDuration(), 0.0);

    // Reaching past the last slide there is no transition to follow.
    const auto longer = itemOn(1, 3);
    EXPECT_FALSE(longer->outgoingSlideObject());
    EXPECT_DOUBLE_EQ(longer->effectiveFadeoutDuration(), 0.0);
    // The index is plain arithmetic, 1 + 3 = 4, and is reported even though the show of three
    // slides has no such slide.
    EXPECT_EQ(longer->outgoingSlideIndex(), 4);

    item->setFadeoutAutomatic(false);
    EXPECT_DOUBLE_EQ(item->effectiveFadeoutOffset(), 2.0);
    // The duration was never assigned here, so 1.0 is the stored default.
    EXPECT_DOUBLE_EQ(item->effectiveFadeoutDuration(), 1.0);
}

TEST_F(AudioTest, AssigningAnEffectiveFadeSwitchesTheAutomaticOff)
{
    appendAudioSlides(1);
    const auto item = itemOn(0);
    int notices = 0;
    const platform::KVO observation(item, QStringLiteral("effectiveFadeinDuration"), {},
                                    [&notices](auto &, const auto &) { ++notices; });
    item->setEffectiveFadeinDuration(3.0);
    EXPECT_FALSE(item->fadeinAutomatic());
    EXPECT_DOUBLE_EQ(item->fadeinDuration(), 3.0);
    EXPECT_DOUBLE_EQ(item->effectiveFadeinDuration(), 3.0);
    // The effective value depends on both the flag and the stored duration, so one assignment may
    // notify more than once.
    EXPECT_GE(notices, 1);
    // The step is named after the stored field, not after the effective one that was assigned.
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("fadeinDuration")});
    undoManager->undo();
    undoManager->undo();
    EXPECT_TRUE(item->fadeinAutomatic());
    EXPECT_DOUBLE_EQ(item->fadeinDuration(), 1.0);

    // Writing by key switches the automatic off just as the setter does, and the negative offset
    // is stored as 0.0.
    item->setValue(QVariant(-1.0), QStringLiteral("effectiveFadeoutOffset"));
    EXPECT_FALSE(item->fadeoutAutomatic());
    EXPECT_DOUBLE_EQ(item->fadeoutOffset(), 0.0);

    const QSet<QString> expected{QStringLiteral("fadeoutAutomatic"), QStringLiteral("fadeoutDuration")};
    // Observers of the effective value are notified through these two keys. The slide's transition
    // is not among them.
    EXPECT_EQ(SVAudioObject::keyPathsForValuesAffectingValue(QStringLiteral("effectiveFadeoutDuration")), expected);
}

TEST_F(AudioTest, SpanOfAnItemOnTheFourthOfTenSlides)
{
    appendAudioSlides(10);
    const auto item = itemOn(3, 2);
    item->setAudioMarkers({std::make_shared<SVAudioMarker>(1.0)});
    EXPECT_EQ(item->incomingSlideObject(), slide(3));
    EXPECT_EQ(item->incomingSlideIndex(), 3);
    EXPECT_EQ(item->outgoingSlideObject(), slide(5));
    EXPECT_EQ(item->outgoingSlideIndex(), 5);
    // The span includes the outgoing slide, so a lifetime of 2 lists three slides.
    EXPECT_EQ(item->slideObjects(), (std::vector<std::shared_ptr<SVSlideObject>>{slide(3), slide(4), slide(5)}));
    EXPECT_EQ(item->slideObjectUUIDs(), (QStringList{slide(3)->uuid(), slide(4)->uuid(), slide(5)->uuid()}));
    EXPECT_EQ(item->index(), 0);

    // Only the slides before the last one decide.
    slide(5)->setContinueType(SVSlideObject::ContinueType::audioMarker);
    EXPECT_FALSE(item->usesAudioMarkers());
    slide(4)->setContinueType(SVSlideObject::ContinueType::audioMarker);
    EXPECT_TRUE(item->usesAudioMarkers());
    // Slide 4 still continues on markers, but the item must also hold some for the answer to be
    // true.
    item->setAudioMarkers({});
    EXPECT_FALSE(item->usesAudioMarkers());
}

TEST_F(AudioTest, ItemsOutsideASlideshowHaveNoPlace)
{
    const auto loose = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    loose->setLifetime(2);
    EXPECT_FALSE(loose->index());
    EXPECT_FALSE(loose->incomingSlideObject());
    EXPECT_FALSE(loose->outgoingSlideObject());
    EXPECT_FALSE(loose->outgoingSlideIndex());
    EXPECT_TRUE(loose->slideObjects().empty());
    EXPECT_DOUBLE_EQ(loose->requiredDuration(), 0.0);

    // Without a slideshow controller the span is counted from the lifetime.
    const auto bare = std::make_shared<SVDocument>();
    const auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    slide->setDocument(bare);
    // No controller numbers this slide, so its index is given by hand; the outgoing index below is
    // then 4 + 2 = 6.
    slide->updateCachedIndex(4);
    slide->setAudioObjects({loose});
    EXPECT_EQ(loose->index(), 0);
    EXPECT_EQ(loose->outgoingSlideIndex(), 6);
    EXPECT_TRUE(loose->slideObjects().empty());

    // A stored lifetime of any size neither overflows nor lists slides beyond the show.
    loose->setLifetime(std::numeric_limits<qint64>::max());
    // Adding 4 to the largest qint64 would overflow, so the result stays at the maximum.
    EXPECT_EQ(loose->outgoingSlideIndex(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(loose->slideIndexes(), (std::vector<qsizetype>{4, 5}));
}

TEST_F(AudioTest, LifetimeBeyondTheShowEndsAtItsLastSlide)
{
    appendAudioSlides(4);
    const auto item = itemOn(2, std::numeric_limits<qint64>::max());
    EXPECT_EQ(item->outgoingSlideIndex(), std::numeric_limits<qint64>::max());
    // The indexes run to 4, one past the last of the four slides, as the outgoing position. The
    // objects below stop at slide 3 because nothing stands at 4.
    EXPECT_EQ(item->slideIndexes(), (std::vector<qsizetype>{2, 3, 4}));
    EXPECT_EQ(item->slideObjects(), (std::vector<std::shared_ptr<SVSlideObject>>{slide(2), slide(3)}));
}

TEST_F(AudioTest, TrackFollowsTheTag)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    // The tens of the tag pick the track, counted from 0: both 20 and 25 give 1, and a tag of 0
    // gives -1 for no track.
    for (const auto &[tag, track] : {std::pair{10, 0}, {20, 1}, {25, 1}, {30, 2}, {0, -1}}) {
        item->setTag(tag);
        EXPECT_EQ(item->trackIndex(), track) << tag;
    }
}

TEST_F(AudioTest, MarkersInARangeLeaveOutTheLowerBound)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    item->setAudioMarkers({std::make_shared<SVAudioMarker>(2.0), std::make_shared<SVAudioMarker>(3.5, false, "a"),
                           std::make_shared<SVAudioMarker>(5.0), std::make_shared<SVAudioMarker>(1.0),
                           std::make_shared<SVAudioMarker>(3.5, true, "b")});
    // The markers are handed over unsorted but come back in time order. The one at exactly 2.0 is
    // left out, while the one at 5.0 is kept.
    const Markers inRange = item->audioMarkersIn({2.0, 5.0});
    EXPECT_EQ(timesOf(inRange), (std::vector<double>{3.5, 3.5, 5.0}));
    EXPECT_EQ(inRange[0]->name(), QStringLiteral("a")) << "equal times keep their order";
    // Marker "a" is inactive, so just one of the two at 3.5 remains.
    EXPECT_EQ(timesOf(item->activeAudioMarkersIn({2.0, 5.0})), (std::vector<double>{3.5, 5.0}));
    EXPECT_TRUE(item->hasAudioMarkers());
}

TEST_F(AudioTest, EstimatedMarkerTimesAreShiftedAndRepeatedWhileLooping)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    item->setExternalDurationValue(60.0);
    // The item plays the file from 1.0 to 4.0, which makes one pass of a loop 3 s long.
    item->setOutPoint(4.0);
    item->setInPoint(1.0);
    item->setAudioMarkers({std::make_shared<SVAudioMarker>(3.0), std::make_shared<SVAudioMarker>(2.0),
                           std::make_shared<SVAudioMarker>(2.5, false), std::make_shared<SVAudioMarker>(0.5)});
    // The marker at 0.5 lies before the in point and the one at 2.5 is inactive, so both drop out.
    // The in point is not subtracted from the rest: 10.0 + 2.0 = 12.0.
    EXPECT_EQ(item->estimatedAudioMarkerTimes(10.0), (std::vector<double>{12.0, 13.0}));
    EXPECT_EQ(*item->cachedAudioMarkerTimes(), (std::vector<double>{2.0, 3.0})) << "kept without the start";

    item->setLoops(true);
    const std::vector<double> looping = item->estimatedAudioMarkerTimes(10.0);
    // Each pass adds 3 s to the two usable markers, and the list stops at 1000 entries. That makes
    // 500 passes, so the last entry is 13 + 499 * 3 = 1510.
    ASSERT_EQ(looping.size(), 1000u);
    EXPECT_EQ(std::vector<double>(looping.begin(), looping.begin() + 4), (std::vector<double>{12, 13, 15, 16}));
    EXPECT_DOUBLE_EQ(looping.back(), 13.0 + 499 * 3.0);
}

TEST_F(AudioTest, EstimatedMarkerTimesFollowEveryChange)
{
    const struct {
        const char *name;
        std::function<void(SVAudioObject &)> change;
        std::vector<double> times;
    } cases[] = {
        {"marker time", [](SVAudioObject &item) { item.audioMarkers()[0]->setTime(3.5); }, {3.0, 3.5}},
        {"marker flag", [](SVAudioObject &item) { item.audioMarkers()[1]->setActive(false); }, {2.0}},
        {"in point", [](SVAudioObject &item) { item.setInPoint(2.5); }, {3.0}},
        {"out point", [](SVAudioObject &item) { item.setOutPoint(2.5); }, {2.0}},
        {"insert",
         [](SVAudioObject &item) { item.insertObjectInAudioMarkersAtIndex(std::make_shared<SVAudioMarker>(1.5), 0); },
         {1.5, 2.0, 3.0}},
        {"remove", [](SVAudioObject &item) { item.removeObjectFromAudioMarkersAtIndex(0); }, {3.0}},
        {"an out point before the in point",
         [](SVAudioObject &item) {
             // Stored directly: the setter would never let the out point fall below the in point.
             SVAudioObject::Values values = item.values();
             values.outPoint = 0.5;
             item.setValues(values);
             // With loops on, a pass would last 0.5 - 1.0 = -0.5 s. The expected answer is an
             // empty list, not a repetition.
             item.setLoops(true);
         },
         {}},
    };
    for (const auto &c : cases) {
        const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        item->setExternalDurationValue(60.0);
        item->setOutPoint(4.0);
        item->setInPoint(1.0);
        item->setAudioMarkers({std::make_shared<SVAudioMarker>(2.0), std::make_shared<SVAudioMarker>(3.0)});
        // This first read matters: it lets the item compute and keep its times, so the read after
        // the change shows whether they were renewed.
        ASSERT_EQ(item->estimatedAudioMarkerTimes(0.0), (std::vector<double>{2.0, 3.0}));
        c.change(*item);
        EXPECT_EQ(item->estimatedAudioMarkerTimes(0.0), c.times) << c.name;
    }
}

TEST_F(AudioTest, EffectiveDurationIsWhatTheFileCanPlay)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    item->setExternalDurationValue(40.0);
    item->setInPoint(5.0);
    SVAudioObject::Values values = item->values();
    values.outPoint = 65.0;
    item->setValues(values);
    // From 5.0 to 65.0 would be 60 s, more than the file's 40 s, so the file's duration is the
    // limit.
    EXPECT_DOUBLE_EQ(item->effectiveDuration(), 40.0);
    item->setOutPoint(30.0);
    EXPECT_DOUBLE_EQ(item->effectiveDuration(), 25.0);
    item->setPlaybackSpeed(2.0);
    item->setLoops(true);
    // Neither the playback speed nor looping alters the value, which stays at 30 - 5 = 25.
    EXPECT_DOUBLE_EQ(item->effectiveDuration(), 25.0);
}

TEST_F(AudioTest, RequiredDurationRunsFromTheFadeInToTheEndOfTheFadeOut)
{
    appendAudioSlides(3);
    // The checkpoints give the start of each slide, and the fourth, at 15, closes the show of
    // three.
    document->setCheckpointTimes({{0, true}, {5, true}, {10, true}, {15, true}});
    const auto item = itemOn(1, 1);
    // The item runs from slide 1 at 5 s to slide 2 at 10 s, plus the one-second dissolve that
    // fades it out: 6 s.
    EXPECT_DOUBLE_EQ(item->requiredDuration(), (10.0 + 0.0 + 1.0) - (5.0 + 0.0));

    setTransition(1, SVTransitionType::fade, 2.0);
    item->setEffectiveFadeoutOffset(0.5);
    item->setEffectiveFadeoutDuration(2.0);
    // The fade into slide 1 delays the start by 1 s, and the fade-out ends 2.5 s after the
    // checkpoint: 12.5 - 6 = 6.5.
    EXPECT_DOUBLE_EQ(item->requiredDuration(), (10.0 + 0.5 + 2.0) - (5.0 + 1.0));

    // A span past the end is clipped to the last checkpoint.
    item->setLifetime(9);
    // Position 1 + 9 = 10 has no checkpoint, so the one at 15 is used: 17.5 - 6 = 11.5.
    EXPECT_DOUBLE_EQ(item->requiredDuration(), (15.0 + 0.5 + 2.0) - (5.0 + 1.0));

    // Before the document has computed its checkpoint times there is nothing to fill.
    document->setCheckpointTimes({});
    EXPECT_DOUBLE_EQ(item->requiredDuration(), 0.0);
}

TEST_F(AudioTest, DescriptionPrintsTheStoredValues)
{
    const auto loose = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    const QStringList lines = loose->description().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("SVAudioObject (unlinked)"));
    EXPECT_EQ(lines[1], QStringLiteral("{"));
    EXPECT_EQ(lines[3], QStringLiteral("    workingFileRef = nil"));
    EXPECT_EQ(lines[5], QStringLiteral("    lifetime = 0"));
    EXPECT_EQ(lines[8], QStringLiteral("    duckingEnabled = false"));
    EXPECT_EQ(lines[11], QStringLiteral("    fadeinOffset = 0.0"));
    EXPECT_EQ(lines[18], QStringLiteral("    markers = nil"));
    EXPECT_EQ(lines[19], QStringLiteral("}"));
    EXPECT_TRUE(lines[20].isEmpty()) << "every line ends in a line feed";

    appendAudioSlides(2);
    const auto item = itemOn(1);
    item->setAudioMarkers({std::make_shared<SVAudioMarker>(1.5), std::make_shared<SVAudioMarker>(2.0)});
    const QStringList linked = item->description().split(QLatin1Char('\n'));
    // An item on a slide prints its index there in place of "(unlinked)", and its lines are
    // indented by a tab.
    EXPECT_EQ(linked[0], QStringLiteral("\tSVAudioObject 0"));
    // Whole marker times print without decimals, 2.0 as 2, whereas a field such as fadeinOffset
    // prints 0.0.
    EXPECT_EQ(linked[18], QStringLiteral("\t    markers = { 1.5, 2 }"));
}

} // namespace
