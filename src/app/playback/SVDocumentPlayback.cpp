/*
 * Carries a document's playback from the request to the cleanup, as a preview in the window's
 * stage pane or full screen. A start sets a flag, makes a stage and gives it the document, and a
 * timer turns a start that stays pending into an error. Full screen first renders missing pictures
 * on the main queue, under a token whose release cancels that work. Engine callbacks count only
 * when they come from the engine of the current stage; they switch the document to playback mode
 * and pass on position and state. Stopped, failed and cancelled shows all end in
 * cleanupAfterPlayback().
 */
#include "SVDocumentPlayback.h"

#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVStageTextEditingEnd.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageFrameRenderer.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include "SVFullscreenPlaybackWindow.h"
#include "SVMacPlaybackStageViewController.h"
#include "SVMacRecordNarrationController.h"
#include "SVMacScrubbingStageViewController.h"
#include "SVMacTeleprompterViewController.h"
#include "SVPlaybackScreen.h"

#include "SVSlideshowAudioCommands.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineProtocol.h"
#include "engine/SVEnginePublicAPI.h"
#include "engine/SVPlaybackEngine.h"
#include "engine/SVPreviewEngine.h"
#include "gpustage/SVTextureTileCache.h"
#include "gpustage/SVTextureTileLoader.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <algorithm>

namespace {

// One value for all instances. It limits both how long a start may stay pending and how long
// stopPlayback() waits for the engine to stop.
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
    // Both sides are compared as SVEngineProtocol pointers, since the address of a base part can
    // differ from that of the whole object. A late callback from the engine of an earlier stage
    // fails here.
    const auto running = stage->playbackEngine();
    return running && static_cast<SVEngineProtocol *>(running.get()) == engine.get();
}

} // namespace

SVDocumentPlayback::SVDocumentPlayback(SVPaneContext context) : m_context(std::move(context))
{
}

SVDocumentPlayback::~SVDocumentPlayback() = default;

std::shared_ptr<SVDocumentPlayback> SVDocumentPlayback::of(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    const SVPaneContext context = document ? document->paneContext() : SVPaneContext();
    return context.playback ? context.playback() : nullptr;
}

std::shared_ptr<SVMacAuthoringDocument> SVDocumentPlayback::document() const
{
    // The cast is not checked at run time: the context given to the constructor must hold an
    // SVMacAuthoringDocument.
    return std::static_pointer_cast<SVMacAuthoringDocument>(m_context.lockedDocument());
}

QWidget *SVDocumentPlayback::stagePane() const
{
    // The stage container's view is the stage row's left pane.
    const auto document = this->document();
    const auto container = servingPane(document.get(), m_context.stageContainer ? m_context.stageContainer() : nullptr);
    return container ? container->containerView() : nullptr;
}

void SVDocumentPlayback::resignFirstResponders() const
{
    if (m_context.endTextEditing)
        m_context.endTextEditing({.clearAnyFocus = true});
}

// Only lets go of the panes. The start timer, the preflight, the full-screen window and the
// document's mode are the business of cleanupAfterPlayback(), which in turn leaves the scrubbing
// and narration panes alone.
void SVDocumentPlayback::releasePanes()
{
    m_playbackStagePane.reset();
    m_scrubbingStagePane.reset();
    m_recordNarrationPane.reset();
    m_teleprompterPane.reset();
}

std::shared_ptr<SVMacPlaybackStageViewController> SVDocumentPlayback::playbackStage() const
{
    const auto document = this->document();
    return document ? servingPane(document.get(), m_playbackStagePane) : nullptr;
}

std::chrono::milliseconds SVDocumentPlayback::playbackStartTimeout()
{
    return startTimeout();
}

void SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds timeout)
{
    // Zero and negative limits become 1 ms. A timer that is already running keeps the limit it was
    // started with.
    startTimeout() = std::max(timeout, std::chrono::milliseconds(1));
}

