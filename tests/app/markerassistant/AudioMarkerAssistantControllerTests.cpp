/*
 * Follows the assistant's sheet from opening to closing: marker numbers, what ok() writes, what
 * cancel() leaves behind, undo, playback, notifications and the waveform. A test builds an
 * AssistantShow, opens a sheet on its music, edits through the assistant and then looks at the
 * slides, the stored markers and the undo stack. Sheet and document share that stack: the sheet's
 * steps appear in show.undo() while it is open and are removed when it closes. Player and waveform
 * report back later, so their results are awaited with spinUntil.
 */
#include "AudioMarkerAssistantFixture.h"

#include "support/TestSupport.h"

#include <QFile>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace markerfixtures;
using ContinueType = SVSlideObject::ContinueType;

// A copy by value of the types of all slides, so one taken before ok() can be compared with the
// state after it or after undo.
std::vector<ContinueType> continueTypes(const AssistantShow &show)
{
    std::vector<ContinueType> types;
    for (qsizetype i = 0; i < show.count(); ++i)
        types.push_back(show.slide(i)->continueType());
    return types;
}

TEST(AudioMarkerAssistantTest, MarkersAreNumberedByTheSlideTheyStart)
{
    struct Case {
        qsizetype incoming;
        std::vector<Marker> markers;
        std::vector<qint64> indexes;
    };
    // A marker's number is the incoming slide's position plus 1 plus the active markers up to and
    // including itself. With incoming 3, active, inactive, active gives 3+1+1 = 5, again 5, then
    // 6; a leading inactive marker gets 3+1+0 = 4.
    const std::vector<Case> cases = {
        {3, {{1.0, true}, {2.0, false}, {3.0, true}}, {5, 5, 6}},
        {3, {{1.0, false}, {2.0, true}}, {4, 5}},
        // List order counts, not time: a marker appended before the others in time still comes last.
        {0, {{5.0, true}, {1.0, true}}, {2, 3}},
    };
    for (const auto &c : cases) {
        AssistantShow show(6, c.incoming, 2, c.markers);
        const auto assistant = show.open();
        ASSERT_TRUE(assistant);
        std::vector<qint64> indexes;
        for (const auto &value : assistant->markers().values())
            indexes.push_back(value->index());
        EXPECT_EQ(indexes, c.indexes) << "incoming slide " << c.incoming;
        assistant->cancel();
    }
}

