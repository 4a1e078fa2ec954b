/*
 * Builds the interactive tutorial as script commands and runs it in the script engine. Each
 * chapter method returns a command list that ends by running the next chapter, so a start at any
 * chapter goes on to the end; chapter 4 branches to 5 or 6, and both lead to 7. The lists are
 * complete before the first command runs, so whatever depends on the moment, such as windows,
 * views and playback state, is wrapped in closures that hold the controller. The script follows
 * the user by waiting for the controller's notifications or polling its state. Volume and voice
 * handlers are changed for the run and put back by the cleanup handler.
 */
#include "SVMacAudiomarkerAssistantView.h"
#include "SVMacAudiomarkerAssistantViewController.h"

#include "HVScriptCommands.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptWindowController.h"
#include "overlay/HVMessageText.h"
#include "overlay/HVOverlayViews.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteView.h"
#include "overlay/HVScriptCommandSpeakText.h"
#include "overlay/HVScriptVoice.h"

#include "audio/SVAudioPlayer.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace HVScriptCommands;
using Controller = SVMacAudiomarkerAssistantViewController;

const QString Controller::tutorialTitle = QStringLiteral("Audio Marker Assistant");

namespace {

// Start of the identifiers by which the script finds the sheet's views. The waveform strip, for
// one, sets its object name to this prefix with ".waveform".
const QString prefix = QStringLiteral("SVMacAudiomarkerAssistant");
// Goes in front of the names given to waitFor(), so "didAddMarker" there means the notification of
// that name under the controller's class.
const QString notificationPrefix = QStringLiteral("SVMacAudiomarkerAssistantViewController.");

// Texts the voice speaks, and the labels and titles shown; the keys are the English texts.
QString spokenText(const QString &key)
{
    // The same lookup as in labelText() but for the last argument, which lets a text be spoken
    // differently from how it is shown.
    return platform::localized(key, SVMacAudiomarkerAssistantView::tutorialStringTable, QString(),
                               QStringLiteral("Spoken"));
}

QString labelText(const QString &key)
{
    return platform::localized(key, SVMacAudiomarkerAssistantView::tutorialStringTable, QString());
}

// The closure looks the text up when the command asks for it, not when the script is built. With
// `wait` false the next command starts while the voice is still speaking, which the steps need
// that wait for the user in the meantime.
HVAnyScriptCommand speak(const char *key, bool wait)
{
    const QString text = QString::fromUtf8(key);
    return speakText([text] { return spokenText(text); }, true, wait);
}

HVAnyScriptCommand speakAndWait(const char *key)
{
    return speak(key, true);
}

HVAnyScriptCommand speakAndGoOn(const char *key)
{
    return speak(key, false);
}

// An empty suffix gives the prefix alone, without the dot; chapter 1 uses that to frame the
// element that bears the bare prefix. "mode" gives "SVMacAudiomarkerAssistant.mode".
QString identifier(const char *suffix)
{
    return *suffix ? prefix + u'.' + QLatin1String(suffix) : prefix;
}

// Without a timeout the script waits for as long as the user needs. A minimum count asks for
// several notifications, as chapter 6 does with three added markers.
HVAnyScriptCommand waitFor(const char *name, qint64 minimumCount = 1, std::optional<double> timeout = std::nullopt)
{
    return waitForNotification(notificationPrefix + QLatin1String(name), minimumCount, timeout);
}

// The blocks one after another, as one script.
HVScriptCommandList joined(std::initializer_list<HVScriptCommandList> blocks)
{
    // Elements of an initializer list are const, so the commands are copied, not moved.
    HVScriptCommandList script;
    for (const auto &block : blocks)
        script.insert(script.end(), block.begin(), block.end());
    return script;
}

QWidget *windowView(QWidget *window, const QString &id)
{
    // The match is exact because some identifiers begin with others: "mode" must not find
    // "mode.automatic".
    return HVOverlayViews::windowSubviewWithIdentifier(window, id, HVIdentifierMethod::exactMatch);
}

} // namespace

