/*
 * Drives the place search without a window: text goes in, a manual clock moves past the typing
 * pause, and the held gazetteer answers on demand. The tests check which texts are asked for,
 * which answers count, and how list, highlight and visibility change together. Turning a place
 * into a placemark or a found place is checked separately, up to the region the assistant's map
 * then shows. Lookups are answered by their index, so a test has to cause the request before it
 * answers it.
 */
#include "MapSearchFixtures.h"
#include "MapStateFixtures.h"

#include "mapassistant/SVMacMapSearchController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mapstatefixtures;
using namespace mapsearchfixtures;
using namespace std::chrono_literals;

namespace {

// A search over a gazetteer that answers when the test says so, its pause in typing timed by a clock that
// stands still until the test moves it.
struct Search {
    // Declared before the search that is built on it: members are destroyed in reverse order, so
    // the search goes first, while scheduler and gazetteer still exist.
    platform::DebounceScheduler scheduler;
    std::shared_ptr<HeldGazetteer> gazetteer = std::make_shared<HeldGazetteer>();
    std::unique_ptr<SVMacMapSearchController> search;

    Search()
    {
        // Set before the search exists, so that no pause can start on the real clock.
        scheduler.setManualClock(true);
        search = std::make_unique<SVMacMapSearchController>(gazetteer, scheduler);
    }
    QStringList queries() const { return gazetteer->texts(); }
};

} // namespace

