#include "HVScriptCommandSpeakText.h"

#include "HVOverlayDispatch.h"
#include "HVOverlayViews.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptVoice.h"
#include "HVScriptWindowController.h"
#include "HVSubtitleWindowController.h"

#include "audio/SVAudioPlayer.h"
#include "engine/SVCoreBundle.h"
#include "model/SVAudioMarker.h"
#include "platform/foundation/NotificationCenter.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWindow>
#include <chrono>

namespace {

// The one utterance being spoken and what to do when it ends.
struct SpeechState {
    std::unique_ptr<HVSpeaker> synthesizer;
    std::function<void()> completionHandler;
    bool didCallCompletionHandler = false;
    // The engine of the command that speaks: the voice pauses while it (or the panel's script) is paused.
    std::weak_ptr<HVScriptEngine> engine;
    platform::NotificationCenter::Token pauseObserver;
};

SpeechState &speech()
{
    static SpeechState state;
    return state;
}

// The blocking of the window that was blocked when the sentence started, whichever window is to be blocked
// now: the tutorial may hand over to another window while a sentence is spoken.
void endBlockingWindow()
{
    HVBlockingView::endAll();
}

void cleanup()
{
    SpeechState &state = speech();
    endBlockingWindow();
    if (state.synthesizer) {
        // The synthesiser may be reporting from inside itself: it goes once that report is over.
        HVSpeaker *doomed = state.synthesizer.release();
        doomed->setEvents({});
        doomed->setFallSilentHandler({});
        platform::DispatchQueue::main().async([doomed] { delete doomed; });
    }
    state.engine.reset();
    HVSubtitleWindowController::shared().setText(std::nullopt);
    if (HVScriptVoice::didStopSpeakingHandler)
        HVScriptVoice::didStopSpeakingHandler();
}

// A voice that cannot be heard leaves only the subtitles: they are switched on, once for each run of the
// panel, so that a user who switches them off again with its button is not overruled at the next sentence.
void switchSubtitlesOnForSilence()
{
    static std::weak_ptr<HVScriptWindowController> switchedFor;
    if (const auto panel = HVScriptWindowController::shared()) {
        if (!switchedFor.owner_before(panel) && !panel.owner_before(switchedFor))
            return;
        switchedFor = panel;
    }
    if (!HVSubtitleWindowController::displaySubtitles())
        HVSubtitleWindowController::setDisplaySubtitles(true);
}

// Whether the script of the voice is paused: the engine of the speaking command, or the panel's script.
bool scriptIsPaused()
{
    if (const auto engine = speech().engine.lock(); engine && engine->isPaused())
        return true;
    const auto controller = HVScriptWindowController::shared();
    return controller && controller->isPaused();
}

// The voice follows the script's pause state; a notification that changes nothing changes nothing here.
void followPause()
{
    HVSpeaker *synthesizer = speech().synthesizer.get();
    if (!synthesizer)
        return;
    const bool paused = scriptIsPaused();
    if (paused && !synthesizer->isPaused())
        synthesizer->pause();
    else if (!paused && synthesizer->isPaused())
        synthesizer->resume();
}

void observePauses()
{
    SpeechState &state = speech();
    if (state.pauseObserver.isActive())
        return;
    // Posted from any thread; the voice is touched on the main thread only.
    state.pauseObserver = platform::NotificationCenter::defaultCenter().addObserver(
        HVScriptEngine::didPauseNotification, nullptr,
        [](const platform::Notification &) { platform::DispatchQueue::main().asyncIfNeeded(followPause); });
}

} // namespace

bool HVScriptCommand_speakText::isSpeaking()
{
    return speech().synthesizer != nullptr;
}

QString HVScriptCommand_speakText::fixPronunciation(const QString &text)
{
    const QString code = HVScriptVoice::currentLanguageCode();
    const HVSpeechPronunciationFixes fixes = HVScriptEnvironment::shared()->speechPronunciationFixes();
    QString fixed = text;
    const QHash<QString, QString> table = fixes.value(code);
    for (auto pair = table.cbegin(); pair != table.cend(); ++pair) {
        if (!pair.key().isEmpty())
            fixed.replace(pair.key(), pair.value(), Qt::CaseSensitive);
    }
    return fixed;
}

