#include "support/TestSupport.h"

#include "platform/maps/MapProjection.h"
#include "platform/maptiles/MapGazetteer.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

OfflineMapGazetteer &gazetteer()
{
    static OfflineMapGazetteer instance;
    return instance;
}

} // namespace

TEST(MapGazetteerTests, NamesAreComparedWithoutCaseAndAccents)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Zürich"), QStringLiteral("zurich")},
        {QStringLiteral("Ærøskøbing"), QStringLiteral("aeroskobing")},
        {QStringLiteral("Straße"), QStringLiteral("strasse")},
        {QStringLiteral("ŁÓDŹ"), QStringLiteral("lodz")},
        {QStringLiteral("Côte d'Ivoire"), QStringLiteral("cote d'ivoire")},
        {QStringLiteral("  São   Paulo "), QStringLiteral("sao paulo")},
        {QStringLiteral("ＡＢＣ"), QStringLiteral("abc")},
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(OfflineMapGazetteer::folded(text), folded) << text.toStdString();
}

TEST(MapGazetteerTests, FindsCountriesAndRegionsByPartsOfTheirNames)
{
    struct Case {
        QString text;
        QString first;
        MapPlace::Kind kind;
        QString country;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("zur"), QStringLiteral("Zürich"), MapPlace::Kind::region, QStringLiteral("Switzerland")},
        {QStringLiteral("COTE D"), QStringLiteral("Côte d'Ivoire"), MapPlace::Kind::country, QString()},
        {QStringLiteral("france"), QStringLiteral("France"), MapPlace::Kind::country, QString()},
        {QStringLiteral("wurttemberg"), QStringLiteral("Baden-Württemberg"), MapPlace::Kind::region,
         QStringLiteral("Germany")},
        // A word inside the name.
        {QStringLiteral("zealand"), QStringLiteral("New Zealand"), MapPlace::Kind::country, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::vector<MapPlace> places = gazetteer().find(c.text);
        ASSERT_FALSE(places.empty());
        EXPECT_EQ(places.front().name, c.first);
        EXPECT_EQ(places.front().kind, c.kind);
        EXPECT_EQ(places.front().country, c.country);
        EXPECT_LE(int(places.size()), OfflineMapGazetteer::defaultLimit);
    }
    for (const QString &nothing : {QString(), QStringLiteral("   "), QStringLiteral("qqxqzv")})
        EXPECT_TRUE(gazetteer().find(nothing).empty()) << nothing.toStdString();

    // Names that start with the text, countries first; then names with a word that starts with it; then the rest.
    const std::vector<MapPlace> ger = gazetteer().find(QStringLiteral("ger"));
    ASSERT_GE(ger.size(), 3u);
    EXPECT_EQ(ger.front().name, QStringLiteral("Germany"));
    int lastRank = 0;
    for (const MapPlace &place : ger) {
        const QString name = OfflineMapGazetteer::folded(place.name);
        const int rank = name.startsWith(u"ger") ? 0 : (name.contains(u" ger") || name.contains(u"-ger")) ? 1 : 2;
        EXPECT_GE(rank, lastRank) << place.name.toStdString();
        lastRank = rank;
    }
}

TEST(MapGazetteerTests, APlaceHasItsBoundsAsARectangleAndARegion)
{
    const std::vector<MapPlace> france = gazetteer().find(QStringLiteral("France"));
    ASSERT_FALSE(france.empty());
    const MapPlace &place = france.front();
    // Paris and the overseas departments' bounds aside: the rectangle holds Paris.
    const MapPoint paris = MapProjection::mapPoint({48.8566, 2.3522});
    EXPECT_TRUE(place.rect.intersects(MapRect{paris.x, paris.y, 1, 1}));
    EXPECT_GT(place.region.span.latitudeDelta, 0.0);
    EXPECT_GT(place.region.span.longitudeDelta, 0.0);
    EXPECT_GE(place.region.center.latitude, place.region.minLat());

    // Parts on both sides of the 180th meridian: the short way across it, not around the world.
    for (const QString &name : {QStringLiteral("Fiji"), QStringLiteral("Russia")}) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<MapPlace> found = gazetteer().find(name);
        ASSERT_FALSE(found.empty());
        const MapPlace &wide = found.front();
        EXPECT_EQ(wide.name, name);
        EXPECT_TRUE(wide.rect.spans180thMeridian());
        EXPECT_LT(wide.region.span.longitudeDelta, 180.0);
        EXPECT_GE(wide.region.center.longitude, -180.0);
        EXPECT_LE(wide.region.center.longitude, 180.0);
    }
    const MapPlace fiji = gazetteer().find(QStringLiteral("Fiji")).front();
    EXPECT_LT(fiji.region.span.longitudeDelta, 10.0);
}