TEST(AudioMarkerAssistantTest, OkWritesSortedMarkersAndRetimesTheSpannedSlidesAsOneStep)
{
    AssistantShow show(7, 0, 6, {});
    show.music->setOutPoint(10.0);
    // Setting the out point may be undoable itself; with the stack emptied, the final canUndo()
    // check speaks only of the sheet and its OK.
    show.undo().removeAllActions();
    const auto before = continueTypes(show);
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    // Dragged out of order; two at one time keep their list order (inactive first).
    assistant->addMarker(std::make_shared<Value>(6.0, true));
    assistant->addMarker(std::make_shared<Value>(2.0, false));
    assistant->addMarker(std::make_shared<Value>(2.0, true));
    assistant->addMarker(std::make_shared<Value>(4.0, true));
    assistant->ok();

    // The inactive marker is stored as well; being inactive only keeps it from advancing a slide.
    EXPECT_EQ(show.storedTimes(), (std::vector<double>{2.0, 2.0, 4.0, 6.0}));
    EXPECT_FALSE(show.music->audioMarkers()[0]->active());
    EXPECT_TRUE(show.music->audioMarkers()[1]->active());
    // Three active markers: slides 0 to 2 advance on them, 3 and 4 on their duration, 5 (the last) is left.
    const std::vector<ContinueType> expected = {ContinueType::audioMarker,
                                                ContinueType::audioMarker,
                                                ContinueType::audioMarker,
                                                ContinueType::slideDuration,
                                                ContinueType::slideDuration,
                                                before[5],
                                                before[6]};
    EXPECT_EQ(continueTypes(show), expected);
    // Slide 0 lasts from the start to the first active marker at 2.0 s, slide 1 from there to the
    // one at 4.0 s. The inactive marker at 2.0 s plays no part.
    EXPECT_NEAR(show.slide(0)->duration(), 2.0, 1e-6);
    EXPECT_NEAR(show.slide(1)->duration(), 2.0, 1e-6);

    // One step, named, that gives back markers, continue types and durations; the sheet's steps are gone.
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Audiomarkers"));
    show.undo().undo();
    EXPECT_TRUE(show.music->audioMarkers().empty());
    EXPECT_EQ(continueTypes(show), before);
    // 5 s is the duration the slide had before ok() retimed it.
    EXPECT_NEAR(show.slide(0)->duration(), 5.0, 1e-6);
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(AudioMarkerAssistantTest, OkCountsActiveMarkersBetweenTheInAndOutPoints)
{
    struct Case {
        const char *what;
        double inPoint, outPoint;
        bool loops;
        std::vector<Marker> markers;
        // How many slides, counted from the first, should advance on a marker; the others up to
        // slide 4 advance on their duration.
        int markerSlides;
    };
    // A looping item passes its markers again and again, so a single one serves all five slides.
    // Without looping, each counted marker serves one slide: with the in point at 2.0 and the out
    // point at 8.0, only the marker at 8.0 counts.
    const std::vector<Case> cases = {
        {"looping, one marker", 0.0, 10.0, true, {{3.0, true}}, 5},
        {"at the in point not counted, at the out point counted", 2.0, 8.0, false, {{2.0, true}, {8.0, true}}, 1},
        {"no active marker", 0.0, 10.0, false, {{3.0, false}}, 0},
        {"beyond the out point", 0.0, 5.0, false, {{6.0, true}, {7.0, true}}, 0},
    };
    for (const auto &c : cases) {
        AssistantShow show(6, 0, 6, c.markers);
        show.music->setOutPoint(c.outPoint);
        show.music->setInPoint(c.inPoint);
        show.music->setLoops(c.loops);
        // Gives one slide a type that ok() does not produce here, to show that it is replaced
        // whether or not a marker reaches that slide.
        show.slide(2)->setContinueType(ContinueType::userEvent);
        show.undo().removeAllActions();
        const auto assistant = show.open();
        ASSERT_TRUE(assistant);
        assistant->ok();
        // Stops before slide 5, the last of the span, which ok() does not touch.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(show.slide(i)->continueType(),
                      i < c.markerSlides ? ContinueType::audioMarker : ContinueType::slideDuration)
                << c.what << ", slide " << i;
    }
}

