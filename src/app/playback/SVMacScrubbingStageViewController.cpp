/*
 * Shows a document at a scrubbed time by pairing a scrubbing engine with a paused stage view that
 * a timer asks to redraw. prepare() loads the view first, since loadView() makes the stage the
 * engine needs, then replaces the engine and starts the timer; scrub() only moves the engine's
 * time and requests a redraw. Cleanup, a closing document, the loss of the host view and
 * destruction each stop the timer and let go of the engine.
 */
#include "SVMacScrubbingStageViewController.h"

#include "stage/SVMacStageViewHost.h"

#include "document/SVDocument.h"
#include "engine/SVScrubbingEngine.h"
#include "stageview/SVMetalStageView.h"

#include "platform/foundation/LogCategories.h"

#include <QTimer>

SVMacScrubbingStageViewController::SVMacScrubbingStageViewController() = default;

SVMacScrubbingStageViewController::~SVMacScrubbingStageViewController()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".deinit"));
    // Asks only for a view that already exists, so that destruction does not build one.
    if (auto *host = dynamic_cast<SVMacStageViewHost *>(viewIfLoaded()))
        host->willBeDestroyed = nullptr;
    stopRedrawing();
    // The timer has no parent, so it is deleted here; the pointer is null if prepare() never made
    // one.
    delete m_timer.data();
    releaseStageView();
}

QWidget *SVMacScrubbingStageViewController::loadView()
{
    auto stageView = SVMacStageViewHost::makeStageView<SVMetalStageView>(QRectF(0, 0, 640, 360));
    auto *stage = stageView.get();
    stage->setPaused(true);
    m_stageView = stageView;
    auto *view = new SVMacStageViewHost(stage, QStringLiteral("SVMacScrubbingStageViewController"));
    // Weak, so that the host's callback does not keep the controller alive.
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    view->willBeDestroyed = [weakSelf] {
        if (const auto self = std::static_pointer_cast<SVMacScrubbingStageViewController>(weakSelf.lock()))
            self->releaseStageView();
    };
    return view;
}

// Lets go of the engine before the stage it draws on. Afterwards scrub() does nothing until a new
// engine is made.
void SVMacScrubbingStageViewController::releaseStageView()
{
    stopRedrawing();
    m_engine.reset();
    m_stageView.reset();
}

bool SVMacScrubbingStageViewController::isRedrawing() const
{
    return m_timer && m_timer->isActive();
}

void SVMacScrubbingStageViewController::stopRedrawing()
{
    if (m_timer)
        m_timer->stop();
}

void SVMacScrubbingStageViewController::releaseEngine()
{
    // Moved out first, so m_engine is already empty while stop() runs and anything that asks for
    // the engine meanwhile gets none.
    const auto engine = std::move(m_engine);
    if (!engine)
        return;
    try {
        engine->stop();
    } catch (const std::exception &) {
        // Stopping never reports: the engine goes either way.
    }
}

QString SVMacScrubbingStageViewController::registeredName()
{
    return QStringLiteral("SVMacScrubbingStageViewController");
}

void SVMacScrubbingStageViewController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // Read before the base class takes the new document, as it is needed afterwards to leave the
    // old one's controllers.
    const std::shared_ptr<SVDocument> previous = this->document();
    // Kept while the document's controllers let go of it.
    const auto self = std::dynamic_pointer_cast<SVControllerProtocol>(shared_from_this());
    if (!document) {
        SVMacDocumentViewController::setDocument(nullptr);
        if (previous)
            previous->removeController(*this, registeredName());
        return;
    }
    // Setting the same document again does not take the controller out of its controllers.
    if (previous && previous != document)
        previous->removeController(*this, registeredName());
    document->addController(self, registeredName());
    SVMacDocumentViewController::setDocument(document);
}

void SVMacScrubbingStageViewController::prepare()
{
    // Called for its effect: loading the view sets m_stageView, without which the check below
    // would return.
    view();
    const auto document = this->document();
    if (!document || !m_stageView)
        return;
    std::shared_ptr<SVScrubbingEngine> engine;
    try {
        const auto delegate = std::dynamic_pointer_cast<SVEngineDelegate>(shared_from_this());
        engine = SVScrubbingEngine::create(document, m_stageView, delegate);
    } catch (const std::exception &error) {
        platform::logStoryboard().error(
            instanceIdentifier() + QStringLiteral(".prepare() - ") + QString::fromUtf8(error.what()), true);
        // No stage without its show: an engine of an earlier document does not go on drawing.
        stopRedrawing();
        releaseEngine();
        return;
    }
    // The engine of an earlier document goes with the new one.
    m_engine = engine;
    // Without its renderers the engine draws nothing on the stage but its black background.
    m_engine->createRenderers();
    m_stageView->setPaused(true);
    m_stageView->setRenderOnMainThread(true);
    if (!m_timer) {
        // Precise: the redraws keep to their period, also while the mouse is tracked.
        auto *timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(redrawIntervalMilliseconds);
        // Weak, so the timer does not keep the stage alive; once the stage is gone a tick does
        // nothing.
        const std::weak_ptr<SVMetalStageView> weakStage = m_stageView;
        QObject::connect(timer, &QTimer::timeout, [weakStage] {
            if (const auto stage = weakStage.lock())
                stage->requestUpdate();
        });
        m_timer = timer;
    }
    // Also resumes the timer that stopWork() stopped but kept.
    m_timer->start();
}

void SVMacScrubbingStageViewController::cleanup()
{
    stopWork();
    // The view is taken out of the pane but not deleted here. It is hidden first, since a widget
    // without a parent counts as a window of its own.
    if (auto *view = viewIfLoaded()) {
        view->hide();
        view->setParent(nullptr);
    }
}

// Unlike cleanup(), leaves the view where it is in the pane.
void SVMacScrubbingStageViewController::documentWillClose()
{
    stopWork();
}

void SVMacScrubbingStageViewController::stopWork()
{
    // The redraws end and the stage loses its render delegate before the engine is stopped, so no
    // tick asks for a frame from an engine that is stopping. A second call finds nothing left to
    // stop.
    stopRedrawing();
    if (m_stageView)
        m_stageView->setRenderDelegate(std::weak_ptr<SVEngineRenderProtocol>());
    releaseEngine();
}

void SVMacScrubbingStageViewController::installStageView(QWidget *pane)
{
    QWidget *host = view();
    if (!pane || !host || !m_stageView)
        return;
    m_stageView->setPaused(true);
    m_stageView->setRenderOnMainThread(true);
    SVMacStageViewHost::installOver(host, pane);
}

void SVMacScrubbingStageViewController::scrub(const SVTime &slideshowTime)
{
    if (!m_engine)
        return;
    // A time of -0.5 s becomes SVTime(), while 3.2 s passes unchanged; there is no upper limit
    // here.
    m_engine->setCurrentSystemTime(slideshowTime.seconds() < 0 ? SVTime() : slideshowTime);
    // Shows the new time without waiting up to 50 ms for the next tick.
    if (m_stageView)
        m_stageView->requestUpdate();
}
