/*
 * Tests the bottom bar of a document window through its controller: the status text with slide
 * counts and times, the scale and volume sliders, the track toggle, the painted greys and the link
 * to a storyboard. Most tests share a fixture that opens a document, points the bar's storyboard
 * accessors at a plain struct and fills the show with slides of chosen durations. The bar catches
 * up through queued work, so a test changes the model, lets the main queue run with drainMainQueue
 * or spinUntil, and only then compares. Tests that want the text at once call _updateStatusMessage
 * directly.
 */
#include "AppFixtures.h"
#include "support/ToolbarTestEvents.h"

#include "bottombar/SVMacBottomBarRouting.h"
#include "bottombar/SVMacBottomBarView.h"
#include "bottombar/SVMacBottomBarViewController.h"
#include "theme/SVColorTheme.h"
#include "toolbar/SVMacToolbarRoundButton.h"

#include "SVAuthoringSlideshowController.h"
#include "controllers/SVSlideObjectsController.h"
#include "pane/SVPaneContext.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVSlider.h"
#include "platform/widgets/HVTimeCodeFormatter.h"

#include "layers/SVImageObject.h"
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include <gtest/gtest.h>
#include <limits>

// This file's own names, apart from those of the test files compiled with it.
namespace bottom_bar_tests {

namespace {

using ViewMode = SVMacBottomBarViewController::ViewMode;

// What the routers connect the bar to: the storyboard's four values.
struct FakeStoryboard {
    // The two scales differ, so a mix-up between the layouts shows, and each lies inside the
    // slider range the scale test expects for its layout: 0.5 in 0.25 to 1.0, 1.5 in 0.075 to 2.0.
    ViewMode viewMode = ViewMode::storyboard;
    double storyboardScale = 0.5;
    double timelineScale = 1.5;
    bool tracksExpanded = false;

    // The closures capture this struct by address, so it must not move or go away while the bar
    // can still call them.
    void connect(SVMacBottomBarViewController &bar)
    {
        bar.viewModeValue().get = [this] { return viewMode; };
        bar.viewModeValue().set = [this](const ViewMode &mode) { viewMode = mode; };
        bar.storyboardScaleValue().get = [this] { return storyboardScale; };
        bar.storyboardScaleValue().set = [this](const double &scale) { storyboardScale = scale; };
        bar.timelineScaleValue().get = [this] { return timelineScale; };
        bar.timelineScaleValue().set = [this](const double &scale) { timelineScale = scale; };
        bar.tracksExpandedValue().get = [this] { return tracksExpanded; };
        bar.tracksExpandedValue().set = [this](const bool &expanded) { tracksExpanded = expanded; };
    }
};

// Keeps the user's "masterVolume" as it was.
struct StoredVolume {
    // The key has to be declared first: the two members below are initialised from it, in
    // declaration order.
    const QString key = QStringLiteral("masterVolume");
    // Remembered apart from the value, so that a preference that was absent is removed again and
    // not written back as an empty one.
    const bool had = platform::prefs().contains(key);
    const QVariant value = platform::prefs().value(key);
    ~StoredVolume()
    {
        if (had)
            platform::prefs().setValue(key, value);
        else
            platform::prefs().removeObject(key);
    }
};

class BottomBar : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        document = appfixtures::documentWithWindow();
        bar = document->windowController()->bottomBarViewController();
        ASSERT_TRUE(bar);
        storyboard.connect(*bar);
        // The bar read the window's own storyboard once; it reads the stand-in from here on.
        bar->publishObjectWillChange();
        // The announcement only queues the refresh; draining lets the view re-read its values
        // before the test body starts.
        testsupport::drainMainQueue();
    }
    void TearDown() override
    {
        // The document is null if SetUp failed early, and already closed in the test that closes
        // it itself.
        if (document && !document->isClosed())
            appfixtures::closeWithoutAsking(*document);
    }

