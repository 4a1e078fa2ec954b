// The snippet preview panel on the GPU: a snippet package loads off the main thread into an engine of the
// panel's own, opens paused on its first slide, steps through its slides while paused, plays, scrubs and
// follows the keys, another snippet loads only once the engine has stopped, and hiding or closing stops and
// cleans up the engine in any state. The stage is a headless GL view whose frames the test steps; a GPU
// context that cannot be made fails the test.

#include "AuthoringFixtures.h"
#include "support/GpuStageView.h"
#include "support/TestSupport.h"

#include "snippets/SVMacSnippetPreviewPanel.h"
#include "snippets/SVMacSnippetPreviewViews.h"
#include "snippets/SVMacSnippetStageView.h"
#include "theme/SVColorTheme.h"

#include "SVAuthoringDocument.h"
#include "audio/SVAudioPlayer.h"
#include "document/SVMacDocument.h"
#include "engine/SVPlaybackEngine.h"
#include "engine/SVTime.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "layers/SVImageObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/Device.h"
#include "platform/widgets/HVTimeCodeFormatter.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Panel = SVMacSnippetPreviewPanel;
using Toolbar = SVMacSnippetPreviewToolbarView;
using State = SVEngineState;

// A snippet package of three 2-second slides, each a full-stage photo of its colour, saved once per name.
QUrl snippetPackage(const QString &name, QSize stage, const std::vector<QColor> &colours)
{
    const QString package = testsupport::temporaryFolder() + u'/' + name + QStringLiteral(".svs");
    if (QFileInfo::exists(package))
        return QUrl::fromLocalFile(package);
    authoringfixtures::Show show;
    show.document->settings()->setWidth(stage.width());
    show.document->settings()->setHeight(stage.height());
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (std::size_t index = 0; index < colours.size(); ++index) {
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(colours[index]);
        const QString photo = testsupport::temporaryFolder() + QStringLiteral("/%1-%2.png").arg(name).arg(index);
        image.save(photo, "PNG");
        auto layer = authoringfixtures::mediaFrom<SVImageObject>(*show.document, photo);
        layer->setImageValues(SVImageObject::ImageValues{QSizeF(stage), 0});
        layer->setStoredTransforms({SVModelObject::make<SVTransform>(), SVModelObject::make<SVTransform>()});
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->setDuration(2.0);
        slide->insertObjectInVisualObjects(layer, 0);
        slides.push_back(slide);
    }
    show.document->setSlideObjects(slides);
    show.document->attachModelAfterReading();
    const auto result = authoringfixtures::saveAndWait(*show.document, QUrl::fromLocalFile(package));
    EXPECT_TRUE(result.written && !result.error);
    return QUrl::fromLocalFile(package);
}

bool isColour(const QColor &seen, const QColor &wanted)
{
    return std::abs(seen.red() - wanted.red()) < 40 && std::abs(seen.green() - wanted.green()) < 40 &&
           std::abs(seen.blue() - wanted.blue()) < 40;
}

QKeyEvent key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, code, modifiers, code == Qt::Key_Space ? QStringLiteral(" ") : QString());
}

class SnippetPreviewPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = platform::gpu::Device::shared().makeContext();
        ASSERT_TRUE(device) << "no GPU context";
        device->makeCurrent();
        SVMetalRendererFactory::install();
        red = snippetPackage(QStringLiteral("red"), {1920, 1080}, {Qt::red, Qt::green, Qt::blue});
        square = snippetPackage(QStringLiteral("square"), {1080, 1080}, {Qt::yellow, Qt::cyan});
        panel = Panel::instantiate([this] {
            view = std::make_shared<GpuStageView>(device, QSize(320, 180));
            return Panel::Stage{view, nullptr};
        });
    }
    void TearDown() override
    {
        if (panel)
            panel->hide();
        panel.reset();
        testsupport::drainMainQueue();
    }

    // One frame of the stage at the next 60th of a second.
    void frame()
    {
        now += 1.0 / 60.0;
        device->makeCurrent();
        view->frame(SVTime::fromSeconds(now));
        testsupport::drainMainQueue();
    }
    bool framesUntil(const std::function<bool()> &done)
    {
        return testsupport::spinUntil([&] {
            frame();
            return done();
        });
    }
    // Loads the snippet and waits for its engine.
    void loaded(const QUrl &url)
    {
        panel->loadDocument(url);
        ASSERT_TRUE(testsupport::spinUntil(
            [&] { return panel->engine() && panel->snippetDocument() && panel->snippetDocument()->fileURL() == url; }));
    }
    QColor middle() const { return view->image().pixelColor(160, 90); }

    std::shared_ptr<platform::gpu::EglContext> device;
    std::shared_ptr<GpuStageView> view;
    std::shared_ptr<Panel> panel;
    QUrl red;
    QUrl square;
    double now = 100.0;
};

