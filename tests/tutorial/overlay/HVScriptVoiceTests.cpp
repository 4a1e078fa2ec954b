/*
 * Drives the tutorial's speech from the command down to the speaker and checks what happens around
 * each sentence: completion, the start and stop handlers, the blocked window, pausing, volume and
 * subtitles. Most tests swap in a speaker that only takes notes; the test waits until the text has
 * reached it and then fires the start and finish reports by hand, so the order of events is fixed.
 * The tests near the end use the real synthesiser, with an engine or with a name that finds none,
 * and some of them a script clock moved by hand. The hooks, the clock, the subtitle switch and the
 * mute switch are static state shared by the whole process, so each test has to leave them as the
 * next one expects them.
 */
#include "../ScriptTestSupport.h"
#include "OverlayFixtures.h"
#include "overlay/HVQtSpeaker.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteView.h"
#include "overlay/HVScriptCommandSpeakText.h"
#include "overlay/HVScriptVoice.h"

#include "HVScriptClock.h"
#include "HVScriptCommands.h"
#include "HVScriptWindowController.h"
#include "overlay/HVSubtitleWindowController.h"

#include "audio/SVAudioMixer.h"
#include "audio/SVAudioPlayer.h"
#include "engine/SVCoreBundle.h"

#include "support/ToolbarTestEvents.h"
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QWindow>
#include <gtest/gtest.h>

using namespace HVScriptCommands;
using overlaytests::shownWindow;
using Voice = HVSpeaker::Voice;
using scripttest::letRun;
using scripttest::Trace;

namespace {

// What the fake speakers were asked, across all of them.
struct SpeechRecord {
    QStringList spoken;
    std::vector<double> volumes;
    std::vector<std::optional<Voice>> voices;
    int stops = 0;
    int pauses = 0;
    int resumes = 0;
    // The callbacks installed last. The tests call them in place of a synthesiser, which is how a
    // sentence starts and ends here.
    HVSpeaker::Events current;
    // Kept here and not in the speaker, so a test can read the state without holding the speaker
    // itself.
    bool paused = false;
};

// Notes each request and reports nothing back: a sentence given to it stays unfinished until the
// test calls the recorded callbacks. It keeps a reference to the record, which therefore has to
// outlive it.
class FakeSpeaker : public HVSpeaker {
public:
    FakeSpeaker(SpeechRecord &record, std::vector<Voice> voices) : m_record(record), m_voices(std::move(voices)) {}
    void setEvents(Events events) override { m_record.current = std::move(events); }
    std::vector<Voice> voices() const override { return m_voices; }
    // Deliberately a language with a region and not English, so that a fallback to the speaker's
    // language can be told from the program's own "en".
    QString defaultLanguage() const override { return QStringLiteral("de-DE"); }
    void speak(const QString &text, const std::optional<Voice> &voice, double volume) override
    {
        m_record.spoken << text;
        m_record.volumes.push_back(volume);
        m_record.voices.push_back(voice);
    }
    // Counts without calling didCancel. Whatever a cancelled sentence cleans up in these tests is
    // therefore done by the canceller and not in answer to a report from the speaker.
    void stop() override { ++m_record.stops; }
    void pause() override
    {
        ++m_record.pauses;
        m_record.paused = true;
    }
    void resume() override
    {
        ++m_record.resumes;
        m_record.paused = false;
    }
    bool isPaused() const override { return m_record.paused; }

private:
    SpeechRecord &m_record;
    std::vector<Voice> m_voices;
};

// Installs fake speakers, English as the program's language and the handlers, and puts everything back.
class HVScriptVoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambdas read the fixture's members when they are called, so a test may change voices
        // or languages in its body and the next speaker or language lookup sees the change.
        HVScriptVoice::makeSpeaker = [this] { return std::make_unique<FakeSpeaker>(record, voices); };
        HVScriptVoice::preferredLocalizations = [this] { return languages; };
        HVScriptVoice::didStartSpeakingHandler = [this] { events << "start"; };
        HVScriptVoice::didStopSpeakingHandler = [this] { events << "stop"; };
    }
    void TearDown() override
    {
        // Cancelling and draining come first, while the hooks and the record they point to are
        // still in place: work left in the main queue can then run without meeting a half reset
        // state. After that the hooks, which capture this fixture, must go before it is destroyed.
        HVScriptCommand_speakText{}.cancel();
        testsupport::drainMainQueue();
        HVScriptVoice::makeSpeaker = HVSpeaker::makeDefault;
        HVScriptVoice::preferredLocalizations = {};
        HVScriptVoice::didStartSpeakingHandler = {};
        HVScriptVoice::didStopSpeakingHandler = {};
        HVScriptVoice::blockedWindowWhileSpeaking = nullptr;
        HVScriptVoice::isAcceptableVoice = HVScriptVoice::defaultAcceptableVoice;
        HVScriptEnvironment::shared()->setSpeechPronunciationFixes({});
    }

    // Runs one command by itself; answers a flag that turns true when it completes.
    std::shared_ptr<int> run(const HVAnyScriptCommand &command)
    {
        // A count and not a yes or no: a command that completed twice would show as 2, which is
        // why the tests compare it with exactly 1. It is shared with the handler, so it stays
        // valid however late the completion comes.
        auto completions = std::make_shared<int>(0);
        HVAnyScriptCommand copy = command;
        copy->completionHandler = [completions] { ++*completions; };
        copy->execute();
        // Held until the fixture goes, since a waiting command completes long after this method
        // has returned.
        running.push_back(copy);
        return completions;
    }

    // Plays the synthesiser's part through the callbacks in the record. A speaker must have been
    // given its events before, so the tests first wait until the text was spoken or the command
    // says it is speaking.
    void start() { record.current.didStart(); }
    void finish() { record.current.didFinish(); }

    SpeechRecord record;
    std::vector<Voice> voices;
    QStringList languages{QStringLiteral("en")};
    QStringList events;
    std::vector<HVAnyScriptCommand> running;
};

} // namespace

