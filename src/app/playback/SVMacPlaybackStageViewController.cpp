/*
 * Runs one playback on a stage: prepare() builds the engine, preloads the start slide and starts
 * it, keys, clicks and notifications steer it, and cleanup() takes it all down again. The engine
 * reports to a forwarder, which passes each callback to the main queue, where the window's
 * playback and the controller's publishers receive it. Failures to start are likewise reported to
 * the playback on a later turn. Most closures hold the controller or the engine weakly, so a late
 * callback finds nothing instead of keeping a finished show alive.
 */
#include "SVMacPlaybackStageViewController.h"

#include <limits>

#include "SVDocumentPlayback.h"
#include "SVMacPlaybackStageRenderer.h"
#include "SVMacPlaybackStageView.h"
#include "SVMacRecordNarrationController.h"
#include "SVPlaybackKeys.h"
#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVMacStageViewHost.h"

#include "audio/SVAudioPlayer.h"
#include "document/SVDocument.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVPlaybackEngine.h"
#include "engine/SVRecordingEngine.h"
#include "gpustage/SVTextureTileCache.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "stageview/SVDisplayLink.h"
#include "stageview/SVMetalStageView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/widgets/HVModifierKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <mutex>

namespace {

// An engine whose frame lock the stage shares with callers that must not meet a frame half done.
template <class Engine> class LockableEngine : public Engine {
public:
    using Engine::Engine;
    void synchronized(const std::function<void()> &work) const
    {
        std::lock_guard lock(this->frameLock());
        work();
    }
};

// Answers false or nothing once the engine throws: a command the engine cannot carry out changes nothing.
template <class Work> void tryEngine(const char *what, Work &&work)
{
    // Only std::exception and its subclasses are caught; anything else thrown passes on to the
    // caller.
    try {
        work();
    } catch (const std::exception &error) {
        platform::logPlayback().warning(QStringLiteral("SVMacPlaybackStageViewController.%1 %2")
                                            .arg(QString::fromLatin1(what), QString::fromUtf8(error.what())));
    }
}

SVMacPlaybackStageViewController::EngineFactory &engineFactory()
{
    // Empty until setEngineFactory() is called, and prepare() then chooses an engine itself.
    static SVMacPlaybackStageViewController::EngineFactory factory;
    return factory;
}

} // namespace

const QString SVMacPlaybackStageViewController::sleepActivityReason =
    QStringLiteral("Avoid screensaver and system sleep during slideshow playback");

void SVMacPlaybackStageViewController::setEngineFactory(EngineFactory factory)
{
    // Holds for every controller whose prepare() runs afterwards; an engine already made is not
    // replaced.
    engineFactory() = std::move(factory);
}

// The engine's delegate: it hands every callback to the window's playback on the main queue, and the progress
// and audio markers to the controller's publishers there.
class SVMacPlaybackStageViewController::EngineForwarder : public SVEngineDelegate {
public:
    // The controller owns the forwarder, so a strong pointer back would keep both alive for good.
    explicit EngineForwarder(std::weak_ptr<SVMacPlaybackStageViewController> controller)
        : m_controller(std::move(controller))
    {
    }