TEST_F(SnippetPreviewPanel, ASnippetLoadsLoopingPlaysAndShowsItsFirstSlide)
{
    EXPECT_FALSE(panel->isVisible());
    loaded(red);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->title(), QStringLiteral("red"));
    EXPECT_EQ(panel->window()->windowTitle(), QStringLiteral("red"));
    EXPECT_EQ(panel->stageSize(), QSizeF(1920, 1080));
    EXPECT_EQ(panel->slideCount(), 3);
    EXPECT_GT(panel->duration(), 4.0);
    EXPECT_FALSE(panel->requestedDocumentURL());
    EXPECT_TRUE(panel->engine()->slideshowLoops()) << "every snippet plays as a loop";
    EXPECT_FALSE(SVSettings::settingsForDocument(red)->loops()) << "in memory only";
    EXPECT_FALSE(view->isPaused());

    // It opens paused, its stage showing the first slide, and waits for the play button: it never plays by
    // itself.
    ASSERT_TRUE(framesUntil([&] { return panel->engineState() == State::paused; }));
    EXPECT_TRUE(framesUntil([&] { return isColour(middle(), Qt::red); })) << middle().name().toStdString();
    const double standing = panel->time();
    for (int index = 0; index < 60; ++index)
        frame();
    EXPECT_EQ(panel->engine()->state(), State::paused);
    EXPECT_EQ(panel->time(), standing);
    EXPECT_EQ(Toolbar::playPauseIcon(*panel), QStringLiteral("toolbar-play"));
    EXPECT_FALSE(Toolbar::canJumpToFirst(*panel)) << "it stands on the first slide";
    EXPECT_TRUE(Toolbar::canJumpToLast(*panel));

    // Paused, the keys and the jump buttons step through the slides, the stage showing each; it stays paused.
    struct Step {
        const char *name;
        std::function<void()> press;
        int lands;
        QColor shown;
    };
    const Step steps[] = {
        {"Right", [&] { panel->keyDown(key(Qt::Key_Right)); }, 1, Qt::green},
        {"Alt+Right", [&] { panel->keyDown(key(Qt::Key_Right, Qt::AltModifier)); }, 2, Qt::blue},
        {"Right on the last slide", [&] { panel->keyDown(key(Qt::Key_Right)); }, 0, Qt::red},
        {"the last-slide button", [&] { Toolbar::jumpToLast(*panel); }, 2, Qt::blue},
        {"the last-slide button on the last slide", [&] { Toolbar::jumpToLast(*panel); }, 0, Qt::red},
        {"the last-slide button again", [&] { Toolbar::jumpToLast(*panel); }, 2, Qt::blue},
        {"the previous-slide button", [&] { Toolbar::jumpToPrev(*panel); }, 1, Qt::green},
        {"Alt+Left", [&] { panel->keyDown(key(Qt::Key_Left, Qt::AltModifier)); }, 0, Qt::red},
        {"the next-slide button", [&] { Toolbar::jumpToSucc(*panel); }, 1, Qt::green},
        {"the first-slide button", [&] { Toolbar::jumpToFirst(*panel); }, 0, Qt::red},
        {"a scrub to the last third", [&] { panel->scrub(0.8, true); }, 2, Qt::blue},
        {"Left", [&] { panel->keyDown(key(Qt::Key_Left)); }, 1, Qt::green},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.press();
        ASSERT_TRUE(framesUntil([&] { return panel->slideIndex() == step.lands; }));
        EXPECT_TRUE(framesUntil([&] { return isColour(middle(), step.shown); })) << middle().name().toStdString();
        EXPECT_EQ(panel->engineState(), State::paused);
        const double checkpoint = panel->snippetDocument()->checkpointTimes()[size_t(step.lands)].time;
        EXPECT_TRUE(framesUntil([&] { return panel->time() > checkpoint; })) << "the time shown is the slide's";
        // A button is bright where it leads somewhere: the first-slide button off the first slide, the
        // last-slide button everywhere in a loop (round to the first from the last).
        EXPECT_EQ(Toolbar::canJumpToFirst(*panel), step.lands != 0);
        EXPECT_TRUE(Toolbar::canJumpToLast(*panel));
    }
    EXPECT_TRUE(Toolbar::canJumpToPrev(*panel));
    EXPECT_TRUE(Toolbar::canJumpToFirst(*panel));

    // Played from there, it goes on from the slide it stands on.
    Toolbar::playPause(*panel);
    ASSERT_TRUE(framesUntil([&] { return panel->engineState() == State::playing; }));
    EXPECT_EQ(Toolbar::playPauseIcon(*panel), QStringLiteral("toolbar-pause"));
    EXPECT_EQ(panel->slideIndex(), 1);
    EXPECT_TRUE(isColour(middle(), Qt::green)) << middle().name().toStdString();
    EXPECT_NEAR(Toolbar::progress(*panel), panel->time() / panel->duration(), 1e-9);
    EXPECT_TRUE(panel->keyDown(key(Qt::Key_Left, Qt::AltModifier)));
    ASSERT_TRUE(framesUntil([&] { return panel->slideIndex() == 0; }));
    EXPECT_TRUE(framesUntil([&] { return isColour(middle(), Qt::red); }));

    // The play button pauses and resumes.
    Toolbar::playPause(*panel);
    ASSERT_TRUE(framesUntil([&] { return panel->engineState() == State::paused; }));
    Toolbar::playPause(*panel);
    ASSERT_TRUE(framesUntil([&] { return panel->engineState() == State::playing; }));

    // Right goes on, Alt+Left back to the first slide, Alt+Right to the last, Right from the last to the first.
    EXPECT_TRUE(panel->keyDown(key(Qt::Key_Right)));
    ASSERT_TRUE(framesUntil([&] { return panel->slideIndex() == 1; }));
    EXPECT_TRUE(panel->keyDown(key(Qt::Key_Left, Qt::AltModifier)));
    ASSERT_TRUE(framesUntil([&] { return panel->engine()->currentSlideIndex() == 0; }));
    EXPECT_TRUE(panel->keyDown(key(Qt::Key_Right, Qt::AltModifier)));
    ASSERT_TRUE(framesUntil([&] { return panel->slideIndex() == 2; }));
    EXPECT_TRUE(framesUntil([&] { return isColour(middle(), Qt::blue); }));
    EXPECT_TRUE(panel->keyDown(key(Qt::Key_Right)));
    ASSERT_TRUE(framesUntil([&] { return panel->engine()->currentSlideIndex() == 0; }));
    EXPECT_FALSE(panel->keyDown(key(Qt::Key_A))) << "other keys go on up the chain";

    // Dragging the scrubber moves the shown time and nothing else; the release jumps to the slide there.
    panel->scrub(0.5, false);
    EXPECT_TRUE(panel->isDraggingPlayhead());
    EXPECT_DOUBLE_EQ(panel->time(), panel->duration() * 0.5);
    for (int index = 0; index < 10; ++index)
        frame();
    EXPECT_DOUBLE_EQ(panel->time(), panel->duration() * 0.5) << "the engine's reports wait for the release";
    panel->scrub(0.8, true);
    EXPECT_FALSE(panel->isDraggingPlayhead());
    EXPECT_TRUE(framesUntil([&] { return panel->engine()->currentSlideIndex() == 2; }));
    // Before the start matches no slide and only ends the drag.
    panel->scrub(-0.5, false);
    panel->scrub(-0.5, true);
    EXPECT_FALSE(panel->isDraggingPlayhead());

    // Space hides the panel and lets the snippet go.
    const std::weak_ptr<SVPlaybackEngine> engine = panel->engine();
    EXPECT_TRUE(panel->keyDown(key(Qt::Key_Space)));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->engine());
    EXPECT_FALSE(panel->snippetDocument());
    EXPECT_TRUE(view->isPaused());
    EXPECT_TRUE(engine.expired());
}

