#pragma once

#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <memory>

namespace stagetest {

// A context of the process's share group, current for the test. A context that cannot be made throws out
// of SetUp, and the test fails with EGL's reason.
class StageGpuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = platform::gpu::Device::shared().makeContext();
        context->makeCurrent();
    }
    void TearDown() override
    {
        if (context)
            context->doneCurrent();
    }

    std::shared_ptr<platform::gpu::EglContext> context;
};

// The render log's lines while it lives, at every level.
class RenderLogCapture : public testsupport::LogCapture {
public:
    RenderLogCapture() : testsupport::LogCapture(platform::logRender()) {}
};

} // namespace stagetest