    void displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &time) override
    {
        // The block holds the engine strongly, so the engine passed on still exists when the main
        // queue gets to it, even if cleanup() has dropped it meanwhile.
        forward([engine, time](SVMacPlaybackStageViewController &controller, SVDocumentPlayback *playback) {
            controller.m_progress.send(time);
            if (playback)
                playback->displayProgress(engine, time);
        });
    }
    void didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state) override
    {
        // The playback takes the new state before the subscribers of m_state hear of it, and the
        // sleep activity follows last. The publisher and the activity are served even when there
        // is no playback to tell.
        forward([engine, state](SVMacPlaybackStageViewController &controller, SVDocumentPlayback *playback) {
            if (playback)
                playback->didChangeState(engine, state);
            controller.m_state.send(state);
            controller.holdOffSleep(state);
        });
    }
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex) override
    {
        forward([engine, slideIndex](SVMacPlaybackStageViewController &controller, SVDocumentPlayback *playback) {
            if (playback)
                playback->didAdvance(engine, slideIndex);
            controller.m_slideIndex.send(slideIndex);
        });
    }
    void didHandleAudioMarker(const std::shared_ptr<SVEngineProtocol> &engine) override
    {
        forward([engine](SVMacPlaybackStageViewController &controller, SVDocumentPlayback *playback) {
            controller.m_audioMarker.send();
            if (playback)
                playback->didHandleAudioMarker(engine);
        });
    }
    void didHandleNetworkEvent(const std::shared_ptr<SVEngineProtocol> &engine) override
    {
        forward([engine](SVMacPlaybackStageViewController &, SVDocumentPlayback *playback) {
            if (playback)
                playback->didHandleNetworkEvent(engine);
        });
    }

private:
    template <class Work> void forward(Work work)
    {
        // Copied into the block, because the forwarder itself may be gone by the time the block
        // runs.
        const auto weak = m_controller;
        platform::DispatchQueue::main().async([weak, work = std::move(work)] {
            const auto controller = weak.lock();
            if (!controller)
                return;
            // Only while the stage serves its document.
            const auto playback = controller->authoringDocument() ? controller->m_playback.lock() : nullptr;
            // The local strong pointers keep controller and playback alive until the work is done.
            // The playback may be null, so each callback tests it.
            work(*controller, playback.get());
        });
    }

    std::weak_ptr<SVMacPlaybackStageViewController> m_controller;
};

SVMacPlaybackStageViewController::SVMacPlaybackStageViewController(std::weak_ptr<SVDocumentPlayback> playback)
    : m_playback(std::move(playback))
{
}

SVMacPlaybackStageViewController::~SVMacPlaybackStageViewController()
{
    if (auto *host = dynamic_cast<SVMacStageViewHost *>(viewIfLoaded()))
        host->willBeDestroyed = nullptr;
    endSleepActivity();
    // Stopped while the engine and the stage it draws on both still exist; releaseStageView() then
    // drops them.
    if (m_engine)
        m_engine->stopImmediately();
    releaseStageView();
}

QWidget *SVMacPlaybackStageViewController::loadView()
{
    auto stageView = SVMacStageViewHost::makeStageView<SVMacPlaybackStageView>(QRectF(0, 0, 640, 360));
    auto *stage = stageView.get();
    m_stageView = stageView;
    // weak_from_this() comes from the base class, so the pointer is kept as the base type and cast
    // down at each use.
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const auto self = [weakSelf] {
        return std::static_pointer_cast<SVMacPlaybackStageViewController>(weakSelf.lock());
    };
    auto *view = new SVMacStageViewHost(stage, QStringLiteral("SVMacPlaybackStageViewController"));
    view->setFocusPolicy(Qt::StrongFocus);
    // If the widget is destroyed before the controller, the engine and the stage are let go with
    // it. The callback holds the controller weakly and does nothing once that is gone.
    view->willBeDestroyed = [self] {
        if (const auto controller = self())
            controller->releaseStageView();
    };
    return view;
}

void SVMacPlaybackStageViewController::releaseStageView()
{
    // The engine goes before the stage it was set up with. With the lock function cleared too,
    // synchronizedWithEngine() simply runs its work.
    m_engine.reset();
    m_withEngineLock = nullptr;
    m_stageView.reset();
}