// ---- Starting ----

QWidget *Controller::assistantWindow() const
{
    // Null until the sheet's view is loaded. The script calls this through closures each time it
    // needs the window, so no window pointer is kept in the command lists.
    QWidget *view = viewIfLoaded();
    return view ? view->window() : nullptr;
}

QWidget *Controller::playheadView() const
{
    return windowView(assistantWindow(), identifier("playhead"));
}

QWidget *Controller::modeSwitch() const
{
    return windowView(assistantWindow(), identifier("mode"));
}

QWidget *Controller::activeButton() const
{
    return windowView(assistantWindow(), identifier("marker.active"));
}

QWidget *Controller::deleteButton() const
{
    return windowView(assistantWindow(), identifier("marker.delete"));
}

// Sets up what the chapters share: the highlight colours, the pronunciation of words the voice
// would misread, and the handlers that lower the music. Runs before the engine starts;
// tutorialCleanupHandler() takes the voice handlers and the blocked window back.
void Controller::prepareTutorial()
{
    const auto &environment = HVScriptEnvironment::shared();
    const QColor yellow = HVScriptEnvironment::systemYellow();
    environment->setDefaultColors(yellow);
    environment->setValue(yellow, HVScriptEnvironmentKeys::hiliteStrokeColorKey);
    environment->setValue(QColor(Qt::transparent), HVScriptEnvironmentKeys::hiliteFillColorKey);
    environment->setValue(QColor(Qt::white), HVScriptEnvironmentKeys::hiliteTextColorKey);

    // One table per language, from the written form to the one to be spoken: in English "3/4" is
    // read as "three quarter". The three keys are the same in each language.
    const auto fixes = [](const char *name, const char *threeQuarters, const char *fourQuarters) {
        return QHash<QString, QString>{{QStringLiteral("Slidovia"), QString::fromUtf8(name)},
                                       {QStringLiteral("3/4"), QString::fromUtf8(threeQuarters)},
                                       {QStringLiteral("4/4"), QString::fromUtf8(fourQuarters)}};
    };
    environment->setSpeechPronunciationFixes({
        {QStringLiteral("en"), fixes("Sleedohvia", "three quarter", "four quarter")},
        {QStringLiteral("de"), fixes("Slidowia", "drei Viertel", "vier Viertel")},
        {QStringLiteral("fr"), fixes("Slidovia", "trois quarts", "quatre quarts")},
    });

    // The music steps back while the voice speaks.
    const auto strong = self();
    const auto setVolume = [strong](double volume) {
        // Asked for at each call, since there may be no player at that moment.
        if (const auto &player = strong->playback().audioPlayer)
            player->setVolume(volume);
    };
    HVScriptVoice::didStartSpeakingHandler = [setVolume] { setVolume(0.2); };
    HVScriptVoice::didStopSpeakingHandler = [setVolume] { setVolume(1.0); };
    // Remembers the window as it is now; the cleanup sets it back to null, so that no pointer to a
    // closed sheet remains.
    HVScriptVoice::blockedWindowWhileSpeaking = assistantWindow();
}

// Undoes the static part of prepareTutorial(). The closure holds the controller, so it works even
// if the sheet has let go of it by then.
std::function<void()> Controller::tutorialCleanupHandler()
{
    return [strong = self()] {
        // The script can end in the middle of a sentence, with the volume at 0.2. As the handler
        // that would raise it again is removed below, the volume is restored here.
        if (const auto &player = strong->playback().audioPlayer)
            player->setVolume(1.0);
        HVScriptVoice::didStartSpeakingHandler = {};
        HVScriptVoice::didStopSpeakingHandler = {};
        HVScriptVoice::blockedWindowWhileSpeaking = nullptr;
    };
}