// A stage that is slow to draw shows each frame, and the engine has its music heard, as long after the
// frame's tick as the stage takes: the time the panel shows is the frame's as it is seen, not before.
TEST_F(SnippetPreviewPanel, TheTimeShownIsTheFramesTimeWhenTheFrameIsSeen)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point moment) {
        return std::chrono::duration<double>(moment.time_since_epoch()).count();
    };
    // Frames ticked by the steady clock, as a display's are.
    const auto frameMade = [&](Clock::time_point made) {
        now = seconds(made) - 1.0 / 60.0;
        frame();
    };
    now = seconds(Clock::now());
    loaded(red);
    Toolbar::playPause(*panel);
    ASSERT_TRUE(testsupport::spinUntil([&] {
        frameMade(Clock::now());
        return panel->engineState() == State::playing && panel->time() > 0.05;
    }));
    view->setPresentationDelay(300ms);
    // The cases' ticks come after the last one, in order, as a stage makes them.
    testsupport::spinUntil([] { return false; }, 500ms);

    struct Case {
        const char *name;
        std::chrono::milliseconds madeAgo;
        bool shownAtOnce;
    };
    const Case cases[] = {
        {"a frame already on the screen when its report comes", 400ms, true},
        {"a frame ticked just now", 0ms, false},
        {"a frame whose report trails its tick", 200ms, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const auto made = Clock::now() - row.madeAgo;
        frameMade(made);
        const double frameTime = panel->engine()->currentValues().currentSlideshowTime.seconds();
        if (row.shownAtOnce) {
            EXPECT_DOUBLE_EQ(panel->time(), frameTime);
            continue;
        }
        EXPECT_LT(panel->time(), frameTime) << "shown before the frame is seen";
        ASSERT_TRUE(testsupport::spinUntil([&] { return panel->time() == frameTime; }, 2s));
        const auto shown = Clock::now() - made;
        // The engine has the tick to its resolution of a 60th of a second (rounded), the wait is in
        // milliseconds.
        EXPECT_GE(shown, 290ms);
        EXPECT_LT(shown, 450ms) << "the wait counts from the frame's tick, not from its report";
    }

    // A drag sets the time at once; a report made before it does not come after its release.
    frameMade(Clock::now());
    panel->scrub(0.9, false);
    panel->scrub(0.9, true);
    testsupport::spinUntil([] { return false; }, 400ms);
    EXPECT_DOUBLE_EQ(panel->time(), panel->duration() * 0.9);
}

