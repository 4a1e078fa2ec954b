/*
 * Runs the assistant's tutorial scripts with a silent voice and mostly shortened pauses, and
 * checks them through a log of the commands the engine is about to execute. An observer turns the
 * engine's notification into lines of text and, when a command waits for the user, can queue the
 * answer on the main queue. The speaker factory, the handlers of the voice and the script window
 * are shared by the whole process, so the helper that opens the assistant installs its own voice
 * and restores the default when it goes. On this base the tests check the chapter lists, the path
 * from chapter to chapter, the hints on screen and the cleanup.
 */
#include "AudioMarkerAssistantFixture.h"

#include "markerassistant/SVMacAudiomarkerAssistantView.h"
#include "markerassistant/SVMacEditableAudiomarkerView.h"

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

#include "platform/foundation/ChildObjects.h"
#include "support/TestSupport.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace markerfixtures;
using RootView = SVMacAudiomarkerAssistantView;
using Getter = HVScriptCommandList (Assistant::*)();

// Indexed from zero while the titles count from one, so start(3) plays chapter 4.
const std::vector<Getter> chapterGetters = {&Assistant::chapter1, &Assistant::chapter2, &Assistant::chapter3,
                                            &Assistant::chapter4, &Assistant::chapter5, &Assistant::chapter6,
                                            &Assistant::chapter7};

// A voice that speaks each text at once: it starts on the next turn and ends on the one after, and notes the
// music's volume while it speaks.
struct Speech {
    QStringList spoken;
    std::vector<double> volumesWhileSpeaking;
    // Read once for each text, just after the start handler has run; left empty, no volume is
    // noted.
    std::function<double()> musicVolume;
};

// Keeps only a reference to the record, which must therefore outlive the speaker and the first
// block it queues for each text.
class InstantSpeaker : public HVSpeaker {
public:
    explicit InstantSpeaker(Speech &speech) : m_speech(speech) {}
    void setEvents(Events events) override { m_events = std::move(events); }
    // An empty list keeps the tests independent of the voices installed on the machine.
    std::vector<Voice> voices() const override { return {}; }
    QString defaultLanguage() const override { return QStringLiteral("en-US"); }
    // The text is noted at once, but the events come in later turns of the main queue, after speak
    // has returned, as with a real voice. The volume has to be read between the two events,
    // because the start handler lowers the music and the stop handler brings it back.
    void speak(const QString &text, const std::optional<Voice> &, double) override
    {
        m_speech.spoken << text;
        // The blocks take a pointer to the record and a copy of the events instead of this, so
        // they still work if the speaker has been destroyed by the time they run.
        Speech *speech = &m_speech;
        auto events = m_events;
        platform::DispatchQueue::main().async([speech, events] {
            if (events.didStart)
                events.didStart();
            if (speech->musicVolume)
                speech->volumesWhileSpeaking.push_back(speech->musicVolume());
            platform::DispatchQueue::main().async([events] {
                if (events.didFinish)
                    events.didFinish();
            });
        });
    }
    // Does not withdraw queued events: they still arrive after a stop, so the record may go only
    // once the queue has been drained.
    void stop() override {}
    void pause() override {}
    void resume() override {}
    bool isPaused() const override { return false; }

private:
    Speech &m_speech;
    Events m_events;
};

// The same script with every pause cut to a hundredth of a second and every time-out to a fifth, sub-scripts
// included.
void shortenWaits(HVScriptCommandList &commands)
{
    // The commands are changed in place, which stays within one run because the chapter getters
    // build a new list on each call. A publisher wait without a time-out keeps waiting without
    // limit, and waitUntil commands are left as they are, so both still need something to happen.
    for (auto &command : commands) {
        if (auto *pause = command.as<HVScriptCommand_wait>())
            pause->delay = 0.01;
        else if (auto *waitFor = command.as<HVScriptCommand_waitForPublisher>(); waitFor && waitFor->timeoutDuration)
            waitFor->timeoutDuration = 0.2;
        else if (auto *nested = command.as<HVScriptCommand_run>())
            shortenWaits(nested->scriptCommands);
    }
}