// A main window whose content is a splitter (the document window): a frame and the blocking view stand on
// the window over the splitter, which keeps its panes as they were; the blocking view leaves the menu bar
// usable.
TEST_F(HVScriptVoiceTest, OverASplitterTheOverlaysStandOnTheWindowAndLeaveItsPanesAsTheyWere)
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(new QWidget);
    auto *bottom = new QPushButton(QStringLiteral("Bottom"));
    bottom->setObjectName(QStringLiteral("bottom"));
    splitter->addWidget(bottom);
    window.setCentralWidget(splitter);
    window.resize(400, 300);
    window.show();
    // The panes have their sizes only once the window is laid out; sizes taken earlier would
    // differ afterwards even if no overlay touched the splitter.
    ASSERT_TRUE(testsupport::spinUntil([&] { return window.isVisible() && bottom->height() > 0; }));
    const QList<int> panes = splitter->sizes();
    HVScriptVoice::blockedWindowWhileSpeaking = &window;

    ASSERT_TRUE(overlaytests::runScript({hiliteView(
        QStringLiteral("bottom"), HVIdentifierMethod::exactMatch, [&] { return static_cast<QWidget *>(&window); },
        std::nullopt, -4, 6, false)}));
    // The first flag asks for the window to be blocked, the second for the command to wait for the
    // end of the sentence.
    const auto done = run(speakText([] { return QStringLiteral("Look here."); }, true, true));
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 1; }));
    start();
    testsupport::drainMainQueue();

    // QSplitter turns a child widget added to it into another pane, so an overlay parented to the
    // splitter would raise this count and squeeze the other panes.
    EXPECT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->sizes(), panes);
    ASSERT_FALSE(HVScriptCommand_hiliteView::hilitedViews().empty());
    const HVEventIgnoringView *frame = HVScriptCommand_hiliteView::hilitedViews().back().data();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->parentWidget(), &window);
    // The matched frame is the button's own rectangle in window coordinates, without the -4 given
    // to the command. The button's position has to be mapped, as its geometry is relative to the
    // splitter.
    EXPECT_EQ(frame->matchedFrame(), QRectF(QRect(bottom->mapTo(&window, QPoint()), bottom->size())));
    const auto *blocking = overlaytests::childOf<HVBlockingView>(&window);
    ASSERT_TRUE(blocking);
    // Just the central widget's rectangle is covered, not the window's; the next check finds the
    // menu bar still topmost at a point within its own strip.
    EXPECT_EQ(blocking->blockedArea(), splitter->geometry());
    EXPECT_EQ(window.childAt(QPoint(20, window.menuBar()->height() / 2)), window.menuBar());

    finish();
    // Read straight after finish, with no turn of the event loop between: completing and removing
    // the blocking view happen within the finish report.
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(overlaytests::childOf<HVBlockingView>(&window));
    ASSERT_TRUE(overlaytests::runScript({unhiliteView()}));
    EXPECT_EQ(splitter->count(), 2);
}

// The document window's stage halves are native windows in its content: blocking the content during a
// sentence makes no native window of its own, which would lie over them and hide their pictures, and still
// keeps clicks from the controls beside them and from the stage's own window; the menu bar stays usable.
TEST_F(HVScriptVoiceTest, BlockingBesideANativeStageAddsNoWindowOverItAndStillTakesItsClicks)
{
    QMainWindow window;
    auto *menu = window.menuBar()->addMenu(QStringLiteral("File"));
    auto *splitter = new QSplitter(Qt::Vertical);
    auto *stageWindow = new QWindow;
    auto *stage = QWidget::createWindowContainer(stageWindow);
    stage->setAttribute(Qt::WA_NativeWindow);
    splitter->addWidget(stage);
    auto *button = new QPushButton(QStringLiteral("Play"));
    splitter->addWidget(button);
    window.setCentralWidget(splitter);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return window.isVisible() && button->height() > 0 && stageWindow->isVisible(); }));
    // Collects the child widgets that have a native window or ask for one. internalWinId answers
    // with an existing handle, whereas winId would create one and so change what is being
    // measured.
    const auto nativeViews = [&] {
        QSet<const QWidget *> found;
        for (const QWidget *view : window.findChildren<QWidget *>()) {
            if (view->testAttribute(Qt::WA_NativeWindow) || view->internalWinId())
                found.insert(view);
        }
        return found;
    };
    // Taken once everything is on screen, so that a native widget found later can only have come
    // with the speech.
    const QSet<const QWidget *> before = nativeViews();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    int stagePresses = 0;
    // Counts presses that get as far as the stage's window. It answers false, so the event goes on
    // as usual, and since a release adds 0 a whole click counts as one. For the count to stay at 0
    // the blocking has to stop the press before this filter sees it.
    struct PressCounter : QObject {
        int &count;
        explicit PressCounter(int &count) : count(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } counter(stagePresses);
    stageWindow->installEventFilter(&counter);
    // A click as the window system hands it to a window: the stage's own, or the main window's, which passes it
    // on to the widget there.
    const auto clickWindow = [](QWindow *shown, QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, shown->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QGuiApplication::sendEvent(shown, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, shown->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QGuiApplication::sendEvent(shown, &release);
    };
    const auto pressStage = [&] { clickWindow(stageWindow, QPointF(10, 10)); };
    const auto clickButtonInWindow = [&] {
        // The button's centre in the main window's coordinates: this click has to find its own way
        // to the button, unlike the one sent directly to the widget.
        clickWindow(window.windowHandle(), QRectF(button->rect()).center() + QPointF(button->mapTo(&window, QPoint())));
    };
    HVScriptVoice::blockedWindowWhileSpeaking = &window;

    const auto done = run(speakText([] { return QStringLiteral("Look at the stage."); }, true, true));
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 1; }));
    start();
    testsupport::drainMainQueue();
    // Compares the widgets themselves and not their number, so one native widget replacing another
    // would be noticed as well.
    EXPECT_EQ(nativeViews(), before) << "a native window was added over the stage";
    toolbartests::click(button, QRectF(button->rect()).center());
    clickButtonInWindow();
    pressStage();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(stagePresses, 0);
    bool menuOpened = false;
    // aboutToShow comes before the menu is on screen, so the close is queued to run once it is
    // open. Without it the popup would stay open and take the mouse input of the clicks that
    // follow.
    QObject::connect(menu, &QMenu::aboutToShow, [&] {
        menuOpened = true;
        QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
    });
    QWidget *bar = window.menuBar();
    const QRect title = window.menuBar()->actionGeometry(menu->menuAction());
    toolbartests::click(bar, QRectF(title).center());
    EXPECT_TRUE(menuOpened) << "the menu bar is blocked too";
    ASSERT_TRUE(testsupport::spinUntil([&] { return !QApplication::activePopupWidget(); }));

    finish();
    EXPECT_EQ(*done, 1);
    toolbartests::click(button, QRectF(button->rect()).center());
    clickButtonInWindow();
    pressStage();
    // Two, because the button is clicked by both routes, directly and through the window; the
    // stage gets one press.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(stagePresses, 1);
    stageWindow->removeEventFilter(&counter);
}