TEST(AudioMarkerAssistantTest, CancelKeepsTheDocumentAndTheSettingsButNoSheetStep)
{
    // A stored value other than the 3 set below, so that finding 3 afterwards proves the setting
    // was written.
    platform::prefs().setValue(Assistant::meterPreferenceKey, 4);
    AssistantShow show(4, 0, 3, {{1.0, true}, {2.0, true}});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    assistant->addMarker(std::make_shared<Value>(3.0, true));
    // Switches off the sheet's copy; the stored marker must still be active after cancel().
    assistant->toggleActive(assistant->markers().values().front());
    assistant->automatic().setMeter(3);
    assistant->general().setAuthoringMode(0);
    // Makes sure there are steps to remove, as the check after cancel() would otherwise pass for
    // nothing.
    EXPECT_TRUE(show.undo().canUndo());
    assistant->cancel();

    EXPECT_EQ(show.storedTimes(), (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE(show.music->audioMarkers().front()->active());
    EXPECT_FALSE(show.undo().canUndo());
    // Meter and mode are preferences, not part of the document, so cancel() does not take them
    // back.
    EXPECT_EQ(platform::prefs().value(Assistant::meterPreferenceKey).toLongLong(), 3);
    EXPECT_EQ(platform::prefs().value(Assistant::modePreferenceKey).toLongLong(), 0);
    EXPECT_EQ(assistant->playback().audioPlayer->state(), SVAudioPlayerState::stopped);
}

// The sheet edits its own copies of the markers: whatever was done in it, Cancel leaves the document as unedited
// as it was, and OK edits it by the one step that writes them, which undo takes back.
TEST(AudioMarkerAssistantTest, OnlyOkMarksTheDocumentEdited)
{
    struct Case {
        const char *what;
        // Runs on an open sheet and must leave it open, because the loop below closes it with
        // cancel() or ok().
        std::function<void(Assistant &)> edit;
    };
    const std::vector<Case> cases = {
        {"a marker tapped in and switched off",
         [](Assistant &assistant) {
             assistant.addMarker(std::make_shared<Value>(3.0, true));
             assistant.toggleActive(assistant.markers().values().back());
         }},
        {"a marker dragged",
         [](Assistant &assistant) {
             assistant.beginUndoGrouping();
             assistant.moveMarker(assistant.markers().values().front(), 10.0);
             assistant.endUndoGrouping();
         }},
        {"a marker dragged and the drag undone",
         [](Assistant &assistant) {
             assistant.beginUndoGrouping();
             assistant.moveMarker(assistant.markers().values().front(), 10.0);
             assistant.endUndoGrouping();
             // Even with the drag taken back, ok() is expected to mark the document edited, since
             // it writes the markers regardless.
             assistant.undoManager()->undo();
         }},
        {"the beats analysed into markers",
         [](Assistant &assistant) {
             assistant.general().setAuthoringMode(0);
             // Work queued by the mode change runs before the log exists, so the wait below sees
             // the analysis and nothing earlier.
             testsupport::drainMainQueue();
             NotificationLog log;
             assistant.analyzeAudio();
             // A failed ASSERT returns from this lambda only; the loop then still closes the sheet
             // and makes its checks.
             ASSERT_TRUE(testsupport::spinUntil([&] {
                 return log.names.contains(QStringLiteral("didCreateMarkers")) &&
                        assistant.markers().values().size() >= 20;
             }));
             testsupport::drainMainQueue();
         }},
    };
    for (const auto &c : cases) {
        // Both endings get a fresh show, because ok() changes the document for good.
        for (const bool ok : {false, true}) {
            AssistantShow show(4, 0, 3, {{1.0, true}, {2.0, true}});
            // Sets the unedited baseline, as building the show may itself count as a change.
            show.document->updateChangeCount(SVMacDocument::ChangeType::cleared);
            const auto assistant = show.open();
            ASSERT_TRUE(assistant);
            c.edit(*assistant);
            if (!ok) {
                assistant->cancel();
                EXPECT_FALSE(show.document->isDocumentEdited()) << c.what << ", then Cancel";
                EXPECT_FALSE(show.undo().canUndo()) << c.what << ", then Cancel";
                continue;
            }
            assistant->ok();
            EXPECT_TRUE(show.document->isDocumentEdited()) << c.what << ", then OK";
            // One undo must both clear the edited state and empty the stack; a second step left by
            // the sheet would fail the last check.
            show.undo().undo();
            EXPECT_FALSE(show.document->isDocumentEdited()) << c.what << ", then OK and undo";
            EXPECT_FALSE(show.undo().canUndo()) << c.what << ", then OK and undo";
        }
    }
}

TEST(AudioMarkerAssistantTest, OkOnALockedItemIsRefusedAndChangesNothing)
{
    AssistantShow show(4, 0, 3, {{1.0, true}});
    const auto before = continueTypes(show);
    show.music->setLocked(true);
    show.undo().removeAllActions();
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    EXPECT_FALSE(assistant->canOK());
    assistant->addMarker(std::make_shared<Value>(2.0, true));
    // Called although canOK() is false: ok() has to refuse by itself and not rely on a disabled
    // button.
    assistant->ok();
    EXPECT_EQ(show.storedTimes(), (std::vector<double>{1.0}));
    EXPECT_EQ(continueTypes(show), before);
    // Still open: the user can only cancel.
    assistant->cancel();
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(AudioMarkerAssistantTest, MarkersWithoutANumberedTimeAreLeftOutAndDroppedOnOk)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Only NaN and infinity are dropped on opening. -1.0 and 40.0 are outside the song but finite,
    // so they stay.
    AssistantShow show(4, 0, 3, {{3.0, true}, {nan, true}, {-1.0, false}, {inf, true}, {40.0, true}});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    // Negative and beyond the end are shown as they are.
    EXPECT_EQ(times(assistant->markers().values()), (std::vector<double>{3.0, -1.0, 40.0}));
    // The player gets the same reduced list as the sheet, three of the five.
    EXPECT_EQ(assistant->playback().audioPlayer->audioMarkers().size(), 3u);
    assistant->cancel();
    // Dropping happened in the sheet's copies, so after cancel() the document still has all five
    // markers.
    EXPECT_EQ(show.music->audioMarkers().size(), 5u);

    const auto again = show.open();
    // Even without an edit, ok() writes the sheet's list, sorted and without the two dropped
    // markers.
    again->ok();
    EXPECT_EQ(show.storedTimes(), (std::vector<double>{-1.0, 3.0, 40.0}));
}

TEST(AudioMarkerAssistantTest, AnItemWithoutAPlayableFileOpensNoSheet)
{
    AssistantShow show(3, 0, 2, {});
    auto unfiled = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    EXPECT_FALSE(Assistant::make(unfiled, show.document, nullptr));
    // Both the source song and the working file are removed, so there is no copy left to open.
    QFile::remove(show.songPath);
    const auto url = show.music->workingFileRef()->url();
    ASSERT_TRUE(url);
    QFile::remove(url->toLocalFile());
    EXPECT_FALSE(show.open());
}

TEST(AudioMarkerAssistantTest, AFileThatIsNotAudioIsNamedAndTheSheetCloses)
{
    AssistantShow show(3, 0, 2, {{1.0, true}});
    const auto url = show.music->workingFileRef()->url();
    ASSERT_TRUE(url);
    {
        // The inner scope ends the life of the file object, which closes and flushes it before the
        // sheet reads the file.
        QFile file(url->toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("this is no sound at all, only text that happens to sit where the song was");
    }
    // Must exist before open(), so that an alert raised while the file loads is caught.
    AlertLog alerts;
    const auto assistant = show.open();
    // The file exists, so a sheet is made; that it can't be played comes out only when it is
    // loaded.
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !alerts.identifiers.isEmpty(); }));
    EXPECT_EQ(alerts.identifiers, QStringList{QStringLiteral("audiomarkerAssistant.unplayable")});
    EXPECT_EQ(show.storedTimes(), (std::vector<double>{1.0}));
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(AudioMarkerAssistantTest, NotificationsOfOpeningPlaybackAndTapping)
{
    AssistantShow show(3, 0, 2, {});
    // Starts before open() on purpose: the notifications of opening are what is checked first.
    NotificationLog log;
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    // The mode from the preferences, then the one guessed from the markers; meter and interval restored.
    EXPECT_EQ(log.names.count(QStringLiteral("didSetMode")), 2);
    EXPECT_EQ(log.names.first(), QStringLiteral("didSetMode"));

    log.names.clear();
    assistant->jump(2.0);
    assistant->jumpTo(1.0);
    assistant->jumpToStart();
    assistant->jumpToEnd();
    // Sets the mode it already has; the notification is posted all the same.
    assistant->general().setAuthoringMode(assistant->general().authoringMode());
    assistant->addMarker(true);
    // The whole list is compared, so order matters and an extra notification would fail. Adding a
    // marker this way posts the addition first and then the flash.
    EXPECT_EQ(log.names, (QStringList{"didJumpBy", "didJumpTo", "didJumpToStart", "didJumpToEnd", "didSetMode",
                                      "didAddMarker", "didFireMarker"}));
    EXPECT_EQ(assistant->undoName(), QStringLiteral("Add"));
    EXPECT_TRUE(assistant->playback().didFireMarker());
    assistant->playPause();
    EXPECT_TRUE(testsupport::spinUntil([&] { return !assistant->playback().didFireMarker(); }));
    assistant->cancel();
}

TEST(AudioMarkerAssistantTest, TheMarkerFlashEndsAfterEachFireNotAfterTheLast)
{
    AssistantShow show(3, 0, 2, {});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    std::vector<bool> seen;
    const auto token = assistant->playback().sinkDidFireMarker([&](const bool &fired) { seen.push_back(fired); });
    // Drops a value that may arrive on subscribing, so the list holds only what the two fires
    // cause.
    seen.clear();
    auto &player = *assistant->playback().audioPlayer;
    assistant->didFireAudioMarker(player);
    platform::DispatchQueue::main().asyncAfter(std::chrono::milliseconds(50),
                                               [&] { assistant->didFireAudioMarker(player); });
    // Each fire resets the flag 0.13 s after itself: a second fire 0.05 s later does not put off the first reset.
    ASSERT_TRUE(testsupport::spinUntil([&] { return seen.size() >= 4; }));
    // Fires at 0 and 0.05 s are reset at 0.13 and 0.18 s, which makes four values. One timer
    // restarted by the second fire would give only three.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false}));
    assistant->cancel();
}

TEST(AudioMarkerAssistantTest, PlayPauseFollowsThePlayer)
{
    AssistantShow show(3, 0, 2, {});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    NotificationLog log;
    // From initializing, then from paused: play; from playing: pause.
    assistant->playPause();
    // The flag follows the player's own state and changes some time after the call, so each step
    // waits before the next playPause().
    ASSERT_TRUE(testsupport::spinUntil([&] { return assistant->general().isPlaying(); }));
    assistant->playPause();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !assistant->general().isPlaying(); }));
    EXPECT_EQ(assistant->playback().audioPlayer->state(), SVAudioPlayerState::paused);
    assistant->playPause();
    ASSERT_TRUE(testsupport::spinUntil([&] { return assistant->general().isPlaying(); }));
    // Playing and pausing post none of the logged notifications, unlike the jumps.
    EXPECT_TRUE(log.names.isEmpty());
    assistant->cancel();
    // Checked without waiting: cancel() must have reset the flag by the time it returns.
    EXPECT_FALSE(assistant->general().isPlaying());
}