void HVScriptCommand_speakText::execute()
{
    HVOverlayDispatch::onMain(queue, [command = *this]() mutable {
        if (isSpeaking()) {
            // The earlier text is still being spoken: this one waits its turn.
            (command.queue ? *command.queue : platform::DispatchQueue::main())
                .asyncAfter(std::chrono::milliseconds(10), [command]() mutable { command.execute(); });
            return;
        }
        command.speak();
        if (!command.wait) {
            endBlockingWindow();
            speech().didCallCompletionHandler = true;
            command.complete();
        }
    });
}

void HVScriptCommand_speakText::speak() const
{
    observePauses();
    SpeechState &state = speech();
    state.synthesizer = HVScriptVoice::makeSpeaker ? HVScriptVoice::makeSpeaker() : HVSpeaker::makeDefault();
    // A factory that makes no voice leaves the sentence unspoken: it ends on the next turn.
    if (!state.synthesizer)
        state.synthesizer = HVSpeaker::makeSilent();
    HVSpeaker *synthesizer = state.synthesizer.get();
    state.completionHandler = completionHandler;
    state.didCallCompletionHandler = false;
    state.engine = scriptEngine;
    synthesizer->setEvents({
        .didStart =
            [] {
                if (HVScriptVoice::didStartSpeakingHandler)
                    HVScriptVoice::didStartSpeakingHandler();
            },
        .didFinish =
            [] {
                SpeechState &current = speech();
                const auto handler = current.completionHandler;
                const bool called = current.didCallCompletionHandler;
                current.completionHandler = {};
                cleanup();
                if (!called && handler)
                    handler();
            },
        .didCancel = [] { cleanup(); },
    });
    synthesizer->setFallSilentHandler([] {
        switchSubtitlesOnForSilence();
        HVSubtitleWindowController::shared().update();
    });
    const QString written = text ? text() : QString();
    const QString spoken = fixPronunciation(written);
    // The panel's mute switch silences the voice; without a panel it does not apply.
    double volume = 1.0;
    if (HVScriptWindowController::shared() && HVScriptWindowController::muteAudio())
        volume = 0.0;
    QWidget *content = HVOverlayViews::contentView(HVScriptVoice::blockedWindowWhileSpeaking);
    if (blockUI && wait && content)
        new HVBlockingView(content);
    const std::optional<HVSpeaker::Voice> voice = HVScriptVoice::bestAvailableVoice(*synthesizer);
    synthesizer->speak(spoken, voice, volume);
    // A sentence that starts while its script is paused waits for Continue.
    if (scriptIsPaused())
        synthesizer->pause();
    if (!synthesizer->isHeard())
        switchSubtitlesOnForSilence();
    // The subtitle shows the text as written; only the voice gets the pronunciation fixes.
    HVSubtitleWindowController::shared().setText(written);
}

void HVScriptCommand_speakText::cancel()
{
    SpeechState &state = speech();
    if (state.synthesizer) {
        state.synthesizer->setEvents({});
        state.synthesizer->setFallSilentHandler({});
        state.synthesizer->stop();
    }
    state.completionHandler = {};
    cleanup();
}

// ---- sounds

double HVScriptCommand_playAudio::effectiveVolume(double volume)
{
    if (HVScriptWindowController::shared() && HVScriptWindowController::muteAudio())
        return 0.0;
    return volume;
}

bool HVScriptCommand_playAudio::play(const QString &name, double volume)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    std::optional<QUrl> file;
    for (const char *extension : {".aif", ".aiff", ".wav"}) {
        file = SVCoreBundle::urlForResource(name + QLatin1String(extension));
        if (file)
            break;
    }
    if (!file)
        return false;
    // Each sound keeps itself until it has played to its end.
    static std::vector<std::shared_ptr<SVAudioPlayer>> playing;
    std::erase_if(playing, [](const std::shared_ptr<SVAudioPlayer> &player) {
        return player->state() >= SVAudioPlayer::State::paused;
    });
    try {
        auto player = std::make_shared<SVAudioPlayer>(*file, false, std::nullopt, std::nullopt,
                                                      std::vector<SVAudioMarker::Values>{});
        player->setVolume(volume);
        player->play();
        playing.push_back(player);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void HVScriptCommand_playAudio::execute()
{
    const HVScriptCommand_playAudio command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        play(command.name, effectiveVolume(command.volume));
        command.complete();
    });
}