// Starts the script at a chapter counted from zero: 2 starts chapter 3. A number out of range does
// nothing.
void Controller::runTutorial(int chapter)
{
    if (chapter < 0 || chapter >= tutorialChapterCount)
        return;
    prepareTutorial();
    // The order gives the index, and tutorialChapterCount must not be greater than the number of
    // lists here, or the check above would let an index past the end through. All lists are built
    // although one is used; each already contains the chapters that follow it.
    std::vector<HVScriptCommandList> chapters{chapter1(), chapter2(), chapter3(), chapter4(),
                                              chapter5(), chapter6(), chapter7()};
    const auto engine = HVScriptEngine::make(std::move(chapters[size_t(chapter)]), HVScriptEnvironment::shared(), {},
                                             tutorialCleanupHandler());
    // Closing the sheet stops this tutorial, not one that another window started since.
    const std::weak_ptr<HVScriptEngine> weakEngine = engine;
    // The hook answers true only if it stopped this very tutorial. It holds the engine weakly, so
    // it does not prolong its life, and answers false once the engine is gone or another one is
    // the root.
    tutorialAbortHook() = [weakEngine] {
        const auto running = HVScriptWindowController::shared();
        const auto engine = weakEngine.lock();
        if (!running || !engine || running->rootEngine() != engine)
            return false;
        running->abort();
        return true;
    };
    HVScriptWindowController::run(engine, tutorialTitle, platform::DispatchQueue::main().shared_from_this());
}

// ---- Title cards and success ----

HVMessageText Controller::chapterString(const QString &chapter, const QString &title)
{
    return HVMessageText::chapterCaption(chapter, title);
}

// A card in the middle of the primary screen, taken down after a wait of 3.0 and followed by a
// short gap before the chapter begins. The centre is worked out when the card shows; without a
// screen it is the origin.
HVScriptCommandList Controller::displayChapterTitle(const QString &chapter, const QString &title)
{
    const HVMessageText text = chapterString(chapter, title);
    return {
        displayMessage([text]() -> HVOptionalMessage { return text; }, Qt::AlignHCenter,
                       [] {
                           const QScreen *screen = QGuiApplication::primaryScreen();
                           return screen ? QRectF(screen->geometry()).center() : QPointF();
                       },
                       HVAnchorPoint::center, HVEdgeInsets{40, 40, 40, 40}, 12, std::nullopt),
        wait(3.0),
        hideMessage(),
        wait(0.5),
    };
}

// Shown after the user has done what was asked: a green highlight on the sheet's window and a
// sound. The closing wait keeps the next command from starting right on top of them.
HVScriptCommandList Controller::feedbackOK()
{
    const auto strong = self();
    return {
        hiliteMessage([strong] { return strong->assistantWindow(); }, HVOverlayStyle::systemGreen(), 0.15),
        playAudio(QStringLiteral("Success"), 0.33),
        wait(0.66),
    };
}

// ---- The chapters ----

namespace {

// What every chapter is written with: the sheet's window and views, and its state, held by the script.
struct ChapterKit {
    // Closures made by the kit copy this pointer instead of capturing `this`: the kit is a local
    // of the chapter method and is gone by the time the script runs.
    std::shared_ptr<Controller> controller;

