#pragma once

#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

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

// Collects the render log's lines while it lives, at every level.
class RenderLogCapture {
public:
    RenderLogCapture()
        : previous_(platform::logRender().maxLevel())
    {
        platform::logRender().setMaxLevel(platform::HVLogger::Level::verbose);
        id_ = platform::logRender().addDestination(
            [this](platform::HVLogger::Level, const QString &message, const platform::HVLogger::Location &) {
                const std::lock_guard lock(mutex_);
                lines_.push_back(message);
            });
    }
    ~RenderLogCapture()
    {
        platform::logRender().removeDestination(id_);
        platform::logRender().setMaxLevel(previous_);
    }
    QStringList lines() const
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    platform::HVLogger::Level previous_;
    platform::HVLogger::DestinationID id_ = 0;
    mutable std::mutex mutex_;
    QStringList lines_;
};

} // namespace stagetest
