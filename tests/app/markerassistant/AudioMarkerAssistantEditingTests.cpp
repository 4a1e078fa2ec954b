/*
 * Runs the assistant's edits on a real document and song, and compares the whole marker list, the
 * undo steps, the notifications and the tempo guess with expected values. Each test builds a show
 * from the fixture, opens an assistant on its song, edits through the assistant and ends with
 * cancel(). The edits and the tests share the document's undo manager, so undo and redo are
 * checked from outside the assistant. The tempo guess may arrive after an edit has returned, so
 * tests that need it wait for it before they compare.
 */
#include "AudioMarkerAssistantFixture.h"

#include "support/TestSupport.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace markerfixtures;

// The list as (time, active) pairs, to compare whole lists at once.
std::vector<std::pair<double, bool>> list(Assistant &assistant)
{
    std::vector<std::pair<double, bool>> result;
    for (const auto &value : assistant.markers().values())
        result.emplace_back(value->time(), value->active());
    return result;
}

// One row of the edit table. `run` gets a freshly opened assistant, so no row depends on the one
// before it.
struct Edit {
    const char *what;
    std::function<void(Assistant &)> run;
    // What the list is after the edit, from markers at 1, 2, 3 and 4 s (the second inactive).
    std::vector<std::pair<double, bool>> after;
    QString undoName;
    QStringList notifications;
    // The step names on the document's undo manager: the operations that registered them.
    QStringList steps;
};

TEST(AudioMarkerEditingTest, EachEditChangesTheListNamesItselfNotifiesAndUndoes)
{
    // Looks the marker up by its place in the list when the edit runs. A marker fetched while the
    // table is built could not belong to the assistant that the row opens later.
    const auto value = [](Assistant &a, size_t i) { return a.markers().values()[i]; };
    // Points become seconds at 100 per second: 50 points take the third marker from 3 to 3.5 s,
    // and -100 takes all four back by 1 s. The list keeps its own order, not that of time, so a
    // marker added at 0.5 s stays last.
    const std::vector<Edit> edits = {
        {"add at the end, earlier in time",
         [](Assistant &a) { a.addMarker(std::make_shared<Value>(0.5, true)); },
         {{1, true}, {2, false}, {3, true}, {4, true}, {0.5, true}},
         "",
         {"didAddMarker"},
         {"addMarker(_:)"}},
        {"delete",
         [value](Assistant &a) { a.deleteMarker(value(a, 1)); },
         {{1, true}, {3, true}, {4, true}},
         "",
         {"didDeleteMarker"},
         {"deleteMarker(_:)"}},
        {"toggle",
         [value](Assistant &a) { a.toggleActive(value(a, 1)); },
         {{1, true}, {2, true}, {3, true}, {4, true}},
         "",
         {"didSetActive"},
         {"toggleActive(_:)"}},
        {"set one time",
         [value](Assistant &a) { a.setMarker(value(a, 0), 2.5); },
         {{2.5, true}, {2, false}, {3, true}, {4, true}},
         "",
         {},
         {"setMarker(_:to:)"}},
        {"move one by 50 points at 100 per second",
         [value](Assistant &a) { a.moveMarker(value(a, 2), 50.0); },
         {{1, true}, {2, false}, {3.5, true}, {4, true}},
         "Move",
         {},
         {"setMarker(_:to:)"}},
        {"move all",
         [](Assistant &a) { a.moveAllMarkers(-100.0); },
         {{0, true}, {1, false}, {2, true}, {3, true}},
         "Move All",
         {},
         {"setMarkerTimes(_:)"}},
        {"move from the third on",
         [value](Assistant &a) { a.moveMarkers(value(a, 2), 200.0); },
         {{1, true}, {2, false}, {5, true}, {6, true}},
         "Move All",
         {},
         {"setMarkerTimes(_:)"}},
        {"move from a marker not in the list",
         [](Assistant &a) { a.moveMarkers(std::make_shared<Value>(2.0, true), 200.0); },
         {{1, true}, {2, false}, {3, true}, {4, true}},
         "Move All",
         {},
         {"setMarkerTimes(_:)"}},
        {"times for the first two only",
         [](Assistant &a) {
             // Times pair with markers by position: 7 and 8 go to the first two, and the markers
             // at 3 and 4 s keep theirs.
             a.setMarkerTimes({7.0, 8.0});
         },
         {{7, true}, {8, false}, {3, true}, {4, true}},
         "",
         {},
         {"setMarkerTimes(_:)"}},
        {"replace the list",
         [](Assistant &a) { a.setMarkers({std::make_shared<Value>(9.0, false)}); },
         {{9, false}},
         "",
         {},
         {"setMarkers(_:)"}},
    };
    for (const auto &edit : edits) {
        AssistantShow show(4, 0, 3, {{1, true}, {2, false}, {3, true}, {4, true}});
        const auto assistant = show.open();
        ASSERT_TRUE(assistant);
        // Work queued by opening runs before the log starts, so its notifications cannot mix with
        // those of the edit.
        testsupport::drainMainQueue();
        // A copy of the list, not a reference: its pointers still identify the old markers once
        // the edit has changed the list.
        const auto before = assistant->markers().values();
        NotificationLog log;
        edit.run(*assistant);
        EXPECT_EQ(list(*assistant), edit.after) << edit.what;
        EXPECT_EQ(assistant->undoName(), edit.undoName) << edit.what;
        EXPECT_EQ(log.names, edit.notifications) << edit.what;
        // Exactly one step per edit, named after the operation that did the work: moving one
        // marker registers as setMarker(_:to:). Moving from an unlisted marker registers a step
        // too, although no time changes.
        EXPECT_EQ(show.undo().undoStepNames(), edit.steps) << edit.what;
        EXPECT_TRUE(assistant->automatic().isEnabled) << edit.what;
        // The player holds markers of its own, which must keep up with the list. Only the counts
        // are compared here.
        EXPECT_EQ(assistant->playback().audioPlayer->audioMarkers().size(), assistant->markers().values().size());

        show.undo().undo();
        auto restored = list(*assistant);
        auto original = std::vector<std::pair<double, bool>>{{1, true}, {2, false}, {3, true}, {4, true}};
        // Undoing a deletion appends the marker, so the order becomes 1, 3, 4, 2 instead of 1, 2,
        // 3, 4. Each row needs at least one step name for front() to be valid.
        if (edit.steps.front() == QStringLiteral("deleteMarker(_:)")) {
            // The very same marker comes back, at the end.
            EXPECT_EQ(assistant->markers().values().back(), before[1]);
            original = {{1, true}, {3, true}, {4, true}, {2, false}};
        }
        EXPECT_EQ(restored, original) << edit.what << " undone";
        show.undo().redo();
        // After an undone deletion the marker is last, so redo must remove that very marker:
        // removing index 1 again would take out the one at 3 s and leave 1, 4, 2.
        EXPECT_EQ(list(*assistant), edit.after) << edit.what << " redone";
        assistant->cancel();
    }
}

