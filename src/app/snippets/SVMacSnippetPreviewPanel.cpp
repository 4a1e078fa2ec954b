#include "SVMacSnippetPreviewPanel.h"

#include "SVMacSnippetPreviewViews.h"
#include "SVMacSnippetStageView.h"
#include "stage/SVMacStageViewHost.h"

#include "document/SVMacDocument.h"
#include "document/SVTypeIdentifier.h"
#include "engine/SVPlaybackEngine.h"
#include "engine/SVStageViewProtocol.h"
#include "engine/SVTime.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/widgets/HVFloatingWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

void log(const QString &operation)
{
    platform::logMedia().debug(QStringLiteral("SVMacSnippetPreviewPanel.") + operation);
}

} // namespace

const std::shared_ptr<SVMacSnippetPreviewPanel> &SVMacSnippetPreviewPanel::shared()
{
    // Lives as long as the process.
    static const std::shared_ptr<SVMacSnippetPreviewPanel> *panel =
        new std::shared_ptr<SVMacSnippetPreviewPanel>(instantiate());
    return *panel;
}

std::shared_ptr<SVMacSnippetPreviewPanel> SVMacSnippetPreviewPanel::instantiate(const StageFactory &stage)
{
    log(QStringLiteral("instantiate()"));
    auto panel = std::shared_ptr<SVMacSnippetPreviewPanel>(new SVMacSnippetPreviewPanel());
    panel->build(stage);
    return panel;
}

void SVMacSnippetPreviewPanel::build(const StageFactory &stage)
{
    log(QStringLiteral("init(window:)"));
    auto *window = new SVMacSnippetPreviewWindow(weak_from_this());
    m_window = window;
    window->resize(640, 360 + toolbarHeight);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (stage) {
        m_stage = stage();
    } else {
        auto view = SVMacStageViewHost::makeStageView<SVMacSnippetStageView>(QRectF(0, 0, 640, 360));
        m_stage.view = view;
        m_stage.host = new SVMacStageViewHost(view.get(), QStringLiteral("SVMacSnippetPreviewPanel"));
    }
    if (m_stage.view) {
        // Paused until the panel shows or an engine is made; it renders on its own thread.
        m_stage.view->setPaused(true);
        m_stage.view->setRenderOnMainThread(false);
    }
    QWidget *host = m_stage.host ? m_stage.host : new QWidget;
    layout->addWidget(host, 1);

    auto *scrubber = new SVMacSnippetScrubberView;
    scrubber->setFixedHeight(toolbarHeight);
    scrubber->scrubAction = [weak = weak_from_this()](double fraction, bool commit) {
        if (const auto panel = weak.lock())
            panel->scrub(fraction, commit);
    };
    auto *toolbarLayout = new QVBoxLayout(scrubber);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    toolbarLayout->addWidget(new SVMacSnippetPreviewToolbarView(weak_from_this()));
    layout->addWidget(scrubber);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    // A click on the document window, choosing another snippet in its sidebar, leaves the panel above it.
    HVFloatingWindow::followFrontWindow(*window);
}

SVMacSnippetPreviewPanel::~SVMacSnippetPreviewPanel()
{
    retireEngine();
    // The stage view leaves its host first: its own pointers delete it, not the window.
    if (m_window) {
        if (auto *host = dynamic_cast<SVMacStageViewHost *>(m_stage.host))
            host->releaseStageView();
    }
    delete m_window.data();
}

void SVMacSnippetPreviewPanel::onMainThread(std::function<void(SVMacSnippetPreviewPanel &)> work)
{
    platform::DispatchQueue::main().asyncIfNeeded([weak = weak_from_this(), work = std::move(work)] {
        if (const auto panel = weak.lock())
            work(*panel);
    });
}

bool SVMacSnippetPreviewPanel::isCurrent(const std::shared_ptr<SVEngineProtocol> &engine) const
{
    return m_engine && engine.get() == static_cast<const SVEngineProtocol *>(m_engine.get());
}

void SVMacSnippetPreviewPanel::setPaused(bool paused)
{
    if (m_stage.view)
        m_stage.view->setPaused(paused);
}

