#include "renderers/SVMetalLayerRenderer.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {

// A renderer whose media work waits until the test lets it go on, and which notes its resizes.
class HeldRenderer : public SVMetalLayerRenderer {
public:
    HeldRenderer() : SVMetalLayerRenderer(SVSettings::Values{}) {}

    void resize(const QSizeF &size) override
    {
        SVMetalLayerRenderer::resize(size);
        resized = size;
    }

    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<int> loads{0};
    QSizeF resized;

protected:
    bool loadMedia() override
    {
        ++loads;
        entered.set_value();
        release.get_future().wait();
        return true;
    }
};

} // namespace

// The engine resizes every renderer from the interface thread while slides preload on the load queue.
TEST(LayerRendererLoading, ResizeDoesNotWaitForTheMediaToLoad)
{
    HeldRenderer renderer;
    std::future<void> entered = renderer.entered.get_future();
    std::future<void> loading = std::async(std::launch::async, [&] { renderer.load(); });
    entered.wait();

    std::future<void> resizing = std::async(std::launch::async, [&] { renderer.resize(QSizeF(640, 480)); });
    // Generous: a resize stuck behind the load never returns before the load is let go.
    const bool resizedWhileLoading = resizing.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    renderer.release.set_value();
    loading.get();
    resizing.get();

    EXPECT_TRUE(resizedWhileLoading);
    EXPECT_EQ(renderer.resized, QSizeF(640, 480));
    EXPECT_EQ(renderer.loads.load(), 1);
    EXPECT_FALSE(renderer.loadFailed());
    EXPECT_TRUE(renderer.isLoaded());
}