void SVDocumentPlayback::reportPlaybackEvent(const QString &name, const QVariantMap &properties)
{
    // QVariantMap iterates in key order, so a screenSize of "8 x 6" and a screenName of "A" give
    // "usage event playback.fullscreen screenName=A screenSize=8 x 6".
    platform::logPlayback().debug([&] {
        QStringList parts;
        for (auto it = properties.begin(); it != properties.end(); ++it)
            parts << it.key() + u'=' + it.value().toString();
        return QStringLiteral("usage event ") + name + (parts.isEmpty() ? QString() : u' ' + parts.join(u' '));
    });
    if (const auto document = this->document(); document && document->hooks().reportEvent)
        document->hooks().reportEvent(name, properties);
}

// ---- starting ----

bool SVDocumentPlayback::canStartPlayback() const
{
    const auto document = this->document();
    const auto controller = document ? document->slideshowController() : nullptr;
    // With 5 slides a playhead of 4 can start and 5 cannot; an empty slideshow fails as 0 < 0. The
    // full-screen window is shared by the program, so a show of another document blocks a start
    // here too.
    return controller && controller->playhead() < controller->countOfSlideObjects() && !m_isStartingPlayback &&
           !servingPane(document.get(), m_playbackStagePane) && !SVFullscreenPlaybackWindow::shared();
}

bool SVDocumentPlayback::isPlaybackRunning() const
{
    return bool(playbackStage());
}

void SVDocumentPlayback::beginStartingPlayback()
{
    // From here on canStartPlayback() refuses a second start, and stopPlayback() can cancel this
    // one although there is no stage yet. The flag stays set until endStartingPlayback().
    m_isStartingPlayback = true;
    m_isPlaybackPaused = false;
    m_playbackError.reset();
    const auto document = this->document();
    if (!document)
        return;
    // The show starts on the slide the stage shows: its pictures go on from the stage's tiles, drawn in the
    // first frame, instead of being decoded again behind a black stage.
    if (const auto container = m_context.stageContainer ? m_context.stageContainer() : nullptr) {
        for (const auto &stage : {container->leftStageViewController(), container->rightStageViewController()})
            if (stage && stage->frameRenderer())
                stage->frameRenderer()->handOverPictures();
    }
    // A document closed during playback stops it first.
    SVAuthoringDocumentHooks withStop = document->hooks();
    // The hooks are copied, changed in this one member and set back whole, so the others keep
    // their values. The weak pointer keeps the document's hook from holding this object alive.
    withStop.stopPlayback = [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->cleanupAfterPlayback();
    };
    document->setHooks(std::move(withStop));
}

void SVDocumentPlayback::armPlaybackStartTimer()
{
    // An engine that never reports would leave Play disabled for good: the start ends in an error.
    if (!m_playbackStartTimer) {
        // Made and connected once, then reused: connecting at every start would report one timeout
        // several times. Starting it while it runs begins the full limit again.
        m_playbackStartTimer = std::make_unique<QTimer>();
        m_playbackStartTimer->setSingleShot(true);
        QObject::connect(m_playbackStartTimer.get(), &QTimer::timeout, [weak = weak_from_this()] {
            const auto self = weak.lock();
            if (!self || !self->m_isStartingPlayback)
                return;
            self->playbackDidFail(platform::localized(QStringLiteral("The slideshow did not start playing."),
                                                      QStringLiteral("SVMacPlaybackStageViewController")));
        });
    }
    m_playbackStartTimer->start(startTimeout());
}

void SVDocumentPlayback::endStartingPlayback()
{
    m_isStartingPlayback = false;
    if (m_playbackStartTimer)
        m_playbackStartTimer->stop();
}