void SVMacPlaybackStageViewController::prepare()
{
    // Loads the view, and with it m_stageView, which the engine is set up with below.
    view();
    const auto document = this->document();
    // An engine already in place makes a second call do nothing until cleanup() has dropped it.
    if (!document || m_engine)
        return;
    SVTextureTileCache::shared().purge();
    // The cache is shared, so it is off for its other users too. cleanup() turns it on again and
    // is therefore needed even when the rest of prepare() fails.
    SVTextureTileCache::shared().setEnabled(false);
    m_forwarder = std::make_shared<EngineForwarder>(
        std::static_pointer_cast<SVMacPlaybackStageViewController>(shared_from_this()));
    const auto macDocument = authoringDocument();
    const auto playback = m_playback.lock();
    // Recording needs the flag, an open document, its playback and a pane that serves the
    // document. If one is absent, the show runs on the plain playback engine.
    const auto narration = m_forRecordingNarration && macDocument && playback
                               ? servingPane(macDocument.get(), playback->recordNarrationController())
                               : nullptr;
    const bool records = bool(narration);
    // The engine runs under its own lock; work that must not overlap a frame takes it.
    const auto adopt = [this](const auto &engine) {
        // Generic because synchronized() exists only on the concrete LockableEngine type, which is
        // lost once the engine is stored in m_engine. The renderer factory is replaced before
        // setUp(), and m_engine is assigned last, so a throwing setUp() leaves it empty.
        engine->setRendererFactory(SVMacPlaybackRendererFactory::forPlayback(engine->rendererFactory()));
        engine->setUp(m_stageView, m_forwarder, preloadInterval);
        // Holds the engine weakly, so the lock function does not prolong its life; once the engine
        // is gone the work runs without a lock.
        m_withEngineLock = [weak = std::weak_ptr(engine)](const std::function<void()> &work) {
            if (const auto locked = weak.lock())
                locked->synchronized(work);
            else
                work();
        };
        m_engine = engine;
    };
    try {
        // A factory that was set wins over both engines below. Its engine is used as it comes:
        // without adopt() there is no exchange of the renderer factory and no lock function.
        if (const auto &factory = engineFactory())
            m_engine = factory(document, m_stageView, m_forwarder);
        else if (records)
            adopt(SVEngine::make<LockableEngine<SVRecordingEngine>>(
                document, narration->workflow() == SVMacRecordNarrationController::Workflow::newTiming,
                narration->muteAudio()));
        else
            adopt(SVEngine::make<LockableEngine<SVPlaybackEngine>>(document, 1.0, SVFrameRate(60)));
    } catch (const std::exception &error) {
        platform::logPlayback().error(QStringLiteral("SVMacPlaybackStageViewController.prepare() no engine: ") +
                                      QString::fromUtf8(error.what()));
        m_engine.reset();
        failLater(QString::fromUtf8(error.what()));
        return;
    }
    // Reached without an exception when a factory returned null.
    if (!m_engine) {
        failLater(QStringLiteral("no engine"));
        return;
    }
    // Read on the display-link thread when a jump could cut a transition short: Ctrl held lets it.
    m_commandDown->store(HVModifierKeys::shared().modifierFlags().testFlag(Qt::ControlModifier));
    m_modifierWatch = HVModifierKeys::shared().objectWillChange().sink([flag = m_commandDown] {
        // Announced before the new flags are stored.
        platform::DispatchQueue::main().async(
            [flag] { flag->store(HVModifierKeys::shared().modifierFlags().testFlag(Qt::ControlModifier)); });
    });
    m_engine->setAllowJumpImmediately([flag = m_commandDown] { return flag->load(); });
    // A frame drawn for an expose, before the first tick, keeps the engine's time: it must be the display
    // clock's already, or the show's origin is taken from time zero and playback starts far past its end.
    m_engine->setCurrentSystemTime(SVDisplayLink::displayTime(SVDisplayLink::hostTimeNow()));
    try {
        m_engine->preload(m_startIndex);
    } catch (const std::exception &error) {
        platform::logPlayback().error(QStringLiteral("SVMacPlaybackStageViewController.prepare() cannot preload %1: %2")
                                          .arg(m_startIndex)
                                          .arg(QString::fromUtf8(error.what())));
        // The engine stays in m_engine here, unlike after a failure to make one, but it is not
        // played and no jump observer or click handler is installed. It is dropped by cleanup().
        failLater(QString::fromUtf8(error.what()));
        return;
    }
    // A play() that throws is only logged: the handlers below are still installed and the failure
    // is not reported to the playback.
    tryEngine("play()", [&] { m_engine->play(); });
    // The storyboard's items ask for a jump by notification: they know the slide, not the stage.
    const std::weak_ptr<SVMacPlaybackStageViewController> weakSelf =
        std::static_pointer_cast<SVMacPlaybackStageViewController>(shared_from_this());
    m_jumpObserver = platform::NotificationCenter::defaultCenter().addObserver(
        jumpToSlideNotification, nullptr, [weakSelf](const platform::Notification &notification) {
            const auto self = weakSelf.lock();
            bool ok = false;
            // A missing or non-numeric value leaves ok false and is ignored. The range is tested
            // before the cast to int, as 4294967296 would otherwise turn into slide 0.
            const qlonglong index = notification.userInfo.value(jumpToSlideIndexKey).toLongLong(&ok);
            if (self && ok && index >= 0 && index <= std::numeric_limits<int>::max())
                self->jumpToSlide(int(index));
        });
    if (m_stageView) {
        // A click on the stage moves on from a slide that waits for one; it ends nothing.
        m_stageView->setDidClickHandler([weak = std::weak_ptr(m_engine)](const QMouseEvent &) {
            // The stage keeps this handler, so it holds the engine only weakly.
            const auto engine = weak.lock();
            try {
                if (engine)
                    engine->jumpWithUserEvent();
            } catch (const std::exception &) {
                // A slide that waits for no click keeps playing.
            }
        });
        // Let go last, when the engine is preloaded and the click handler is in place.
        m_stageView->setPaused(false);
    }
}