    // The texts are translated while the list is built, unlike those of speak() and bubble(),
    // which are looked up when their command runs.
    HVAnyScriptCommand title(const char *chapter, const char *title) const
    {
        return run(Controller::displayChapterTitle(labelText(QString::fromUtf8(chapter)),
                                                   labelText(QString::fromUtf8(title))));
    }
    HVAnyScriptCommand hilite(const char *suffix, double inset, double cornerRadius) const
    {
        return hiliteView(identifier(suffix), HVIdentifierMethod::exactMatch, window(), std::nullopt, inset,
                          cornerRadius, false);
    }
    std::function<QWidget *()> window() const
    {
        return [controller = controller] { return controller->assistantWindow(); };
    }
    HVAnyScriptCommand feedback() const { return run(controller->feedbackOK()); }
    // Frames a control and asks for it while the voice goes on; once the user has done it, the success
    // feedback, the frame goes and the script pauses.
    HVScriptCommandList ask(const char *suffix, double cornerRadius, const char *speech, HVAnyScriptCommand waitForUser,
                            double pauseAfter = 1.0) const
    {
        // The speech must not block, or an action taken during the sentence would come before the
        // script begins to wait for it. The frame stays through the feedback and is removed after
        // it, so that the next frame stands alone.
        return {hilite(suffix, -8, cornerRadius),
                speakAndGoOn(speech),
                std::move(waitForUser),
                feedback(),
                unhiliteView(),
                wait(pauseAfter)};
    }
    // A bubble beside one of the sheet's views, found when it shows.
    HVAnyScriptCommand bubble(const char *key, QWidget *(Controller::*view)() const, HVAnchorPoint anchor) const
    {
        const QString text = QString::fromUtf8(key);
        return displayMessage([text]() -> HVOptionalMessage { return labelText(text); }, Qt::AlignHCenter, viewOf(view),
                              anchor, -8, HVEdgeInsets{12, 32, 12, 32}, 12, 32);
    }
    // Names the same view as the bubble() call it belongs to, so that this view's bubble is the
    // one to go.
    HVAnyScriptCommand hideBubble(QWidget *(Controller::*view)() const) const { return hideMessage(viewOf(view)); }
    std::function<QWidget *()> viewOf(QWidget *(Controller::*view)() const) const
    {
        // The pointer is dereferenced first because std::shared_ptr has no ->* operator. The view
        // is looked up at each call, so it may appear after the script was built.
        return [controller = controller, view] { return ((*controller).*view)(); };
    }
    std::function<bool()> playing(bool wanted) const
    {
        // One test for both directions: with true it waits for a start, with false for a stop. It
        // looks at the state and not at an event, so it does not matter whether a click or the
        // keyboard caused it.
        return [controller = controller, wanted] { return controller->general().isPlaying() == wanted; };
    }
    // Whether the playhead has left the start; false without a player.
    std::function<bool()> playheadMoved() const
    {
        return [controller = controller] {
            const auto &player = controller->playback().audioPlayer;
            return player && player->currentTime() > 0.0;
        };
    }
    std::function<void()> setMode(Controller::General::Mode mode) const
    {
        // Only makes the closure; the mode changes when the script reaches the action. Modes are
        // stored as qint64, the form in which chapter 4 compares them too.
        return [controller = controller, mode] { controller->general().setAuthoringMode(qint64(mode)); };
    }
};

} // namespace

// Explains without asking for anything: every sentence is waited for, and the frame around the
// sheet stays from the first one to the last.
HVScriptCommandList Controller::chapter1()
{
    const ChapterKit kit{self()};
    return {
        kit.title("Chapter 1", "Audio Marker Assistant"),
        step("Intro"),
        kit.hilite("", 2, 6),
        speakAndWait("Welcome to the Audio Marker Assistant."),
        speakAndWait("This interactive tutorial explains how to use audio markers to synchronize slide transitions "
                     "with the beat of the music."),
        wait(1.0),
        step("About Audiomarkers"),
        speakAndWait("In a Slidovia slideshow each slide usually has a specified duration. This is fine in most cases. "
                     "However, when you add music to a section of your slideshow, and want to synchronize the slide "
                     "transitions with the beat of the music, using fixed slide durations can be quite cumbersome."),
        wait(1.0),
        speakAndWait("In this case it is easier if the slide transitions are triggered by the music itself. This is "
                     "achieved by adding audio markers to a music track. Whenever audio playback passes a marker, a "
                     "transition to the next slide is triggered."),
        unhiliteView(),
        wait(1.0),
        run(chapter2()),
    };
}

