// What the engines of the engine tests draw through without the stage: renderers that keep what they are
// given and draw nothing, and a stepped view that renders on the stepping thread.

#include "EngineFixtures.h"

#include "engine/SVEngineRenderProtocol.h"
#include "engine/SVRendererFactory.h"
#include "support/RendererStubs.h"

#include <atomic>
#include <mutex>

namespace {

// Stateless, so one instance can serve any number of callers. Each call ignores its settings and
// hands out a fresh stub, so no two engine objects share a renderer.
class StandInRendererFactory : public SVRendererFactory {
public:
    std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &) override
    {
        return std::make_shared<StageRendererStub>();
    }
    std::shared_ptr<SVTransitionRendererProtocol> makeTransitionRenderer(const SVStageTransitionValues &,
                                                                         const SVStageSettingsValues &) override
    {
        return std::make_shared<TransitionRendererStub>();
    }
    std::shared_ptr<SVLayerRendererProtocol> makeLayerRenderer(LayerKind, const SVStageSettingsValues &) override
    {
        return std::make_shared<LayerRendererStub>();
    }
};

// The comma expression installs the factory and then yields true, which turns the installation
// into the initializer of a constant. It therefore runs during static initialization, before main
// starts the tests. Nothing reads the flag itself, hence maybe_unused.
[[maybe_unused]] const bool rendererFactoryInstalled =
    (SVRendererFactory::install(std::make_shared<StandInRendererFactory>()), true);

class StandInSteppedView : public enginefixtures::SteppedView {
public:
    // Yields null once the delegate has been destroyed or when none was set. The mutex is needed
    // because a weak_ptr may not be read while another thread assigns it.
    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override
    {
        std::lock_guard lock(m_mutex);
        return m_delegate.lock();
    }
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) override
    {
        std::lock_guard lock(m_mutex);
        m_delegate = delegate;
    }
    bool isPaused() const override { return m_paused; }
    void setPaused(bool paused) override { m_paused = paused; }
    bool renderOnMainThread() const override { return m_renderOnMainThread; }
    void setRenderOnMainThread(bool renderOnMainThread) override { m_renderOnMainThread = renderOnMainThread; }
    bool step(const SVTime &systemTime) override
    {
        // One strong reference is held for the whole step, so the delegate cannot disappear
        // between the two calls below. The lock is already released by then, so render() may call
        // back into setRenderDelegate() without deadlocking.
        const auto delegate = renderDelegate();
        if (!delegate || isPaused())
            return false;
        // The time goes first so that render() works with this step's time and not the previous
        // one.
        delegate->setCurrentSystemTime(systemTime);
        delegate->render();
        return true;
    }

private:
    mutable std::mutex m_mutex;
    // Held weakly, so the view does not keep its delegate alive.
    std::weak_ptr<SVEngineRenderProtocol> m_delegate;
    std::atomic<bool> m_paused = false;
    std::atomic<bool> m_renderOnMainThread = true;
};

} // namespace

std::shared_ptr<enginefixtures::SteppedView> enginefixtures::makeSteppedView()
{
    return std::make_shared<StandInSteppedView>();
}