// The text of a chapter's title card ("Chapter 2\nThe Audio Waveform"), or empty.
QString titleOf(const HVScriptCommandList &chapter)
{
    // The card is a sub-script in first place whose own first command shows the text. A chapter
    // built in any other way yields an empty string.
    const auto *card = chapter.empty() ? nullptr : chapter.front().as<HVScriptCommand_run>();
    if (!card || card->scriptCommands.empty())
        return {};
    const auto *message = card->scriptCommands.front().as<HVScriptCommand_displayMessageWindow>();
    if (!message || !message->message)
        return {};
    // The message is a function that is called for its text, and an empty result is how a command
    // hides the card, so both the function and its result are checked.
    const HVOptionalMessage text = message->message();
    if (!text)
        return {};
    if (const auto *styled = std::get_if<HVMessageText>(&*text))
        return styled->plainText();
    return std::get<QString>(*text);
}

// Comparing one joined string makes a failure print both sequences in full.
std::string joined(const QStringList &list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

// An opened assistant shown in a window, with the tutorial's voice and its globals under the test's control.
struct TutorialSheet {
    // Must stay ahead of the assistant: members are initialised in the order they are declared,
    // and the assistant is opened from this one.
    AssistantShow show;
    std::shared_ptr<Assistant> assistant;
    Speech speech;
    // What each running script was about to do, in order ("step Intro", "title Chapter 1", "speak", ...).
    QStringList log;
    // Keeps the log's observer registered until it is reset.
    platform::NotificationCenter::Token logToken;
    // Answers every wait as the user would, if set: the mode to choose when asked.
    bool standsInForTheUser = false;
    // Left empty, the answers do not touch the mode, and the branch in the script follows whatever
    // was set before.
    std::optional<Assistant::General::Mode> chosenMode;

    // The voice is replaced before any script can run. The song lasts 12 s unless a test needs a
    // wider waveform.
    explicit TutorialSheet(const std::vector<Marker> &markers = {}, double seconds = 12.0)
        : show(6, 0, 5, markers, 120.0, seconds), assistant(show.open())
    {
        EXPECT_TRUE(assistant);
        // The factory captures this object and its speakers refer to the speech record, so the
        // destructor has to replace it before this object is gone.
        HVScriptVoice::makeSpeaker = [this] { return std::make_unique<InstantSpeaker>(speech); };
        // Fixes the language, since the tests compare English texts.
        HVScriptVoice::preferredLocalizations = [] { return QStringList{QStringLiteral("en")}; };
        speech.musicVolume = [this] { return assistant->playback().audioPlayer->volume(); };
        QWidget *view = assistant->view();
        view->resize(1200, 500);
        view->show();
        EXPECT_TRUE(testsupport::spinUntil([&] { return !assistant->waveform().isLoading(); }));
        testsupport::drainMainQueue();
        // No sender is given, so commands of sub-scripts are seen too; the title cards are logged
        // that way. The notification precedes the command, so the last line of the log names
        // something that has not taken effect yet.
        logToken = platform::NotificationCenter::defaultCenter().addObserver(
            HVScriptEngine::willExecuteCommandNotification, nullptr,
            [this](const platform::Notification &notification) {
                const auto *engine = static_cast<const HVScriptEngine *>(notification.object);
                note(engine->scriptCommands()[size_t(engine->commandIndex())]);
            });
    }
    // The order matters. Logging ends first, so that aborting the script adds no lines and queues
    // no answers. The script, the assistant and the speech stop next, and the drain runs blocks
    // that still point to this object while it exists. Only then does the default voice return, so
    // that nothing run by the drain can start a real one.
    ~TutorialSheet()
    {
        logToken.reset();
        if (const auto running = HVScriptWindowController::shared())
            running->abort();
        if (assistant) {
            assistant->cancel();
            if (QWidget *view = assistant->viewIfLoaded())
                view->hide();
        }
        HVScriptCommand_speakText{}.cancel();
        testsupport::drainMainQueue();
        HVScriptVoice::makeSpeaker = HVSpeaker::makeDefault;
        HVScriptVoice::preferredLocalizations = {};
    }

    QWidget *window() const { return assistant->assistantWindow(); }

    // Starts the tutorial as the help menu does, with short pauses.
    void start(int chapter)
    {
        // Installs the voice handlers and the script's environment, so it has to come before the
        // engine runs.
        assistant->prepareTutorial();
        HVScriptCommandList script = (*assistant.*chapterGetters[size_t(chapter)])();
        shortenWaits(script);
        // The cleanup handler travels with the engine and lets go of the voice handlers and the
        // blocked window when the script is over, which the tests check afterwards.
        const auto engine = HVScriptEngine::make(std::move(script), HVScriptEnvironment::shared(), {},
                                                 assistant->tutorialCleanupHandler());
        HVScriptWindowController::run(engine, Assistant::tutorialTitle,
                                      platform::DispatchQueue::main().shared_from_this());
    }
    // A script is over once no controller is shared any more; false means that the wait ran out.
    bool ended() const
    {
        return testsupport::spinUntil([] { return !HVScriptWindowController::shared(); });
    }
    QStringList titles() const { return log.filter(QStringLiteral("title ")); }

    // Commands of other kinds leave no line, so the log holds only the milestones. Spoken texts
    // are recorded by the speaker instead. Since the command has not begun yet, anything that
    // answers it must be queued and not done here.
    void note(const HVAnyScriptCommand &command)
    {
        if (const auto *step = command.as<HVScriptCommand_step>()) {
            log << QStringLiteral("step ") + step->label;
        } else if (const auto *card = command.as<HVScriptCommand_displayMessageWindow>()) {
            const HVOptionalMessage text = card->message();
            log << (text ? QStringLiteral("title ") + std::get<HVMessageText>(*text).plainText()
                         : QStringLiteral("hide title"));
        } else if (const auto *hilite = command.as<HVScriptCommand_hiliteView>()) {
            log << QStringLiteral("hilite ") + hilite->id;
        } else if (const auto *flash = command.as<HVScriptCommand_hiliteMessage>()) {
            // The flash that marks a success must be on this assistant's window, in system green
            // and 0.15 s long. If one of the three differs, it is logged as "other flash", which
            // the chapter test requires to be absent.
            const bool ours =
                flash->window() == window() && flash->color == HVOverlayStyle::systemGreen() && flash->duration == 0.15;
            log << (ours ? QStringLiteral("green flash") : QStringLiteral("other flash"));
        } else if (const auto *sound = command.as<HVScriptCommand_playAudio>()) {
            // A sound named Success at volume 0.33 becomes "sound Success 0.33".
            log << QStringLiteral("sound %1 %2").arg(sound->name).arg(sound->volume);
        } else if (command.as<HVScriptCommand_waitForPublisher>()) {
            // The command starts to listen only after this notification has returned. An answer
            // posted right here would arrive too early and the script would sit in its wait, so it
            // is queued for a later turn.
            log << QStringLiteral("wait for user");
            if (standsInForTheUser)
                platform::DispatchQueue::main().async([this] { actAsUser(); });
        } else if (const auto *until = command.as<HVScriptCommand_waitUntil>()) {
            log << QStringLiteral("wait for user");
            // Playback is what these wait on: the user starts or stops it.
            if (standsInForTheUser && !until->condition()) {
                // Toggled only if the condition does not hold yet: when the script waits for
                // playback and the music already plays, a toggle would stop it and undo what is
                // waited for.
                platform::DispatchQueue::main().async([this] {
                    auto &general = assistant->general();
                    general.setPlaying(!general.isPlaying());
                });
            }
        }
    }

    // Whatever the script waits for: the mode asked for and every notification the chapters wait on, often
    // enough for the counts they need.
    void actAsUser()
    {
        // Set before the notifications go out, so that the choice is in place when they release
        // the script into its branch.
        if (chosenMode)
            assistant->general().setAuthoringMode(qint64(*chosenMode));
        auto &center = platform::NotificationCenter::defaultCenter();
        const QStringList names = {
            "didScroll",       "didJumpTo",      "didJumpBy",     "didJumpToStart", "didCreateMarkers",
            "didSetMeter",     "didSetInterval", "didAddMarker",  "didHoverMarker", "didSetActive",
            "didDeleteMarker", "didFireMarker",  "didMoveMarker", "didMoveMarkers", "didMoveMarkersAfterPause"};
        // Three rounds let a single answer satisfy a wait that counts up to three notifications of
        // one kind. They carry no sender or data, so it is their arrival alone that counts.
        for (int repeat = 0; repeat < 3; ++repeat) {
            for (const QString &name : names) {
                // Scrolling is announced under the waveform view's name, the rest under the
                // controller's, hence the two prefixes.
                center.post(name == QLatin1String("didScroll")
                                ? QStringLiteral("SVMacAudioWaveformView.didScroll")
                                : QStringLiteral("SVMacAudiomarkerAssistantViewController.") + name);
            }
        }
    }
};

// Fresh lists matter because a run may edit its commands, as shortenWaits does, and because steps
// carry a helper of their own. Anything shared would leak from one run into the next.
TEST(AudioMarkerTutorialTest, EveryChapterGetterBuildsAFreshListWithItsTitleCard)
{
    TutorialSheet sheet;
    const QStringList titles = {"Chapter 1\nAudio Marker Assistant", "Chapter 2\nThe Audio Waveform",
                                "Chapter 3\nPlayback Controls",      "Chapter 4\nTypes of Music",
                                "Chapter 5\nAutomatic Mode",         "Chapter 6\nManual Mode",
                                "Chapter 7\nEditing Markers"};
    // The lengths of the chapters; their conditional blocks have no `then` marker.
    const std::vector<size_t> lengths = {13, 12, 49, 34, 27, 31, 73};
    for (size_t i = 0; i < chapterGetters.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const HVScriptCommandList first = (*sheet.assistant.*chapterGetters[i])();
        const HVScriptCommandList second = (*sheet.assistant.*chapterGetters[i])();
        EXPECT_EQ(first.size(), lengths[i]);
        ASSERT_EQ(first.size(), second.size());
        EXPECT_EQ(titleOf(first), titles[qsizetype(i)]);
        // The title card: the text, 3 s, its hide, half a second.
        const auto *card = first.front().as<HVScriptCommand_run>();
        ASSERT_TRUE(card);
        ASSERT_EQ(card->scriptCommands.size(), 4u);
        EXPECT_EQ(card->scriptCommands[1].as<HVScriptCommand_wait>()->delay, 3.0);
        EXPECT_EQ(card->scriptCommands[3].as<HVScriptCommand_wait>()->delay, 0.5);
        // No command, and no step's numbering, is shared between two readings.
        for (size_t c = 0; c < first.size(); ++c) {
            EXPECT_NE(first[c].get(), second[c].get());
            if (const auto *step = first[c].as<HVScriptCommand_step>()) {
                EXPECT_NE(step->helper, second[c].as<HVScriptCommand_step>()->helper);
            }
        }
    }
    // The line break belongs to the first run, so "Chapter 1" and "Title" join to the two-line
    // form compared above while each part keeps its own font.
    const HVMessageText card = Assistant::chapterString(QStringLiteral("Chapter 1"), QStringLiteral("Title"));
    ASSERT_EQ(card.runs().size(), 2u);
    EXPECT_EQ(card.runs()[0].text, QStringLiteral("Chapter 1\n"));
    EXPECT_EQ(card.runs()[0].font.pixelSize(), 20);
    EXPECT_EQ(card.runs()[1].font.pixelSize(), 44);
    EXPECT_TRUE(card.runs()[1].font.bold());
    EXPECT_EQ(card.runs()[1].color, QColor(Qt::white));
}

TEST(AudioMarkerTutorialTest, ChapterOneSpeaksHighlightsAndRunsIntoChapterTwoUntilItsSuccess)
{
    // A song of 40 s makes the waveform wide enough to scroll beyond 200, which the second half of
    // the test needs.
    TutorialSheet sheet({}, 40.0);
    sheet.start(0);
    const QStringList chapterOne = {
        "title Chapter 1\nAudio Marker Assistant",
        "step Intro",
        "hilite SVMacAudiomarkerAssistant",
        "step About Audiomarkers",
        "title Chapter 2\nThe Audio Waveform",
        "step Audio Waveform",
        "hilite SVMacAudiomarkerAssistant.waveform",
        "step Scrolling",
        "wait for user",
    };
    ASSERT_TRUE(testsupport::spinUntil([&] { return sheet.log.contains(QStringLiteral("wait for user")); }));
    QStringList seen = sheet.log;
    // Removes exact matches only: highlights with an empty id and the hides of the card go, while
    // highlights that name a view stay in the sequence.
    seen.removeAll(QStringLiteral("hilite "));
    seen.removeAll(QStringLiteral("hide title"));
    EXPECT_EQ(joined(seen), joined(chapterOne));
    // The sheet itself was framed while the voice welcomed the user, the waveform now.
    ASSERT_FALSE(HVScriptCommand_hiliteView::hilitedViews().empty());
    EXPECT_TRUE(HVScriptCommand_hiliteView::hilitedViews().back());
    // Six texts have been spoken by the first wait, so six volumes must have been noted too, one
    // for each text.
    EXPECT_EQ(sheet.speech.spoken.size(), 6);
    EXPECT_TRUE(sheet.speech.spoken[2].startsWith(QStringLiteral("In a Sleedohvia slideshow")));
    EXPECT_EQ(sheet.speech.spoken.last(), QStringLiteral("Use the mouse or trackpad to scroll the audio waveform."));
    // The music steps back to 0.2 while the voice speaks and comes back after.
    EXPECT_EQ(sheet.speech.volumesWhileSpeaking, std::vector<double>(6, 0.2));
    EXPECT_TRUE(testsupport::spinUntil([&] { return sheet.assistant->playback().audioPlayer->volume() == 1.0; }));

    // The user scrolls the waveform twice; the script flashes green, plays the sound and goes on.
    auto *root = platform::childOfType<RootView>(*sheet.assistant->view());
    ASSERT_TRUE(root);
    QScrollBar *bar = root->scrollArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(100);
    // Lets the first move be delivered on its own. Without it the two moves could reach the script
    // as one scroll, and it waits for two.
    testsupport::drainMainQueue();
    bar->setValue(200);
    ASSERT_TRUE(testsupport::spinUntil([&] { return sheet.log.contains(QStringLiteral("step Playback Buttons")); },
                                       std::chrono::seconds(4)));
    // The three lines must be neighbours: with the flash at position n, the sound is at n + 1 and
    // the next chapter's title at n + 2.
    const qsizetype flash = sheet.log.indexOf(QStringLiteral("green flash"));
    ASSERT_GE(flash, 0);
    EXPECT_EQ(sheet.log[flash + 1], QStringLiteral("sound Success 0.33"));
    EXPECT_EQ(sheet.log.indexOf(QStringLiteral("title Chapter 3\nPlayback Controls")), flash + 2);
}

TEST(AudioMarkerTutorialTest, StartingAtAChapterPlaysItAndWhatFollowsOnItsPath)
{
    // The index counts from zero and the chapters from one, so index 3 with no choice plays
    // chapters 4, 6 and 7.
    struct Row {
        int index;
        std::optional<Assistant::General::Mode> chosen;
        QStringList chapters;
    };
    using Mode = Assistant::General::Mode;
    const std::vector<Row> rows = {
        {0, Mode::automatic, {"1", "2", "3", "4", "5", "7"}},
        // Without a choice the branch follows the mode the chapter set last: manual.
        {3, std::nullopt, {"4", "6", "7"}},
        {3, Mode::automatic, {"4", "5", "7"}},
        {4, std::nullopt, {"5", "7"}},
        {5, std::nullopt, {"6", "7"}},
        {6, std::nullopt, {"7"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        TutorialSheet sheet;
        sheet.standsInForTheUser = true;
        sheet.chosenMode = row.chosen;
        // Set ahead of the start for two reasons: it shows that chapter 5 plays when started
        // directly even in manual mode, and it is the value that must still be there after a run
        // that begins past chapter 4.
        sheet.assistant->general().setAuthoringMode(qint64(Mode::manual));
        sheet.start(row.index);
        ASSERT_TRUE(sheet.ended()) << joined(sheet.log);
        QStringList chapters;
        // A line such as "title Chapter 3\nPlayback Controls" is cut at the line break to "title
        // Chapter 3", and the part after the second space is "3".
        for (const QString &title : sheet.titles())
            chapters << title.section(u'\n', 0, 0).section(u' ', 2);
        EXPECT_EQ(joined(chapters), joined(row.chapters));
        // Started past chapter 4, nothing switches the mode.
        if (row.index > 3) {
            EXPECT_EQ(sheet.assistant->general().authoringMode(), qint64(Mode::manual));
        }
        // Every wait for the user ended in the green flash and the sound.
        EXPECT_EQ(sheet.log.count(QStringLiteral("green flash")),
                  sheet.log.count(QStringLiteral("sound Success 0.33")));
        EXPECT_TRUE(sheet.log.filter(QStringLiteral("other flash")).isEmpty());
        // Each path in the table ends in chapter 7, so the last line is the same for all rows.
        EXPECT_EQ(sheet.log.last(), QStringLiteral("step Conclusion"));
        // The end let go of the voice and the window.
        EXPECT_FALSE(HVScriptVoice::didStartSpeakingHandler);
        EXPECT_FALSE(HVScriptVoice::didStopSpeakingHandler);
        EXPECT_FALSE(HVScriptVoice::blockedWindowWhileSpeaking);
    }
}

TEST(AudioMarkerTutorialTest, TheMarkerBubblesGoOnceTheirStepHasSucceeded)
{
    TutorialSheet sheet(evenMarkers(4, 1.0, 2.0));
    std::vector<SVMacEditableAudiomarkerView *> markers;
    // The cast picks the marker views out of all child widgets and does not depend on the class
    // having a meta-object of its own.
    for (QWidget *child : sheet.assistant->view()->findChildren<QWidget *>()) {
        if (auto *marker = dynamic_cast<SVMacEditableAudiomarkerView *>(child))
            markers.push_back(marker);
    }
    ASSERT_GE(markers.size(), 2u);
    // The bubbles find the buttons of the marker under the pointer, not the hidden ones of the first marker.
    markers[1]->hover(true);
    testsupport::drainMainQueue();
    ASSERT_TRUE(sheet.assistant->activeButton());
    ASSERT_EQ(sheet.assistant->activeButton()->parentWidget(), markers[1]);
    ASSERT_EQ(sheet.assistant->deleteButton()->parentWidget(), markers[1]);

    QWidget *root = HVOverlayViews::rootView(sheet.assistant->view());
    // Looks the layer up anew on each call, so the answer is right for the moment of asking and no
    // pointer to a removed layer is kept.
    const auto bubbleShown = [&] {
        return bool(HVOverlayViews::sublayer(root, HVScriptCommand_displayMessage::textLayerName));
    };
    QStringList bubbles;
    int waitsWithBubble = 0;
    qsizetype noted = 0;
    sheet.standsInForTheUser = true;
    // Relies on the log's own observer, registered earlier, having added its line already; an
    // unchanged size means that the command is not one the log names. The token is declared after
    // the variables captured by reference, so it is destroyed before them and before the sheet
    // aborts anything.
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        HVScriptEngine::willExecuteCommandNotification, nullptr, [&](const platform::Notification &) {
            // Only the commands the log names, once each.
            if (sheet.log.size() == noted)
                return;
            noted = sheet.log.size();
            if (sheet.log.last().startsWith(QStringLiteral("step ")))
                bubbles << sheet.log.last() + (bubbleShown() ? QStringLiteral(": bubble") : QString());
            else if (sheet.log.last() == QLatin1String("wait for user") && bubbleShown())
                ++waitsWithBubble;
        });
    sheet.start(6);
    ASSERT_TRUE(sheet.ended()) << joined(sheet.log);
    // Shown while the user is asked to toggle and to delete, gone before the next step.
    EXPECT_EQ(waitsWithBubble, 2);
    // A step gets the suffix only if a bubble is still up when the step is about to begin, so an
    // empty result means that each bubble was gone in time.
    EXPECT_EQ(joined(bubbles.filter(QStringLiteral("bubble"))), "");
    EXPECT_TRUE(bubbles.contains(QStringLiteral("step Delete Marker")));
    EXPECT_FALSE(bubbleShown());
}

TEST(AudioMarkerTutorialTest, RunningSetsUpTheScriptWindowAndClosingTheSheetStopsAndCleansUp)
{
    TutorialSheet sheet;
    auto &player = *sheet.assistant->playback().audioPlayer;
    // Half volume differs from the 0.2 used during speech and from the 1.0 restored at the end, so
    // the check after closing shows that the cleanup really set it.
    player.setVolume(0.5);
    // The two values just outside the valid range of 0 to 6; neither may create a controller.
    for (const int refused : {-1, 7})
        sheet.assistant->runTutorial(refused);
    EXPECT_FALSE(HVScriptWindowController::shared());

    // Started directly, the script keeps its real pauses. The title card stays up for 3 s, which
    // leaves time to close the assistant in the middle of it.
    sheet.assistant->runTutorial(1);
    const auto running = HVScriptWindowController::shared();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->title(), QStringLiteral("Audio Marker Assistant"));
    EXPECT_EQ(titleOf(running->rootEngine()->scriptCommands()), QStringLiteral("Chapter 2\nThe Audio Waveform"));
    const auto &environment = *HVScriptEnvironment::shared();
    EXPECT_EQ(environment.value<QColor>(HVScriptEnvironmentKeys::hiliteStrokeColorKey),
              HVScriptEnvironment::systemYellow());
    // A transparent fill leaves the highlighted view readable: only the outline is drawn.
    EXPECT_EQ(environment.value<QColor>(HVScriptEnvironmentKeys::hiliteFillColorKey)->alpha(), 0);
    EXPECT_EQ(environment.value<QColor>(HVScriptEnvironmentKeys::hiliteTextColorKey), QColor(Qt::white));
    // Grouped by language first, then by the written form, with the form to be spoken as the
    // value.
    const auto fixes = environment.speechPronunciationFixes();
    EXPECT_EQ(fixes.value(QStringLiteral("en")).value(QStringLiteral("4/4")), QStringLiteral("four quarter"));
    EXPECT_EQ(fixes.value(QStringLiteral("de")).value(QStringLiteral("Slidovia")), QStringLiteral("Slidowia"));
    EXPECT_EQ(fixes.value(QStringLiteral("fr")).value(QStringLiteral("3/4")), QStringLiteral("trois quarts"));
    EXPECT_EQ(HVScriptVoice::blockedWindowWhileSpeaking, sheet.window());
    ASSERT_TRUE(testsupport::spinUntil([] {
        QWidget *card = HVScriptCommand_displayMessageWindow::standaloneWindow();
        return card && card->isVisible();
    }));

    // Closed in the middle of the title card: the script stops and lets go of everything.
    const auto engine = running->rootEngine();
    sheet.assistant->cancel();
    EXPECT_FALSE(HVScriptWindowController::shared());
    EXPECT_TRUE(engine->isCancelled());
    EXPECT_EQ(player.volume(), 1.0);
    EXPECT_FALSE(HVScriptVoice::didStartSpeakingHandler);
    EXPECT_FALSE(HVScriptVoice::blockedWindowWhileSpeaking);
    // The card may disappear a little later than the controller, so this is awaited; no window and
    // a hidden one count alike.
    EXPECT_TRUE(testsupport::spinUntil([] {
        QWidget *card = HVScriptCommand_displayMessageWindow::standaloneWindow();
        return !card || !card->isVisible();
    }));
}

TEST(AudioMarkerTutorialTest, WithoutAPlayerTheVoiceAndTheEndLeaveTheVolumeAlone)
{
    TutorialSheet sheet;
    // Kept here so that the volume can be read at the end and the player put back for the
    // teardown.
    const auto player = sheet.assistant->playback().audioPlayer;
    player->setVolume(0.5);
    sheet.assistant->playback().audioPlayer = nullptr;
    sheet.assistant->prepareTutorial();
    // Called by hand in the order of a real run: start, stop, cleanup. None of them may need a
    // player, and one that had held on to the old player would turn its 0.5 into 0.2 or 1.0.
    HVScriptVoice::didStartSpeakingHandler();
    HVScriptVoice::didStopSpeakingHandler();
    sheet.assistant->tutorialCleanupHandler()();
    sheet.assistant->playback().audioPlayer = player;
    EXPECT_EQ(player->volume(), 0.5);
    EXPECT_FALSE(HVScriptVoice::didStartSpeakingHandler);
}

TEST(AudioMarkerTutorialTest, TheHelpMenuStartsEachChapter)
{
    TutorialSheet sheet;
    auto *root = platform::childOfType<RootView>(*sheet.assistant->view());
    ASSERT_TRUE(root);
    std::vector<HVMenuItemSpec> chapters;
    for (const auto &item : root->helpMenuItems()) {
        // Chapters are told from the other entries of the menu by their image.
        if (!item.image.isNull())
            chapters.push_back(item);
    }
    ASSERT_EQ(chapters.size(), 7u);
    for (size_t i = 0; i < chapters.size(); ++i) {
        SCOPED_TRACE(i);
        // The condition is a function that may be empty, so it is checked before the call. From
        // the second round on a tutorial is already running, and the entries must stay enabled
        // even then.
        ASSERT_TRUE(chapters[i].isEnabled && chapters[i].isEnabled());
        chapters[i].action();
        // Nothing stops the previous chapter between the rounds, so the shared controller must
        // already belong to the new one. In the first round its title begins with "Chapter 1", in
        // the last with "Chapter 7".
        const auto running = HVScriptWindowController::shared();
        ASSERT_TRUE(running);
        EXPECT_TRUE(
            titleOf(running->rootEngine()->scriptCommands()).startsWith(QStringLiteral("Chapter %1\n").arg(i + 1)));
    }
}

} // namespace
