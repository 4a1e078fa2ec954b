#include "SVMacScrubbingStageViewController.h"

#include "stage/SVMacStageViewHost.h"

#include "engine/SVScrubbingEngine.h"
#include "stageview/SVMetalStageView.h"

#include "platform/foundation/LogCategories.h"

SVMacScrubbingStageViewController::SVMacScrubbingStageViewController() = default;

SVMacScrubbingStageViewController::~SVMacScrubbingStageViewController()
{
    if (auto *host = dynamic_cast<SVMacStageViewHost *>(viewIfLoaded()))
        host->willBeDestroyed = nullptr;
    releaseStageView();
}

QWidget *SVMacScrubbingStageViewController::loadView()
{
    auto stageView = SVMacStageViewHost::makeStageView<SVMetalStageView>(QRectF(0, 0, 640, 360));
    auto *stage = stageView.get();
    stage->setPaused(true);
    m_stageView = stageView;
    auto *view = new SVMacStageViewHost(stage, QStringLiteral("SVMacScrubbingStageViewController"));
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    view->willBeDestroyed = [weakSelf] {
        if (const auto self = std::static_pointer_cast<SVMacScrubbingStageViewController>(weakSelf.lock()))
            self->releaseStageView();
    };
    return view;
}

void SVMacScrubbingStageViewController::releaseStageView()
{
    m_engine.reset();
    m_stageView.reset();
}

void SVMacScrubbingStageViewController::prepare()
{
    view();
    const auto document = this->document();
    if (!document || m_engine)
        return;
    try {
        m_engine = SVScrubbingEngine::create(document, m_stageView, nullptr);
        // Without its renderers the engine draws nothing on the stage but its black background.
        m_engine->createRenderers();
    } catch (const std::exception &error) {
        platform::logPlayback().error(QStringLiteral("SVMacScrubbingStageViewController.prepare() no engine: ") +
                                      QString::fromUtf8(error.what()));
    }
}

void SVMacScrubbingStageViewController::cleanup()
{
    if (m_stageView)
        m_stageView->setRenderDelegate(std::weak_ptr<SVEngineRenderProtocol>());
    m_engine.reset();
    if (auto *view = viewIfLoaded()) {
        view->hide();
        view->setParent(nullptr);
    }
}

void SVMacScrubbingStageViewController::installStageView(QWidget *pane)
{
    SVMacStageViewHost::installOver(view(), pane);
}

void SVMacScrubbingStageViewController::scrub(const SVTime &slideshowTime)
{
    if (!m_engine)
        return;
    m_engine->setCurrentSystemTime(slideshowTime.seconds() < 0 ? SVTime() : slideshowTime);
    if (m_stageView)
        m_stageView->requestUpdate();
}