void SVDocumentPlayback::playbackDidFail(const QString &message)
{
    platform::logPlayback().error(QStringLiteral("SVMacAuthoringDocument playback failed: ") + message);
    // Cleanup comes first, so that a full-screen window is closed and the document window is in
    // front before the box opens on it. The message is kept until beginStartingPlayback() clears
    // it for the next start.
    cleanupAfterPlayback();
    m_playbackError = message;
    const auto document = this->document();
    if (QWidget *window = document ? documentWindow(*document) : nullptr; window && window->isVisible()) {
        // open() returns at once, so the box has to live on the heap and delete itself when it is
        // closed.
        auto *box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void SVDocumentPlayback::preparePreviewPlayback(bool forRecordingNarration)
{
    // Everything that can refuse the start is checked before beginStartingPlayback(), so a refusal
    // leaves no flag, hook or timer behind.
    if (!canStartPlayback())
        return;
    const auto document = this->document();
    QWidget *pane = stagePane();
    if (!pane)
        return;
    reportPlaybackEvent(QStringLiteral("playback.preview"));
    beginStartingPlayback();
    auto stage = std::make_shared<SVMacPlaybackStageViewController>(weak_from_this());
    stage->setStartIndex(int(document->slideshowController()->playhead()));
    stage->installStageView(pane);
    stage->setForRecordingNarration(forRecordingNarration);
    armPlaybackStartTimer();
    // The stage is stored before it gets the document, which has its engine made: callbacks are
    // matched against the stored stage, and a state reported during setDocument() would otherwise
    // be dropped.
    m_playbackStagePane = stage;
    stage->setDocument(document);
    stage->setIsFullscreenPlayback(false);
    resignFirstResponders();
}

bool SVDocumentPlayback::needsTeleprompter(QWidget *documentWindow, QScreen *playbackScreen)
{
    // A window on screen A with the show on screen B needs the teleprompter; with both on A it
    // does not, as the show covers the window. A missing window or an unknown screen counts as
    // needing it.
    return !documentWindow || !documentWindow->screen() || documentWindow->screen() != playbackScreen;
}

void SVDocumentPlayback::prepareFullscreenPlayback(QScreen *screen)
{
    const auto self = document();
    const auto controller = self ? self->slideshowController() : nullptr;
    if (!screen || !controller || !(windowPanes.storyboardServes && windowPanes.storyboardServes()) ||
        !canStartPlayback())
        return;
    const QSize size = screen->geometry().size();
    reportPlaybackEvent(QStringLiteral("playback.fullscreen"),
                        {{QStringLiteral("screenSize"), QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())},
                         {QStringLiteral("screenName"), screen->name()}});
    beginStartingPlayback();
    if (listener.willPlayFullscreen)
        listener.willPlayFullscreen(self);

    std::shared_ptr<SVMacTeleprompterViewController> teleprompter;
    if (needsTeleprompter(documentWindow(*self), screen)) {
        teleprompter = SVMacTeleprompterViewController::make(self);
        if (QWidget *pane = stagePane())
            teleprompter->installView(pane);
    }
    // The preflight renders slides with SVSlideObject::previewStageView(), so the view must be set
    // before it begins. Without settings the view set earlier stays in use.
    if (self->settings())
        SVSlideObject::setPreviewStageView(SVPreviewEngine::stageView(*self->settings(), 512));
    if (teleprompter)
        teleprompter->setIsPreparing(true);
    runFullscreenPreflight(screen);
}

void SVDocumentPlayback::runFullscreenPreflight(QScreen *screen)
{
    // The preflight renders model objects, which live on the main thread: it takes one item per turn of
    // the main queue there, so that the window keeps answering and nothing else touches them meanwhile.
    struct Preflight {
        std::vector<std::shared_ptr<SVTextObject>> texts;
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        // Counts through the texts and then the slides as one queue: with 2 texts and 3 slides, 2
        // stands for the first slide and 5 for the end.
        size_t next = 0;
        int done = 0;
        int total = 0;
        // Set while a slide's render is under way, so that at most one runs at a time.
        bool previewRequested = false;
        bool reportProgress = false;
    };
    // The document and its controller are not checked again: prepareFullscreenPlayback() has done
    // so and still holds the document during this call.
    const auto document = this->document();
    const auto &controller = document->slideshowController();
    auto state = std::make_shared<Preflight>();
    if (const auto teleprompter = servingPane(document.get(), m_teleprompterPane))
        teleprompter->preflight(controller->slideObjects(), controller->chapterObjects());
    for (const auto &text : controller->textObjects()) {
        const auto &file = text->workingFileRef();
        // Texts that have a stored bitmap, or a working file with a location, are left out.
        if (!text->storedBitmapImage() && !(file && file->url()))
            state->texts.push_back(text);
    }
    for (const auto &slide : controller->slideObjects())
        if (!slide->isPreviewImageLoaded())
            state->slides.push_back(slide);
    state->total = int(state->texts.size() + state->slides.size());

    // Once this function returns, m_preflightToken is the only owner. Resetting it, or replacing
    // it with the token of a newer preflight, makes the weak pointers expire, and the old chain of
    // steps ends at its next turn. The number inside is not read.
    auto token = std::make_shared<int>(0);
    m_preflightToken = token;
    const std::weak_ptr<int> alive = token;
    const std::weak_ptr<SVDocumentPlayback> weak = weak_from_this();
    // Becomes null if the screen is removed during the preflight; finishFullscreenPlayback()
    // checks for that.
    const QPointer<QScreen> target = screen;
    // The function captures the pointer to itself in order to queue its next turn. That cycle
    // keeps it alive until *step is set to nullptr, so each way of ending the preflight has to
    // clear it. Turns run on copies, so clearing does not destroy the closure that is running.
    auto step = std::make_shared<std::function<void()>>();
    *step = [weak, alive, state, target, step] {
        const auto self = weak.lock();
        const auto document = self ? self->document() : nullptr;
        if (!document || !alive.lock()) {
            *step = nullptr;
            return;
        }
        const auto progress = [&] {
            // Cleared here so that a finished slide is reported once. With 2 of 5 items done the
            // teleprompter gets 0.4.
            state->reportProgress = false;
            if (const auto teleprompter = servingPane(document.get(), self->m_teleprompterPane))
                teleprompter->setPreflightProgress(state->total > 0 ? double(state->done) / state->total : 1.0);
            self->m_playbackPreflight.send(state->done, state->total);
        };
        if (state->reportProgress)
            progress();
        if (state->next < state->texts.size()) {
            state->texts[state->next++]->render(false, std::chrono::milliseconds(10));
            ++state->done;
            progress();
            // Queued rather than looped, so that window events are handled between two texts.
            platform::DispatchQueue::main().async(*step);
            return;
        }
        const size_t slideIndex = state->next - state->texts.size();
        if (slideIndex < state->slides.size()) {
            // The answer to the running render calls the step again, so nothing is queued here.
            if (state->previewRequested)
                return;
            const auto &slide = state->slides[slideIndex];
            // The slide's composer is made here, on the main thread; the render job works on that copy
            // and always answers, with a picture or none.
            state->previewRequested = true;
            const std::weak_ptr<platform::Object> weakSlide = slide;
            SVSlideObject::renderImage(slide, 0.5, SVSlideObject::previewStageView(),
                                       [step, state, weakSlide](std::optional<QImage> image) {
                                           // The preflight's state is changed on the main queue
                                           // only, so the answer goes there before it touches
                                           // anything.
                                           platform::DispatchQueue::main().async([step, state, weakSlide, image] {
                                               if (image)
                                                   SVSlideObject::storePreviewImageOnMainQueue(weakSlide, image);
                                               // A slide whose render gave no picture still counts
                                               // as done; otherwise the preflight would stop at it
                                               // and the show would not start.
                                               state->previewRequested = false;
                                               ++state->next;
                                               ++state->done;
                                               // The report is left to the next step, which first
                                               // checks that the document and the token are still
                                               // there.
                                               state->reportProgress = true;
                                               // A copy: the step may clear what it is stored in.
                                               if (const auto next = *step)
                                                   next();
                                           });
                                       });
            return;
        }
        if (const auto teleprompter = servingPane(document.get(), self->m_teleprompterPane))
            teleprompter->setPreflightProgress(1.0);
        // With nothing to render the first turn comes straight here and sends 0 of 0.
        self->m_playbackPreflight.send(state->total, state->total);
        *step = nullptr;
        // The finish gets a turn of its own and asks for the token again, because a cancel may
        // come in between.
        platform::DispatchQueue::main().async([weak, alive, target] {
            const auto self = weak.lock();
            if (self && alive.lock())
                self->finishFullscreenPlayback(target);
        });
    };
    platform::DispatchQueue::main().async(*step);
}

void SVDocumentPlayback::finishFullscreenPlayback(QScreen *screen)
{
    m_preflightToken.reset();
    const auto document = this->document();
    if (!document)
        return;
    if (const auto teleprompter = servingPane(document.get(), m_teleprompterPane))
        teleprompter->setIsPreparing(false);
    // The screen may have been removed, or the start ended, while the pictures were rendered.
    // Cleanup then takes back what beginStartingPlayback() set up.
    if (!screen || !m_isStartingPlayback) {
        cleanupAfterPlayback();
        return;
    }
    const auto &controller = document->slideshowController();
    auto stage = std::make_shared<SVMacPlaybackStageViewController>(weak_from_this());
    stage->setStartIndex(controller ? int(controller->playhead()) : 0);
    auto *window = new SVFullscreenPlaybackWindow(screen, stage->view());
    // While this is set, canStartPlayback() refuses every start. It is also how
    // cleanupAfterPlayback() finds the window to close and delete it, as no member here holds it.
    SVFullscreenPlaybackWindow::setShared(window);
    window->hideCursor(int(QGuiApplication::screens().size()));
    // Armed only after the preflight, so a long rendering of pictures does not use up the time the
    // engine has to start.
    armPlaybackStartTimer();
    m_playbackStagePane = stage;
    // The stage is on its screen before the engine is made: the engine then asks for the first slides'
    // pictures as the shown stage draws them, which are those the editing stage handed over, instead of
    // loading them for a stage of no size and again once the window is placed, beside the first frames.
    window->showFullScreen();
    window->raise();
    window->activateWindow();
    stage->setDocument(document);
    stage->installKeyMonitor();
    stage->setIsFullscreenPlayback(true);
    resignFirstResponders();
    // The document window comes forward only where it does not cover the show: on a screen of its own,
    // with the teleprompter in it. On the show's screen it stays under the show, without the keyboard,
    // also when the window manager gives it the keyboard back as a sheet on it closes.
    if (QWidget *documentWindow = ::documentWindow(*document); documentWindow && documentWindow->isVisible()) {
        if (documentWindow->screen() != screen)
            documentWindow->raise();
        else
            window->holdKeyboardOver(documentWindow);
    }
}

void SVDocumentPlayback::startFullscreenPlayback(int fromIndex)
{
    QScreen *screen = SVPlaybackScreen::defaultPlaybackScreen();
    const auto document = this->document();
    if (!screen || !document || !document->slideshowController())
        return;
    // The playhead moves first: canStartPlayback() tests it, and the stage takes its start index
    // from it.
    document->slideshowController()->setPlayhead(fromIndex);
    prepareFullscreenPlayback(screen);
}

void SVDocumentPlayback::requestPreviewPlayback(bool forRecordingNarration)
{
    // An installed starter replaces the built-in start entirely, including its canStartPlayback()
    // check. requestFullscreenPlayback() works the same way.
    if (previewStarter)
        previewStarter(forRecordingNarration);
    else
        preparePreviewPlayback(forRecordingNarration);
}

void SVDocumentPlayback::requestFullscreenPlayback(qint64 fromIndex)
{
    if (fullscreenStarter)
        fullscreenStarter(fromIndex);
    else
        startFullscreenPlayback(static_cast<int>(fromIndex));
}

void SVDocumentPlayback::prepareScrubbingPlayback()
{
    const auto document = this->document();
    // A scrubbing pane that already serves the document is kept, so repeated calls do not stack
    // stages in the pane.
    if (!document || servingPane(document.get(), m_scrubbingStagePane))
        return;
    QWidget *pane = stagePane();
    if (!pane)
        return;
    auto scrubbing = std::make_shared<SVMacScrubbingStageViewController>();
    scrubbing->installStageView(pane);
    m_scrubbingStagePane = scrubbing;
    scrubbing->setDocument(document);
    resignFirstResponders();
}

void SVDocumentPlayback::cancelFullscreenPreflight()
{
    // Ends only the chain of rendering steps; the pending start itself is ended by
    // cleanupAfterPlayback().
    m_preflightToken.reset();
}

// ---- playback mode ----

void SVDocumentPlayback::prepareForPlayback()
{
    enterPlaybackMode();
}

void SVDocumentPlayback::enterPlaybackMode()
{
    // The engine has reported by now, so the timeout must no longer turn this start into an error.
    endStartingPlayback();
    if (const auto document = this->document())
        document->setMode(SVControllerMode::playback);
    SVTextureTileCache::shared().purge();
    // No media browser plays audio previews here yet; nothing else to silence.
}

// Ends playback from whatever phase it is in: preflight, pending start or running show. When the
// document is already gone, the full-screen window is still closed, but there is no mode to set
// back and no position to send.
void SVDocumentPlayback::cleanupAfterPlayback()
{
    m_preflightToken.reset();
    endStartingPlayback();
    const auto document = this->document();
    if (document) {
        if (const auto teleprompter = servingPane(document.get(), m_teleprompterPane))
            teleprompter->setDocument(nullptr);
        // The stage is told to let go of the document before its pointer is dropped, since another
        // owner may keep it alive longer.
        if (const auto stage = servingPane(document.get(), m_playbackStagePane))
            stage->setDocument(nullptr);
        m_teleprompterPane.reset();
        m_playbackStagePane.reset();
    }
    if (SVFullscreenPlaybackWindow *window = SVFullscreenPlaybackWindow::shared()) {
        // Unset before the window closes, so that a cleanup entered again during close() finds no
        // window to close twice.
        SVFullscreenPlaybackWindow::setShared(nullptr);
        window->showCursor();
        // The view came from the stage. It is taken out first because Qt deletes a window's child
        // widgets along with it.
        window->setContentView(nullptr);
        window->close();
        // Deleted later, since an event handler of this very window may have led here and still
        // has to return.
        window->deleteLater();
        // The keys go back to the document window, which the full-screen window had taken them from.
        if (QWidget *documentWindow = document ? ::documentWindow(*document) : nullptr;
            documentWindow && documentWindow->isVisible()) {
            documentWindow->raise();
            documentWindow->activateWindow();
        }
    }
    m_isPlaybackPaused = false;
    if (!document)
        return;
    // A start that ended before playback mode was entered leaves the mode untouched.
    if (document->mode() != SVControllerMode::authoring)
        document->setMode(SVControllerMode::authoring);
    SVTextureTileCache::shared().purge();
    // Pictures handed over for a start that never took them.
    SVTextureTileLoader::shared().dropPrefetched();
    // Listeners go back to the document's playhead at fraction 0 instead of staying at the show's
    // last position.
    if (const auto &controller = document->slideshowController())
        m_playbackPosition.send(int(controller->playhead()), 0.0);
}

// ---- transport ----

std::shared_ptr<SVEnginePublicAPI> SVDocumentPlayback::playbackEngine() const
{
    const auto stage = playbackStage();
    return stage ? stage->engine() : nullptr;
}

bool SVDocumentPlayback::canPausePlayback() const
{
    const auto stage = playbackStage();
    return stage && stage->canPause();
}

void SVDocumentPlayback::pausePlayback()
{
    if (const auto stage = playbackStage())
        stage->pause();
}

bool SVDocumentPlayback::canStopPlayback() const
{
    const auto stage = playbackStage();
    // A pending start can be stopped too, even during the preflight when there is no stage to ask.
    return (stage && stage->canStop()) || m_isStartingPlayback;
}

void SVDocumentPlayback::stopPlayback()
{
    // Without a stage there is only a pending start to cancel, and a stage that cannot stop is
    // ended at once. Otherwise the engine is asked to stop, and its stopped state brings the
    // cleanup through didChangeState().
    const auto stage = playbackStage();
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
    const std::weak_ptr<SVDocumentPlayback> weak = weak_from_this();
    const std::weak_ptr<SVMacPlaybackStageViewController> stopping = stage;
    platform::DispatchQueue::main().asyncAfter(startTimeout(), [weak, stopping] {
        const auto self = weak.lock();
        const auto stage = stopping.lock();
        // If this show has ended and another began within the delay, the stage is a different one
        // and the new show is left alone.
        if (self && stage && self->playbackStage() == stage) {
            platform::logPlayback().warning(QStringLiteral("SVMacAuthoringDocument.stopPlayback() the engine did not "
                                                           "stop in time; playback ends at once"));
            self->cleanupAfterPlayback();
        }
    });
}

bool SVDocumentPlayback::canStepPlayback(int delta) const
{
    const auto engine = playbackEngine();
    return engine && delta != 0 && engine->canJumpBy(delta);
}

void SVDocumentPlayback::stepPlayback(int delta)
{
    const auto stage = playbackStage();
    if (!stage || delta == 0)
        return;
    // Single steps go through the stage. A larger jump, such as 3 or -2, goes straight to the
    // engine and is dropped if the engine refuses it.
    if (delta == 1)
        stage->jumpToSuccSlide();
    else if (delta == -1)
        stage->jumpToPrevSlide();
    else if (const auto engine = stage->engine(); engine && engine->canJumpBy(delta))
        engine->jumpBy(delta);
}

// ---- engine callbacks ----

void SVDocumentPlayback::displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &time)
{
    if (!isEngineOf(playbackStage(), engine))
        return;
    // No position is sent while the engine is still initializing; the teleprompter and the
    // listener are told regardless.
    if (engine->state() != SVEngineState::initializing) {
        const SVEngineValues values = engine->currentValues();
        m_playbackPosition.send(values.currentSlideIndex, values.currentSlideFraction);
    }
    if (const auto teleprompter = servingPane(document().get(), m_teleprompterPane))
        teleprompter->displayProgress(engine, time);
    if (listener.displayProgress)
        listener.displayProgress(engine, time);
}