TEST(AudioMarkerEditingTest, SpreadSpacesEveryMarkerAboutTheAnchor)
{
    std::vector<Marker> markers;
    // Index 2 lands on 10.0 s and index 0 on 9.4 s. Index 6 gets 10 + 1.2 + 2.8 = 14.0 s, later
    // than the two markers that follow it in the list.
    for (int i = 0; i < 9; ++i)
        markers.push_back({10.0 + 0.3 * (i - 2) + (i == 6 ? 2.8 : 0.0), true});
    AssistantShow show(4, 0, 3, markers);
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    auto &m = assistant->markers();
    m.setAnchor(m.values()[2]);
    ASSERT_DOUBLE_EQ(m.values()[2]->time(), 10.0);
    ASSERT_NEAR(m.values()[6]->time(), 14.0, 1e-9);
    // Switched off first, so that the check further down shows the spread itself switching it on.
    assistant->automatic().isEnabled = false;
    // The 100 points add 1 s to the dragged marker's 14 s. The divisor 4 is the distance in the
    // list from the anchor at index 2 to index 6.
    assistant->spreadAllMarkers(m.values()[6], 100.0);
    // (14 − 10 + 1) / 4 = 1.25 s apart.
    EXPECT_NEAR(m.values()[0]->time(), 7.5, 1e-9);
    EXPECT_NEAR(m.values()[6]->time(), 15.0, 1e-9);
    // Each marker goes to 10 + 1.25 × (i − 2), whatever its time was: index 8 gives 10 + 7.5 =
    // 17.5 s.
    EXPECT_NEAR(m.values()[8]->time(), 17.5, 1e-9);
    EXPECT_EQ(assistant->undoName(), QStringLiteral("Spread All"));
    EXPECT_TRUE(assistant->automatic().isEnabled);
    // The tempo is guessed again from the new spacing: 48 bpm from 7.5 s.
    ASSERT_TRUE(testsupport::spinUntil([&] { return std::abs(assistant->automatic().bpm() - 48.0) < 1e-6; }));
    // 60 / 1.25 = 48 bpm, and the offset is the time of the first marker.
    EXPECT_NEAR(assistant->automatic().offset(), 7.5, 1e-9);
    assistant->cancel();
}

