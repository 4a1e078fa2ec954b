#include "SVMacAuthoringDocument.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"

#include "playback/SVFullscreenPlaybackWindow.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVMacRecordNarrationController.h"
#include "playback/SVMacScrubbingStageViewController.h"
#include "playback/SVMacTeleprompterViewController.h"
#include "playback/SVPlaybackScreen.h"
#include "remote/SVRemoteWebServer.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include "controllers/SVSlideshowController.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineProtocol.h"
#include "engine/SVEnginePublicAPI.h"
#include "engine/SVPlaybackEngine.h"
#include "engine/SVPreviewEngine.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "stage/SVTextureTileCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

namespace {

std::chrono::milliseconds &startTimeout()
{
    static std::chrono::milliseconds timeout{10000};
    return timeout;
}

bool isEngineOf(const std::shared_ptr<SVMacPlaybackStageViewController> &stage,
                const std::shared_ptr<SVEngineProtocol> &engine)
{
    if (!stage || !engine)
        return false;
    const auto running = stage->playbackEngine();
    return running && static_cast<SVEngineProtocol *>(running.get()) == engine.get();
}

} // namespace

// The pane of the window that shows the stage: the first view of the sidebar split view.
static QWidget *stagePaneOf(const SVMacAuthoringDocument &document)
{
    // The stage container's view is the stage row's left pane.
    const auto container = document.authoringStageContainerViewController();
    return container ? container->containerView() : nullptr;
}

// Ends text editing in every window of the document; no widget keeps the focus while the show plays.
static void resignFirstResponders(SVMacAuthoringDocument &document)
{
    document.endTextEditing({.clearAnyFocus = true});
}

std::chrono::milliseconds SVMacAuthoringDocument::playbackStartTimeout()
{
    return startTimeout();
}

void SVMacAuthoringDocument::setPlaybackStartTimeout(std::chrono::milliseconds timeout)
{
    startTimeout() = std::max(timeout, std::chrono::milliseconds(1));
}

void SVMacAuthoringDocument::reportPlaybackEvent(const QString &name, const QVariantMap &properties)
{
    platform::logPlayback().debug([&] {
        QStringList parts;
        for (auto it = properties.begin(); it != properties.end(); ++it)
            parts << it.key() + u'=' + it.value().toString();
        return QStringLiteral("usage event ") + name + (parts.isEmpty() ? QString() : u' ' + parts.join(u' '));
    });
    if (hooks().reportEvent)
        hooks().reportEvent(name, properties);
}

// ---- starting ----

bool SVMacAuthoringDocument::canStartPlayback() const
{
    const auto &controller = slideshowController();
    return controller && controller->playhead() < controller->countOfSlideObjects() && !m_isStartingPlayback &&
           !playbackStageViewController() && !SVFullscreenPlaybackWindow::shared();
}

bool SVMacAuthoringDocument::isPlaybackRunning() const
{
    return bool(playbackStageViewController());
}

void SVMacAuthoringDocument::beginStartingPlayback()
{
    m_isStartingPlayback = true;
    m_isPlaybackPaused = false;
    m_playbackError.reset();
    // A document closed during playback stops it first.
    SVAuthoringDocumentHooks withStop = hooks();
    const std::weak_ptr<SVMacAuthoringDocument> weak =
        std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    withStop.stopPlayback = [weak] {
        if (const auto self = weak.lock())
            self->cleanupAfterPlayback();
    };
    setHooks(std::move(withStop));
}

void SVMacAuthoringDocument::armPlaybackStartTimer()
{
    // An engine that never reports would leave Play disabled for good: the start ends in an error.
    if (!m_playbackStartTimer) {
        m_playbackStartTimer = std::make_unique<QTimer>();
        m_playbackStartTimer->setSingleShot(true);
        const std::weak_ptr<SVMacAuthoringDocument> weak =
            std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
        QObject::connect(m_playbackStartTimer.get(), &QTimer::timeout, [weak] {
            const auto self = weak.lock();
            if (!self || !self->m_isStartingPlayback)
                return;
            self->playbackDidFail(platform::localized(QStringLiteral("The slideshow did not start playing."),
                                                      QStringLiteral("SVMacPlaybackStageViewController")));
        });
    }
    m_playbackStartTimer->start(startTimeout());
}