TEST(AudioMarkerAssistantTest, ADragIsOneUndoStepNamedWhenItEnds)
{
    AssistantShow show(3, 0, 2, evenMarkers(3, 1.0, 1.0));
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    const auto first = assistant->markers().values().front();
    // Groups may nest: only when both are ended is the drag complete, and it is still a single
    // undo.
    assistant->beginUndoGrouping();
    assistant->beginUndoGrouping();
    for (int i = 0; i < 5; ++i)
        assistant->moveMarker(first, 10.0);
    assistant->endUndoGrouping();
    assistant->endUndoGrouping();
    // moveMarker() takes a distance in the waveform, not seconds. Five moves of 10 make 50, which
    // at 100 per second is 0.5 s.
    EXPECT_NEAR(first->time(), 1.5, 1e-9);
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Move"));
    // The five moves are recorded one by one inside the group, yet the single undo() below takes
    // back all of them.
    EXPECT_EQ(show.undo().undoStepNames().size(), 5);
    show.undo().undo();
    EXPECT_NEAR(first->time(), 1.0, 1e-9);
    EXPECT_FALSE(show.undo().canUndo());
    assistant->cancel();
}

TEST(AudioMarkerAssistantTest, ResolutionChangesReloadTheWaveformOnceAtTheLastValue)
{
    AssistantShow show(3, 0, 2, {});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !assistant->waveform().isLoading(); }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return assistant->waveform().width() > 1000.0; }));
    // 12 s of song at 100 per second is 1200 wide.
    EXPECT_NEAR(assistant->waveform().width(), 1200.0, 2.0);
    for (const double rate : {150.0, 180.0, 200.0})
        assistant->general().setSampleRate(rate);
    // Zero is refused and the last valid rate, 200, stays.
    assistant->general().setSampleRate(0.0);
    EXPECT_DOUBLE_EQ(assistant->general().sampleRate(), 200.0);
    // A load at 150 would be 1800 wide and not end the wait; one at 180 would be 2160, end it and
    // fail the check for 2400.
    ASSERT_TRUE(testsupport::spinUntil([&] { return assistant->waveform().width() > 2000.0; }));
    EXPECT_NEAR(assistant->waveform().width(), 2400.0, 4.0);
    // Once the waveform has been loaded at the new rate, it no longer needs stretching.
    EXPECT_DOUBLE_EQ(assistant->waveformScale(), 1.0);
    assistant->cancel();
}

TEST(AudioMarkerAssistantTest, ClosingAbortsARunningTutorial)
{
    int aborted = 0;
    // The hook is shared by all assistants and captures a local by reference, so it must be
    // emptied before this test returns.
    Assistant::tutorialAbortHook() = [&] {
        ++aborted;
        return true;
    };
    AssistantShow show(3, 0, 2, {});
    // Each sheet is closed once, one by each way out, so the count of 2 shows that both of them
    // abort the tutorial.
    show.open()->ok();
    show.open()->cancel();
    Assistant::tutorialAbortHook() = {};
    EXPECT_EQ(aborted, 2);
}

} // namespace