// The window to block may change while a sentence is spoken (the tutorial makes a new document, or an
// assistant hands the window back): the window blocked at the sentence's start is the one unblocked at its
// end, whether the sentence finishes or is cancelled.
TEST_F(HVScriptVoiceTest, TheWindowBlockedAtTheStartIsUnblockedAtTheEndWhicheverWindowIsSetMeanwhile)
{
    // Both ways of ending go through the same steps: block the first window, name the second one
    // in the hook, end the sentence, then look at the first again.
    for (const bool cancelled : {false, true}) {
        const auto first = shownWindow();
        const auto second = shownWindow();
        auto *button = new QPushButton(QStringLiteral("OK"), first.get());
        button->setGeometry(10, 10, 80, 30);
        button->show();
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        HVScriptVoice::blockedWindowWhileSpeaking = first.get();
        run(speakText([] { return QStringLiteral("One moment."); }, true, true));
        // The block applies to the window named when the sentence begins, so the hook may change
        // only after the command has reached that point; changing it earlier would simply block
        // the second window.
        ASSERT_TRUE(testsupport::spinUntil([&] { return HVScriptCommand_speakText::isSpeaking(); }));
        start();
        HVScriptVoice::blockedWindowWhileSpeaking = second.get();
        // Clicks whatever lies topmost at (40, 20), a point inside the button's area of x 10 to 89
        // and y 10 to 39. While the window is blocked that need not be the button, so the lookup
        // is repeated for each click.
        const auto clickAtTheButton = [&] {
            QWidget *clicked = first->childAt(QPoint(40, 20));
            toolbartests::click(clicked, QRectF(clicked->rect()).center());
        };
        clickAtTheButton();
        EXPECT_EQ(clicks, 0) << "cancelled " << cancelled;
        if (cancelled)
            HVScriptCommand_speakText{}.cancel();
        else
            finish();
        EXPECT_FALSE(overlaytests::childOf<HVBlockingView>(first.get())) << "cancelled " << cancelled;
        clickAtTheButton();
        EXPECT_EQ(clicks, 1) << "the first window stays blocked; cancelled " << cancelled;
        record.spoken.clear();
    }
}

TEST_F(HVScriptVoiceTest, WaitingSpeechCompletesOnceAfterTheEndWithTheWindowBlockedMeanwhile)
{
    const auto window = shownWindow();
    auto *button = new QPushButton(QStringLiteral("OK"), window.get());
    button->setGeometry(10, 10, 80, 30);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    HVScriptVoice::blockedWindowWhileSpeaking = window.get();

    const auto done = run(speakText([] { return QStringLiteral("Press OK."); }, true, true));
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 1; }));
    start();
    // The handler runs with the speaker's start report, not when the text is handed over.
    EXPECT_EQ(events, QStringList{"start"});
    // The content is blocked: the click at the button goes nowhere.
    auto *blocking = overlaytests::childOf<HVBlockingView>(window.get());
    ASSERT_TRUE(blocking);
    // This window has no central widget set apart from a menu bar, so the blocked area is its
    // whole rectangle.
    EXPECT_EQ(blocking->blockedArea(), window->rect());
    {
        QWidget *clicked = window->childAt(QPoint(40, 20));
        toolbartests::click(clicked, QRectF(clicked->rect()).center());
    }
    EXPECT_EQ(clicks, 0);
    // Still open after the start and after the click: a waiting command completes with the finish
    // report and with nothing earlier.
    EXPECT_EQ(*done, 0);

    finish();
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(events, (QStringList{"start", "stop"}));
    EXPECT_FALSE(overlaytests::childOf<HVBlockingView>(window.get()));
    {
        QWidget *clicked = window->childAt(QPoint(40, 20));
        toolbartests::click(clicked, QRectF(clicked->rect()).center());
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(HVScriptCommand_speakText::isSpeaking());
}

TEST_F(HVScriptVoiceTest, SpeechThatDoesNotWaitGoesOnAtOnceAndTheNextTextWaitsItsTurn)
{
    const auto window = shownWindow();
    HVScriptVoice::blockedWindowWhileSpeaking = window.get();
    const auto first = run(speakText([] { return QStringLiteral("One"); }, true, false));
    // Neither start nor finish has been called yet, so this completion does not depend on the
    // speaker at all.
    ASSERT_TRUE(testsupport::spinUntil([&] { return *first == 1; }));
    // Blocking needs wait as well.
    EXPECT_FALSE(overlaytests::childOf<HVBlockingView>(window.get()));
    // Issued while "One" is still being spoken. The drain that follows gives it every chance to
    // reach the speaker, and the record must still hold a single text.
    const auto second = run(speakText([] { return QStringLiteral("Two"); }, false, true));
    testsupport::drainMainQueue();
    EXPECT_EQ(record.spoken, QStringList{"One"});
    start();
    finish();
    // The first does not complete again.
    EXPECT_EQ(*first, 1);
    // The finish of the first sentence is what lets the second through. It may take a turn of the
    // event loop, hence the wait before its start is reported.
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 2; }));
    EXPECT_EQ(record.spoken[1], "Two");
    start();
    finish();
    EXPECT_EQ(*second, 1);
    EXPECT_EQ(events, (QStringList{"start", "stop", "start", "stop"}));
}