TEST(MapSearchState, ATextIsLookedUpHalfASecondAfterTheLastEditAndOnlyWhenItChanged)
{
    struct Step {
        QString text; // set in the field (a null text: no edit, only time passes)
        std::chrono::milliseconds wait;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
        QStringList queries;
    };
    // In the first case the edits fall at 0, 100, 200 and 300 ms and each restarts the pause, so
    // the only query comes at 800 ms, with the last text. In the second, 899 ms pass in all, yet
    // neither edit gets its full 500 ms.
    const Case cases[] = {
        {"four letters typed within half a second",
         {{"P", 100ms}, {"Pa", 100ms}, {"Par", 100ms}, {"Pari", 500ms}},
         {"Pari"}},
        {"not yet half a second after the last letter", {{"Par", 400ms}, {"Pari", 499ms}}, {}},
        {"a pause between words", {{"Par", 500ms}, {"Paris", 500ms}}, {"Par", "Paris"}},
        {"changed and changed back to the text looked up", {{"Par", 500ms}, {"Pari", 100ms}, {"Par", 500ms}}, {"Par"}},
        {"the same text typed again later", {{"Par", 500ms}, {"Par", 500ms}}, {"Par"}},
        {"an empty field at the start asks nothing", {{"", 500ms}}, {}},
        {"a blank text asks nothing", {{"Par", 500ms}, {"   ", 500ms}}, {"Par"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Search s;
        for (const Step &step : c.steps) {
            // The "" of the empty-field case is empty but not null, so it still counts as an edit.
            if (!step.text.isNull())
                s.search->setSearchText(step.text);
            s.scheduler.advance(step.wait);
        }
        EXPECT_EQ(s.queries(), c.queries);
    }
}

TEST(MapSearchState, TheNewestAnswerIsTheListAndItsVisibility)
{
    Search s;
    s.search->setSearchText(QStringLiteral("Fra"));
    s.scheduler.advance(500ms);
    s.search->setSearchText(QStringLiteral("Fran"));
    s.scheduler.advance(500ms);
    ASSERT_EQ(s.queries().size(), 2);
    // The first lookup is answered only after the second has been asked. If the search has let go
    // of the first one's token, the fixture itself holds this answer back; otherwise the search
    // has to ignore it. Either way the list must stay empty.
    s.gazetteer->answer(0, {place(QStringLiteral("Frankfurt"), 50.1, 8.7, 0.5)});
    EXPECT_TRUE(s.search->locations().empty()) << "an older lookup's answer comes too late";
    EXPECT_FALSE(s.search->showsLocations());

    // Set while the list is still empty: the index is kept as given, not clamped to the rows.
    s.search->setSelectedIndex(4);
    s.gazetteer->answer(1, {place(QStringLiteral("France"), 46.0, 2.0, 10.0, QString())});
    ASSERT_EQ(s.search->locations().size(), 1u);
    EXPECT_EQ(s.search->locations()[0].name, QStringLiteral("France"));
    EXPECT_TRUE(s.search->showsLocations()) << "an answer with a place opens the list";
    EXPECT_EQ(s.search->selectedIndex(), 4) << "an answer leaves the highlight";
    EXPECT_FALSE(s.search->selectedLocation()) << "a highlight beyond the list chooses nothing";

    // Emptying the field empties and closes the list half a second later.
    s.search->setSearchText(QString());
    // 499 ms and then 1 ms pin the change to exactly half a second: the old list is still open
    // just before it.
    s.scheduler.advance(499ms);
    EXPECT_TRUE(s.search->showsLocations());
    s.scheduler.advance(1ms);
    EXPECT_TRUE(s.search->locations().empty());
    EXPECT_FALSE(s.search->showsLocations());
    EXPECT_EQ(s.queries().size(), 2) << "the empty text is not asked for";
}

TEST(MapSearchState, TheArrowKeysMoveTheHighlightWithinTheList)
{
    struct Case {
        const char *what;
        std::size_t count;
        std::optional<qsizetype> from;
        bool down;
        std::optional<qsizetype> to;
    };
    // Rows count from zero. A highlight beyond the list lands on the last row in either direction:
    // 7 in a list of three becomes 2. An empty list leaves the highlight as it was, even at 1,
    // where there is no row.
    const Case cases[] = {
        {"Down without a highlight", 3, std::nullopt, true, 0},
        {"Up without a highlight", 3, std::nullopt, false, std::nullopt},
        {"Up at the first row", 3, 0, false, 0},
        {"Up in the middle", 3, 2, false, 1},
        {"Down at the last row", 3, 2, true, 2},
        {"Down beyond a shorter list", 3, 7, true, 2},
        {"Up beyond a shorter list", 3, 7, false, 2},
        {"Down in an empty list", 0, std::nullopt, true, std::nullopt},
        {"Up in an empty list", 0, 1, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Search s;
        // Asks directly, without the typing pause, so request 0 exists although the clock has not
        // moved.
        s.search->findLocations(QStringLiteral("a"));
        s.gazetteer->answer(0, places(c.count));
        s.search->setSelectedIndex(c.from);
        if (c.down)
            s.search->moveDown();
        else
            s.search->moveUp();
        EXPECT_EQ(s.search->selectedIndex(), c.to);
        const auto chosen = s.search->selectedLocation();
        // A highlight alone does not mean a choice: in the last case it stays at 1 with no rows,
        // so no place may come back.
        ASSERT_EQ(chosen.has_value(), c.to.has_value() && *c.to < qsizetype(c.count));
        if (chosen) {
            EXPECT_EQ(chosen->name, s.search->locations()[size_t(*c.to)].name);
        }
    }
}

TEST(MapSearchState, FocusShowsThePreviousListAndAChoiceHidesIt)
{
    Search s;
    s.search->setSearchText(QString());
    s.search->showSearchResults();
    EXPECT_FALSE(s.search->showsLocations()) << "focus with an empty field leaves the list hidden";

    s.search->setSearchText(QStringLiteral("Ber"));
    s.scheduler.advance(500ms);
    s.gazetteer->answer(0, places(2));
    // Highlights a row, so that the check after hiding shows the highlight being cleared and not
    // merely absent.
    s.search->moveDown();
    s.search->hideSearchResults();
    EXPECT_FALSE(s.search->showsLocations());
    EXPECT_FALSE(s.search->selectedIndex());
    EXPECT_EQ(s.search->searchText(), QStringLiteral("Ber")) << "a choice keeps the text";
    EXPECT_EQ(s.search->locations().size(), 2u) << "and the list";

    s.search->moveDown();
    s.search->showSearchResults();
    EXPECT_TRUE(s.search->showsLocations()) << "focus with a text reopens the list";
    EXPECT_FALSE(s.search->selectedIndex()) << "with no row highlighted";
    EXPECT_EQ(s.search->locations().size(), 2u);

    // An answer equal to the list before still opens a closed list.
    s.search->hideSearchResults();
    // The same text asked for directly is looked up again, unlike the same text typed again; the
    // answer below needs that second request at index 1.
    s.search->findLocations(QStringLiteral("Ber"));
    s.gazetteer->answer(1, places(2));
    EXPECT_TRUE(s.search->showsLocations());
}

TEST(MapSearchState, APlaceIsResolvedToItsCentreOrNotFound)
{
    // Stays empty until the callback runs, which tells "not answered yet" apart from both a place
    // and an error.
    std::optional<SVMacMapSearchController::Placemark> resolved;
    SVMacMapSearchController::getPlacemark(place(QStringLiteral("France"), 46.0, 2.0, 10.0),
                                           [&](const auto &result) { resolved = result; });
    EXPECT_FALSE(resolved) << "the answer comes in a later turn, as a search's would";
    testsupport::drainMainQueue();
    ASSERT_TRUE(resolved);
    const auto *found = std::get_if<SVMapFoundPlace>(&*resolved);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->location->latitude, 46.0, 1e-9);

    for (const double broken : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        // Clears the previous result, so an answer left over from the round before cannot satisfy
        // the checks.
        resolved.reset();
        SVMacMapSearchController::getPlacemark(place(QStringLiteral("Nowhere"), broken, 2.0, 1.0),
                                               [&](const auto &result) { resolved = result; });
        testsupport::drainMainQueue();
        ASSERT_TRUE(resolved);
        ASSERT_TRUE(std::holds_alternative<SVMacMapSearchController::Error>(*resolved));
        EXPECT_EQ(std::get<SVMacMapSearchController::Error>(*resolved),
                  SVMacMapSearchController::Error::placemarkNotFound);
    }
}

TEST(MapSearchState, AFoundPlaceIsItsCentreWithHalfItsDiagonalAsRadius)
{
    // One degree each way at the equator, where degrees of latitude and longitude are almost
    // equally long, so the region is practically a square.
    const auto found = SVMapFoundPlace::from(place(QStringLiteral("Square"), 0.0, 30.0, 1.0));
    ASSERT_TRUE(found.location.has_value());
    EXPECT_NEAR(found.location->latitude, 0.0, 1e-9);
    EXPECT_NEAR(found.location->longitude, 30.0, 1e-9);
    ASSERT_TRUE(found.radius.has_value());
    // The length of one degree along the equator in metres: the circumference over 360, about
    // 111,319. Half the diagonal of that square is then about 78,715 m, checked to within a metre.
    const double side = 6378137.0 * 2.0 * 3.14159265358979323846 / 360.0;
    EXPECT_NEAR(*found.radius, side * std::sqrt(2.0) / 2.0, 1.0);
    EXPECT_EQ(found.name, QStringLiteral("Square"));

    platform::MapPlace nowhere;
    // A centre that is not a number gives a found place without a location, not one at a
    // meaningless coordinate.
    nowhere.region.center = {std::nan(""), 0.0};
    EXPECT_FALSE(SVMapFoundPlace::from(nowhere).location.has_value());

    // Going there frames the place on the stage's shape.
    MapAssistant map;
    map.controller->setLocation(found);
    const auto region = map.area().mapRect().region();
    EXPECT_NEAR(region.center.longitude, 30.0, 1e-6);
    // Dividing by the length of a degree turns the radius from metres into degrees: about 0.707,
    // times 1.8 gives a height of about 1.273 degrees. The region shown is thus a little less than
    // the circle's full diameter of 1.414 degrees.
    EXPECT_NEAR(region.span.latitudeDelta, 1.8 * *found.radius / side, 1e-6);
}
