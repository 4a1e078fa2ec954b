// What the engines of these tests draw through: the recording doubles of the stage's own renderers, and the
// stage's stepped view.

#include "EngineStageFixtures.h"

#include "gpustage/SVSteppedStageView.h"
#include "support/RecordingRenderers.h"

namespace {

[[maybe_unused]] const bool rendererFactoryInstalled =
    (SVRendererFactory::install(std::make_shared<RecordingRendererFactory>()), true);

// The stage's stepped view behind the fixtures' own protocol.
class StageSteppedView : public enginefixtures::SteppedView {
public:
    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override { return m_view->renderDelegate(); }
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) override
    {
        m_view->setRenderDelegate(delegate);
    }
    bool isPaused() const override { return m_view->isPaused(); }
    void setPaused(bool paused) override { m_view->setPaused(paused); }
    bool renderOnMainThread() const override { return m_view->renderOnMainThread(); }
    void setRenderOnMainThread(bool renderOnMainThread) override { m_view->setRenderOnMainThread(renderOnMainThread); }
    bool step(const SVTime &systemTime) override { return m_view->step(systemTime); }

private:
    std::shared_ptr<SVSteppedStageView> m_view = std::make_shared<SVSteppedStageView>();
};

} // namespace

std::shared_ptr<enginefixtures::SteppedView> enginefixtures::makeSteppedView()
{
    return std::make_shared<StageSteppedView>();
}