TEST_F(SnippetPreviewPanel, AnotherSnippetLoadsOnlyOnceTheEngineHasStopped)
{
    // One that waits for the play button stops as well, and the next loads after it.
    loaded(square);
    const std::shared_ptr<SVPlaybackEngine> waiting = panel->engine();
    for (int index = 0; index < 10; ++index)
        frame();
    panel->loadDocument(red, false);
    ASSERT_TRUE(framesUntil([&] { return panel->engine() != waiting && panel->engine(); }));
    EXPECT_EQ(waiting->state(), State::stopped);
    EXPECT_EQ(panel->snippetDocument()->fileURL(), red);

    Toolbar::playPause(*panel);
    ASSERT_TRUE(framesUntil([&] { return panel->engineState() == State::playing; }));
    const std::shared_ptr<SVPlaybackEngine> first = panel->engine();
    panel->loadDocument(square, false);
    EXPECT_EQ(panel->title(), QStringLiteral("square")) << "the title changes at once";
    EXPECT_EQ(panel->requestedDocumentURL(), square);
    testsupport::drainMainQueue();
    EXPECT_EQ(panel->engine(), first) << "nothing loads before the engine stopped";
    EXPECT_EQ(panel->snippetDocument()->fileURL(), red);
    ASSERT_TRUE(framesUntil([&] { return panel->engine() != first && panel->engine(); }));
    EXPECT_EQ(first->state(), State::stopped);
    EXPECT_EQ(panel->snippetDocument()->fileURL(), square);
    EXPECT_EQ(panel->stageSize(), QSizeF(1080, 1080));
    EXPECT_EQ(panel->slideCount(), 2);
    // A 1:1 snippet keeps its aspect above the toolbar and the title bar.
    EXPECT_EQ(panel->windowWillResize(QSize(640, 100)), QSize(640, 640 + 32 + 18));
    Toolbar::playPause(*panel);
    EXPECT_TRUE(framesUntil([&] { return isColour(middle(), Qt::yellow); }));
}