// The scroll notification belongs to the waveform view's class, so its full name is given here;
// waitFor() would put the controller's name in front. It asks for two scrolls, but with a limit of
// 6.0.
HVScriptCommandList Controller::chapter2()
{
    const ChapterKit kit{self()};
    return {
        kit.title("Chapter 2", "The Audio Waveform"),
        step("Audio Waveform"),
        kit.hilite("waveform", 2, 4),
        speakAndWait("The audio waveform is displayed at the top of the assistant."),
        wait(1.0),
        step("Scrolling"),
        speakAndWait("Use the mouse or trackpad to scroll the audio waveform."),
        waitForNotification(QStringLiteral("SVMacAudioWaveformView.didScroll"), 2, 6.0),
        unhiliteView(),
        kit.feedback(),
        wait(1.0),
        run(chapter3()),
    };
}

// Goes through the playback buttons one at a time. Mixes single commands with the lists that ask()
// returns, hence joined(), which makes one flat script of them.
HVScriptCommandList Controller::chapter3()
{
    const ChapterKit kit{self()};
    // The order of the first two requests matters, as playback has to run before it can be
    // stopped; the longer pause of 4.0 between them lets the music be heard. Both jump buttons are
    // awaited under the one name didJumpBy, so the script does not tell back from forward.
    return joined({
        {
            kit.title("Chapter 3", "Playback Controls"),
            step("Playback Buttons"),
            kit.hilite("buttons.playback", -8, 12),
            speakAndWait("You can control audio playback with these buttons."),
            unhiliteView(),
            wait(1.0),
            step("Play/Pause"),
        },
        kit.ask("button.play", 24, "Click on the play button or press the spacebar key to start audio playback.",
                waitUntil(kit.playing(true)), 4.0),
        kit.ask("button.play", 24, "Click on the pause button to stop playback again.", waitUntil(kit.playing(false))),
        {
            step("Playback Position"),
            kit.hilite("playhead", -8, 8),
            kit.bubble("Playhead", &Controller::playheadView, HVAnchorPoint::right),
            speakAndGoOn("The playhead marks the current playback position. Click anywhere in the audio waveform to "
                         "move the playhead"),
            waitFor("didJumpTo"),
            kit.feedback(),
            kit.hideBubble(&Controller::playheadView),
            unhiliteView(),
            wait(1.0),
            step("Jump Back/Forward"),
        },
        kit.ask("button.minus", 24,
                "Click on this button or press the left arrow key to jump back by 2 seconds. This also works while "
                "audio is playing.",
                waitFor("didJumpBy")),
        kit.ask("button.plus", 24, "Click on this button or press the right arrow key to jump forward by 2 seconds.",
                waitFor("didJumpBy")),
        {step("Jump to Beginning")},
        kit.ask("button.start", 24, "Click on this button to reset the playhead back to the beginning of the song.",
                waitFor("didJumpToStart")),
        {run(chapter4())},
    });
}

// Shows both modes by really switching the controller, automatic first and then manual, and then
// lets the user choose.
HVScriptCommandList Controller::chapter4()
{
    const ChapterKit kit{self()};
    const auto strong = kit.controller;
    // The branch reads the mode itself, not the notification. The demonstration leaves it on
    // manual, so if the 60.0 run out without a choice, the script takes the `else` part to chapter
    // 6. The label "mode" ties if, else and endif together; both chapters are built, but only one
    // of them runs.
    return {
        kit.title("Chapter 4", "Types of Music"),
        step("Music Type"),
        speakAndWait("Depending on the type of your music track, you have two different ways of creating audio "
                     "markers."),
        step("Steady Beat"),
        kit.hilite("mode.automatic", -8, 10),
        action(kit.setMode(General::Mode::automatic)),
        speakAndWait("For music that has a steady beat, like rock or pop music, the automatic mode is the better "
                     "choice."),
        unhiliteView(),
        wait(1.0),
        step("No Steady Beat"),
        kit.hilite("mode.manual", -8, 10),
        action(kit.setMode(General::Mode::manual)),
        speakAndWait("For music that does not have a steady beat or has no beat at all, you should use manual mode."),
        unhiliteView(),
        wait(1.0),
        step("Select Mode"),
        speakAndWait("Does your song have a steady beat?."),
        kit.hilite("mode.automatic", -8, 10),
        speakAndWait("If yes, then click on Automatic now."),
        unhiliteView(),
        kit.hilite("mode.manual", -8, 10),
        speakAndWait("If not, then click on Manual instead."),
        unhiliteView(),
        kit.hilite("mode", -8, 10),
        kit.bubble("Select Mode", &Controller::modeSwitch, HVAnchorPoint::top),
        waitFor("didSetMode", 1, 60.0),
        kit.feedback(),
        kit.hideBubble(&Controller::modeSwitch),
        unhiliteView(),
        // Without a `then` marker a true condition goes on with the command after the `if`.
        if_([strong] { return strong->general().authoringMode() == qint64(General::Mode::automatic); }, "mode"),
        run(chapter5()),
        else_("mode"),
        run(chapter6()),
        endif("mode"),
    };
}