void SVMacPlaybackStageViewController::failLater(const QString &message)
{
    // Not from inside the document's own start, which is still setting this controller up.
    const std::weak_ptr<SVMacAuthoringDocument> weak = authoringDocument();
    platform::DispatchQueue::main().async([weak, playback = m_playback, message] {
        const auto running = playback.lock();
        if (weak.lock() && running)
            running->playbackDidFail(message);
    });
}

void SVMacPlaybackStageViewController::cleanup()
{
    // Undoes prepare() and may be called without it or twice, since each member is tested or may
    // already be empty. The engine is stopped and detached from its delegate first, then the stage
    // is paused and loses its render delegate, and only then are the references dropped.
    if (m_engine) {
        m_engine->stopImmediately();
        m_engine->setDelegate(std::weak_ptr<SVEngineDelegate>());
    }
    if (m_stageView) {
        m_stageView->setPaused(true);
        m_stageView->setRenderDelegate(std::weak_ptr<SVEngineRenderProtocol>());
    }
    m_engine.reset();
    m_withEngineLock = nullptr;
    // Callbacks already queued on the main queue still run while the controller lives, because
    // they do not need the forwarder.
    m_forwarder.reset();
    m_jumpObserver.reset();
    m_keyMonitor.reset();
    m_modifierWatch = {};
    endSleepActivity();
    SVTextureTileCache::shared().setEnabled(true);
    if (auto *view = viewIfLoaded()) {
        // The stage does not go along: the full-screen window may lie on another X screen.
        if (auto *host = dynamic_cast<SVMacStageViewHost *>(view))
            host->releaseStageView();
        view->hide();
        // Without a parent the view is no longer deleted along with the pane or window it lay in.
        view->setParent(nullptr);
    }
}

std::shared_ptr<SVEnginePublicAPI> SVMacPlaybackStageViewController::engine() const
{
    // Null before prepare() and after cleanup(). A caller that keeps the pointer keeps the engine
    // alive.
    return m_engine;
}

double SVMacPlaybackStageViewController::duration() const
{
    if (!m_engine || m_engine->slideObjects().empty())
        return 0.0;
    // The checkpoint of the last entry, not a sum: with checkpoints at 0, 4 and 9 seconds the
    // duration is 9.
    return m_engine->slideObjects().back()->checkpointTime().seconds();
}