// ---- Loading ----

void SVMacSnippetPreviewPanel::loadDocument(const QUrl &url, bool showWindow)
{
    log(QStringLiteral("loadDocument(at:showWindow:) url = ") + url.toString());
    m_title = QFileInfo(url.toLocalFile()).completeBaseName();
    if (m_window)
        m_window->setWindowTitle(m_title);
    m_requestedDocumentURL = url;
    changed();
    if (m_engine && m_engine->state() < SVEngineState::stopping) {
        // The snippet loads once the engine has reported that it stopped.
        ignoringRefusal([&] { m_engine->stop(); });
        if (showWindow)
            show();
        return;
    }
    loadSnippet(url);
    if (showWindow)
        show();
}

void SVMacSnippetPreviewPanel::loadSnippet(const QUrl &url)
{
    log(QStringLiteral("_loadDocument(at:) url = ") + url.toString());
    const quint64 serial = ++m_loadSerial;
    // The worker only reads the package; the document it made is handed to the main thread once and used
    // there only.
    platform::SharedQueues::concurrent().async([url, serial, weak = weak_from_this()] {
        const QString path = url.toLocalFile();
        const std::optional<QString> type = SVTypeIdentifier::forFile(path);
        if (!type)
            return;
        std::shared_ptr<SVMacDocument> document;
        try {
            document = SVMacDocument::open(url, *type);
        } catch (const std::exception &) {
            // Nothing to show: the panel keeps its title and whatever played before.
            return;
        }
        platform::DispatchQueue::main().async([weak, serial, document = std::move(document)]() mutable {
            if (const auto panel = weak.lock())
                panel->applyLoadedDocument(serial, std::move(document));
        });
    });
    m_requestedDocumentURL.reset();
}

void SVMacSnippetPreviewPanel::applyLoadedDocument(quint64 serial, std::shared_ptr<SVMacDocument> document)
{
    // A later request (or hiding the panel) has made this load stale.
    if (serial != m_loadSerial || !document)
        return;
    const auto settings = document->settings();
    if (!settings)
        return;
    // In memory only: the package on disk is never written.
    settings->setLoops(true);
    m_snippetDocument = document;
    m_stageSize = QSizeF(settings->width(), settings->height());
    m_slideCount = int(document->slideObjects().size());
    const auto checkpoints = document->checkpointTimes();
    m_duration = checkpoints.empty() ? 0.0 : checkpoints.back().time;
    changed();
    createEngine(document);
}

void SVMacSnippetPreviewPanel::createEngine(const std::shared_ptr<SVMacDocument> &document)
{
    log(QStringLiteral("_createEngine(for:)"));
    // The panel never plays by itself: the new engine stands paused on the first slide until the play button
    // sets it off. The stage's frames stand still while it is made, so that none reaches it before that.
    const bool wasPaused = !m_stage.view || m_stage.view->isPaused();
    setPaused(true);
    std::shared_ptr<SVPlaybackEngine> engine;
    try {
        engine = SVPlaybackEngine::create(document, m_stage.view, shared_from_this(), preloadInterval);
        engine->preload(0);
        // It opens paused on the first slide, and its keys and buttons step through the snippet from there.
        engine->setJumpsWhilePaused(true);
        engine->startPaused();
    } catch (const std::exception &error) {
        platform::logMedia().error(QStringLiteral("SVMacSnippetPreviewPanel._createEngine(for:) ") +
                                   QString::fromUtf8(error.what()));
        if (engine)
            engine->setDelegate(std::weak_ptr<SVEngineDelegate>());
        // The stage goes on showing the engine it had.
        if (m_engine && m_stage.view)
            m_stage.view->setRenderDelegate(m_engine);
        setPaused(wasPaused);
        return;
    }
    // The engine this one replaces has stopped, or is stopping without frames any more: it goes now.
    if (m_engine) {
        const auto previous = std::move(m_engine);
        previous->setDelegate(std::weak_ptr<SVEngineDelegate>());
        if (previous->state() != SVEngineState::stopped)
            previous->cleanupAfterStopping();
    }
    m_engine = engine;
    m_slideIndex = 0;
    setTime(0.0);
    m_didFireAudioMarker = false;
    m_engineState = engine->state();
    setPaused(false);
    changed();
}