TEST_F(HVScriptVoiceTest, CancellingStopsTheVoiceUnblocksAndNeverCompletes)
{
    const auto window = shownWindow();
    HVScriptVoice::blockedWindowWhileSpeaking = window.get();
    const auto done = run(speakText([] { return QStringLiteral("Long sentence"); }, true, true));
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 1; }));
    start();
    ASSERT_TRUE(overlaytests::childOf<HVBlockingView>(window.get()));
    // A fresh command object ends a sentence that another one began, so the state of the speech
    // belongs to the process and not to the command that started it.
    HVScriptCommand_speakText{}.cancel();
    EXPECT_EQ(record.stops, 1);
    EXPECT_FALSE(overlaytests::childOf<HVBlockingView>(window.get()));
    EXPECT_FALSE(HVScriptCommand_speakText::isSpeaking());
    // The stop handler runs although the speaker reported no end, which keeps start and stop
    // paired for whoever listens.
    EXPECT_EQ(events, (QStringList{"start", "stop"}));
    // A completion still waiting in the queue would run here, so the count of 0 after it means
    // that none is on its way.
    testsupport::drainMainQueue();
    EXPECT_EQ(*done, 0);
}

TEST_F(HVScriptVoiceTest, TheVoiceFollowsThePauseStateOfItsScript)
{
    Trace trace;
    const auto engine = HVScriptEngine::make(
        {speakText([] { return QStringLiteral("Wait for it"); }, false, true), action(trace.note("after"))},
        HVScriptEnvironment::shared(), {}, {});
    // The commands run by way of the main queue, so the text arrives at the speaker a little later
    // and has to be waited for.
    engine->run(platform::DispatchQueue::main().shared_from_this());
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 1; }));
    start();
    engine->setIsPaused(true);
    EXPECT_EQ(record.pauses, 1);
    // Another engine's pause, or the same state told again, changes nothing.
    const auto otherEngine = HVScriptEngine::make({}, HVScriptEnvironment::shared(), {}, {});
    otherEngine->setIsPaused(false);
    engine->setIsPaused(true);
    EXPECT_EQ(record.pauses, 1);
    EXPECT_EQ(record.resumes, 0);
    engine->setIsPaused(false);
    EXPECT_EQ(record.resumes, 1);
    // Telling the running engine again that it is not paused must not reach the speaker either:
    // the count stays at 1.
    engine->setIsPaused(false);
    EXPECT_EQ(record.resumes, 1);
    finish();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));

    // A sentence that starts while its script is paused holds until the script is continued, and the
    // waiting command then completes.
    Trace later;
    const auto paused = HVScriptEngine::make(
        {speakText([] { return QStringLiteral("Held"); }, false, true), action(later.note("after"))},
        HVScriptEnvironment::shared(), {}, {});
    paused->run(platform::DispatchQueue::main().shared_from_this());
    // Set directly after run, before the main queue has had a turn, so the pause is in force when
    // the sentence begins.
    paused->setIsPaused(true);
    // Two, since the record still holds the sentence from the first half. The text is handed over
    // even though the script is paused; it is the speaker that holds it.
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 2; }));
    EXPECT_TRUE(record.paused) << "it starts paused";
    paused->setIsPaused(false);
    EXPECT_FALSE(record.paused) << "Continue lets it speak, rather than pausing it";
    start();
    finish();
    ASSERT_TRUE(testsupport::spinUntil([&] { return later.count("after") == 1; }));
}

TEST_F(HVScriptVoiceTest, PronunciationFixesOfTheCurrentLanguageChangeOnlyWhatIsSpoken)
{
    // The outer key is the short language code, the inner pairs are the written and the spoken
    // form. Each table has a word that the other lacks, so using the wrong table would show.
    HVScriptEnvironment::shared()->setSpeechPronunciationFixes(
        {{QStringLiteral("en"), {{QStringLiteral("Slidovia"), QStringLiteral("Slee-doh-via")}}},
         {QStringLiteral("de"), {{QStringLiteral("Marker"), QStringLiteral("Maarker")}}}});
    struct Case {
        QString language;
        QString text;
        QString spoken;
    };
    // Both occurrences of a word are replaced, "German" finds the table under "de", a language
    // without a table leaves the text alone, and so does a word in other case: "slidovia" stays as
    // it is.
    const Case cases[] = {
        {QStringLiteral("en"), QStringLiteral("Slidovia places Marker and Slidovia"),
         QStringLiteral("Slee-doh-via places Marker and Slee-doh-via")},
        {QStringLiteral("German"), QStringLiteral("Slidovia setzt Marker"), QStringLiteral("Slidovia setzt Maarker")},
        {QStringLiteral("fr"), QStringLiteral("Slidovia"), QStringLiteral("Slidovia")},
        {QStringLiteral("en"), QStringLiteral("slidovia"), QStringLiteral("slidovia")},
    };
    for (const Case &c : cases) {
        languages = {c.language};
        EXPECT_EQ(HVScriptCommand_speakText::fixPronunciation(c.text), c.spoken) << c.language.toStdString();
    }
    languages = {QStringLiteral("en")};
    // Neither blocking nor waiting is asked for, and the fix is still applied on the way to the
    // speaker.
    run(speakText([] { return QStringLiteral("Welcome to Slidovia"); }, false, false));
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 1; }));
    EXPECT_EQ(record.spoken[0], "Welcome to Slee-doh-via");
}