void SVMacPlaybackStageViewController::jumpToSlide(double seconds)
{
    if (!m_engine)
        return;
    const auto &slides = m_engine->slideObjects();
    // Searches backwards for the last slide that begins at or before the given time, relying on
    // ascending checkpoints. With checkpoints at 0, 4 and 9, 6.5 seconds gives index 1, and so
    // does exactly 4. A time before the first checkpoint, or an empty list, jumps nowhere.
    for (int index = int(slides.size()) - 1; index >= 0; --index) {
        if (slides[size_t(index)]->checkpointTime().seconds() <= seconds) {
            jumpToSlide(index);
            return;
        }
    }
}

void SVMacPlaybackStageViewController::jumpToSlide(int index)
{
    // Whether the index is in range is left to the engine's canJumpTo(). Unlike the steps to the
    // previous and next slide, this jump is not refused here during a pause.
    if (m_engine && m_engine->canJumpTo(index))
        tryEngine("jumpToSlide(at:)", [&] { m_engine->jumpTo(index); });
}

void SVMacPlaybackStageViewController::holdOffSleep(SVEngineState state)
{
    // A report of `stopped` before any other state holds nothing; one playback takes the activity once.
    if (state == SVEngineState::stopped) {
        if (m_sleepActivityState == SleepActivity::held)
            endSleepActivity();
    } else if (m_sleepActivityState == SleepActivity::notBegun) {
        m_sleepActivityState = SleepActivity::held;
        m_sleepActivity = SVPlaybackSleepInhibitor::shared()->inhibit(sleepActivityReason);
    }
}

void SVMacPlaybackStageViewController::endSleepActivity()
{
    // holdOffSleep() begins only from notBegun, so a state report still queued when cleanup() runs
    // cannot take the activity again.
    m_sleepActivityState = SleepActivity::ended;
    m_sleepActivity.reset();
}

bool SVMacPlaybackStageViewController::isPaused() const
{
    // False without an engine, which is why the callers test m_engine themselves.
    return m_engine && m_engine->currentValues().state == SVEngineState::paused;
}

bool SVMacPlaybackStageViewController::canJumpToPrevSlide() const
{
    // A paused show refuses the step even where the engine would allow it.
    return m_engine && !isPaused() && m_engine->canJumpBy(-1);
}

bool SVMacPlaybackStageViewController::canJumpToSuccSlide() const
{
    return m_engine && !isPaused() && m_engine->canJumpBy(1);
}

bool SVMacPlaybackStageViewController::canPause() const
{
    return m_engine && m_engine->canPause();
}

bool SVMacPlaybackStageViewController::canStop() const
{
    return m_engine && m_engine->canStop();
}

void SVMacPlaybackStageViewController::jumpToPrevSlide()
{
    if (canJumpToPrevSlide())
        tryEngine("jumpToPrevSlide()", [&] { m_engine->jumpBy(-1); });
}

void SVMacPlaybackStageViewController::jumpToSuccSlide()
{
    if (canJumpToSuccSlide())
        tryEngine("jumpToSuccSlide()", [&] { m_engine->jumpBy(1); });
}

void SVMacPlaybackStageViewController::pause()
{
    if (!m_engine)
        return;
    // Works as a toggle: a paused show plays on, any other is paused if the engine allows it.
    if (m_engine->currentValues().state == SVEngineState::paused)
        tryEngine("play()", [&] { m_engine->play(); });
    else if (m_engine->canPause())
        tryEngine("pause()", [&] { m_engine->pause(); });
}

void SVMacPlaybackStageViewController::stop()
{
    // Only asks the engine to stop; the engine, the stage and the view stay until cleanup().
    if (canStop())
        tryEngine("stop()", [&] { m_engine->stop(); });
}

void SVMacPlaybackStageViewController::installStageView(QWidget *pane)
{
    if (!pane)
        return;
    // view() loads the view if need be, so this may come before prepare().
    SVMacStageViewHost::installOver(view(), pane);
    installKeyMonitor();
}