// A country found by name puts the map over its main land, not over the middle of everything it holds:
// France, Norway, Chile, Spain, Ecuador and the Netherlands have islands or departments an ocean away, the
// United States have Alaska and Hawaii, Portugal the Azores, Russia and Fiji reach across the 180th meridian.
TEST(MapGazetteerTests, ACountryIsCentredOnItsMainLand)
{
    struct Case {
        QString name;
        double latitude, longitude;
        // Degrees of latitude and of longitude the centre may lie off.
        double tolerance;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Norway"), 64.5, 18.0, 3.0},
        {QStringLiteral("France"), 46.5, 2.5, 2.0},
        {QStringLiteral("United States of America"), 38.0, -96.0, 3.0},
        {QStringLiteral("Portugal"), 39.6, -8.0, 1.5},
        {QStringLiteral("Italy"), 42.0, 12.5, 2.0},
        {QStringLiteral("New Zealand"), -41.0, 172.5, 2.5},
        {QStringLiteral("Denmark"), 56.0, 10.3, 1.5},
        {QStringLiteral("Chile"), -36.0, -71.0, 3.0},
        {QStringLiteral("Spain"), 40.0, -3.5, 2.0},
        {QStringLiteral("Ecuador"), -1.5, -78.5, 1.5},
        {QStringLiteral("Netherlands"), 52.2, 5.4, 1.0},
        {QStringLiteral("Russia"), 60.0, 106.0, 8.0},
        {QStringLiteral("Fiji"), -17.8, 178.0, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const std::vector<MapPlace> found = gazetteer().find(c.name);
        ASSERT_FALSE(found.empty());
        const MapPlace &place = found.front();
        ASSERT_EQ(place.name, c.name);
        const MapCoordinate centre = place.region.center;
        EXPECT_NEAR(centre.latitude, c.latitude, c.tolerance);
        EXPECT_NEAR(std::remainder(centre.longitude - c.longitude, 360.0), 0.0, c.tolerance)
            << "longitude " << centre.longitude;
        // The area shown is about the main land, not half the world.
        EXPECT_LT(place.region.span.latitudeDelta, 45.0);
        EXPECT_LT(place.region.span.longitudeDelta, 180.0);
    }
    // A region keeps the middle of its whole extent.
    const std::vector<MapPlace> bavaria = gazetteer().find(QStringLiteral("Bayern"));
    ASSERT_FALSE(bavaria.empty());
    EXPECT_NEAR(bavaria.front().region.center.latitude, 49.0, 1.0);
    EXPECT_NEAR(bavaria.front().region.center.longitude, 11.4, 1.0);
}

TEST(MapGazetteerTests, ASearchAnswersOnTheMainThreadUnlessCancelled)
{
    std::vector<MapPlace> answer;
    bool answered = false, onMainThread = false;
    Cancellable token = gazetteer().search(QStringLiteral("zur"), [&](const std::vector<MapPlace> &places) {
        answer = places;
        answered = true;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    ASSERT_TRUE(testsupport::spinUntil([&] { return answered; }));
    EXPECT_TRUE(onMainThread);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer.front().name, QStringLiteral("Zürich"));

    bool cancelledAnswered = false;
    Cancellable cancelled =
        gazetteer().search(QStringLiteral("fr"), [&](const std::vector<MapPlace> &) { cancelledAnswered = true; });
    cancelled.cancel();
    bool later = false;
    Cancellable after = gazetteer().search(QStringLiteral("ger"), [&](const std::vector<MapPlace> &) { later = true; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return later; }));
    testsupport::drainMainQueue();
    EXPECT_FALSE(cancelledAnswered);

    // Without the map's data a search finds nothing and says nothing more.
    const QString folder = testsupport::temporaryFolder();
    OfflineMapGazetteer empty(
        std::make_shared<OfflineWorldMap>(OfflineWorldMap::Files{folder + QStringLiteral("/none.gpkg"), QString()}));
    bool emptyAnswered = false;
    Cancellable none = empty.search(QStringLiteral("fr"), [&](const std::vector<MapPlace> &places) {
        emptyAnswered = true;
        EXPECT_TRUE(places.empty());
    });
    ASSERT_TRUE(testsupport::spinUntil([&] { return emptyAnswered; }));
}