void SVMacSnippetPreviewPanel::retireEngine()
{
    const auto engine = std::move(m_engine);
    if (!engine)
        return;
    engine->setDelegate(std::weak_ptr<SVEngineDelegate>());
    if (engine->state() != SVEngineState::stopped) {
        ignoringRefusal([&] { engine->stop(); });
        engine->cleanupAfterStopping();
    }
    m_engineState = engine->state();
}

// ---- Showing ----

void SVMacSnippetPreviewPanel::show()
{
    log(QStringLiteral("show()"));
    if (m_window) {
        HVFloatingWindow::floatAboveFrontWindow(*m_window);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    m_isVisible = true;
    setPaused(false);
    changed();
}

void SVMacSnippetPreviewPanel::hide()
{
    log(QStringLiteral("hide()"));
    setPaused(true);
    // Nothing is to load behind the hidden panel, and no load in flight is applied.
    m_requestedDocumentURL.reset();
    ++m_loadSerial;
    retireEngine();
    m_snippetDocument.reset();
    if (m_window)
        m_window->hide();
    m_isVisible = false;
    changed();
}

void SVMacSnippetPreviewPanel::toggle(const QUrl &url)
{
    if (m_isVisible)
        hide();
    else
        loadDocument(url, true);
}

void SVMacSnippetPreviewPanel::browserDidSelectSnippet(const std::optional<QUrl> &url)
{
    if (m_isVisible && url)
        loadDocument(*url, false);
}

void SVMacSnippetPreviewPanel::windowWillClose()
{
    log(QStringLiteral("windowWillClose(_:)"));
    setPaused(true);
    m_requestedDocumentURL.reset();
    ++m_loadSerial;
    retireEngine();
    m_snippetDocument.reset();
    m_isVisible = false;
    changed();
}

QSize SVMacSnippetPreviewPanel::windowWillResize(const QSize &proposed) const
{
    const double aspect =
        m_stageSize.width() > 0 && m_stageSize.height() > 0 ? m_stageSize.width() / m_stageSize.height() : 16.0 / 9.0;
    return QSize(proposed.width(), int(std::lround(proposed.width() / aspect)) + toolbarHeight + titleBarHeight);
}

// ---- Scrubbing and keys ----

void SVMacSnippetPreviewPanel::scrub(double fraction, bool commit)
{
    if (!m_snippetDocument || !m_engine)
        return;
    const double target = m_duration * fraction;
    if (!commit) {
        m_isDraggingPlayhead = true;
        setTime(target);
        changed();
        return;
    }
    const auto checkpoints = m_snippetDocument->checkpointTimes();
    for (std::size_t index = checkpoints.size(); index-- > 0;) {
        if (checkpoints[index].time <= target) {
            // At or past the end: the last slide.
            const int slide = std::min(int(index), m_slideCount - 1);
            ignoringRefusal([&] { m_engine->jumpTo(slide); });
            break;
        }
    }
    m_isDraggingPlayhead = false;
    changed();
}

bool SVMacSnippetPreviewPanel::standsOnLastSlideOfLoop() const
{
    return m_engine && m_engine->slideshowLoops() && m_engine->currentSlideIndex() == m_engine->count() - 1;
}

bool SVMacSnippetPreviewPanel::keyDown(const QKeyEvent &event)
{
    if (!m_engine)
        return true;
    const bool alt = event.modifiers().testFlag(Qt::AltModifier);
    switch (event.key()) {
    case Qt::Key_Space:
        hide();
        return true;
    case Qt::Key_Left:
        if (alt)
            ignoringRefusal([&] { m_engine->jumpTo(0); });
        else if (m_engine->canJumpBy(-1))
            ignoringRefusal([&] { m_engine->jumpBy(-1); });
        return true;
    case Qt::Key_Right: {
        const int count = m_engine->count();
        if (standsOnLastSlideOfLoop())
            ignoringRefusal([&] { m_engine->jumpTo(0); });
        else if (alt)
            ignoringRefusal([&] { m_engine->jumpTo(count - 1); });
        else if (m_engine->canJumpBy(1))
            ignoringRefusal([&] { m_engine->jumpBy(1); });
        return true;
    }
    default:
        return false;
    }
}

// ---- The engine's reports ----

void SVMacSnippetPreviewPanel::displayProgress(const std::shared_ptr<SVEngineProtocol> &engine,
                                               const SVTime &slideshowTime)
{
    if (m_isDraggingPlayhead)
        return;
    const double seconds = slideshowTime.seconds();
    const quint64 report = ++m_progressReports;
    auto show = [engine, seconds, report](SVMacSnippetPreviewPanel &panel) {
        if (!panel.isCurrent(engine) || panel.m_isDraggingPlayhead || report <= panel.m_shownProgressReport)
            return;
        panel.m_shownProgressReport = report;
        panel.m_time = seconds;
        panel.changed();
    };
    // The frame is seen, and its sound heard, as long after it is made as the stage takes to show it: its
    // time is shown then, not ahead of the picture and the music on a stage that is slow to draw. The frame
    // was made at its system time (the steady clock's, read by the stage's tick), which this report may
    // already trail.
    auto delay = engine->presentationDelay();
    if (delay.count() > 0) {
        const auto made = std::chrono::duration<double>(engine->currentValues().currentSystemTime.seconds());
        const auto since = std::chrono::steady_clock::now().time_since_epoch() -
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(made);
        // A clock stepped by hand says nothing of when the frame was made.
        if (since.count() >= 0 && since < std::chrono::seconds(1))
            delay -= since;
    }
    const auto wait = std::chrono::round<std::chrono::milliseconds>(delay);
    if (wait.count() <= 0) {
        onMainThread(std::move(show));
        return;
    }
    platform::DispatchQueue::main().asyncAfter(wait, [weak = weak_from_this(), show = std::move(show)] {
        if (const auto panel = weak.lock())
            show(*panel);
    });
}

void SVMacSnippetPreviewPanel::setTime(double seconds)
{
    m_shownProgressReport = m_progressReports;
    m_time = seconds;
}

void SVMacSnippetPreviewPanel::didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex)
{
    onMainThread([engine, slideIndex](SVMacSnippetPreviewPanel &panel) {
        if (!panel.isCurrent(engine))
            return;
        panel.m_slideIndex = slideIndex;
        panel.changed();
    });
}