TEST_F(SnippetPreviewPanel, QuickLookTogglesThePanelAndOnlyAShownPanelFollowsTheBrowser)
{
    panel->browserDidSelectSnippet(red);
    EXPECT_TRUE(panel->title().isEmpty()) << "a hidden panel ignores the browser";
    panel->toggle(red);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(testsupport::spinUntil([&] { return bool(panel->engine()); }));
    panel->browserDidSelectSnippet(std::nullopt); // the selection starts with no visual snippet
    EXPECT_EQ(panel->title(), QStringLiteral("red"));
    panel->browserDidSelectSnippet(square);
    EXPECT_EQ(panel->title(), QStringLiteral("square"));
    EXPECT_TRUE(panel->isVisible());
    panel->toggle(red);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->engine());
}

TEST_F(SnippetPreviewPanel, OfTwoLoadsInFlightOnlyTheLatestIsApplied)
{
    panel->show();
    std::vector<QUrl> applied;
    const platform::Cancellable watch = panel->didChange().sink([&] {
        const auto &document = panel->snippetDocument();
        if (document && (applied.empty() || applied.back() != document->fileURL()))
            applied.push_back(*document->fileURL());
    });
    panel->loadDocument(red, false);
    panel->loadDocument(square, false);
    EXPECT_EQ(panel->title(), QStringLiteral("square"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return bool(panel->engine()); }));
    // Whichever read ends last, the earlier request's document never replaces the latest.
    platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(20));
    testsupport::drainMainQueue();
    EXPECT_EQ(applied, std::vector<QUrl>{square});
    EXPECT_EQ(panel->stageSize(), QSizeF(1080, 1080));
    EXPECT_EQ(panel->title(), QStringLiteral("square"));
}

TEST(SnippetPreviewPanelWindow, ThePanelIsAToolWindowOverASnippetStage)
{
    const auto panel = Panel::instantiate();
    ASSERT_TRUE(panel->window());
    EXPECT_TRUE(panel->window()->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(std::dynamic_pointer_cast<SVMacSnippetStageView>(panel->stageView()));
    EXPECT_TRUE(panel->stageView()->isPaused()) << "paused until shown";
    EXPECT_FALSE(panel->stageView()->renderOnMainThread());
    panel->show();
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_FALSE(panel->stageView()->isPaused());
    panel->hide();
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_TRUE(panel->stageView()->isPaused());
}

TEST_F(SnippetPreviewPanel, HidingOrClosingStopsAndCleansUpTheEngineInAnyState)
{
    // Paused, then hidden.
    loaded(red);
    Toolbar::playPause(*panel);
    ASSERT_TRUE(framesUntil([&] { return panel->engineState() == State::playing; }));
    Toolbar::playPause(*panel);
    ASSERT_TRUE(framesUntil([&] { return panel->engineState() == State::paused; }));
    std::shared_ptr<SVPlaybackEngine> engine = panel->engine();
    panel->hide();
    EXPECT_EQ(engine->state(), State::stopped);
    EXPECT_FALSE(panel->engine());
    EXPECT_FALSE(panel->isVisible());

    // Still initializing, then the window closes.
    loaded(red);
    engine = panel->engine();
    ASSERT_EQ(engine->state(), State::initializing);
    panel->window()->close();
    EXPECT_EQ(engine->state(), State::stopped);
    EXPECT_FALSE(panel->engine());
    EXPECT_FALSE(panel->snippetDocument());
    EXPECT_FALSE(panel->isVisible());

    // A load still in flight when the panel hides is not applied behind it.
    panel->loadDocument(square);
    panel->hide();
    platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(20));
    testsupport::drainMainQueue();
    EXPECT_FALSE(panel->engine());
    EXPECT_FALSE(panel->snippetDocument());
}

TEST_F(SnippetPreviewPanel, AnAudioMarkerFlashesTheToolbarRedForAMoment)
{
    loaded(red);
    EXPECT_EQ(Toolbar::accentColor(*panel), Color::svblue());
    panel->didHandleAudioMarker(panel->engine());
    EXPECT_TRUE(panel->didFireAudioMarker());
    EXPECT_EQ(Toolbar::accentColor(*panel), QColor(Qt::red));
    EXPECT_TRUE(testsupport::spinUntil([&] { return !panel->didFireAudioMarker(); }));
    // Reports of an engine the panel no longer holds change nothing.
    panel->didHandleAudioMarker(std::make_shared<SVPlaybackEngine>());
    EXPECT_FALSE(panel->didFireAudioMarker());
}