TEST_F(HVScriptVoiceTest, LanguageCodesAndTheBestVoice)
{
    // Two-letter codes pass through and some language names are translated, German to de. A code
    // with a region is not shortened to its first part: "de-DE" becomes "en", not "de".
    const std::pair<QString, QString> codes[] = {{"en", "en"},    {"German", "de"}, {"Swedish", "sv"},
                                                 {"de-DE", "en"}, {"pt-BR", "en"},  {"fr", "fr"}};
    for (const auto &[given, expected] : codes)
        EXPECT_EQ(HVScriptVoice::fixLanguageCode(given), expected) << given.toStdString();
    // Without a preferred language the synthesiser's (de-DE here) stands, which is no short code.
    languages.clear();
    // It has no voices, as only its default language is asked for: "de-DE" goes the way of the
    // long codes above and ends as "en".
    FakeSpeaker speaker(record, {});
    EXPECT_EQ(HVScriptVoice::currentLanguageCode(&speaker), "en");
    languages = {QStringLiteral("en")};

    using Q = Voice::Quality;
    struct Case {
        std::vector<Voice> voices;
        std::optional<QString> expected;
    };
    // The program's language is English here. Quality decides among its voices, so "better" beats
    // "plain" and the French premium voice does not count; of two equals the later one wins. The
    // en-IN voice loses to a plain one despite its quality. Where just unsuitable voices are left
    // the answer is none, not the least bad.
    const Case cases[] = {
        {{{"plain", "en-US", Q::defaultQuality}, {"better", "en-GB", Q::enhanced}, {"french", "fr-FR", Q::premium}},
         QStringLiteral("better")},
        {{{"first", "en-US", Q::premium}, {"second", "en-AU", Q::premium}}, QStringLiteral("second")},
        {{{"voice.en-IN.good", "en-IN", Q::premium}, {"ok", "en-US", Q::defaultQuality}}, QStringLiteral("ok")},
        {{{"eloquence.en-US.Reed", "en-US", Q::enhanced}, {"speech.synthesis.voice.Bells", "en-US", Q::premium}},
         std::nullopt},
        {{{"german", "de-DE", Q::premium}}, std::nullopt},
    };
    for (const Case &c : cases) {
        FakeSpeaker withVoices(record, c.voices);
        const auto best = HVScriptVoice::bestAvailableVoice(withVoices);
        EXPECT_EQ(best ? std::optional(best->identifier) : std::nullopt, c.expected);
    }
    // The reject list is data: an identifier put on it is never chosen.
    HVScriptVoice::rejectedVoiceIdentifiers = {QStringLiteral("better")};
    // The voices of the first case again. With "better" rejected the choice falls to "plain",
    // although its quality is lower, and still not to the French one.
    FakeSpeaker withVoices(record, cases[0].voices);
    const auto best = HVScriptVoice::bestAvailableVoice(withVoices);
    // Emptied here because the fixture's TearDown does not reset this list; an entry left in it
    // would go on affecting later tests.
    HVScriptVoice::rejectedVoiceIdentifiers.clear();
    EXPECT_EQ(best ? std::optional(best->identifier) : std::nullopt, QStringLiteral("plain"));
}