// ---- blocking view

namespace {

std::vector<QPointer<HVBlockingView>> &blockingViews()
{
    static std::vector<QPointer<HVBlockingView>> views;
    return views;
}

// The widget whose window a window of the window system shows: for a window embedded in a container, the
// top-level widget around the container.
QWidget *widgetShowing(QWindow *window)
{
    while (window && window->parent())
        window = window->parent();
    for (QWidget *topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->windowHandle() == window)
            return topLevel;
    }
    return nullptr;
}

} // namespace

HVBlockingView::HVBlockingView(QWidget *contentView) : QObject(contentView), m_content(contentView)
{
    setObjectName(QStringLiteral("HVBlockingView"));
    blockingViews().emplace_back(this);
    qApp->installEventFilter(this);
}

HVBlockingView::~HVBlockingView()
{
    qApp->removeEventFilter(this);
    std::erase_if(blockingViews(), [this](const QPointer<HVBlockingView> &view) { return !view || view == this; });
}

void HVBlockingView::endAll()
{
    for (const QPointer<HVBlockingView> &view : std::exchange(blockingViews(), {}))
        delete view.data();
}

QRect HVBlockingView::blockedArea() const
{
    // A main window that is its own content view (its central widget is a splitter) keeps its menu bar.
    const QWidget *content = m_content;
    if (const auto *main = qobject_cast<const QMainWindow *>(content); main && main->centralWidget())
        return main->centralWidget()->geometry();
    return content ? content->rect() : QRect();
}

bool HVBlockingView::receivesFor(QObject *receiver) const
{
    if (!m_content)
        return false;
    // The window system hands a click to a window first, which passes it on to its widgets (and gives one of
    // them the keyboard focus): it is caught there, and where it is sent to a widget directly. A window
    // embedded in the content (the stage's) takes its clicks itself.
    QWidget *window = nullptr;
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        window = widget->window();
    else if (auto *shown = qobject_cast<QWindow *>(receiver))
        window = widgetShowing(shown);
    return window && window == m_content->window();
}

bool HVBlockingView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    bool swallow = false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // The tutorial's own panels standing in the window (on Wayland) take their clicks.
        const QPoint global = mouse->globalPosition().toPoint();
        swallow = receivesFor(watched) && blockedArea().contains(m_content->mapFromGlobal(global)) &&
                  !HVScriptControllerPanel::inWindowPanelAt(m_content->window(), global);
        // The second press of a double click has beeped as a press already.
        if (swallow && type == QEvent::MouseButtonPress)
            QApplication::beep();
        if (swallow)
            m_swallowing = true;
    } else if (m_swallowing) {
        // The release and the drags of a swallowed press, wherever the mouse has gone meanwhile.
        swallow = (type == QEvent::MouseButtonRelease || mouse->buttons() != Qt::NoButton) && receivesFor(watched);
        if (mouse->buttons() == Qt::NoButton && (swallow || type == QEvent::MouseMove))
            m_swallowing = false;
    }
    if (!swallow)
        return QObject::eventFilter(watched, event);
    event->accept();
    return true;
}

namespace HVScriptCommands {

HVAnyScriptCommand speakText(std::function<QString()> text, bool blockUI, bool wait)
{
    HVScriptCommand_speakText command;
    command.text = std::move(text);
    command.blockUI = blockUI;
    command.wait = wait;
    return command;
}

HVAnyScriptCommand playAudio(const QString &name, double volume)
{
    HVScriptCommand_playAudio command;
    command.name = name;
    command.volume = volume;
    return command;
}

} // namespace HVScriptCommands