TEST_F(SnippetPreviewPanel, WithoutASnippetOnlyThePlayButtonIsThere)
{
    EXPECT_FALSE(Toolbar::canJumpToFirst(*panel));
    EXPECT_FALSE(Toolbar::canJumpToPrev(*panel));
    EXPECT_FALSE(Toolbar::canJumpToSucc(*panel));
    EXPECT_FALSE(Toolbar::canJumpToLast(*panel));
    Toolbar::playPause(*panel);
    EXPECT_EQ(Toolbar::progress(*panel), 0.0) << "a duration of 0 shows an empty bar";
    EXPECT_TRUE(panel->keyDown(key(Qt::Key_Space))) << "swallowed without an engine";
    EXPECT_FALSE(panel->isVisible());
    panel->scrub(0.5, false);
    EXPECT_FALSE(panel->isDraggingPlayhead());
    // A 1920 × 1080 snippet's panel, 640 wide, is 410 high with its toolbar and title bar.
    EXPECT_EQ(panel->windowWillResize(QSize(640, 500)), QSize(640, 410));
}

// The toolbar counts the snippet's slides in words that agree with the count.
TEST(SnippetPreviewViews, TheSlideCountIsSingularForOneSlide)
{
    EXPECT_EQ(Toolbar::slideCountText(1), QStringLiteral("1 slide"));
    EXPECT_EQ(Toolbar::slideCountText(3), QStringLiteral("3 slides"));
}

TEST(SnippetPreviewViews, TimeCodesShowWholeSecondsAndTheScrubberPassesFractionsOn)
{
    HVTimeCodeFormatter formatter = HVTimeCodeFormatter::timecodeFormatter();
    formatter.setAllowsFloats(true);
    EXPECT_TRUE(formatter.string(83.6)->contains(u'.'));
    EXPECT_FALSE(Toolbar::timecode(83.6, formatter).contains(u'.'));
    EXPECT_EQ(Toolbar::timecode(std::nan(""), formatter), QStringLiteral("0:00:00"));
    EXPECT_TRUE(formatter.allowsFloats()) << "the given formatter keeps its own setting";

    SVMacSnippetScrubberView strip;
    strip.resize(200, 32);
    std::vector<std::pair<double, bool>> scrubs;
    strip.scrubAction = [&](double fraction, bool commit) { scrubs.emplace_back(fraction, commit); };
    const auto mouse = [&](QEvent::Type type, double x) {
        QMouseEvent event(type, QPointF(x, 10), QPointF(x, 10), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&strip, &event);
    };
    mouse(QEvent::MouseButtonPress, 50);
    EXPECT_TRUE(scrubs.empty());
    mouse(QEvent::MouseMove, 250);
    EXPECT_EQ(strip.linePosition(), 250.0);
    mouse(QEvent::MouseMove, -20);
    mouse(QEvent::MouseButtonRelease, 100);
    EXPECT_EQ(scrubs, (std::vector<std::pair<double, bool>>{{1.25, false}, {-0.1, false}, {0.5, true}}));
    EXPECT_FALSE(strip.linePosition());
}

TEST(SnippetPreviewViews, ASecondSoundReplacesTheFirst)
{
    SVMacSoundPlayer::playAudio(QStringLiteral("no-such-sound.aif"));
    EXPECT_FALSE(SVMacSoundPlayer::tempPlayer());
    SVMacSoundPlayer::playAudio(QStringLiteral("SVSnapSound.aif"), 0.1);
    const std::weak_ptr<SVAudioPlayer> first = SVMacSoundPlayer::tempPlayer();
    ASSERT_FALSE(first.expired());
    SVMacSoundPlayer::playAudio(QStringLiteral("SVSnapSound.aif"), 0.1);
    EXPECT_NE(SVMacSoundPlayer::tempPlayer(), first.lock());
    EXPECT_TRUE(testsupport::spinUntil([&] { return first.expired(); }));
}

} // namespace