void SVMacSnippetPreviewPanel::didHandleAudioMarker(const std::shared_ptr<SVEngineProtocol> &engine)
{
    onMainThread([engine](SVMacSnippetPreviewPanel &panel) {
        if (!panel.isCurrent(engine))
            return;
        panel.m_didFireAudioMarker = true;
        panel.changed();
        // Each marker puts its own end to the flash.
        platform::DispatchQueue::main().asyncAfter(std::chrono::milliseconds(audioMarkerFlashMilliseconds),
                                                   [weak = panel.weak_from_this()] {
                                                       if (const auto self = weak.lock()) {
                                                           self->m_didFireAudioMarker = false;
                                                           self->changed();
                                                       }
                                                   });
    });
}

void SVMacSnippetPreviewPanel::didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state)
{
    onMainThread([engine, state](SVMacSnippetPreviewPanel &panel) {
        // An engine the panel let go of reports nothing more.
        if (!panel.isCurrent(engine))
            return;
        panel.m_engineState = state;
        if (state == SVEngineState::stopped) {
            if (const std::optional<QUrl> requested = panel.m_requestedDocumentURL) {
                // The stopped engine stays until the requested snippet's engine replaces it.
                panel.loadSnippet(*requested);
            } else if (!panel.m_window || !panel.m_window->isVisible()) {
                panel.retireEngine();
                panel.m_snippetDocument.reset();
            }
        }
        panel.changed();
    });
}