// A long text goes to the engine in pieces no longer than the piece length unless a word is, each a sentence
// or cut at a clause mark or between even parts, the words all there in their order; a piece the engine fails
// on is cut in two at a word.
TEST(HVQtSpeaker, ALongTextIsSpokenInPiecesOfSentencesAndClauses)
{
    struct Case {
        const char *what;
        QString text;
        int length;
        QStringList pieces;
    };
    // The first text has exactly 16 characters, so the limit is inclusive and two sentences that
    // fit stay together. In the fourth, filling up to 16 would give 15 and 7 characters; the
    // expected cut gives 11 and 11. The 20 letters of the last one's first word exceed its limit
    // of 8 and remain one piece.
    const std::vector<Case> cases = {
        {"short enough", QStringLiteral("One. Two, three."), 16, {"One. Two, three."}},
        {"sentences", QStringLiteral("One two. Three four! Five six?"), 12, {"One two.", "Three four!", "Five six?"}},
        {"at the comma rather than the middle",
         QStringLiteral("One two three, four five six seven."),
         24,
         {"One two three,", "four five six seven."}},
        {"even parts without a clause mark",
         QStringLiteral("aaa bbb ccc ddd eee fff"),
         16,
         {"aaa bbb ccc", "ddd eee fff"}},
        {"a word longer than a piece goes whole",
         QStringLiteral("Unbelievablylongword is here."),
         8,
         {"Unbelievablylongword", "is here."}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HVQtSpeaker::pieces(c.text, c.length), c.pieces) << c.what;

    // The tutorial's welcome: its first sentence alone is too long for the engine.
    const QString welcome = QStringLiteral(
        "This interactive learning experience introduces the key concepts and guides you step by step through "
        "creating your first brief slideshow. You will also learn how to edit it and present it to an audience.");
    // Without a length given the pieces follow pieceLength, which the loop below checks for each
    // of them.
    const QStringList pieces = HVQtSpeaker::pieces(welcome);
    // Two for the long first sentence and one for the second.
    EXPECT_EQ(pieces.size(), 3);
    for (const QString &piece : pieces)
        EXPECT_LE(piece.size(), HVQtSpeaker::pieceLength) << piece.toStdString();
    // Joined with spaces and split at them again, the pieces must give the same words as the text:
    // none lost, doubled or moved.
    EXPECT_EQ(pieces.join(u' ').split(u' '), welcome.split(u' '));

    // The comma is preferred as the place to cut and stays with the first part. A single word
    // offers no place to cut, so the answer is empty and the caller must not count on two parts.
    const auto halves = HVQtSpeaker::halves(QStringLiteral("one two, three four five"));
    ASSERT_TRUE(halves);
    EXPECT_EQ(halves->first, QStringLiteral("one two,"));
    EXPECT_EQ(halves->second, QStringLiteral("three four five"));
    EXPECT_FALSE(HVQtSpeaker::halves(QStringLiteral("word")));
}

// The real synthesiser without an engine is silent, yet reports start and end; with the installed engine
// an utterance ends too, spoken or not (there may be no sound device), and never hangs.
TEST(HVQtSpeaker, WithOrWithoutAnEngineTheUtteranceStartsAndEnds)
{
    for (const bool anyEngine : {false, true}) {
        HVQtSpeaker speaker(anyEngine ? QStringLiteral("flite") : QStringLiteral("no-such-engine"), anyEngine);
        if (anyEngine)
            EXPECT_TRUE(speaker.hasEngine()) << "the flite speech engine is missing (scripts/install-deps)";
        else
            EXPECT_FALSE(speaker.hasEngine());
        QStringList reported;
        speaker.setEvents({.didStart = [&] { reported << "start"; },
                           .didFinish = [&] { reported << "finish"; },
                           .didCancel = [&] { reported << "cancel"; }});
        speaker.speak(QStringLiteral("Hi."), std::nullopt, 0.0);
        // Waits for two reports of whatever kind, so a cancel in place of the finish appears in
        // the list below and not as a timeout.
        ASSERT_TRUE(testsupport::spinUntil([&] { return reported.size() == 2; }, std::chrono::seconds(30)));
        EXPECT_EQ(reported, (QStringList{"start", "finish"}));
    }
}

// The real voice through flite: one short sentence starts and ends exactly once, the voice is given the
// pronunciation fix and the subtitle the text as written, which goes when the sentence has ended.
TEST_F(HVScriptVoiceTest, AShortSentenceThroughFliteStartsAndEndsOnceWithTheFixOnlyInTheVoice)
{
    // Passes each call on to the real speaker and notes what it was given and what it reported.
    class RecordingSpeaker : public HVSpeaker {
    public:
        // Both lists belong to the test and are held by reference: the speaker itself is handed
        // over to the voice, and the notes have to be readable without it.
        RecordingSpeaker(QStringList &spoken, QStringList &reported) : m_spoken(spoken), m_reported(reported) {}
        bool hasEngine() const { return m_real.hasEngine(); }
        void setEvents(Events events) override
        {
            // Each lambda keeps its own copy of the callback, since the events passed in are gone
            // once this method returns.
            m_real.setEvents({.didStart = [this, report = events.didStart] { note("start", report); },
                              .didFinish = [this, report = events.didFinish] { note("finish", report); },
                              .didCancel = [this, report = events.didCancel] { note("cancel", report); }});
        }
        std::vector<Voice> voices() const override { return m_real.voices(); }
        QString defaultLanguage() const override { return m_real.defaultLanguage(); }
        void speak(const QString &text, const std::optional<Voice> &voice, double volume) override
        {
            m_spoken << text;
            m_real.speak(text, voice, volume);
        }
        void stop() override { m_real.stop(); }
        void pause() override { m_real.pause(); }
        void resume() override { m_real.resume(); }
        bool isPaused() const override { return m_real.isPaused(); }

    private:
        void note(const char *what, const std::function<void()> &report)
        {
            // Noted before it is passed on: the callback may complete the command, and the list
            // must already contain the report by then.
            m_reported << QString::fromLatin1(what);
            if (report)
                report();
        }
        HVQtSpeaker m_real{QStringLiteral("flite"), false};
        QStringList &m_spoken;
        QStringList &m_reported;
    };
    QStringList spoken;
    QStringList reported;
    bool hasFlite = false;
    HVScriptVoice::makeSpeaker = [&] {
        auto speaker = std::make_unique<RecordingSpeaker>(spoken, reported);
        // Remembered here, as the speaker is out of the test's reach once it has been returned.
        hasFlite = speaker->hasEngine();
        return speaker;
    };
    // The subtitle strip starts from an empty text, so that what it shows afterwards comes from the sentence.
    HVSubtitleWindowController &strip = HVSubtitleWindowController::shared();
    strip.setText(QString());
    strip.setText(std::nullopt);
    std::optional<QString> shownWhileSpeaking;
    // Wraps the handler set by the fixture and calls it too, so that "start" still gets into the
    // events. The strip's text has to be read at this moment, because it is taken away when the
    // sentence ends.
    HVScriptVoice::didStartSpeakingHandler = [&, noteStart = HVScriptVoice::didStartSpeakingHandler] {
        shownWhileSpeaking = strip.text();
        noteStart();
    };
    HVScriptEnvironment::shared()->setSpeechPronunciationFixes(
        {{QStringLiteral("en"), {{QStringLiteral("Slidovia"), QStringLiteral("Slee-doh-via")}}}});

    const auto done = run(speakText([] { return QStringLiteral("Hello Slidovia."); }, false, true));
    // The result is kept and the engine checked first, so that a missing engine is named as the
    // cause and not hidden behind a timeout.
    const bool ended = testsupport::spinUntil([&] { return *done >= 1; }, std::chrono::seconds(30));
    ASSERT_TRUE(hasFlite) << "the flite speech engine is missing (scripts/install-deps)";
    ASSERT_TRUE(ended);
    // Leaves time for a second completion or a late report to arrive before the counts are
    // compared.
    letRun(std::chrono::milliseconds(50));
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(reported, (QStringList{"start", "finish"}));
    EXPECT_EQ(events, (QStringList{"start", "stop"}));
    EXPECT_EQ(spoken, QStringList{"Hello Slee-doh-via."});
    EXPECT_EQ(shownWhileSpeaking, QStringLiteral("Hello Slidovia."));
    EXPECT_EQ(strip.displayedText(), QStringLiteral("Hello Slidovia."));
    // The text is cleared at the end of the sentence, while displayedText still gives what was
    // shown last.
    EXPECT_EQ(strip.text(), std::nullopt);
}

// Ducking lowers the whole mix for a while and leaves the stored master volume alone.
TEST(HVScriptVoiceDucking, ATransientGainOverTheMixNeverTheStoredMasterVolume)
{
    // Adds 0.5 to each sample, so a rendered sample divided by 0.5 is the gain that was applied.
    struct Constant : platform::AudioSource {
        void mix(float *accumulator, int frames, int channels, int, Clock::time_point) override
        {
            for (int i = 0; i < frames * channels; ++i)
                accumulator[i] += 0.5f;
        }
    };
    // The user's setting, read before ducking. It is compared again both while ducked and
    // afterwards, since a volume that was lowered and restored would pass a check made at the end
    // alone.
    const double storedVolume = SVAudioPlayer::masterVolume();
    const auto mixer = SVAudioMixer::shared();
    const auto source = std::make_shared<Constant>();
    HVScriptVoice::setMusicDucked(true);
    EXPECT_TRUE(HVScriptVoice::isMusicDucked());
    EXPECT_FLOAT_EQ(mixer->gain(), HVScriptVoice::duckedGain);
    EXPECT_EQ(SVAudioPlayer::masterVolume(), storedVolume);
    HVScriptVoice::setMusicDucked(false);
    EXPECT_FALSE(HVScriptVoice::isMusicDucked());
    EXPECT_FLOAT_EQ(mixer->gain(), 1.0f);
    EXPECT_EQ(SVAudioPlayer::masterVolume(), storedVolume);

    // The gain scales what the mixer renders; values outside 0 … 1 are held.
    SVAudioMixer own;
    own.addSource(source);
    // Pairs of gain and expected sample: 0.2 × 0.5 = 0.1. A gain of -3 is held at 0 and gives
    // silence, 7 is held at 1 and gives 0.5, and a gain that is not a number counts as 1.
    for (const auto &[gain, expected] : std::vector<std::pair<float, float>>{
             {0.2f, 0.1f}, {1.0f, 0.5f}, {-3.0f, 0.0f}, {7.0f, 0.5f}, {std::nanf(""), 0.5f}}) {
        own.setGain(gain);
        EXPECT_FLOAT_EQ(own.render(4).front(), expected) << gain;
    }
}

TEST(HVScriptCommandPlayAudio, TheSuccessSoundIsOursAndUnknownNamesPlayNothing)
{
    EXPECT_TRUE(SVCoreBundle::urlForResource(QStringLiteral("Success.aif")));
    EXPECT_TRUE(HVScriptCommand_playAudio::play(QStringLiteral("Success"), 0.33));
    EXPECT_FALSE(HVScriptCommand_playAudio::play(QStringLiteral("NoSuchSound"), 1));
    // The name is not taken as a path: one that climbs out of the folder and back to a sound's
    // name is refused like an unknown sound.
    EXPECT_FALSE(HVScriptCommand_playAudio::play(QStringLiteral("../sounds/Success"), 1));
    // Without a panel the volume is the script's.
    EXPECT_EQ(HVScriptCommand_playAudio::effectiveVolume(0.33), 0.33);
    bool completed = false;
    HVAnyScriptCommand command = playAudio(QStringLiteral("Success"), 0.33);
    // The command reports its completion through the handler, so a script that plays a sound can
    // go on to its next step.
    command->completionHandler = [&] { completed = true; };
    command->execute();
    EXPECT_TRUE(testsupport::spinUntil([&] { return completed; }));
}

// With the tutorial panel open its mute switch silences voice and sounds, and a bubble's background is
// reported to it as an area the panel keeps clear of, once per showing.
TEST_F(HVScriptVoiceTest, TheOpenPanelsMuteSilencesAndBubblesAreReportedToIt)
{
    EXPECT_EQ(HVScriptCommand_playAudio::effectiveVolume(0.33), 0.33);
    // Its condition is never true, so the script does not end and the panel stays open until abort
    // is called.
    const auto engine = HVScriptEngine::make({waitUntil([] { return false; })}, HVScriptEnvironment::shared(), {}, {});
    HVScriptWindowController::run(engine, QStringLiteral("Audio Marker Assistant"),
                                  platform::DispatchQueue::main().shared_from_this());
    const auto controller = HVScriptWindowController::shared();
    ASSERT_TRUE(controller);

    HVScriptWindowController::setMuteAudio(true);
    EXPECT_EQ(HVScriptCommand_playAudio::effectiveVolume(0.33), 0.0);
    // Muting does not skip the sentence: it goes to the speaker at volume 0, so its start and end
    // still come and the script keeps its order.
    run(speakText([] { return QStringLiteral("Muted"); }, false, true));
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 1; }));
    EXPECT_EQ(record.volumes.back(), 0.0);
    start();
    finish();
    // Takes effect with the next sentence, whose volume is 1 again.
    HVScriptWindowController::setMuteAudio(false);
    run(speakText([] { return QStringLiteral("Loud"); }, false, true));
    ASSERT_TRUE(testsupport::spinUntil([&] { return record.spoken.size() == 2; }));
    EXPECT_EQ(record.volumes.back(), 1.0);
    start();
    finish();

    const auto window = shownWindow();
    // Regions may have been registered before, so the test counts the increase and not the total.
    const std::size_t before = controller->criticalRegions().size();
    const auto show = displayMessageInWindow(
        [] { return HVOptionalMessage(HVMessageText(QStringLiteral("Here"), QFont(), Qt::white)); }, Qt::AlignHCenter,
        [&] { return window.get(); }, [] { return QPointF(100, 100); }, HVAnchorPoint::center);
    // The same message twice in one script: two showings have to add two regions, even though the
    // place is the same.
    ASSERT_TRUE(overlaytests::runScript({show, show}));
    ASSERT_EQ(controller->criticalRegions().size(), before + 2);
    const auto background = HVOverlayViews::sublayer(window.get(), HVScriptCommand_displayMessage::backgroundLayerName);
    ASSERT_TRUE(background);
    // The layer's frame is relative to the window, the panel's regions are global, hence the shift
    // by the window's origin on the screen.
    EXPECT_EQ(controller->criticalRegions().back(),
              background->frame.translated(QPointF(window->mapToGlobal(QPoint(0, 0)))));
    controller->abort();
    EXPECT_FALSE(HVScriptWindowController::shared());
}

