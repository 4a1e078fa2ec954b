/*
 * Checks how a storyboard audio item lays itself out and draws: its frame, label, alert icons, hit
 * area, waveform segments, fade ramps and volume curve. Most tests build a small show, add an
 * audio object spanning some slides, switch to the timeline and read the resulting item back; a
 * few make an item by hand and feed it only what the check needs. In the timeline a second is 100
 * points wide unless a test rescales it, so expected positions are times multiplied by 100.
 * Waveforms load asynchronously, so tests that look at paths wait for the samples first. Item
 * coordinates start at the item's left edge with y growing upwards, while frames lie in the scene,
 * where y grows downwards.
 */
#include "AudioItemFixtures.h"

#include "engine/SVAudioWaveformBuffer.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVPointLayer.h"
#include "storyboard/SVShapeLayer.h"
#include "storyboard/SVWaveformSegmentLayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <cmath>
#include <limits>

namespace {

using audioitemfixtures::SongShow;
using audioitemfixtures::writeSong;
using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using Mode = SVMacStoryboardViewMode;
using Item = SVMacStoryboardAudioView;
using State = SVMediaObject::AuthoringState;

// Asks a hand-made item for its frame between two made-up slide rectangles, so that the arithmetic
// is checked apart from the show's real layout.
TEST(AudioItem, FrameFollowsItsSlidesByModeTrackAndFades)
{
    struct Case {
        const char *what;
        Mode mode;
        double scale;
        bool tracksExpanded;
        qint64 track;
        double fadeinOffset;
        // From the first slide's left edge, the audio band's top and the last slide's left edge.
        double left, top, height, rightFromLast;
    };
    // In the storyboard a track is 31 points high when unfolded and 6 when folded, so narration
    // (track 2) lies at 62 or 12. Scale multiplies everything: at 0.5, track 1 is at 15.5 and 11.5
    // high. In the timeline, track 1 lies at 40 or 6.
    const Case cases[] = {
        {"storyboard, music", Mode::storyboard, 1.0, true, 0, 0.0, 4, 0, 23, -4},
        {"storyboard, narration", Mode::storyboard, 1.0, true, 2, 0.0, 4, 62, 23, -4},
        {"storyboard, narration, tracks folded", Mode::storyboard, 1.0, false, 2, 0.0, 4, 12, 23, -4},
        {"storyboard at 0.5", Mode::storyboard, 0.5, true, 1, 0.0, 2, 15.5, 11.5, -2},
        // The fade-out follows the outgoing slide's transition: a cut here.
        {"timeline, a fade-in offset", Mode::timeline, 1.0, true, 0, 1.5, 150, 0, 32, 0},
        {"timeline, effects track", Mode::timeline, 1.0, true, 1, 0.0, 0, 40, 32, 0},
        {"timeline, effects track folded", Mode::timeline, 1.0, false, 1, 0.0, 0, 6, 32, 0},
    };
    for (const Case &c : cases) {
        SongShow show({5, 5, 5});
        const auto audio = show.addAudio(0, c.track, 2);
        audio->setFadeinOffset(c.fadeinOffset);
        Item item;
        item.setDocument(show.document);
        item.setModelObject(audio);
        item.setStoryboardViewController(show.storyboard);
        // layoutFrame() gets neither mode, folding nor scale as arguments; it relies on what
        // updateLayout() was given, so this call has to come first.
        item.updateLayout(c.mode, c.tracksExpanded, c.scale, false);
        // The slides' height of 300 appears in no expected frame: the vertical place comes from
        // the band top, 200, passed to layoutFrame().
        const QRectF first(20, 0, 104, 300), last(228, 0, 104, 300);
        const QRectF frame = item.layoutFrame(first, last, true, 200);
        EXPECT_EQ(frame.left(), first.left() + c.left) << c.what;
        EXPECT_EQ(frame.top(), 200 + c.top) << c.what;
        EXPECT_EQ(frame.height(), c.height) << c.what;
        // In the storyboard the right edge is the later of two: 4 scaled points before the last
        // slide, or 96 scaled points after the item's own left edge. For the first case that is
        // max(224, 24 + 96) = 224. The timeline has no such minimum, and the 0.0 merely lets the
        // slide's edge win.
        EXPECT_EQ(frame.right(), std::max(last.left() + c.rightFromLast,
                                          c.mode == Mode::storyboard ? frame.left() + 96 * c.scale : 0.0))
            << c.what;
    }
}

// The slides are only 30 points wide here, so the item would run from 24 to 46, a mere 22 points.
// The minimum of 96 takes over.
TEST(AudioItem, StoryboardItemIsAtLeastATileWide)
{
    SongShow show({5, 5});
    const auto audio = show.addAudio(0, 0, 1);
    Item item;
    item.setDocument(show.document);
    item.setModelObject(audio);
    item.setStoryboardViewController(show.storyboard);
    item.updateLayout(Mode::storyboard, true, 1.0, false);
    EXPECT_EQ(item.layoutFrame(QRectF(20, 0, 30, 10), QRectF(50, 0, 30, 10), true, 0).width(), 96.0);
}

// Two items cover both ways to end. One has an outgoing slide and stops at that slide's left edge;
// the other has none and runs to the right edge of the last slide.
TEST(AudioItem, EndsWhereItsLastSlideBeginsOrFillsTheShowsLastSlide)
{
    SongShow show({5, 5, 5});
    ASSERT_EQ(show.controller->countOfSlideObjects(), 3);
    const auto ending = show.addAudio(0, 0, 2);
    const auto running = show.addAudio(1, 2, 1);
    // The slide count is checked again after the layout, since the rectangle at index 2 stands for
    // the last slide only while there are exactly three.
    show.undo().makeChangesWithoutUndoRegistration([&] { running->setLifetime(5); });
    show.timeline();
    ASSERT_EQ(show.controller->countOfSlideObjects(), 3);
    ASSERT_FALSE(running->outgoingSlideObject());
    EXPECT_EQ(show.item(ending)->frame().right(), show.storyboard->layoutRect(2).left());
    EXPECT_EQ(show.item(running)->frame().right(), show.storyboard->layoutRect(2).right());
}

// The item's own name wins over the file's, which is shown without its extension. With neither,
// the label is just the note sign and its space, and a muted track swaps the note for a cross.
TEST(AudioItem, LabelNamesTheItemOrItsFileAndMarksMutedTracks)
{
    SongShow show({5, 5});
    const QString file = show.song(0.2, 0.0, QStringLiteral("Evening Waltz.wav"));
    struct Case {
        const char *what;
        QString name;
        bool withFile;
        bool muted;
        QString label;
    };
    const Case cases[] = {
        {"its name", QStringLiteral("Overture"), true, false, QStringLiteral("♫ Overture")},
        {"its file's original name", QString(), true, false, QStringLiteral("♫ Evening Waltz")},
        {"muted", QStringLiteral("Overture"), false, true, QStringLiteral("❌ Overture")},
        {"nothing to name it by", QString(), false, false, QStringLiteral("♫ ")},
    };
    for (const Case &c : cases) {
        const auto audio = show.addAudio(0, 0, 1, c.withFile ? file : QString());
        audio->setName(c.name);
        // Muting is kept in the document as a list of object tags, not on the audio object. The
        // list is replaced in each round, so a mute never carries over to the next case.
        show.document->settings()->setMutedAudioTracks(c.muted ? std::vector<qint64>{audio->tag()}
                                                               : std::vector<qint64>{});
        EXPECT_EQ(show.item(audio)->labelText(), c.label) << c.what;
    }
}

// The order of precedence is error, then warning, then lock. Suppressing warnings on the slide
// removes only the middle step: a locked item with a load time warning falls back to the lock, an
// unlocked one to no icon, but a missing file still shows the error.
TEST(AudioItem, AlertIconsByStateAndLock)
{
    SongShow show({5, 5});
    const auto audio = show.addAudio(0, 0, 1);
    struct Case {
        State state;
        bool locked;
        Item::AlertIcon icon;
        bool suppressed = false; // the item's slide suppresses its warnings
    };
    const Case cases[] = {
        {State::ok, false, Item::AlertIcon::none},
        {State::ok, true, Item::AlertIcon::lock},
        {State::mediaDurationWarning, true, Item::AlertIcon::warning},
        {State::mediaLoadTimeWarning, false, Item::AlertIcon::warning},
        {State::incompatibleMediaFile, true, Item::AlertIcon::error},
        {State::missingMediaFile, false, Item::AlertIcon::error},
        {State::mediaLoadTimeWarning, true, Item::AlertIcon::lock, true},
        {State::mediaDurationWarning, false, Item::AlertIcon::none, true},
        {State::missingMediaFile, true, Item::AlertIcon::error, true},
    };
    for (const Case &c : cases) {
        // Suppression, state and lock are all set in each round because the cases share one audio
        // object and would otherwise inherit from the one before.
        show.slide(0)->setSuppressWarnings(c.suppressed);
        audio->setAuthoringState(c.state);
        audio->setLocked(c.locked);
        EXPECT_EQ(show.item(audio)->alertIcon(), c.icon) << int(c.state) << c.locked << c.suppressed;
    }
    show.slide(0)->setSuppressWarnings(false);
    // Both icons in the timeline: at the label's start, 3 points below the top, and at the right end.
    show.timeline();
    const Item *item = show.item(audio);
    const QRectF b = item->boundingRect();
    // With an item 32 points high, the first icon covers y 13 to 29, which leaves 3 points above
    // it. The second is centred vertically, y 8 to 24, and ends 6 points before the right end.
    EXPECT_EQ(item->alertIconRect1(), QRectF(item->labelOffset(6) - 2, b.height() - 19, 16, 16));
    EXPECT_EQ(item->alertIconRect2(), QRectF(b.width() - 22, b.height() / 2 - 8, 16, 16));
}

// The item spans two slides of 5 seconds, so it needs 10 seconds of sound. The measured shortfall
// and the stored authoring state are checked separately, because they may differ.
TEST(AudioItem, MediaDurationWarningAndItsBand)
{
    struct Case {
        const char *what;
        double fileSeconds;
        bool loops;
        State before;
        bool warns;
        State after;
    };
    // The tolerance lies between 0.001 s, which is ignored, and 0.02 s, which warns.
    // updateAuthoringState() sets the warning on an item that was ok and clears it once it no
    // longer holds, but leaves a missing file's state alone even while the file is too short.
    const Case cases[] = {
        {"fills its slides", 20.0, false, State::ok, false, State::ok},
        {"too short", 4.0, false, State::ok, true, State::mediaDurationWarning},
        // No frame shows a shortfall of less than one: an encoder's padding alone makes such.
        {"a millisecond short", 9.999, false, State::ok, false, State::ok},
        {"a warning a millisecond makes no longer holds", 9.999, false, State::mediaDurationWarning, false, State::ok},
        {"a frame short", 10.0 - 0.02, false, State::ok, true, State::mediaDurationWarning},
        {"too short but looping", 4.0, true, State::ok, false, State::ok},
        {"too short, file missing", 4.0, false, State::missingMediaFile, true, State::missingMediaFile},
        {"a warning that no longer holds", 20.0, false, State::mediaDurationWarning, false, State::ok},
    };
    for (const Case &c : cases) {
        SongShow show({5, 5, 5});
        const auto audio = show.addAudio(0, 0, 2);
        // With the out point at 0, the length of the file decides how much sound there is. That
        // lets each case control the outcome through the external duration alone.
        audio->setOutPoint(0.0);
        audio->setExternalDurationValue(c.fileSeconds);
        audio->setLoops(c.loops);
        audio->setAuthoringState(c.before);
        show.timeline();
        Item *item = show.item(audio);
        EXPECT_EQ(item->minimumRequiredDuration(), 10.0) << c.what;
        EXPECT_EQ(item->showMediaDurationWarning(), c.warns) << c.what;
        item->updateAuthoringState();
        EXPECT_EQ(audio->authoringState(), c.after) << c.what;
        const QRectF band = item->durationWarningRect();
        const QRectF b = item->boundingRect();
        if (c.warns) {
            // From where the file ends (at 100 points a second) to the item's right end.
            const double end = c.fileSeconds * 100;
            // For the 4 second file the band starts at 400 and is 1000 - 400 - 0.5 = 599.5 points
            // wide; it stays half a point inside the item at the top, right and bottom.
            EXPECT_EQ(band, QRectF(end, 0.5, b.width() - end - 0.5, b.height() - 1)) << c.what;
        } else {
            // Without a warning the band is not a null rectangle but one of zero width at the
            // right end, with the item's full height.
            EXPECT_EQ(band, QRectF(b.right(), b.top(), 0, b.height())) << c.what;
        }
    }
}

// A half second file would be too short in its own show, which the first assertion makes sure
// needs more than nothing. Measured against the other document the requirement is 0, so no warning
// can follow.
TEST(AudioItem, RequiredDurationOutsideTheShowIsNothing)
{
    SongShow show({5, 5, 5});
    const auto audio = show.addAudio(2, 0, 1);
    audio->setExternalDurationValue(0.5);
    audio->setOutPoint(0.0);
    ASSERT_GT(show.item(audio)->minimumRequiredDuration(), 0.0);
    // Measured against a show of one slide, its slide (the third) lies past the checkpoints.
    CommandShow other({1});
    Item loose;
    loose.setDocument(other.document);
    loose.setModelObject(audio);
    EXPECT_EQ(loose.minimumRequiredDuration(), 0.0);
    EXPECT_FALSE(loose.showMediaDurationWarning());
}

// The extra reach is horizontal only: 4 points outside either end hits and 6 misses, while above
// and below the frame itself is the limit. The item is not selected here and has no volume handles
// to widen its area.
TEST(AudioItem, HitTestsReachFivePointsPastEachEnd)
{
    SongShow show({5, 5, 5});
    const auto audio = show.addAudio(0, 0, 2);
    show.timeline();
    const Item *item = show.item(audio);
    const QRectF f = item->frame();
    struct Case {
        QPointF point;
        bool hits;
    };
    const Case cases[] = {
        {{f.left() - 4, f.center().y()}, true},     {{f.left() - 6, f.center().y()}, false},
        {{f.right() + 4, f.center().y()}, true},    {{f.right() + 6, f.center().y()}, false},
        {{f.center().x(), f.top() - 4}, false},     {{f.center().x(), f.top() + 0.5}, true},
        {{f.center().x(), f.bottom() - 0.5}, true}, {{f.center().x(), f.bottom() + 1}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(item->contains(c.point), c.hits) << c.point.x() << ", " << c.point.y();
}

// The label keeps its margin of 6 points from whichever is further right, the item's start or the
// viewport's left edge, so that it stays readable while a long item scrolls by.
TEST(AudioItem, LabelFollowsTheVisibleLeftEdge)
{
    // Ten slides make the show long enough to scroll past the end of an item that covers only six
    // of them.
    SongShow show({5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    const auto audio = show.addAudio(1, 0, 6);
    show.timeline();
    const Item *item = show.item(audio);
    const QRectF f = item->frame();
    struct Case {
        const char *what;
        double viewportLeft;
        double offset;
    };
    // With the viewport 200 points into the item the offset is 200 + 6 = 206. With one point left
    // in sight it would be the width plus 5, so it is held at the width less 2. An item scrolled
    // out entirely returns to the plain margin.
    const Case cases[] = {
        {"all of it in sight", f.left() - 100, 6},
        {"its first 200 points scrolled out", f.left() + 200, 206},
        {"all but its last point scrolled out", f.right() - 1, f.width() - 2},
        {"out of sight", f.right() + 500, 6},
    };
    for (const Case &c : cases) {
        show.storyboard->scrollView()->scrollToPoint(QPointF(c.viewportLeft, 0));
        testsupport::drainMainQueue();
        const double seen = show.storyboard->scrollView()->mapToScene(QPoint(0, 0)).x();
        // A scroll view may stop short of the position asked for, and the expected offsets hold
        // only for the exact one, hence an assertion before the comparison.
        ASSERT_EQ(seen, c.viewportLeft) << c.what;
        EXPECT_EQ(item->labelOffset(6), c.offset) << c.what;
    }
}

// ---- Waveform segments ----

TEST(AudioWaveform, SegmentsOverALoudAndASilentSecond)
{
    SongShow show({1, 1, 1, 1});
    const auto audio = show.addAudio(0, 0, 2, show.song(1.0, 1.0));
    audio->setOutPoint(0.0);
    show.timeline();
    Item *item = show.item(audio);
    SongShow::waitForWaveform(*item);
    ASSERT_TRUE(item->audioWaveform());
    // One sample per point: at 100 points a second the waveform is sampled 100 times a second,
    // which is why sample indices and x positions agree below.
    EXPECT_EQ(item->audioWaveform()->sampleRate(), 100.0);
    struct Expected {
        qsizetype slide;
        double tmin, tmax;
        int64_t imin, imax;
        QRectF rect;
        bool filled;
    };
    // The third slide is where the item ends: its segment reaches to that slide's end, past the file.
    const Expected expected[] = {
        {0, 0, 1, 0, 100, {0, 0, 100, 32}, true},
        {1, 1, 2, 100, 200, {100, 0, 100, 32}, false},
        {2, 2, 3, 200, 300, {200, 0, 100, 32}, false},
    };
    const auto &segments = item->segments();
    const std::vector<SVWaveformSegmentLayer *> layers = item->waveformSegmentLayers();
    ASSERT_EQ(segments.size(), std::size(expected));
    ASSERT_EQ(layers.size(), segments.size());
    for (size_t k = 0; k < segments.size(); ++k) {
        const Expected &e = expected[k];
        EXPECT_EQ(segments[k].slideIndex, e.slide) << k;
        EXPECT_EQ(segments[k].tmin, e.tmin) << k;
        EXPECT_EQ(segments[k].tmax, e.tmax) << k;
        EXPECT_EQ(segments[k].imin, e.imin) << k;
        EXPECT_EQ(segments[k].imax, e.imax) << k;
        EXPECT_EQ(segments[k].rect, e.rect) << k;
        EXPECT_EQ(layers[k]->frame(), e.rect) << k;
        EXPECT_DOUBLE_EQ(layers[k]->opacity(), 0.33) << k;
        // Loud: the outline reaches nearly the item's full height; silent or past the file: no area.
        const QRectF drawn = layers[k]->path().boundingRect();
        if (e.filled)
            EXPECT_GT(drawn.height(), 0.85 * 32) << k;
        else
            EXPECT_EQ(drawn.height(), 0.0) << k;
    }
    // Finding the segment of a file time.
    struct Lookup {
        double t;
        std::optional<qsizetype> slide;
        int64_t sample;
    };
    // A segment includes its start time but not its end: 1.0 belongs to the second and 3.0 to
    // none. The sample index is rounded, so 0.995 gives 99.5 and then 100, which equals the first
    // segment's imax. Callers have to expect an index one past the segment's samples.
    const Lookup lookups[] = {
        {0.0, 0, 0},
        {0.995, 0, 100},
        {1.0, 1, 100},
        {2.5, 2, 200},
        {3.0, std::nullopt, 0},
        {-0.1, std::nullopt, 0},
        {std::nan(""), std::nullopt, 0},
        {std::numeric_limits<double>::infinity(), std::nullopt, 0},
    };
    for (const Lookup &l : lookups) {
        const auto found = item->waveformSegment(l.t);
        ASSERT_EQ(found.has_value(), l.slide.has_value()) << l.t;
        if (found) {
            EXPECT_EQ(found->first.slideIndex, *l.slide) << l.t;
            // 2.5 s would be sample 250, but the file holds about 2 s, so the index is held at the
            // number of samples. The check takes that number from the loaded waveform.
            EXPECT_EQ(found->second, l.t == 2.5 ? item->audioWaveform()->sampleCount() : l.sample) << l.t;
        }
    }
}

// The first segment may begin left of the item, because it covers its slide from the slide's start
// even when the fade-in offset makes the item begin later.
TEST(AudioWaveform, FirstSegmentSpansWhereItsTimesPlay)
{
    struct Case {
        const char *what;
        double inPoint, fadeinOffset;
        qsizetype firstSlide;
        double tmin, left;
    };
    // The item starts 100 points a second times the fade-in offset into its first slide; its first segment
    // starts where its time tmin plays.
    const Case cases[] = {
        {"in point past the offset", 10.0, 2.0, 0, 8.0, -200},
        {"in point before the offset", 1.0, 2.0, 0, 0.0, -100},
        {"no offset", 3.0, 0.0, 0, 3.0, 0},
        // The first slide ends before file time 0 would play: it plays no part of the file.
        {"offset past the first slide", 0.0, 7.0, 1, 0.0, 0},
    };
    for (const Case &c : cases) {
        SongShow show({5, 5, 5});
        const auto audio = show.addAudio(0, 0, 2);
        // A file of 60 s with the out point at 30 leaves enough sound for every case, so that only
        // the in point and the offset shape the result.
        audio->setExternalDurationValue(60.0);
        audio->setOutPoint(30.0);
        audio->setInPoint(c.inPoint);
        audio->setFadeinOffset(c.fadeinOffset);
        show.timeline();
        const Item *item = show.item(audio);
        ASSERT_FALSE(item->segments().empty()) << c.what;
        const auto &first = item->segments().front();
        EXPECT_EQ(first.slideIndex, c.firstSlide) << c.what;
        EXPECT_EQ(first.tmin, c.tmin) << c.what;
        EXPECT_EQ(first.rect.left(), c.left) << c.what;
        // Every segment runs to its slide's right edge, one second per 100 points.
        for (const auto &segment : item->segments())
            EXPECT_DOUBLE_EQ(segment.rect.width(), (segment.tmax - segment.tmin) * 100.0) << c.what;
    }
}

// Rescaling happens in two steps. The existing paths are first stretched by a transform, which
// costs no rebuilding, and are replaced once samples at the new rate have arrived.
TEST(AudioWaveform, MoveOrScaleKeepsTheBuiltPaths)
{
    SongShow show({1, 1, 1});
    const auto audio = show.addAudio(0, 0, 2, show.song(1.0, 1.0));
    audio->setOutPoint(0.0);
    show.timeline();
    Item *item = show.item(audio);
    SongShow::waitForWaveform(*item);
    // The paths are copied, not referenced, since the layers' own paths are compared with them
    // after the new layout.
    std::vector<QPainterPath> built;
    for (const auto *layer : item->waveformSegmentLayers())
        built.push_back(layer->path());
    ASSERT_FALSE(built.empty());
    // Wider slides: the same samples (until the new rate loads), the same paths, scaled onto the new places.
    show.storyboard->setTimelineScale(0.5);
    show.storyboard->scene().updateSubviewLayout(false);
    testsupport::drainMainQueue();
    const std::vector<SVWaveformSegmentLayer *> layers = item->waveformSegmentLayers();
    ASSERT_EQ(layers.size(), built.size());
    for (size_t k = 0; k < layers.size(); ++k) {
        EXPECT_EQ(layers[k]->path(), built[k]) << k;
        // The paths were built at 100 points a second and now stand for 50, so they shrink to half
        // their width. Heights do not depend on the timeline scale and keep the factor 1.
        EXPECT_EQ(layers[k]->pathTransform(), QTransform::fromScale(0.5, 1.0)) << k;
        EXPECT_EQ(layers[k]->frame(), item->segments()[k].rect) << k;
    }
    // Once the samples at the new rate are in, every segment is built anew at one sample per point.
    QElapsedTimer clock;
    clock.start();
    // The loading needs both the main dispatch queue and Qt's event loop to turn, so each is run
    // in short steps. After 5 seconds the wait gives up, and the checks below then fail instead of
    // the test hanging.
    while (clock.elapsed() < 5000 && item->audioWaveform()->sampleRate() != 50.0) {
        platform::DispatchQueue::main().runPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    testsupport::drainMainQueue();
    for (auto *layer : item->waveformSegmentLayers()) {
        EXPECT_EQ(layer->pathTransform(), QTransform());
        EXPECT_EQ(layer->pathBounds(), layer->segment().rect);
    }
}

// The second slide plays file times 1 to 2, which wrap round to two passes over 0 to 0.5. Without
// the wrapping it would show the silent part of the file and have no height.
TEST(AudioWaveform, LoopingItemDrawsItsPlayedRangeAgain)
{
    SongShow show({1, 1, 1, 1});
    // A half second of sound, then silence: looping from 0 to 0.5 s it is loud everywhere.
    const auto audio = show.addAudio(0, 1, 2, show.song(0.5, 1.5));
    audio->setOutPoint(0.5);
    audio->setLoops(true);
    show.timeline();
    Item *item = show.item(audio);
    SongShow::waitForWaveform(*item);
    for (const auto *layer : item->waveformSegmentLayers())
        EXPECT_GT(layer->path().boundingRect().height(), 0.85 * 32) << layer->segment().slideIndex;
}

TEST(AudioWaveform, AnInPointAfterTheOutPointDrawsNoWaveform)
{
    SongShow show({1, 1, 1});
    const auto audio = show.addAudio(0, 0, 2, show.song(3.0, 0.0));
    show.timeline();
    Item *item = show.item(audio);
    SongShow::waitForWaveform(*item);
    // The waveform has to be visible first; otherwise the empty paths at the end could just as
    // well come from samples that never loaded.
    ASSERT_GT(item->waveformSegmentLayers().front()->path().boundingRect().height(), 0.0);
    // As a document written elsewhere may hold them.
    SVAudioObject::Values values = audio->values();
    values.inPoint = 1.5;
    values.outPoint = 0.5;
    audio->setValues(values);
    item->updateAudioWaveformSegments();
    ASSERT_FALSE(item->waveformSegmentLayers().empty());
    for (const auto *layer : item->waveformSegmentLayers())
        EXPECT_TRUE(layer->path().isEmpty()) << layer->segment().slideIndex;
}

// A failed load is told apart from a successful one that yields no sound: both draw nothing, but
// only the first sets waveformLoadFailed().
TEST(AudioWaveform, UnreadableFilesShowNoWaveform)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        bool fails;
    };
    const QByteArray wav =
        mediafixtures::readFile(writeSong(testsupport::temporaryFolder(), 2.0, 0.0, QStringLiteral("whole.wav")));
    // The first 44 bytes are the WAV header. Followed by 1000 bytes of a 2 second song it counts
    // as a failure, while the header with no sound data at all does not.
    const Case cases[] = {
        {"empty", QByteArray(), true},
        {"not audio", QByteArray("This is a letter, not a song.\n").repeated(50), true},
        {"truncated", wav.left(44 + 1000), true},
        // Read to its end, it holds no sound.
        {"a header alone", wav.left(44), false},
    };
    for (const Case &c : cases) {
        SongShow show({1, 1});
        const QString path = QDir(show.folder).filePath(QStringLiteral("bad.wav"));
        mediafixtures::writeFile(path, c.bytes);
        const auto audio = show.addAudio(0, 0, 1, path);
        show.timeline();
        Item *item = show.item(audio);
        SongShow::waitForWaveform(*item);
        EXPECT_EQ(item->waveformLoadFailed(), c.fails) << c.what;
        // Another layout pass asks for nothing new and draws nothing.
        show.storyboard->scene().updateSubviewLayout(false);
        settle(*show.storyboard, 400);
        for (const auto *layer : item->waveformSegmentLayers())
            EXPECT_EQ(layer->path().boundingRect().height(), 0.0) << c.what;
        // Segments are derived from the slides and the item's times, so they exist even if the
        // file gives no samples.
        EXPECT_FALSE(item->segments().empty()) << c.what;
    }
}

} // namespace

namespace {

// ---- Fades and volume curve ----

// A selected item of 3 s on the music track of a show of 1-second slides, in the timeline; its envelope made
// of the given points.
struct FadedItem {
    // The show is declared first, so it is built before the audio object and destroyed after it.
    // The item pointer is borrowed from the show and must not outlive it.
    SongShow show{{1, 1, 1, 1}};
    std::shared_ptr<SVAudioObject> audio;
    Item *item = nullptr;
    FadedItem()
    {
        audio = show.addAudio(0, 0, 3);
        show.timeline();
        item = show.item(audio);
        // Fades and the volume curve have an alpha of 0 unless the item is selected, so the
        // selection is forced here; tests switch it off again where that matters.
        item->setOverrideIsSelected(true);
    }
    // Replaces the whole envelope, each point being a file time in seconds and a level from 0 to
    // 1, and then rebuilds the curve at once so that a test can read it without waiting for a
    // layout. No undo step is recorded.
    void envelope(const std::vector<std::pair<double, double>> &points)
    {
        SVEnvelope::PointList list;
        for (const auto &[x, y] : points)
            list.push_back(SVModelObject::make<SVPoint>(x, y));
        show.undo().makeChangesWithoutUndoRegistration(
            [&] { audio->setVolumeEnvelope(SVModelObject::make<SVEnvelope>(list)); });
        item->updateVolumeEnvelope();
    }
    // Returns the path's elements as plain points. For a curve made of straight lines these are
    // exactly its corners, so they can be compared with a list.
    std::vector<QPointF> curve() const
    {
        std::vector<QPointF> points;
        const QPainterPath path = item->volumeLayer()->path();
        for (int i = 0; i < path.elementCount(); ++i)
            points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
        return points;
    }
};

TEST(AudioFades, RampsAndHandlesByDuration)
{
    struct Case {
        const char *what;
        bool automatic;
        double duration;
        double length;
    };
    // A duration becomes a length at 100 points a second, held between 0 and the item's width: 1.5
    // s gives 150, 1000 s gives 300, and NaN gives 0 so that no invalid number reaches the
    // geometry.
    const Case cases[] = {
        {"automatic: no handle", true, 0.0, 0.0},
        {"one and a half seconds", false, 1.5, 150.0},
        {"longer than the item", false, 1000.0, 300.0},
        {"no number", false, std::nan(""), 0.0},
    };
    for (const Case &c : cases) {
        FadedItem faded;
        const double h = faded.item->boundingRect().height();
        const double w = faded.item->boundingRect().width();
        ASSERT_EQ(w, 300.0);
        faded.show.undo().makeChangesWithoutUndoRegistration([&] {
            faded.audio->setFadeinAutomatic(c.automatic);
            faded.audio->setFadeoutAutomatic(c.automatic);
            if (!c.automatic) {
                faded.audio->setFadeinDuration(c.duration);
                faded.audio->setFadeoutDuration(c.duration);
            }
        });
        faded.item->updateFadein();
        faded.item->updateFadeout();
        const double in = c.automatic ? faded.item->fadeinDistance(faded.audio->effectiveFadeinDuration()) : c.length;
        // The ramp is drawn half a point inside the item. At length 0 the width becomes -0.5, and
        // normalized() turns that into a rectangle from x 0 to 0.5, matching the bounds a path
        // reports.
        EXPECT_EQ(faded.item->fadeinLayer()->path().boundingRect(), QRectF(0.5, 0.5, in - 0.5, h - 1.0).normalized())
            << c.what;
        if (c.automatic) {
            EXPECT_TRUE(faded.item->fadeinLayer()->sublayers().empty()) << c.what;
            // An automatic fade leaves the two sides different: the fade-in rectangle is 4 points
            // wide around the origin, the fade-out one is null.
            EXPECT_EQ(faded.item->fadeinControlPointRect(), QRectF(-2, -2, 4, 4)) << c.what;
            EXPECT_EQ(faded.item->fadeoutControlPointRect(), QRectF()) << c.what;
        } else {
            // The fade-in handle on the ramp's top corner, the fade-out handle on the top edge.
            EXPECT_EQ(faded.item->fadeinControlPointRect(), QRectF(c.length - 5, h - 5.5, 10, 10)) << c.what;
            // For 1.5 s the fade-in handle is 10 points wide around x 150, and the fade-out handle
            // 6 points wide around 300 - 150 = 150. The fade-out length is measured back from the
            // item's right end.
            EXPECT_EQ(faded.item->fadeoutControlPointRect(), QRectF(w - c.length - 3, h - 3, 6, 6)) << c.what;
        }
    }
}

TEST(AudioFades, ShownOnlyWhileSelectedInTheTimeline)
{
    FadedItem faded;
    EXPECT_EQ(faded.item->fadesAndVolumeAlpha(), 1.0);
    faded.item->setOverrideIsSelected(false);
    EXPECT_EQ(faded.item->fadesAndVolumeAlpha(), 0.0);
    faded.item->setOverrideIsSelected(true);
    faded.show.storyboard->setViewMode(Mode::storyboard);
    // The change of view mode is given time to finish before the alpha is read.
    settle(*faded.show.storyboard, 400);
    EXPECT_EQ(faded.item->fadesAndVolumeAlpha(), 0.0);
}

TEST(AudioVolume, CurveSpansTheItemFlatBeyondItsPoints)
{
    struct Case {
        const char *what;
        std::vector<std::pair<double, double>> points;
        std::vector<QPointF> curve;
        std::vector<QPointF> handles;
    };
    const double h = 32;
    // A level of 1 is the item's full height of 32. In the second case the line from (-1, 0.25) to
    // (1, 0.75) crosses the item's start halfway, at level 0.5, so the curve begins at (0, 16);
    // the point before the start bends the curve but gets no handle. A point is dropped if either
    // of its numbers is NaN, and an empty envelope draws no curve, not a flat one.
    const Case cases[] = {
        {"inside", {{1, 0.5}, {2, 1}}, {{0, 16}, {100, 16}, {200, 32}, {300, 32}}, {{100, 16}, {200, 32}}},
        {"one before the item",
         {{-1, 0.25}, {1, 0.75}},
         {{0, 0.25 * h + 0.5 * 0.5 * h}, {100, 24}, {300, 24}},
         {{100, 24}}},
        {"a point of no number left out",
         {{std::nan(""), 1}, {1, std::nan("")}, {2, 0.5}},
         {{0, 16}, {200, 16}, {300, 16}},
         {{200, 16}}},
        {"none", {}, {}, {}},
    };
    for (const Case &c : cases) {
        FadedItem faded;
        faded.envelope(c.points);
        EXPECT_EQ(faded.curve(), c.curve) << c.what;
        std::vector<QPointF> handles;
        for (const SVPointLayer *layer : faded.item->volumeEnvelopePointLayers())
            handles.push_back(layer->position());
        EXPECT_EQ(handles, c.handles) << c.what;
    }
}

TEST(AudioVolume, HandleAboveTheTopHitsOnlyWhileSelected)
{
    FadedItem faded;
    // A full level at time 0 puts the handle on the item's top left corner, so part of it sticks
    // out above the frame. The tested position, 4 points above, can therefore be hit only through
    // the handle.
    faded.envelope({{0.0, 1.0}});
    const QRectF f = faded.item->frame();
    const QPointF above(f.left() + 1, f.top() - 4);
    EXPECT_TRUE(faded.item->contains(above));
    faded.item->setOverrideIsSelected(false);
    EXPECT_FALSE(faded.item->contains(above));
}

// Converts between x in the item and file time, with the points per second as the second argument.
// Four segments are expected for an item of three slides, since the slide where it ends has one
// too.
TEST(AudioVolume, TimeAtAnX)
{
    FadedItem faded;
    const auto &segments = faded.item->segments();
    ASSERT_EQ(segments.size(), 4u);
    for (const auto &segment : segments) {
        EXPECT_EQ(faded.item->time(segment.rect.left(), 100), segment.tmin);
        EXPECT_EQ(faded.item->time(segment.rect.center().x(), 100), (segment.tmin + segment.tmax) / 2);
    }
    // Beyond the last segment time goes on at the same rate: 10 points further is 10 / 100 = 0.1 s
    // later.
    EXPECT_DOUBLE_EQ(faded.item->time(segments.back().rect.right() + 10, 100), segments.back().tmax + 0.1);
    // And back: the x of a file time, whole points.
    EXPECT_EQ(faded.item->x(1.234, 100), std::pair(true, 123.0));
    EXPECT_EQ(faded.item->x(-1.0, 100), std::pair(true, -100.0));
    EXPECT_FALSE(faded.item->x(std::nan(""), 100).first);
}

} // namespace