void SVMacAuthoringDocument::endStartingPlayback()
{
    m_isStartingPlayback = false;
    if (m_playbackStartTimer)
        m_playbackStartTimer->stop();
}

void SVMacAuthoringDocument::playbackDidFail(const QString &message)
{
    platform::logPlayback().error(QStringLiteral("SVMacAuthoringDocument playback failed: ") + message);
    cleanupAfterPlayback();
    m_playbackError = message;
    if (QWidget *window = this->window(); window && window->isVisible()) {
        auto *box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void SVMacAuthoringDocument::preparePreviewPlayback(bool forRecordingNarration)
{
    if (!canStartPlayback())
        return;
    QWidget *pane = stagePaneOf(*this);
    if (!pane)
        return;
    reportPlaybackEvent(QStringLiteral("playback.preview"));
    beginStartingPlayback();
    auto stage = std::make_shared<SVMacPlaybackStageViewController>();
    stage->setStartIndex(int(slideshowController()->playhead()));
    stage->installStageView(pane);
    stage->setForRecordingNarration(forRecordingNarration);
    armPlaybackStartTimer();
    stage->setDocument(std::static_pointer_cast<SVDocument>(shared_from_this()));
    stage->setIsFullscreenPlayback(false);
    resignFirstResponders(*this);
}

bool SVMacAuthoringDocument::needsTeleprompter(QWidget *documentWindow, QScreen *playbackScreen)
{
    return !documentWindow || !documentWindow->screen() || documentWindow->screen() != playbackScreen;
}

void SVMacAuthoringDocument::prepareFullscreenPlayback(QScreen *screen)
{
    const auto &controller = slideshowController();
    if (!screen || !controller || !storyboardViewController() || !canStartPlayback())
        return;
    const QSize size = screen->geometry().size();
    reportPlaybackEvent(QStringLiteral("playback.fullscreen"),
                        {{QStringLiteral("screenSize"), QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())},
                         {QStringLiteral("screenName"), screen->name()}});
    beginStartingPlayback();
    const auto self = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    SVRemoteWebServer::shared().setCurrentDocument(self);

    std::shared_ptr<SVMacTeleprompterViewController> teleprompter;
    if (needsTeleprompter(window(), screen)) {
        teleprompter = SVMacTeleprompterViewController::make(self);
        if (QWidget *pane = stagePaneOf(*this))
            teleprompter->installView(pane);
    }
    if (settings())
        SVSlideObject::setPreviewStageView(SVPreviewEngine::stageView(*settings(), 512));
    if (teleprompter)
        teleprompter->setIsPreparing(true);
    runFullscreenPreflight(screen);
}

void SVMacAuthoringDocument::runFullscreenPreflight(QScreen *screen)
{
    // The preflight renders model objects, which live on the main thread: it takes one item per turn of
    // the main queue there, so that the window keeps answering and nothing else touches them meanwhile.
    struct Preflight {
        std::vector<std::shared_ptr<SVTextObject>> texts;
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        size_t next = 0;
        int done = 0;
        int total = 0;
        bool previewRequested = false;
        bool reportProgress = false;
    };
    const auto &controller = slideshowController();
    auto state = std::make_shared<Preflight>();
    if (const auto teleprompter = teleprompterViewController())
        teleprompter->preflight(controller->slideObjects(), controller->chapterObjects());
    for (const auto &text : controller->textObjects()) {
        const auto &file = text->workingFileRef();
        if (!text->storedBitmapImage() && !(file && file->url()))
            state->texts.push_back(text);
    }
    for (const auto &slide : controller->slideObjects())
        if (!slide->isPreviewImageLoaded())
            state->slides.push_back(slide);
    state->total = int(state->texts.size() + state->slides.size());

    auto token = std::make_shared<int>(0);
    m_preflightToken = token;
    const std::weak_ptr<int> alive = token;
    const std::weak_ptr<SVMacAuthoringDocument> weak =
        std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    const QPointer<QScreen> target = screen;
    auto step = std::make_shared<std::function<void()>>();
    *step = [weak, alive, state, target, step] {
        const auto self = weak.lock();
        if (!self || !alive.lock()) {
            *step = nullptr;
            return;
        }
        const auto progress = [&] {
            state->reportProgress = false;
            if (const auto teleprompter = self->teleprompterViewController())
                teleprompter->setPreflightProgress(state->total > 0 ? double(state->done) / state->total : 1.0);
            self->m_playbackPreflight.send(state->done, state->total);
        };
        if (state->reportProgress)
            progress();
        if (state->next < state->texts.size()) {
            state->texts[state->next++]->render(false, std::chrono::milliseconds(10));
            ++state->done;
            progress();
            platform::DispatchQueue::main().async(*step);
            return;
        }
        const size_t slideIndex = state->next - state->texts.size();
        if (slideIndex < state->slides.size()) {
            if (state->previewRequested)
                return;
            const auto &slide = state->slides[slideIndex];
            // The slide's composer is made here, on the main thread; the render job works on that copy
            // and always answers, with a picture or none.
            state->previewRequested = true;
            const std::weak_ptr<platform::Object> weakSlide = slide;
            SVSlideObject::renderImage(slide, 0.5, SVSlideObject::previewStageView(),
                                       [step, state, weakSlide](std::optional<QImage> image) {
                                           platform::DispatchQueue::main().async([step, state, weakSlide, image] {
                                               if (image)
                                                   SVSlideObject::storePreviewImageOnMainQueue(weakSlide, image);
                                               state->previewRequested = false;
                                               ++state->next;
                                               ++state->done;
                                               state->reportProgress = true;
                                               // A copy: the step may clear what it is stored in.
                                               if (const auto next = *step)
                                                   next();
                                           });
                                       });
            return;
        }
        if (const auto teleprompter = self->teleprompterViewController())
            teleprompter->setPreflightProgress(1.0);
        self->m_playbackPreflight.send(state->total, state->total);
        *step = nullptr;
        platform::DispatchQueue::main().async([weak, alive, target] {
            const auto self = weak.lock();
            if (self && alive.lock())
                self->finishFullscreenPlayback(target);
        });
    };
    platform::DispatchQueue::main().async(*step);
}

void SVMacAuthoringDocument::finishFullscreenPlayback(QScreen *screen)
{
    m_preflightToken.reset();
    if (const auto teleprompter = teleprompterViewController())
        teleprompter->setIsPreparing(false);
    if (!screen || !m_isStartingPlayback) {
        cleanupAfterPlayback();
        return;
    }
    const auto &controller = slideshowController();
    auto stage = std::make_shared<SVMacPlaybackStageViewController>();
    stage->setStartIndex(controller ? int(controller->playhead()) : 0);
    auto *window = new SVFullscreenPlaybackWindow(screen, stage->view());
    SVFullscreenPlaybackWindow::setShared(window);
    window->hideCursor(int(QGuiApplication::screens().size()));
    armPlaybackStartTimer();
    stage->setDocument(std::static_pointer_cast<SVDocument>(shared_from_this()));
    stage->installKeyMonitor();
    stage->setIsFullscreenPlayback(true);
    resignFirstResponders(*this);
    window->showFullScreen();
    window->raise();
    window->activateWindow();
    // The document window comes forward only where it does not cover the show: on a screen of its own,
    // with the teleprompter in it.
    if (QWidget *documentWindow = this->window();
        documentWindow && documentWindow->isVisible() && documentWindow->screen() != screen)
        documentWindow->raise();
}

void SVMacAuthoringDocument::startFullscreenPlayback(int fromIndex)
{
    QScreen *screen = SVPlaybackScreen::defaultPlaybackScreen();
    if (!screen || !slideshowController())
        return;
    slideshowController()->setPlayhead(fromIndex);
    prepareFullscreenPlayback(screen);
}

void SVMacAuthoringDocument::prepareScrubbingPlayback()
{
    if (scrubbingStageViewController())
        return;
    QWidget *pane = stagePaneOf(*this);
    if (!pane)
        return;
    auto scrubbing = std::make_shared<SVMacScrubbingStageViewController>();
    scrubbing->installStageView(pane);
    scrubbing->setDocument(std::static_pointer_cast<SVDocument>(shared_from_this()));
    resignFirstResponders(*this);
}

// ---- playback mode ----

void SVMacAuthoringDocument::prepareForPlayback()
{
    enterPlaybackMode();
}

void SVMacAuthoringDocument::enterPlaybackMode()
{
    endStartingPlayback();
    setMode(SVControllerMode::playback);
    SVTextureTileCache::shared().purge();
    // No media browser plays audio previews here yet; nothing else to silence.
}

void SVMacAuthoringDocument::cleanupAfterPlayback()
{
    m_preflightToken.reset();
    endStartingPlayback();
    if (const auto teleprompter = teleprompterViewController())
        teleprompter->setDocument(nullptr);
    if (const auto stage = playbackStageViewController())
        stage->setDocument(nullptr);
    if (SVFullscreenPlaybackWindow *window = SVFullscreenPlaybackWindow::shared()) {
        SVFullscreenPlaybackWindow::setShared(nullptr);
        window->showCursor();
        window->setContentView(nullptr);
        window->close();
        window->deleteLater();
        // The keys go back to the document window, which the full-screen window had taken them from.
        if (QWidget *documentWindow = this->window(); documentWindow && documentWindow->isVisible()) {
            documentWindow->raise();
            documentWindow->activateWindow();
        }
    }
    m_isPlaybackPaused = false;
    if (mode() != SVControllerMode::authoring)
        setMode(SVControllerMode::authoring);
    SVTextureTileCache::shared().purge();
    if (const auto &controller = slideshowController())
        m_playbackPosition.send(int(controller->playhead()), 0.0);
}

// ---- transport ----

std::shared_ptr<SVEnginePublicAPI> SVMacAuthoringDocument::playbackEngine() const
{
    const auto stage = playbackStageViewController();
    return stage ? stage->engine() : nullptr;
}

bool SVMacAuthoringDocument::canPausePlayback() const
{
    const auto stage = playbackStageViewController();
    return stage && stage->canPause();
}

void SVMacAuthoringDocument::pausePlayback()
{
    if (const auto stage = playbackStageViewController())
        stage->pause();
}

bool SVMacAuthoringDocument::canStopPlayback() const
{
    const auto stage = playbackStageViewController();
    return (stage && stage->canStop()) || m_isStartingPlayback;
}

void SVMacAuthoringDocument::stopPlayback()
{
    const auto stage = playbackStageViewController();
    if (!stage) {
        if (m_isStartingPlayback)
            cleanupAfterPlayback();
        return;
    }
    if (!stage->canStop()) {
        cleanupAfterPlayback();
        return;
    }
    stage->stop();
    // The fade-out needs frames; a stage that renders none must not keep the window in playback.
    const std::weak_ptr<SVMacAuthoringDocument> weak =
        std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    const std::weak_ptr<SVMacPlaybackStageViewController> stopping = stage;
    platform::DispatchQueue::main().asyncAfter(startTimeout(), [weak, stopping] {
        const auto self = weak.lock();
        const auto stage = stopping.lock();
        if (self && stage && self->playbackStageViewController() == stage) {
            platform::logPlayback().warning(QStringLiteral("SVMacAuthoringDocument.stopPlayback() the engine did not "
                                                           "stop in time; playback ends at once"));
            self->cleanupAfterPlayback();
        }
    });
}

bool SVMacAuthoringDocument::canStepPlayback(int delta) const
{
    const auto engine = playbackEngine();
    return engine && delta != 0 && engine->canJumpBy(delta);
}

void SVMacAuthoringDocument::stepPlayback(int delta)
{
    const auto stage = playbackStageViewController();
    if (!stage || delta == 0)
        return;
    if (delta == 1)
        stage->jumpToSuccSlide();
    else if (delta == -1)
        stage->jumpToPrevSlide();
    else if (const auto engine = stage->engine(); engine && engine->canJumpBy(delta))
        engine->jumpBy(delta);
}

// ---- engine callbacks ----

void SVMacAuthoringDocument::displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &time)
{
    if (!isEngineOf(playbackStageViewController(), engine))
        return;
    if (engine->state() != SVEngineState::initializing) {
        const SVEngineValues values = engine->currentValues();
        m_playbackPosition.send(values.currentSlideIndex, values.currentSlideFraction);
    }
    if (const auto teleprompter = teleprompterViewController())
        teleprompter->displayProgress(engine, time);
    if (SVRemoteWebServer::shared().isRunning())
        SVRemoteWebServer::shared().displayProgress(engine, time);
}