    // Slides of the given durations, put in place as a read document has them.
    void buildSlides(const std::vector<double> &durations)
    {
        // Replaces the whole show; an empty list empties it.
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (double duration : durations) {
            auto slide = SVModelObject::make<SVSlideObject>();
            slide->setDuration(duration);
            slides.push_back(slide);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        // Comes last, because the times are worked out from the slides now attached, and
        // showTime() reads the last of them.
        document->updateCheckpointTimes();
    }
    // Indexes refer to the show's current slides, so call this after buildSlides. An empty list
    // clears the selection.
    void select(const std::vector<qsizetype> &indexes)
    {
        platform::ObjectList slides;
        for (qsizetype index : indexes)
            slides.push_back(document->slideshowController()->objectInSlideObjectsAtIndex(index));
        document->slideshowController()->slideObjectsController()->setSelectedObjects(slides, false);
    }
    static QString timecode(double seconds)
    {
        // The formatter is taken by reference, so the setting is made on the formatter itself.
        // Without fractions 8 s reads as "0:00:08"; if no text can be made, the result is empty.
        auto &formatter = HVTimeCodeFormatter::timecodeFormatter();
        formatter.setAllowsFloats(false);
        return formatter.string(seconds).value_or(QString());
    }
    // The time of the last checkpoint is the length of the show. The list must not be empty, so
    // this is only for shows with slides.
    QString showTime() const { return timecode(document->checkpointTimes().back().time); }

    std::shared_ptr<SVMacAuthoringDocument> document;
    std::shared_ptr<SVMacBottomBarViewController> bar;
    // Members are destroyed in reverse order, so this goes before the bar whose accessors point
    // into it. That works because TearDown closes the document first, and a closed bar gives
    // neutral values without asking the storyboard.
    FakeStoryboard storyboard;
};

TEST_F(BottomBar, TheMessageCountsAndTimesTheSlidesAndTheSelectedSlides)
{
    bar->_updateStatusMessage();
    EXPECT_EQ(bar->statusMessage(), QString());

    // One slide takes the singular "slide", and with nothing selected the second half of the text
    // is left out.
    buildSlides({4.0});
    bar->_updateStatusMessage();
    EXPECT_EQ(bar->statusMessage(), QStringLiteral("1 slide (%1)").arg(showTime()));

    // Eleven slides of 5 s and one of 65 s add up to 120 s; indexes 0, 3 and 11 select 5 + 5 + 65
    // = 75 s, so the selection's figure runs past a minute.
    buildSlides({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 65});
    select({0, 3, 11});
    bar->_updateStatusMessage();
    EXPECT_EQ(bar->statusMessage(),
              QStringLiteral("12 slides (%1) - 3 selected (%2)").arg(showTime(), timecode(5 + 5 + 65)));

    select({});
    bar->_updateStatusMessage();
    EXPECT_EQ(bar->statusMessage(), QStringLiteral("12 slides (%1)").arg(showTime()));
    // The bar shows the message verbatim once it has re-read its controller.
    testsupport::drainMainQueue();
    ASSERT_TRUE(bar->bottomBarView());
    EXPECT_EQ(bar->bottomBarView()->statusLabel()->text(), bar->statusMessage());
}

TEST_F(BottomBar, AnEmptyShowHasAnEmptyMessageEvenWithASelection)
{
    // The selection is made on slides that the next build replaces. With no slides left the text
    // is empty, not "0 slides" and not a leftover selected part.
    buildSlides({3, 3});
    select({0});
    buildSlides({});
    bar->_updateStatusMessage();
    EXPECT_EQ(bar->statusMessage(), QString());
}

TEST_F(BottomBar, ABurstOfSelectionChangesComputesTheMessageOnce)
{
    buildSlides({2, 2, 2, 2});
    int computations = 0;
    // The publisher fires once per computed message, so the count stands for computations, not for
    // changes of the text.
    auto token = bar->statusMessagePublisher().sink([&](const QString &) { ++computations; });
    // Together with the select below, five selection changes are made before the test lets the
    // queue run; they have to collapse into one computation.
    for (qsizetype index = 0; index < 4; ++index)
        select({index});
    select({1, 2});
    ASSERT_TRUE(testsupport::spinUntil([&] { return computations >= 1; }));
    // The text describes the last selection, slides 1 and 2 of 2 s each, hence 4 s.
    EXPECT_EQ(bar->statusMessage(), QStringLiteral("4 slides (%1) - 2 selected (%2)").arg(showTime(), timecode(4)));
    // A later request is a second computation: the burst left nothing else behind.
    bar->updateStatusMessage();
    ASSERT_TRUE(testsupport::spinUntil([&] { return computations >= 2; }));
    EXPECT_EQ(computations, 2);
}

TEST_F(BottomBar, SettingTheDocumentAgainBuildsOneViewAndStillComputesOnce)
{
    buildSlides({2, 2});
    auto *view = bar->bottomBarView();
    ASSERT_TRUE(view);
    // The same document again: the controller must keep its view and must not observe the document
    // a second time.
    bar->setDocument(document);
    // Work queued by setDocument has to finish before counting starts, or it would be counted as a
    // computation of the selection change.
    testsupport::drainMainQueue();
    EXPECT_EQ(bar->bottomBarView(), view);
    // The pointer check alone would miss a second view placed beside the first, so the children
    // are counted by object name.
    EXPECT_EQ(bar->view()->findChildren<QWidget *>(QStringLiteral("SVMacBottomBarView")).size(), 1);

    int computations = 0;
    auto token = bar->statusMessagePublisher().sink([&](const QString &) { ++computations; });
    // If the selection were observed twice, this one change could give two computations and push
    // the final count past 2.
    select({1});
    ASSERT_TRUE(testsupport::spinUntil([&] { return computations >= 1; }));
    bar->updateStatusMessage();
    ASSERT_TRUE(testsupport::spinUntil([&] { return computations >= 2; }));
    EXPECT_EQ(computations, 2);
}

TEST_F(BottomBar, TheScaleSliderEditsTheScaleOfTheStoryboardsLayout)
{
    testsupport::drainMainQueue();
    HVSlider *slider = bar->bottomBarView()->scaleSlider();
    struct Case {
        ViewMode mode;
        double minimum, maximum;
        const double *scale;
    };
    for (const Case &c : {Case{ViewMode::timeline, 0.075, 2.0, &storyboard.timelineScale},
                          Case{ViewMode::storyboard, 0.25, 1.0, &storyboard.storyboardScale}}) {
        // The toolbar writes the mode into the storyboard; the bar follows at its next refresh.
        storyboard.viewMode = c.mode;
        // Changing the field alone tells the bar nothing; the announcement and the drain make it
        // take the range and value of the new mode.
        bar->publishObjectWillChange();
        testsupport::drainMainQueue();
        EXPECT_EQ(slider->minimumValue(), c.minimum);
        EXPECT_EQ(slider->maximumValue(), c.maximum);
        // The slider's value is compared loosely when it follows the model; what it writes to the
        // model is held to double precision below.
        EXPECT_NEAR(slider->doubleValue(), *c.scale, 1e-3);
        slider->setDoubleValue(0.8);
        EXPECT_DOUBLE_EQ(*c.scale, 0.8);
        // 5 lies above both ranges, so the scale stops at the maximum: 2.0 on the timeline, 1.0 on
        // the storyboard.
        slider->setDoubleValue(5);
        EXPECT_DOUBLE_EQ(*c.scale, c.maximum);
    }
    // A zoom on the storyboard moves the slider once the routers announce it.
    storyboard.storyboardScale = 0.3;
    bar->publishObjectWillChange();
    testsupport::drainMainQueue();
    EXPECT_NEAR(slider->doubleValue(), 0.3, 1e-3);
    // 2.0 is where the timeline case left its scale, so neither the storyboard case nor the zoom
    // has touched it.
    EXPECT_EQ(storyboard.timelineScale, 2.0);
}

TEST_F(BottomBar, TheTrackToggleEndsTextEditingThenFlipsTheTracks)
{
    QWidget *window = document->windowController()->window();
    // The window is the parent and deletes the field.
    auto *field = new QLineEdit(window);
    window->show();
    // A widget only gets keyboard focus in the active window, and the focus may arrive later,
    // hence the wait below.
    QApplication::setActiveWindow(window);
    field->setFocus();
    ASSERT_TRUE(testsupport::spinUntil([&] { return field->hasFocus(); }));
    testsupport::drainMainQueue();

    SVMacToolbarRoundButton *button = bar->bottomBarView()->tracksButton();
    // The icon shows what a click will do: "expand" while the tracks are collapsed, "collapse"
    // once they are open.
    EXPECT_EQ(button->icon(), QStringLiteral("toolbar-expand"));
    toolbartests::click(button, QPointF(8, 8));
    EXPECT_FALSE(field->hasFocus());
    // The value flips during the click itself; the icon follows only at the refresh, which is why
    // the queue is drained before it is checked.
    EXPECT_TRUE(storyboard.tracksExpanded);
    testsupport::drainMainQueue();
    EXPECT_EQ(button->icon(), QStringLiteral("toolbar-collapse"));
    toolbartests::click(button, QPointF(8, 8));
    EXPECT_FALSE(storyboard.tracksExpanded);

    // A click on an empty part of the bar ends editing too.
    field->setFocus();
    // Without focus confirmed here, the last check would pass even if the click did nothing.
    ASSERT_TRUE(testsupport::spinUntil([&] { return field->hasFocus(); }));
    auto *view = bar->bottomBarView();
    toolbartests::click(view, QPointF(view->width() / 2.0, 13));
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(BottomBar, TheMasterVolumeIsStoredWithinZeroToOneAndHandedToTheRemotePages)
{
    StoredVolume keep;
    std::vector<double> remote;
    // The handler is static, shared by all controllers, and captures a local by reference, so it
    // must be cleared before this test returns.
    SVMacBottomBarViewController::setRemoteMasterVolumeHandler([&](double volume) { remote.push_back(volume); });
    struct Case {
        double set;
        double stored;
    };
    // Values inside the range are kept as they are, even one as small as 0.004; 1.7 is cut to 1.0
    // and -0.2 raised to 0.0.
    for (const Case &c : {Case{0.5, 0.5}, Case{1.0, 1.0}, Case{0.004, 0.004}, Case{1.7, 1.0}, Case{-0.2, 0.0}}) {
        remote.clear();
        bar->setMasterVolume(c.set);
        EXPECT_EQ(platform::prefs().doubleValue(keep.key), c.stored) << c.set;
        EXPECT_EQ(bar->masterVolume(), c.stored);
        // Comparing the whole list also proves that the handler ran exactly once, with the limited
        // value and not the one passed in.
        EXPECT_EQ(remote, std::vector<double>{c.stored});
    }
    remote.clear();
    // Not a number cannot be limited to a range. The last case left 0.0 stored, which still reads
    // the same afterwards, and the remote pages are told nothing.
    bar->setMasterVolume(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(platform::prefs().doubleValue(keep.key), 0.0);
    EXPECT_TRUE(remote.empty());

    // Whatever else wrote the user default, the bar reads a volume the remote pages can take.
    for (const QVariant &stored :
         {QVariant(std::numeric_limits<double>::infinity()), QVariant(QStringLiteral("loud")), QVariant(3.0)}) {
        // Written past the setter, so the limiting has to happen on reading: infinity, a text that
        // is no number and 3.0 all read as full volume.
        platform::prefs().setValue(keep.key, stored);
        EXPECT_EQ(bar->masterVolume(), 1.0) << stored.toString().toStdString();
    }
    // A missing preference also means full volume, not silence.
    platform::prefs().removeObject(keep.key);
    EXPECT_EQ(bar->masterVolume(), 1.0);

    // The slider writes the volume, and follows a volume set elsewhere.
    testsupport::drainMainQueue();
    HVSlider *slider = bar->bottomBarView()->volumeSlider();
    slider->setDoubleValue(0.25);
    // The slider writes at once; the other way round, a changed preference reaches the slider only
    // after the queue has run.
    EXPECT_EQ(platform::prefs().doubleValue(keep.key), 0.25);
    platform::prefs().setValue(keep.key, 0.75);
    testsupport::drainMainQueue();
    EXPECT_NEAR(slider->doubleValue(), 0.75, 1e-3);
    SVMacBottomBarViewController::setRemoteMasterVolumeHandler({});
}

TEST_F(BottomBar, AfterTheDocumentClosesTheViewIsGoneAndTheValuesAreNeutral)
{
    // All four values differ from the neutral ones checked below, so a read that still reached the
    // storyboard would show.
    storyboard = {ViewMode::timeline, 0.7, 1.2, true};
    testsupport::drainMainQueue();
    ASSERT_TRUE(bar->bottomBarView());
    auto keepBar = bar;
    appfixtures::closeWithoutAsking(*document);
    EXPECT_FALSE(keepBar->bottomBarView());
    EXPECT_TRUE(keepBar->view()->findChildren<QWidget *>(QStringLiteral("SVMacBottomBarView")).isEmpty());
    EXPECT_EQ(keepBar->viewMode(), ViewMode::storyboard);
    EXPECT_EQ(keepBar->storyboardScale(), 0);
    EXPECT_EQ(keepBar->timelineScale(), 0);
    EXPECT_FALSE(keepBar->tracksExpanded());
    // Each setter is given a value other than the storyboard's, and the storyboard must keep its
    // own: after closing, writes are dropped as well.
    keepBar->setStoryboardScale(0.4);
    keepBar->setTracksExpanded(false);
    keepBar->setViewMode(ViewMode::storyboard);
    EXPECT_EQ(storyboard.storyboardScale, 0.7);
    EXPECT_TRUE(storyboard.tracksExpanded);
    EXPECT_EQ(storyboard.viewMode, ViewMode::timeline);
}

TEST(BottomBarUnconnected, ReadsBeforeTheRoutersConnectGiveNeutralValues)
{
    SVMacBottomBarViewController bar;
    EXPECT_EQ(bar.viewMode(), ViewMode::storyboard);
    EXPECT_EQ(bar.storyboardScale(), 0);
    EXPECT_EQ(bar.timelineScale(), 0);
    EXPECT_FALSE(bar.tracksExpanded());
    // With no setter connected the value is dropped, not kept in the controller, so the next read
    // is still false.
    bar.setTracksExpanded(true);
    EXPECT_FALSE(bar.tracksExpanded());
}

TEST(BottomBarColors, TheFaceIsDrawnInTheGreysOfTheScheme)
{
    struct Case {
        HVColorScheme scheme;
        double stroke, bevel, background, content;
    };
    auto controller = std::make_shared<SVMacBottomBarViewController>();
    for (const Case &c :
         {Case{HVColorScheme::light, 0.35, 0.8, 0.7, 0.2}, Case{HVColorScheme::dark, 0.0, 0.25, 0.12, 0.75}}) {
        EXPECT_EQ(SVMacBottomBarView::strokeColor(c.scheme), hvGrey(c.stroke));
        EXPECT_EQ(SVMacBottomBarView::upperBevelColor(c.scheme), hvGrey(c.bevel));
        EXPECT_EQ(SVMacBottomBarView::backgroundColor(c.scheme), hvGrey(c.background));
        EXPECT_EQ(SVMacBottomBarView::contentColor(c.scheme), hvGrey(c.content));

        SVMacBottomBarView view(controller);
        HVColorTheme::setColorScheme(&view, c.scheme);
        view.resize(600, SVMacBottomBarView::barHeight);
        // A pixel of this format reads back fully opaque, as QColor::rgb() does, so the two
        // compare directly.
        QImage image(view.size(), QImage::Format_RGB32);
        view.render(&image);
        const int middle = view.width() / 2;
        // The middle column is read from the top down: row 0 is the stroke, row 1 the bevel, and
        // row 20 lies in the plain face of the 26 pixel high bar.
        EXPECT_EQ(image.pixel(middle, 0), hvGrey(c.stroke).rgb());
        EXPECT_EQ(image.pixel(middle, 1), hvGrey(c.bevel).rgb());
        EXPECT_EQ(image.pixel(middle, 20), hvGrey(c.background).rgb());
        EXPECT_EQ(view.height(), 26);
    }

    // A window that takes the other scheme recolours the bar's texts.
    QWidget window;
    // Owned by the window, which deletes it when the test ends.
    auto *bar = new SVMacBottomBarView(controller, &window);
    for (HVColorScheme scheme : {HVColorScheme::light, HVColorScheme::dark}) {
        // Applied to the window and not to the bar, which has to pick the scheme up from its
        // parent. Going from light to dark makes the second round a real change.
        SVColorTheme::slidovia().apply(&window, scheme);
        EXPECT_EQ(bar->colorScheme(), scheme);
        // The label uses the content grey at half opacity.
        EXPECT_EQ(bar->statusLabel()->palette().color(QPalette::WindowText),
                  hvWithOpacity(SVMacBottomBarView::contentColor(scheme), 0.5));
    }
}

} // namespace

namespace {

// A storyboard controller as the routers see it.
struct RoutedStoryboard {
    // A type of its own, distinct from the bar's ViewMode, so the routing has to convert between
    // the two in both directions.
    enum class ViewMode : int { storyboard = 0, timeline = 1 };
    ViewMode mode = ViewMode::storyboard;
    double storyboard = 0.6, timeline = 0.9;
    bool expanded = true;
    // Empty until the routing fills it in; the storyboard's side calls it after a zoom.
    std::function<void()> didZoomHandler;

    ViewMode viewMode() const { return mode; }
    void setViewMode(ViewMode m) { mode = m; }
    double storyboardScale() const { return storyboard; }
    void setStoryboardScale(double s) { storyboard = s; }
    double timelineScale() const { return timeline; }
    void setTimelineScale(double s) { timeline = s; }
    bool tracksExpanded() const { return expanded; }
    void setTracksExpanded(bool e) { expanded = e; }
};

TEST(BottomBarRouting, TheBarReadsAndWritesTheStoryboardAndFollowsItsZoom)
{
    auto bar = std::make_shared<SVMacBottomBarViewController>();
    auto storyboard = std::make_shared<RoutedStoryboard>();
    connectBottomBarToStoryboard(bar, storyboard);

    EXPECT_EQ(bar->storyboardScale(), 0.6);
    EXPECT_TRUE(bar->tracksExpanded());
    bar->setViewMode(ViewMode::timeline);
    EXPECT_EQ(storyboard->mode, RoutedStoryboard::ViewMode::timeline);
    // Changed behind the bar's back: the next read gives the new mode, so the bar asks the
    // storyboard each time and keeps no copy.
    storyboard->mode = RoutedStoryboard::ViewMode::storyboard;
    EXPECT_EQ(bar->viewMode(), ViewMode::storyboard);
    bar->setTimelineScale(1.8);
    bar->toggleTracksExpanded();
    EXPECT_EQ(storyboard->timeline, 1.8);
    EXPECT_FALSE(storyboard->expanded);

    int announcements = 0;
    auto token = bar->objectWillChange().sink([&] { ++announcements; });
    ASSERT_TRUE(storyboard->didZoomHandler);
    // No drain is needed here: the handler announces the change directly, once per zoom.
    storyboard->didZoomHandler();
    EXPECT_EQ(announcements, 1);
    // The handler does not keep the bar.
    bar.reset();
    // The test has dropped its reference, so the handler has to notice that the bar is gone and do
    // nothing.
    storyboard->didZoomHandler();
}

} // namespace

TEST_F(BottomBar, TheMessageFollowsSlidesInsertedAndRemovedWithoutASelectionChange)
{
    buildSlides({4, 4});
    // Sets the starting text to two slides, so the waits below can only succeed through a change.
    bar->_updateStatusMessage();
    const auto controller = document->authoringController();
    const auto waitFor = [&](const QString &start) {
        // Only the start is compared, because the inserted slide has whatever duration it was made
        // with.
        return testsupport::spinUntil([&] { return bar->statusMessage().startsWith(start); }, std::chrono::seconds(5));
    };
    auto extra = SVModelObject::make<SVSlideObject>();
    // Index 2 is the end of a two-slide show. Nothing is selected here or by the test afterwards,
    // so the update has to come from the change of slides.
    controller->insert(std::vector<std::shared_ptr<SVSlideObject>>{extra}, 2, {});
    EXPECT_TRUE(waitFor(QStringLiteral("3 slides"))) << bar->statusMessage().toStdString();
    document->undoManager()->undo();
    EXPECT_TRUE(waitFor(QStringLiteral("2 slides"))) << bar->statusMessage().toStdString();
}

// Photos dropped as new slides and selected, then undone: the message counts what is left.
TEST_F(BottomBar, TheMessageFollowsAnUndoneInsertionOfSelectedNewSlides)
{
    buildSlides({4});
    bar->_updateStatusMessage();
    const auto controller = document->authoringController();
    const auto waitFor = [&](const QString &text) {
        return testsupport::spinUntil([&] { return bar->statusMessage() == text; }, std::chrono::seconds(5));
    };
    std::vector<std::shared_ptr<SVVisualObject>> photos;
    for (int i = 0; i < 3; ++i)
        photos.push_back(SVModelObject::make<SVImageObject>(nullptr, nullptr));
    // Insertion and selection go into one group, so that a single undo takes back both.
    document->undoManager()->beginUndoGrouping();
    const auto inserted = controller->insert(photos, 1, 0, {});
    controller->select(inserted, true);
    document->undoManager()->endUndoGrouping();
    // Each photo becomes a slide of its own: one slide plus three makes four.
    ASSERT_EQ(document->slideshowController()->countOfSlideObjects(), 4);
    EXPECT_TRUE(testsupport::spinUntil([&] { return bar->statusMessage().startsWith(QStringLiteral("4 slides")); },
                                       std::chrono::seconds(5)))
        << bar->statusMessage().toStdString();
    document->undoManager()->undo();
    ASSERT_EQ(document->slideshowController()->countOfSlideObjects(), 1);
    // The whole text is compared: only the 4 s slide is left, and the removed slides must not
    // linger as a selected part.
    EXPECT_TRUE(waitFor(QStringLiteral("1 slide (0:00:04)"))) << bar->statusMessage().toStdString();
}

// A slide lengthened (by a drag on the timeline, a typed duration) and the change undone: the total follows
// both, though the selection and the number of slides stay.
TEST_F(BottomBar, TheTotalFollowsADurationChangeAndItsUndo)
{
    buildSlides({4, 4});
    bar->_updateStatusMessage();
    const auto waitFor = [&](const QString &text) {
        return testsupport::spinUntil([&] { return bar->statusMessage() == text; }, std::chrono::seconds(5));
    };
    ASSERT_EQ(bar->statusMessage(), QStringLiteral("2 slides (0:00:08)"));
    const auto slide = document->slideshowController()->objectInSlideObjectsAtIndex(1);
    // The group makes the new duration one undo step.
    document->undoManager()->beginUndoGrouping();
    slide->setDuration(14);
    document->undoManager()->endUndoGrouping();
    // 4 s and 14 s make 18 s; after the undo it is 4 + 4 = 8 s again.
    EXPECT_TRUE(waitFor(QStringLiteral("2 slides (0:00:18)"))) << bar->statusMessage().toStdString();
    document->undoManager()->undo();
    EXPECT_TRUE(waitFor(QStringLiteral("2 slides (0:00:08)"))) << bar->statusMessage().toStdString();
}

// Two of three slides selected with the song under them: Slideshow > Match > Slide Durations to Audio
// retimes them, and the selected slides' figure follows, as the total does; Undo takes both back.
TEST_F(BottomBar, TheSelectedSlidesTimeFollowsAMatchOfTheirDurationsToTheAudio)
{
    buildSlides({4, 4, 4});
    const auto controller = document->authoringController();
    auto song = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    song->setExternalDurationValue(30.0);
    // With no automatic fade-out and both fade values at zero, the full 30 s of the song are there
    // to share out.
    song->setFadeoutAutomatic(false);
    song->setFadeoutOffset(0.0);
    song->setFadeoutDuration(0.0);
    controller->insert(song, controller->slideObjects()[0], 0);
    // The song starts at the first slide and runs under two, leaving the third outside the match.
    song->setLifetime(2);
    document->updateCheckpointTimes();
    controller->select({controller->slideObjects()[0], controller->slideObjects()[1]}, {}, {song}, false);
    // Clears the setup from the undo stack, so that the undo at the end takes back the match
    // alone.
    document->undoManager()->removeAllActions();
    const auto waitFor = [&](const QString &text) {
        return testsupport::spinUntil([&] { return bar->statusMessage() == text; }, std::chrono::seconds(5));
    };
    const QString before = QStringLiteral("3 slides (%1) - 2 selected (%2)").arg(timecode(12), timecode(8));
    ASSERT_TRUE(waitFor(before)) << bar->statusMessage().toStdString();

    // The song's 30 s over the two selected slides under it: 15 s each.
    ASSERT_TRUE(document->windowController()->paneContext().perform(
        QStringLiteral("slideshow.match.slide-durations-to-audio")));
    ASSERT_NEAR(controller->slideObjects()[0]->duration(), 15.0, 1e-9);
    ASSERT_NEAR(controller->slideObjects()[1]->duration(), 15.0, 1e-9);
    // The show is now 15 + 15 + 4 = 34 s, of which 30 s are selected.
    EXPECT_TRUE(waitFor(QStringLiteral("3 slides (%1) - 2 selected (%2)").arg(timecode(34), timecode(30))))
        << bar->statusMessage().toStdString();
    document->undoManager()->undo();
    EXPECT_TRUE(waitFor(before)) << bar->statusMessage().toStdString();
}

// Slides that go on at the song's markers last as the markers space them, whatever duration they keep:
// once Match > Audio Duration to Slides stretches the song over them, the selected slides' figure is their
// time in the show, as the total is.
TEST_F(BottomBar, TheSelectedSlidesTimeFollowsTheMarkersOnceTheSongSpansThem)
{
    buildSlides({4, 4, 4, 4});
    const auto controller = document->authoringController();
    auto song = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    song->setExternalDurationValue(30.0);
    controller->insert(song, controller->slideObjects()[0], 0);
    // The song lies under the first slide only, until the command below stretches it over the
    // rest.
    song->setLifetime(1);
    // Four markers 6 s apart, one for each slide to go on at, inside the song's 30 s.
    for (const double at : {6.0, 12.0, 18.0, 24.0})
        controller->insertAudioMarker(*song, at);
    for (const auto &slide : controller->slideObjects())
        slide->setContinueType(SVSlideObject::ContinueType::audioMarker);
    document->updateCheckpointTimes();
    controller->select(controller->slideObjects(), {}, {song}, false);
    document->undoManager()->removeAllActions();
    const auto waitFor = [&](const QString &text) {
        return testsupport::spinUntil([&] { return bar->statusMessage() == text; }, std::chrono::seconds(5));
    };
    ASSERT_TRUE(testsupport::spinUntil([&] { return bar->statusMessage().contains(QStringLiteral("4 selected")); },
                                       std::chrono::seconds(5)));
    ASSERT_TRUE(document->windowController()->paneContext().perform(
        QStringLiteral("slideshow.match.audio-lifetime-to-slides")));
    // Asks for up-to-date times first, since the command has just changed the show, and then takes
    // the last checkpoint as the total.
    const double total = [&] {
        document->updateCheckpointTimesIfNeeded();
        return document->checkpointTimes().back().time;
    }();
    double selected = 0;
    // The effective duration is the time a slide lasts in the show. The slides were built with 4 s
    // each, which would add up to 16 s whatever the markers say.
    for (const auto &slide : controller->slideObjects())
        selected += slide->effectiveDuration();
    EXPECT_TRUE(waitFor(QStringLiteral("4 slides (%1) - 4 selected (%2)").arg(timecode(total), timecode(selected))))
        << bar->statusMessage().toStdString() << " total " << total << " selected " << selected;
}

} // namespace bottom_bar_tests
