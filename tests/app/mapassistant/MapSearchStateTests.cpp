#include "MapStateFixtures.h"

#include "mapassistant/SVMacMapSearchController.h"

#include "platform/maps/MapCoordinateRegion.h"

#include <gtest/gtest.h>

using namespace mapstatefixtures;

namespace {

// A gazetteer that answers when the test says so.
class HeldGazetteer : public platform::MapGazetteer {
public:
    struct Request {
        QString text;
        Completion completion;
        std::shared_ptr<bool> cancelled;
    };
    std::vector<Request> requests;

    platform::Cancellable search(const QString &text, Completion completion) override
    {
        auto cancelled = std::make_shared<bool>(false);
        requests.push_back({text, std::move(completion), cancelled});
        struct Token final : platform::Cancellable::Handle {
            std::shared_ptr<bool> cancelled;
            ~Token() override { *cancelled = true; }
        };
        auto token = std::make_unique<Token>();
        token->cancelled = cancelled;
        return platform::Cancellable(std::move(token));
    }
    void answer(size_t index, std::vector<platform::MapPlace> places)
    {
        if (!*requests[index].cancelled)
            requests[index].completion(places);
    }
};

platform::MapPlace place(const QString &name, double latitude, double longitude, double span)
{
    platform::MapPlace found;
    found.name = name;
    found.region = {{latitude, longitude}, {span, span}};
    found.rect = found.region.mapRect();
    return found;
}

} // namespace

TEST(MapSearchState, ANewerSearchReplacesTheResultsAndABlankOneClearsThem)
{
    const auto gazetteer = std::make_shared<HeldGazetteer>();
    SVMacMapSearchController search(gazetteer);
    int published = 0;
    const auto token = search.resultsPublisher().sink([&](const auto &) { ++published; });

    search.search(QStringLiteral("Fra"));
    search.search(QStringLiteral("Fran"));
    ASSERT_EQ(gazetteer->requests.size(), 2u);
    gazetteer->answer(0, {place(QStringLiteral("Frankfurt"), 50.1, 8.7, 0.5)});
    EXPECT_TRUE(search.results().empty()) << "an older search's answer comes too late";
    search.setSelectedIndex(0);
    gazetteer->answer(1, {place(QStringLiteral("France"), 46.0, 2.0, 10.0)});
    ASSERT_EQ(search.results().size(), 1u);
    EXPECT_EQ(search.results()[0].name, QStringLiteral("France"));
    EXPECT_FALSE(search.selectedIndex().has_value()) << "new results select nothing";

    search.setSelectedIndex(0);
    search.setShowsLocations(true);
    EXPECT_FALSE(search.selectedIndex().has_value()) << "showing the list clears the selection";
    search.search(QStringLiteral("   "));
    EXPECT_EQ(gazetteer->requests.size(), 2u) << "a blank text asks nothing";
    EXPECT_TRUE(search.results().empty());
    EXPECT_EQ(published, 2);
}

TEST(MapSearchState, AFoundPlaceIsItsCentreWithHalfItsDiagonalAsRadius)
{
    const auto found = SVMapFoundPlace::from(place(QStringLiteral("Square"), 0.0, 30.0, 1.0));
    ASSERT_TRUE(found.location.has_value());
    EXPECT_NEAR(found.location->latitude, 0.0, 1e-9);
    EXPECT_NEAR(found.location->longitude, 30.0, 1e-9);
    ASSERT_TRUE(found.radius.has_value());
    const double side = 6378137.0 * 2.0 * 3.14159265358979323846 / 360.0;
    EXPECT_NEAR(*found.radius, side * std::sqrt(2.0) / 2.0, 1.0);
    EXPECT_EQ(found.name, QStringLiteral("Square"));

    platform::MapPlace nowhere;
    nowhere.region.center = {std::nan(""), 0.0};
    EXPECT_FALSE(SVMapFoundPlace::from(nowhere).location.has_value());

    // Going there frames the place on the stage's shape.
    MapAssistant map;
    map.controller->setLocation(found);
    const auto region = map.area().mapRect().region();
    EXPECT_NEAR(region.center.longitude, 30.0, 1e-6);
    EXPECT_NEAR(region.span.latitudeDelta, 1.8 * *found.radius / side, 1e-6);
}