void SVDocumentPlayback::didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state)
{
    if (!isEngineOf(playbackStage(), engine))
        return;
    // The engine may go from initializing to playing without reporting the first: any running state
    // that comes while the start is pending enters playback mode.
    const auto document = this->document();
    // Worked out before the switch, because enterPlaybackMode() changes both values. After
    // initializing has entered playback mode, a following playing state finds this false and does
    // not enter twice. The document exists here: without one playbackStage() is null and the check
    // above returns.
    const bool entering = m_isStartingPlayback || document->mode() != SVControllerMode::playback;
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
    // Waiting leaves the paused flag as it was.
    case SVEngineState::waiting:
        if (entering)
            enterPlaybackMode();
        break;
    case SVEngineState::stopping:
        break;
    case SVEngineState::stopped:
        // Cleanup runs before the state is sent, so listeners that hear of stopped already find no
        // playback stage and the document back in authoring mode.
        cleanupAfterPlayback();
        break;
    }
    // Listeners read the paused flag with the state: it is set by now.
    m_playbackState.send(state);
    if (const auto narration = servingPane(document.get(), m_recordNarrationPane))
        narration->didChangeState(engine, state);
    if (listener.didChangeState)
        listener.didChangeState(engine, state);
}

void SVDocumentPlayback::didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex)
{
    if (!isEngineOf(playbackStage(), engine))
        return;
    m_playbackDidAdvance.send(slideIndex);
    const auto document = this->document();
    // The panes hear of the advance before the outside listener does.
    if (const auto narration = servingPane(document.get(), m_recordNarrationPane))
        narration->didAdvance(engine, slideIndex);
    if (const auto teleprompter = servingPane(document.get(), m_teleprompterPane))
        teleprompter->didAdvance(engine, slideIndex);
    if (listener.didAdvance)
        listener.didAdvance(engine, slideIndex);
}

// ---- muting ----

bool SVDocumentPlayback::muteAudioState(SVMediaObject::MediaValues::Tag tag) const
{
    // Without an authoring controller the answer is not muted.
    const auto audio = m_context.audioCommands();
    return audio && audio->isAudioMuted(tag);
}

void SVDocumentPlayback::toggleMuteAudio(SVMediaObject::MediaValues::Tag tag)
{
    const auto audio = m_context.audioCommands();
    // The command answers the new muted state, or none when nothing was toggled. A running engine
    // is told separately, so that the show follows at once.
    const auto muted = audio ? audio->toggleMuteAudio(tag) : std::nullopt;
    if (!muted)
        return;
    if (const auto engine = playbackEngine())
        engine->setMuted(*muted, tag);
}