void SVMacAuthoringDocument::didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state)
{
    if (!isEngineOf(playbackStageViewController(), engine))
        return;
    // The engine may go from initializing to playing without reporting the first: any running state
    // that comes while the start is pending enters playback mode.
    const bool entering = m_isStartingPlayback || mode() != SVControllerMode::playback;
    switch (state) {
    case SVEngineState::initializing:
        enterPlaybackMode();
        break;
    case SVEngineState::playing:
        if (entering)
            enterPlaybackMode();
        m_isPlaybackPaused = false;
        break;
    case SVEngineState::paused:
        if (entering)
            enterPlaybackMode();
        m_isPlaybackPaused = true;
        break;
    case SVEngineState::waiting:
        if (entering)
            enterPlaybackMode();
        break;
    case SVEngineState::stopping:
        break;
    case SVEngineState::stopped:
        cleanupAfterPlayback();
        break;
    }
    // Listeners read the paused flag with the state: it is set by now.
    m_playbackState.send(state);
    if (const auto narration = recordNarrationController())
        narration->didChangeState(engine, state);
    if (SVRemoteWebServer::shared().isRunning())
        SVRemoteWebServer::shared().didChangeState(engine, state);
}

void SVMacAuthoringDocument::didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex)
{
    if (!isEngineOf(playbackStageViewController(), engine))
        return;
    m_playbackDidAdvance.send(slideIndex);
    if (const auto narration = recordNarrationController())
        narration->didAdvance(engine, slideIndex);
    if (const auto teleprompter = teleprompterViewController())
        teleprompter->didAdvance(engine, slideIndex);
    if (SVRemoteWebServer::shared().isRunning())
        SVRemoteWebServer::shared().didAdvance(engine, slideIndex);
}

// ---- muting ----

bool SVMacAuthoringDocument::muteAudioState(SVMediaObject::MediaValues::Tag tag) const
{
    if (!settings())
        return false;
    const auto muted = settings()->mutedAudioTracks();
    return std::find(muted.begin(), muted.end(), qint64(tag)) != muted.end();
}

void SVMacAuthoringDocument::toggleMuteAudio(SVMediaObject::MediaValues::Tag tag)
{
    if (!settings())
        return;
    const bool wasMuted = muteAudioState(tag);
    std::vector<qint64> muted = settings()->mutedAudioTracks();
    if (wasMuted)
        std::erase(muted, qint64(tag));
    else
        muted.push_back(qint64(tag));
    settings()->setMutedAudioTracks(muted);
    if (const auto engine = playbackEngine())
        engine->setMuted(!wasMuted, tag);
    if (auto *undo = undoManager())
        undo->setActionName(
            platform::localized(QStringLiteral("Mute Audio"), QStringLiteral("SVMacPlaybackStageViewController")));
}
