#include "platform/gpu/Device.h"

#include <gtest/gtest.h>

namespace {

// As the program does at its start: the background contexts go on the windows' display before any of
// them is made, whichever test comes first, so that stage windows share their textures.
class WindowSystemDisplay : public ::testing::Environment {
public:
    void SetUp() override { platform::gpu::Device::useWindowSystemDisplay(); }
};

[[maybe_unused]] ::testing::Environment *const registered =
    ::testing::AddGlobalTestEnvironment(new WindowSystemDisplay);

} // namespace