TEST(AudioMarkerEditingTest, SpreadsWithoutAMeaningfulSpacingChangeNothing)
{
    AssistantShow show(4, 0, 3, {{1, true}, {2, true}, {3, true}});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    auto &m = assistant->markers();
    const auto stranger = std::make_shared<Value>(5.0, true);
    struct Case {
        const char *what;
        ValuePtr anchor;
        ValuePtr dragged;
    };
    // Dragging the anchor itself leaves an index distance of 0, so there is no spacing to divide
    // by.
    const std::vector<Case> cases = {
        {"no anchor", nullptr, m.values()[1]},
        {"the anchor dragged", m.values()[0], m.values()[0]},
        {"dragged marker not in the list", m.values()[0], stranger},
        {"anchor not in the list", stranger, m.values()[1]},
    };
    for (const auto &c : cases) {
        m.setAnchor(c.anchor);
        assistant->spreadAllMarkers(c.dragged, 100.0);
        EXPECT_EQ(times(m.values()), (std::vector<double>{1, 2, 3})) << c.what;
        // A refused spread must not leave an empty undo step. The cases share one assistant, so
        // this also shows that the earlier ones registered nothing.
        EXPECT_FALSE(show.undo().canUndo()) << c.what;
    }
    // A drag at a resolution that is no number moves nothing either.
    m.setAnchor(m.values()[0]);
    assistant->spreadAllMarkers(m.values()[2], std::numeric_limits<double>::quiet_NaN());
    // A NaN time would fail this comparison, because NaN equals nothing, not even itself.
    EXPECT_EQ(times(m.values()), (std::vector<double>{1, 2, 3}));
    assistant->cancel();
}

TEST(AudioMarkerEditingTest, OnlyMovingTheFirstMarkerGuessesTheTempoAgain)
{
    // Nine markers from 2.0 to 6.0 s make eight intervals in 4 s: 8 × 60 / 4 = 120 bpm.
    AssistantShow show(4, 0, 3, evenMarkers(9, 2.0, 0.5));
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(testsupport::spinUntil([&] { return std::abs(assistant->automatic().bpm() - 120.0) < 1e-9; }));
    assistant->moveMarker(assistant->markers().values()[4], 30.0);
    // Anything the move has queued runs before the check; otherwise an unchanged tempo could just
    // mean that a new guess had not arrived yet.
    testsupport::drainMainQueue();
    platform::DispatchQueue::main().runPending();
    EXPECT_NEAR(assistant->automatic().bpm(), 120.0, 1e-9);
    // The first at 1.0 s: 8 × 60 / 5 = 96 bpm from 1.0 s.
    assistant->moveMarker(assistant->markers().values()[0], -100.0);
    // The fifth marker still sits at 4.3 s, yet the result is 96: the expected value depends only
    // on the number of intervals and the 5 s between first and last.
    ASSERT_TRUE(testsupport::spinUntil([&] { return std::abs(assistant->automatic().bpm() - 96.0) < 1e-9; }));
    EXPECT_DOUBLE_EQ(assistant->automatic().offset(), 1.0);
    assistant->cancel();
}

TEST(AudioMarkerEditingTest, DeleteAllAsksFirst)
{
    AssistantShow show(4, 0, 3, {{1, true}, {2, true}});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    // Created after the show, so it replaces the show's handler, which fails the test on an alert,
    // and puts it back before the show goes.
    AlertLog alerts;
    // Answer 1 declines and answer 0 confirms.
    alerts.answer = 1;
    assistant->deleteAllMarkers();
    EXPECT_EQ(assistant->markers().values().size(), 2u);
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_EQ(assistant->undoName(), QString());
    alerts.answer = 0;
    assistant->deleteAllMarkers();
    EXPECT_TRUE(assistant->markers().values().empty());
    EXPECT_EQ(assistant->undoName(), QStringLiteral("Delete All"));
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Delete All"));
    // One alert for each call: the first answer is not reused for the second.
    EXPECT_EQ(alerts.identifiers.size(), 2);
    show.undo().undo();
    EXPECT_EQ(assistant->markers().values().size(), 2u);
    assistant->cancel();
}

} // namespace