// Reached with automatic mode on. The BPM is only explained, while the click on Analyze is waited
// for without a limit, because the rest of the tutorial works on the markers it creates.
HVScriptCommandList Controller::chapter5()
{
    const ChapterKit kit{self()};
    // Meter and interval have a limit of 60.0: a user whose settings are already right has nothing
    // to change, and so sends no notification.
    return joined({
        {
            kit.title("Chapter 5", "Automatic Mode"),
            step("Beats per Minute"),
            kit.hilite("automatic.bpm", -8, 10),
            speakAndWait("If you know the beats per minute for your song, you can enter it here."),
            unhiliteView(),
            wait(1.0),
        },
        kit.ask("automatic.analyze", 10,
                "If you do not know, then simply click on Analyze to guess the BPM value. Click on this button now!",
                waitFor("didCreateMarkers")),
        {step("Meter")},
        kit.ask("automatic.meter", 10,
                "Next you need to choose the correct time meter for your song. Pop or rock music mostly uses 4/4 "
                "time, whereas a waltz uses 3/4 time. Choosing the correct meter is essential for the following step.",
                waitFor("didSetMeter", 1, 60.0)),
        {step("Active Interval")},
        kit.ask("automatic.interval", 10,
                "Finally you need to determine how long each slide should be visible. Only active markers trigger a "
                "transition to the next slide. So choose whether you want an active marker at every bar, every 2nd "
                "bar, or every 4th bar. This is your own creative choice.",
                waitFor("didSetInterval", 1, 60.0)),
        {run(chapter7())},
    });
}

// Reached with manual mode on; the user sets markers with the M key while the music plays, and
// addMarker() posts the didAddMarker that the script counts.
HVScriptCommandList Controller::chapter6()
{
    const ChapterKit kit{self()};
    // The if and its endif stand in different blocks, with the request to rewind between them.
    // That works because joined() puts everything into one list: with the playhead at 0.0 the
    // request is skipped, at 12.5 it is made.
    return joined({
        {
            kit.title("Chapter 6", "Manual Mode"),
            step("Rewind"),
            if_(kit.playheadMoved(), "rewind"),
        },
        kit.ask("button.start", 24, "Click on this button to reset the playhead back to the beginning of the song.",
                waitFor("didJumpToStart")),
        {
            endif("rewind"),
            step("Play & Listen"),
            kit.hilite("button.play", -8, 24),
            speakAndGoOn("Click on the play button and listen to the music."),
            waitUntil(kit.playing(true)),
            kit.feedback(),
            unhiliteView(),
            step("Add Marker"),
            speakAndWait("Whenever you encounter a moment where you want a transition to occur, press the M key to "
                         "add a new marker."),
            speakAndGoOn("Add a couple of markers now."),
            waitFor("didAddMarker", 3),
            kit.feedback(),
            unhiliteView(),
            wait(1.0),
            step("Pause"),
        },
        kit.ask("button.play", 24, "Click on the pause button to stop playback again.", waitUntil(kit.playing(false))),
        {run(chapter7())},
    });
}

