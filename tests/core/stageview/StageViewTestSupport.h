#pragma once

#include "engine/SVEngineRenderProtocol.h"
#include "gpustage/SVMetalContext.h"
#include "support/LogCapture.h"

#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Framebuffer.h"

#include <QColor>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

namespace stageviewtest {

// A render delegate that clears the view's destination texture to one colour, or throws when told to.
// It counts its frames and notes the threads that rendered them.
class ColourDelegate : public SVEngineRenderProtocol {
public:
    explicit ColourDelegate(QColor colour = Qt::red) : m_colour(colour) {}

    // The context of the view that asks for the frames.
    std::function<std::shared_ptr<SVMetalContext>()> contextOf;
    std::atomic<bool> throws{false};
    std::atomic<int> frames{0};
    std::atomic<int> resizes{0};

    void setColour(QColor colour)
    {
        std::lock_guard lock(m_mutex);
        m_colour = colour;
    }
    std::set<QThread *> threads() const
    {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

    double renderScale() const override { return 1.0; }
    SVTime currentSystemTime() const override
    {
        std::lock_guard lock(m_mutex);
        return m_time;
    }
    void setCurrentSystemTime(const SVTime &time) override
    {
        std::lock_guard lock(m_mutex);
        m_time = time;
    }
    void render() override
    {
        if (throws)
            throw std::runtime_error("the frame fell over");
        QColor colour;
        {
            std::lock_guard lock(m_mutex);
            m_threads.insert(QThread::currentThread());
            colour = m_colour;
        }
        const auto metal = contextOf ? contextOf() : nullptr;
        if (metal && metal->destinationTexture()) {
            const platform::gpu::Framebuffer target(*metal->destinationTexture());
            target.clear(colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF());
        }
        ++frames;
    }
    void resize(const QSizeF &) override { ++resizes; }

private:
    mutable std::mutex m_mutex;
    QColor m_colour;
    SVTime m_time;
    std::set<QThread *> m_threads;
};

// The render log's lines while it lives, at every level.
class RenderLogCapture : public testsupport::LogCapture {
public:
    RenderLogCapture() : testsupport::LogCapture(platform::logRender()) {}
};

} // namespace stageviewtest