// Where no speech engine is installed the tutorial goes on in silence: the handlers run and a waiting
// sentence completes.
TEST_F(HVScriptVoiceTest, WithoutASpeechEngineSpeakingIsSilentAndStillEnds)
{
    // Replaces the fixture's speaker for this test. The reports now come from the synthesiser
    // itself, so start() and finish() are not called and the record stays empty.
    HVScriptVoice::makeSpeaker = [] { return std::make_unique<HVQtSpeaker>(QStringLiteral("no-such-engine"), false); };
    const auto window = shownWindow();
    HVScriptVoice::blockedWindowWhileSpeaking = window.get();
    const auto done = run(speakText([] { return QStringLiteral("Nobody hears this."); }, true, true));
    // No clock is set here, so the sentence is held in real time, which the generous limit allows
    // for.
    ASSERT_TRUE(testsupport::spinUntil([&] { return *done == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(events, (QStringList{"start", "stop"}));
    EXPECT_FALSE(overlaytests::childOf<HVBlockingView>(window.get()));
    EXPECT_FALSE(HVScriptCommand_speakText::isSpeaking());
}

// A voice nobody hears (no speech engine here; no sound device does the same) holds each sentence for the
// time it takes to read, on the script clock, and switches the subtitles on for it: the strip shows the
// sentence all that time. A user who switches them off again in the same run of the panel is not overruled
// by the next sentence.
TEST_F(HVScriptVoiceTest, AVoiceNobodyHearsHoldsEachSentenceForItsReadingTimeWithSubtitlesOn)
{
    // The switch outlives the test, so its value is kept and put back at the end. It starts as
    // off, as otherwise nothing could be seen of the voice switching it on.
    const bool subtitlesBefore = HVSubtitleWindowController::displaySubtitles();
    HVSubtitleWindowController::setDisplaySubtitles(false);
    const auto panel = overlaytests::startPanel();
    ASSERT_TRUE(panel);
    const auto clock = std::make_shared<HVScriptManualClock>();
    // From here on the reading time passes only through advance; the short letRun calls let queued
    // work run and do not use any of it up.
    HVScriptClock::setCurrent(clock);
    HVScriptVoice::makeSpeaker = [] { return std::make_unique<HVQtSpeaker>(QStringLiteral("no-such-engine"), false); };
    HVSubtitleWindowController &strip = HVSubtitleWindowController::shared();

    const QString sentence = QStringLiteral("Welcome to the Slidovia Getting Started tutorial.");
    const double reading = HVSpeaker::readingSeconds(sentence);
    EXPECT_GT(reading, 4.0);
    EXPECT_LT(reading, 5.0);
    const auto done = run(speakText([sentence] { return sentence; }, false, true));
    letRun(std::chrono::milliseconds(50));
    EXPECT_TRUE(HVSubtitleWindowController::displaySubtitles()) << "the subtitles stay off without a voice";
    ASSERT_TRUE(strip.window());
    EXPECT_TRUE(strip.window()->isVisible()) << "no subtitle shows the unspoken sentence";
    EXPECT_EQ(strip.displayedText(), sentence);
    // Half a second short of the end. The 0.6 added later goes 0.1 past it, so the two checks
    // enclose the moment at which the sentence ends.
    clock->advance(reading - 0.5);
    letRun(std::chrono::milliseconds(50));
    EXPECT_EQ(*done, 0) << "the sentence ended before it could be read";
    EXPECT_TRUE(strip.window()->isVisible());
    clock->advance(0.6);
    ASSERT_TRUE(testsupport::spinUntil([&] { return *done == 1; }));
    EXPECT_EQ(events, (QStringList{"start", "stop"}));

    // Switched off by the user: the next sentence of the same run leaves them off, and is still held.
    HVSubtitleWindowController::setDisplaySubtitles(false);
    // Still the same run of the panel, and the subtitles were switched on once already; this
    // sentence must find the user's choice and keep it.
    const auto second = run(speakText([] { return QStringLiteral("The stage"); }, false, true));
    letRun(std::chrono::milliseconds(50));
    EXPECT_FALSE(HVSubtitleWindowController::displaySubtitles());
    // Not over at 1.5 seconds and over at 2.1: even a text of two words is held for a minimum
    // time.
    clock->advance(1.5);
    letRun(std::chrono::milliseconds(50));
    EXPECT_EQ(*second, 0) << "a short sentence is held for less than 2 seconds";
    clock->advance(0.6);
    EXPECT_TRUE(testsupport::spinUntil([&] { return *second == 1; }));

    panel->abort();
    // The clock is shared by the whole process; a manual one left in place would make later waits
    // stand still.
    HVScriptClock::setCurrent(nullptr);
    HVSubtitleWindowController::setDisplaySubtitles(subtitlesBefore);
    strip.setText(std::nullopt);
}

// The silent hold of the real synthesiser stops while paused and goes on with what was left of it; stopped,
// it ends as cancelled and never finishes afterwards.
TEST(HVQtSpeaker, ASilentSentenceHoldsThroughAPauseAndEndsOnceWhenStopped)
{
    const auto clock = std::make_shared<HVScriptManualClock>();
    HVScriptClock::setCurrent(clock);
    struct Case {
        const char *name;
        bool stop;
    } cases[] = {{"paused and continued", false}, {"stopped", true}};
    // Both cases share the beginning, one second of reading and then a pause, and differ in how
    // the pause ends.
    for (const Case &c : cases) {
        HVQtSpeaker speaker(QStringLiteral("no-such-engine"), false);
        // This is how the synthesiser tells that its sentences will make no sound.
        EXPECT_FALSE(speaker.isHeard());
        QStringList reported;
        speaker.setEvents({.didStart = [&] { reported << "start"; },
                           .didFinish = [&] { reported << "finish"; },
                           .didCancel = [&] { reported << "cancel"; }});
        // 3 seconds to read.
        speaker.speak(QStringLiteral("Thirty characters of text ..."), std::nullopt, 1.0);
        ASSERT_TRUE(testsupport::spinUntil([&] { return reported.size() == 1; })) << c.name;
        clock->advance(1.0);
        speaker.pause();
        // Far longer than the whole sentence, so a hold that went on counting while paused would
        // have finished by now.
        clock->advance(10.0);
        letRun(std::chrono::milliseconds(30));
        EXPECT_EQ(reported, QStringList{"start"}) << c.name << ": the pause did not hold the sentence";
        if (c.stop) {
            // Stopped while paused. The ten seconds after it would carry a forgotten hold over its
            // end, and the list must still close with the cancel.
            speaker.stop();
            clock->advance(10.0);
            letRun(std::chrono::milliseconds(30));
            EXPECT_EQ(reported, (QStringList{"start", "cancel"})) << c.name;
            continue;
        }
        speaker.resume();
        // One second before the pause and 1.8 now make 2.8, just short of the end; the 0.3 below
        // brings it to 3.1. Had the hold begun anew after the pause, 2.1 seconds would not be
        // enough and the finish would be missing.
        clock->advance(1.8);
        letRun(std::chrono::milliseconds(30));
        EXPECT_EQ(reported, QStringList{"start"}) << c.name << ": the pause ate into the reading time";
        clock->advance(0.3);
        EXPECT_TRUE(testsupport::spinUntil([&] { return reported.size() == 2; })) << c.name;
        EXPECT_EQ(reported, (QStringList{"start", "finish"})) << c.name;
    }
    HVScriptClock::setCurrent(nullptr);
}
