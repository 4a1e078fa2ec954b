// The program's route renderer of the editing stage: when it tells that it has loaded, and how that
// brings the route head up to date only once both have loaded.

#include "core/renderers/LayerTestSupport.h"

#include "stage/SVMacAuthoringHeadImageLayerRenderer.h"
#include "stage/SVMacAuthoringRouteLayerRenderer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

// This file's own names, apart from those of the test files compiled with it.
namespace route_layer_renderer_tests {

namespace {

// A head that counts the refreshes the route brings.
class CountingHead : public SVMacAuthoringHeadImageLayerRenderer {
public:
    using SVMacAuthoringHeadImageLayerRenderer::SVMacAuthoringHeadImageLayerRenderer;
    void updateValuesAndRedrawView() override { ++refreshes; }
    int refreshes = 0;
};

class RouteLayerRendererTest : public layertest::LayerGpuTest {
protected:
    void SetUp() override
    {
        layertest::LayerGpuTest::SetUp();
        route = make<SVMacAuthoringRouteLayerRenderer>();
        head = make<CountingHead>();
        head->setUrl(QUrl::fromLocalFile(writePicture(QStringLiteral("head.png"), [](int, int) { return Qt::red; })));
    }
    void TearDown() override
    {
        observers.clear();
        route.reset();
        head.reset();
        testsupport::drainMainQueue();
        layertest::LayerGpuTest::TearDown();
    }

    std::shared_ptr<SVMacAuthoringRouteLayerRenderer> route;
    std::shared_ptr<CountingHead> head;
    std::vector<platform::Cancellable> observers;
};

} // namespace

TEST_F(RouteLayerRendererTest, TheFlagTurnsTrueOnLoadingAndIsAnnouncedOnTheMainQueue)
{
    std::vector<bool> heard;
    observers.push_back(route->sinkIsRouteLoaded([&heard](const bool &loaded) { heard.push_back(loaded); }));
    // A subscriber hears the current value at once.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_FALSE(route->isRouteLoaded());
    route->load();
    EXPECT_TRUE(route->isRouteLoaded());
    EXPECT_EQ(heard, std::vector<bool>{false});
    testsupport::drainMainQueue();
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // A subscriber after that hears true at once; the gesture lists start empty.
    std::vector<bool> late;
    observers.push_back(route->sinkIsRouteLoaded([&late](const bool &loaded) { late.push_back(loaded); }));
    EXPECT_EQ(late, std::vector<bool>{true});
    EXPECT_TRUE(route->potentialAuthoringGestures().empty());
    EXPECT_TRUE(route->potentialPlaybackGestures().empty());
}

TEST_F(RouteLayerRendererTest, TheHeadIsRefreshedOnceWhenBothHaveLoaded)
{
    struct Case {
        const char *what;
        bool headLoadsFirst;
        bool headLoads;
        int refreshes;
        // Both load before the stage subscribes, the route's announcement still on its way.
        bool subscribeAfterLoading = false;
    };
    const Case cases[] = {
        {"the head still loading when the route is done", false, false, 0},
        {"the head loaded before the route", true, true, 1},
        {"both loaded before the subscription", true, true, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        route = make<SVMacAuthoringRouteLayerRenderer>();
        head = make<CountingHead>();
        head->setUrl(QUrl::fromLocalFile(writePicture(QStringLiteral("head.png"), [](int, int) { return Qt::red; })));
        observers.clear();
        if (c.subscribeAfterLoading) {
            head->load();
            route->load();
            observers.push_back(SVMacAuthoringRouteLayerRenderer::refreshesHead(route, head));
            testsupport::drainMainQueue();
            EXPECT_EQ(head->refreshes, c.refreshes);
            continue;
        }
        observers.push_back(SVMacAuthoringRouteLayerRenderer::refreshesHead(route, head));
        // The announcement of the current value finds neither loaded.
        testsupport::drainMainQueue();
        EXPECT_EQ(head->refreshes, 0);
        if (c.headLoadsFirst)
            head->load();
        route->load();
        testsupport::drainMainQueue();
        EXPECT_EQ(head->refreshes, c.refreshes);
    }
}

TEST_F(RouteLayerRendererTest, ARendererMadeAnewStartsUnloadedAndTheOldSubscriberHearsNothingOfIt)
{
    std::vector<bool> heard;
    observers.push_back(route->sinkIsRouteLoaded([&heard](const bool &loaded) { heard.push_back(loaded); }));
    route->load();
    testsupport::drainMainQueue();
    const auto replacement = make<SVMacAuthoringRouteLayerRenderer>();
    EXPECT_FALSE(replacement->isRouteLoaded());
    replacement->load();
    testsupport::drainMainQueue();
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // A renderer gone before its announcement is delivered announces nothing.
    auto shortLived = make<SVMacAuthoringRouteLayerRenderer>();
    std::vector<bool> none;
    observers.push_back(shortLived->sinkIsRouteLoaded([&none](const bool &loaded) { none.push_back(loaded); }));
    shortLived->load();
    observers.pop_back();
    shortLived.reset();
    testsupport::drainMainQueue();
    EXPECT_EQ(none, std::vector<bool>{false});
}

} // namespace route_layer_renderer_tests
