#include "gpustage/SVMetalRendererFactory.h"

#include "platform/gpu/Device.h"

#include <gtest/gtest.h>

namespace {

// As the program does at its start: the background contexts go on the windows' display before any of
// them is made, so that stage windows share their textures; and the stage's renderers are installed,
// without which the playback and full-screen stages draw nothing but their black background.
class WindowSystemDisplay : public ::testing::Environment {
public:
    void SetUp() override
    {
        platform::gpu::Device::useWindowSystemDisplay();
        SVMetalRendererFactory::install();
    }
};

[[maybe_unused]] ::testing::Environment *const registered =
    ::testing::AddGlobalTestEnvironment(new WindowSystemDisplay);

} // namespace