// Last chapter, shared by both modes, and the only one that runs no other. It needs markers, which
// chapter 5 or 6 has had the user create.
HVScriptCommandList Controller::chapter7()
{
    const ChapterKit kit{self()};
    // Hovering comes first because it brings up the buttons that the next two steps frame and
    // point at. Those steps wait for didSetActive and didDeleteMarker, which toggleActive() and
    // deleteMarker() post. The three drags are told apart by their own notifications;
    // moveMarker(), moveAllMarkers() and moveMarkers() do not post them, so whatever handles the
    // drag has to. The rewind is again skipped when the playhead is at the start.
    return joined({
        {
            kit.title("Chapter 7", "Editing Markers"),
            step("Hover"),
            speakAndGoOn("Hover the mouse pointer over a marker to reveal additional controls to manipulate a marker."),
            waitFor("didHoverMarker"),
            kit.feedback(),
            wait(1.0),
            step("Deactivate Marker"),
            kit.hilite("marker.active", -8, 15),
            kit.bubble("Toggle Active State", &Controller::activeButton, HVAnchorPoint::right),
            speakAndGoOn("Click on this button to make a marker active or inactive. Only active markers will "
                         "trigger a transition to the next slide."),
            waitFor("didSetActive"),
            kit.feedback(),
            // With no message window open this takes down the bubble on the marker's button.
            hideMessage(),
            unhiliteView(),
            wait(1.0),
            step("Delete Marker"),
            kit.hilite("marker.delete", -8, 15),
            kit.bubble("Delete Marker", &Controller::deleteButton, HVAnchorPoint::right),
            speakAndGoOn("Click on the X button to delete a marker."),
            waitFor("didDeleteMarker"),
            kit.feedback(),
            hideMessage(),
            unhiliteView(),
            wait(1.0),
            step("Review Markers"),
            if_(kit.playheadMoved(), "rewind"),
        },
        kit.ask("button.start", 24, "Reset the playhead to the beginning of the song.", waitFor("didJumpToStart")),
        {endif("rewind")},
        kit.ask("button.play", 24, "Start playback to review the markers.", waitUntil(kit.playing(true))),
        {
            waitFor("didFireMarker"),
            speakAndWait("Note how the waveform flashes in red whenever the playhead passes an active marker."),
            wait(1.0),
        },
        kit.ask("button.play", 24, "Press the pause button, to stop playback again.", waitUntil(kit.playing(false))),
        {
            step("Drag Single Marker"),
            speakAndGoOn("If a marker is not at the exact correct time, simply click on this marker and drag it to "
                         "the correct location. Give it a try now!"),
            waitFor("didMoveMarker"),
            kit.feedback(),
            wait(1.0),
            step("Move All Markers"),
            speakAndGoOn("To move all markers simultaneously, press the option key while clicking on a marker and "
                         "dragging it to a new time."),
            waitFor("didMoveMarkers"),
            kit.feedback(),
            wait(1.0),
            step("Move Markers After Pause"),
            speakAndGoOn("Some songs with a regular beat may contain unexpected pauses. The beat commences after "
                         "this pause, but the following markers are no longer in sync after this pause. In this case "
                         "you want to leave the markers before the pause in place, and only move the markers after "
                         "the pause. To achieve this, press the control key and drag the first marker after the "
                         "pause to the correct time. The following markers will be moved as well. Give it a try now."),
            waitFor("didMoveMarkersAfterPause"),
            kit.feedback(),
            wait(1.0),
            step("Review & Repeat"),
            speakAndWait("Keep playing the audio to review the precision of the markers. Fix any markers that are "
                         "not positioned correctly."),
            wait(1.0),
            kit.hilite("ok", -8, 10),
            speakAndWait("Once you are satisfied with all markers, press OK to apply the markers to your audio "
                         "track."),
            unhiliteView(),
            wait(1.0),
            step("Conclusion"),
            speakAndWait("Thank you for your attention. You can now start working with the Audio Marker "
                         "Assistant."),
            wait(1.0),
        },
    });
}