// Sees each key press once: at the window it comes to (a widget window or a stage's own GL window),
// before any widget in it and before the application's other filters, which were installed earlier.
class SVMacPlaybackStageViewController::KeyMonitor final : public QObject {
public:
    explicit KeyMonitor(std::weak_ptr<platform::ViewController> controller) : m_controller(std::move(controller))
    {
        qApp->installEventFilter(this);
    }
    ~KeyMonitor() override
    {
        // qApp is null once the application object has been destroyed.
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // A key press that widgets pass up to their parents comes by this filter again; only the
        // one addressed to a window counts.
        if (event->type() != QEvent::KeyPress || !receiver->isWindowType())
            return false;
        // The cast holds because installKeyMonitor() is the one place that makes a monitor, and it
        // passes this controller.
        if (const auto controller = std::static_pointer_cast<SVMacPlaybackStageViewController>(m_controller.lock()))
            controller->onKeyDown(*static_cast<QKeyEvent *>(event));
        // The press is never swallowed, so the focused widget receives it as well.
        return false;
    }

private:
    std::weak_ptr<platform::ViewController> m_controller;
};

void SVMacPlaybackStageViewController::installKeyMonitor()
{
    // The monitor is made once, as a second one would carry out each key twice; the focus is taken
    // at every call.
    if (!m_keyMonitor && qApp)
        m_keyMonitor = std::make_unique<KeyMonitor>(weak_from_this());
    if (auto *view = viewIfLoaded())
        view->setFocus();
}

bool SVMacPlaybackStageViewController::leaveLoopingChapter()
{
    const auto document = this->document();
    if (!m_engine || !document)
        return false;
    const auto &slides = document->slideObjects();
    const int index = m_engine->currentValues().currentSlideIndex;
    // The index comes from the engine but is used on the document's own slides, so it is tested
    // against their count.
    if (index < 0 || index >= int(slides.size()))
        return false;
    const auto chapter = slides[size_t(index)]->currentChapter();
    if (!chapter || !chapter->loops())
        return false;
    // A looping chapter with nowhere to go keeps looping.
    const auto next = slides[size_t(index)]->nextChapter();
    // If slides 3 to 5 loop and the next chapter starts at 6, Page Down on slide 4 jumps to 6.
    if (const auto start = next ? next->startIndex() : std::nullopt)
        tryEngine("jump(to:)", [&] { m_engine->jumpTo(int(*start)); });
    // True means that the key is used up, also when there is no next chapter or the jump failed.
    // onKeyDown() then does not go on to treat it as a step to the next slide.
    return true;
}

void SVMacPlaybackStageViewController::onKeyDown(const QKeyEvent &event)
{
    if (!document() || isClosing())
        return;
    // Asked before the other keys, so that a looping chapter is left as a whole. Outside one the
    // answer is false and Page Down goes through the tests below.
    if (event.key() == Qt::Key_PageDown && leaveLoopingChapter())
        return;
    using namespace SVPlaybackKeys;
    // Read at each press, so a changed preference counts from the next key on. The first matching
    // test wins, so a key that matched both pause and stop would pause.
    const auto space = SVPrefs::shared().spaceKeyBehavior.value();
    if (isPlaybackPauseKey(event, m_isFullscreenPlayback, space))
        pause();
    else if (isPlaybackStopKey(event, m_isFullscreenPlayback, space))
        stop();
    else if (isPlaybackPrevKey(event))
        jumpToPrevSlide();
    else if (isPlaybackSuccKey(event))
        jumpToSuccSlide();
    else if (isMasterVolumeUpKey(event))
        SVAudioPlayer::changeMasterVolume(0.05);
    else if (isMasterVolumeDownKey(event))
        SVAudioPlayer::changeMasterVolume(-0.05);
}

void SVMacPlaybackStageViewController::synchronizedWithEngine(const std::function<void()> &work)
{
    // The lock function is set only for the engines prepare() makes itself. With or without it,
    // the work runs once, before this call returns.
    if (m_withEngineLock)
        m_withEngineLock(work);
    else
        work();
}
