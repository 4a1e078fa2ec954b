#include "tutorial/SVGettingsStartedTutorial.h"

#include "AppFixtures.h"
#include "AuthoringFixtures.h"

#include "HVScriptClock.h"
#include "HVScriptCommands.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptWindowController.h"
#include "overlay/HVScriptVoice.h"

#include "chooser/SVMacDocumentChooserNewView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVPaneContext.h"
#include "preferences/SVPrefs.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowSelectionCommands.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "snippets/SVSnippetsController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/Container.h"
#include "platform/mediabrowser/Library.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace getting_started_tutorial_tests {

using Tutorial = SVGettingsStartedTutorial;

namespace {

const QString masterVolumeKey = QStringLiteral("masterVolume");

// The user's own defaults, other than every value the tutorial sets.
const Tutorial::SavedDefaults userDefaults{.slideAnimated = false,
                                           .slideContinueType = 2,
                                           .slideDuration = 9.0,
                                           .transitionType = int(SVTransitionType(SVTransitionType::dissolve)),
                                           .transitionDuration = 2.0,
                                           .fadeOption = 1};

// The tutorial's own defaults, in force while it runs.
const Tutorial::SavedDefaults tutorialDefaults{.slideAnimated = true,
                                               .slideContinueType = 0,
                                               .slideDuration = 6.0,
                                               .transitionType = int(SVTransitionType(SVTransitionType::fade)),
                                               .transitionDuration = 0.5,
                                               .fadeOption = 0};

// Each test starts with the user's defaults, no document controller and no tutorial running, and leaves
// none behind.
class GettingStartedTutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_before = Tutorial::currentDefaults();
        m_volume = platform::prefs().value(masterVolumeKey);
        Tutorial::applyDefaults(userDefaults);
        Tutorial::documentController() = {};
        // The panel's speech stays silent: the voice of these tests ends each sentence on the next turn.
        HVScriptVoice::makeSpeaker = HVSpeaker::makeSilent;
    }
    void TearDown() override
    {
        if (const auto running = HVScriptWindowController::shared())
            running->abort();
        testsupport::drainMainQueue();
        for (const auto &document : m_documents)
            appfixtures::closeWithoutAsking(*document);
        Tutorial::documentController() = {};
        Tutorial::applyDefaults(m_before);
        platform::prefs().setValue(masterVolumeKey, m_volume);
        HVScriptVoice::makeSpeaker = HVSpeaker::makeDefault;
    }

    // A document with its window, which the fake document controller gives as the current one.
    std::shared_ptr<SVMacAuthoringDocument> openDocument()
    {
        auto document = appfixtures::documentWithWindow();
        m_documents.push_back(document);
        m_current = document;
        auto &controller = Tutorial::documentController();
        controller.currentDocument = [this] { return m_current; };
        controller.newDocument = [this] { return openDocument(); };
        controller.documents = [this] { return m_documents; };
        return document;
    }
    // A document of three slides as the later chapters find it: the playhead at the start, the Images tab
    // shown.
    std::shared_ptr<SVMacAuthoringDocument> openDocumentOfThreeSlides()
    {
        auto document = openDocument();
        const auto controller = document->paneContext().authoringController();
        controller->insert(authoringfixtures::slidesWithLayers({1, 1, 1}), 0, SVAuthoringInsertOptions::none);
        controller->setPlayhead(0, false, false);
        Tutorial::selectSidebarTab(Tutorial::SidebarTab::images);
        return document;
    }
    // The fake controller with no document open yet; its New makes one.
    void noDocumentOpen()
    {
        auto &controller = Tutorial::documentController();
        controller.currentDocument = [this] { return m_current; };
        controller.newDocument = [this] { return openDocument(); };
        controller.documents = [this] { return m_documents; };
    }

    std::shared_ptr<SVMacAuthoringDocument> m_current;
    std::vector<std::shared_ptr<SVMacAuthoringDocument>> m_documents;

private:
    Tutorial::SavedDefaults m_before;
    QVariant m_volume;
};

void stopTutorial()
{
    if (const auto running = HVScriptWindowController::shared())
        running->abort();
    testsupport::drainMainQueue();
}

// The step labels at the top of a script.
QStringList stepNames(const HVScriptCommandList &script)
{
    QStringList names;
    for (const auto &command : script) {
        if (const auto *step = command.as<HVScriptCommand_step>())
            names << step->label;
    }
    return names;
}

} // namespace

// The defaults for new slides and transitions are the tutorial's while it runs and the user's once it is
// stopped; a silent master volume is raised to full for good, any other is left as it is.
TEST_F(GettingStartedTutorialTest, TheRunnerReplacesTheDefaultsAndStopRestoresThem)
{
    const struct {
        double storedVolume;
        double volumeAfter;
    } cases[] = {{0.0, 1.0}, {0.5, 0.5}, {1.0, 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storedVolume);
        Tutorial::applyDefaults(userDefaults);
        platform::prefs().setValue(masterVolumeKey, c.storedVolume);
        Tutorial::run(1);
        ASSERT_TRUE(HVScriptWindowController::shared());
        EXPECT_EQ(HVScriptWindowController::shared()->title(), QStringLiteral("Getting Started Tutorial"));
        EXPECT_EQ(Tutorial::currentDefaults(), tutorialDefaults);
        EXPECT_EQ(Tutorial::savedDefaults(), userDefaults);
        // Speaking ducks the program's sound without touching the stored master volume.
        ASSERT_TRUE(HVScriptVoice::didStartSpeakingHandler);
        HVScriptVoice::didStartSpeakingHandler();
        EXPECT_TRUE(HVScriptVoice::isMusicDucked());
        EXPECT_EQ(platform::prefs().doubleValue(masterVolumeKey), c.volumeAfter);
        stopTutorial();
        EXPECT_FALSE(HVScriptWindowController::shared());
        EXPECT_EQ(Tutorial::currentDefaults(), userDefaults);
        EXPECT_FALSE(Tutorial::savedDefaults());
        EXPECT_FALSE(HVScriptVoice::isMusicDucked());
        EXPECT_FALSE(HVScriptVoice::didStartSpeakingHandler);
        EXPECT_FALSE(HVScriptVoice::didStopSpeakingHandler);
        EXPECT_EQ(platform::prefs().doubleValue(masterVolumeKey), c.volumeAfter);
    }
}

// While a run is on the user's defaults stand on disk too, so that a program killed during it gives them
// back at its next start; a run that ended well leaves nothing there, and what is stored damaged is only
// forgotten.
TEST_F(GettingStartedTutorialTest, DefaultsLeftByAKilledRunAreRestoredAtTheNextStart)
{
    auto &prefs = platform::prefs();
    Tutorial::run(1);
    ASSERT_TRUE(HVScriptWindowController::shared());
    const std::optional<QString> stored = prefs.stringValue(Tutorial::savedDefaultsKey);
    ASSERT_TRUE(stored) << "the user's defaults are not stored while the run is on";
    stopTutorial();
    EXPECT_FALSE(prefs.contains(Tutorial::savedDefaultsKey)) << "a run that ended well leaves them stored";

    const struct {
        const char *name;
        QString value;
        Tutorial::SavedDefaults after;
    } cases[] = {{"as a run stored them", *stored, userDefaults},
                 {"damaged", QStringLiteral("{\"slideDuration\": 9"), tutorialDefaults},
                 {"a value missing", QStringLiteral("{\"slideAnimated\": false}"), tutorialDefaults}};
    for (const auto &c : cases) {
        // What a killed program leaves: its own defaults in force, the user's on disk.
        Tutorial::applyDefaults(tutorialDefaults);
        prefs.setValue(Tutorial::savedDefaultsKey, c.value);
        Tutorial::restoreDefaultsOfAnUnfinishedRun();
        EXPECT_EQ(Tutorial::currentDefaults(), c.after) << c.name;
        EXPECT_FALSE(prefs.contains(Tutorial::savedDefaultsKey)) << c.name;
    }
    // Nothing stored: nothing changes.
    Tutorial::applyDefaults(userDefaults);
    Tutorial::restoreDefaultsOfAnUnfinishedRun();
    EXPECT_EQ(Tutorial::currentDefaults(), userDefaults);
}

// A second start while the first runs keeps the user's defaults as the ones to restore, and the first
// run's cleanup leaves the second run's voice handlers and document in place.
TEST_F(GettingStartedTutorialTest, ASecondStartKeepsTheUsersDefaultsAndItsOwnSetUp)
{
    const auto document = openDocument();
    Tutorial::run(0);
    const auto first = HVScriptWindowController::shared();
    ASSERT_TRUE(first);
    Tutorial::run(3);
    const auto second = HVScriptWindowController::shared();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Tutorial::savedDefaults(), userDefaults);
    EXPECT_EQ(Tutorial::currentDefaults(), tutorialDefaults);
    EXPECT_EQ(Tutorial::document(), document);
    EXPECT_TRUE(HVScriptVoice::didStartSpeakingHandler);
    EXPECT_EQ(HVScriptVoice::blockedWindowWhileSpeaking, documentWindow(*document));
    stopTutorial();
    EXPECT_EQ(Tutorial::currentDefaults(), userDefaults);
    EXPECT_FALSE(Tutorial::document());
    EXPECT_FALSE(HVScriptVoice::blockedWindowWhileSpeaking);
}

// A default the user sets while the tutorial runs (the duration chapter 5 asks to be typed) is the user's: the
// later chapters leave it in force, it stays once the tutorial ends, and a program killed meanwhile gives it
// back at its next start. The tutorial's own defaults are not: what the user had stored comes back, and what
// the user had not stored is not stored after it either.
TEST_F(GettingStartedTutorialTest, ADefaultTheUserSetsDuringTheTutorialStaysAndNoneOfItsOwn)
{
    auto &prefs = platform::prefs();
    const struct {
        const char *name;
        Tutorial::SavedDefaults before;
        std::function<void()> userSets;
        Tutorial::SavedDefaults after;
        // The slide duration in force while the runs go on.
        double durationInForce;
        bool killed;
    } cases[] = {
        {"four seconds typed, nothing stored before",
         {},
         [] { SVSlideObject::setDefaultDuration(4.0); },
         {.slideDuration = 4.0},
         4.0,
         false},
        {"another transition picked over the user's own defaults",
         userDefaults,
         [] { SVTransitionObject::setDefaultType(SVTransitionType::slide); },
         {.slideAnimated = false,
          .slideContinueType = 2,
          .slideDuration = 9.0,
          .transitionType = int(SVTransitionType(SVTransitionType::slide).rawValue()),
          .transitionDuration = 2.0,
          .fadeOption = 1},
         6.0,
         false},
        {"typed, then typed again",
         {},
         [] {
             SVSlideObject::setDefaultDuration(4.0);
             SVSlideObject::setDefaultDuration(6.0);
         },
         {.slideDuration = 6.0},
         6.0,
         false},
        {"four seconds typed, the program killed",
         {},
         [] { SVSlideObject::setDefaultDuration(4.0); },
         {.slideDuration = 4.0},
         4.0,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tutorial::applyDefaults(c.before);
        ASSERT_EQ(Tutorial::storedDefaults(), c.before);
        Tutorial::run(4);
        c.userSets();
        // The next chapter started from the Help menu.
        Tutorial::run(5);
        const Tutorial::SavedDefaults inForce = Tutorial::currentDefaults();
        EXPECT_EQ(inForce.slideDuration, c.durationInForce);
        EXPECT_EQ(inForce.transitionDuration, 0.5) << "the tutorial's own transitions are not in force";
        if (c.killed) {
            // What the killed program leaves: the runs' defaults in force, and on disk those to restore.
            const std::optional<QString> stored = prefs.stringValue(Tutorial::savedDefaultsKey);
            ASSERT_TRUE(stored);
            stopTutorial();
            Tutorial::applyDefaults(inForce);
            prefs.setValue(Tutorial::savedDefaultsKey, *stored);
            Tutorial::restoreDefaultsOfAnUnfinishedRun();
        } else {
            stopTutorial();
        }
        EXPECT_EQ(Tutorial::storedDefaults(), c.after);
        EXPECT_FALSE(prefs.contains(Tutorial::savedDefaultsKey));
    }
}

// Indexes outside the eleven startable chapters start nothing; the Help menu's items start the chapter of
// their tag.
TEST_F(GettingStartedTutorialTest, TheMenuItemsStartTheChapterOfTheirTag)
{
    Tutorial::run(-1);
    Tutorial::run(11);
    EXPECT_FALSE(HVScriptWindowController::shared());
    const HVMenuItemHandlers handlers = Tutorial::menuItemHandlers();
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_TRUE(handlers[0].serves(QStringLiteral("help.tutorials.getting-started-11")));
    EXPECT_FALSE(handlers[0].serves(QStringLiteral("help.tutorials.getting-started")));
    QAction item;
    item.setObjectName(QStringLiteral("help.tutorials.getting-started-3"));
    item.setData(2);
    handlers[0].action(item);
    const auto running = HVScriptWindowController::shared();
    ASSERT_TRUE(running);
    // Chapter 3's first step names the panel, counted among all steps from chapter 3 on.
    EXPECT_EQ(stepNames(running->rootEngine()->scriptCommands()).value(0), QStringLiteral("Adding Images"));
}

// Each chapter built without a window: its steps in order and its number of commands; started at chapter 1,
// the panel counts the steps of every chapter.
TEST_F(GettingStartedTutorialTest, EveryChapterHasItsStepsAndCommands)
{
    const struct {
        int chapter;
        QStringList steps;
        size_t commands;
    } chapters[] = {
        // Chapters 3 to 9 turn the subtitles' keeping clear of the storyboard on and off around each step that
        // asks for a click or a drag in it (two commands each time), and chapters 5 and 8 wait for the items of
        // the storyboard they frame (one command each).
        // Three commands beyond the table's 34: the documents open before New are noted, and the one the
        // chooser makes is bound; the chooser's button (and the author) are noted once the chooser shows.
        {1, {"Welcome", "New Slideshow"}, 37},
        {2, {"User Interface", "Storyboard", "Stage", "Sidebar"}, 44},
        {3, {"Adding Images", "Image Browser", "Drag & Drop"}, 37},
        {4, {"Preview Playback", "Playback Controls", "Playhead", "Start", "Play", "Stop"}, 52},
        {5, {"Changing Options", "Options panel", "Slide Duration", "Transition Type"}, 62},
        {6,
         {"Arranging Slides", "Arranging", "Deselecting", "Select One", "Drag One", "Select Multiple", "Drag Multiple"},
         38},
        {7, {"Layer Animations", "Start & Finish", "Zoom Wheel", "Position", "Preview", "Preview"}, 89},
        // Four commands beyond the table's 124: two note the slides before the song is dropped and the slides it
        // brought, two note the downloads window from before the menu and the pack and the window's close from
        // before their frames.
        {8,
         {"Audio Tracks", "Audio Browser", "Music Library", "Download Music Pack", "Cheerful Music", "Preview Music",
          "Audio Tracks", "Drag & Drop", "Audio Markers", "Play", "Stop"},
         133},
        {9, {"Snippets", "Snippet Browser", "Simple Intro", "Paramount", "Play", "Stop"}, 85},
        {10, {"Fullscreen Playback", "Presenting", "Choose screen", "From beginning", "Start", "Stop"}, 41},
        // Four commands beyond the table's 38 note the sharing assistant's pages turning from before the sentences
        // that lead to them.
        {11, {"Sharing Slideshow", "Exporting a Video", "Render Size", "Choose Destination", "Rendering", "Done"}, 42},
        {12, {"Conclusion"}, 4},
    };
    qint64 total = 0;
    for (const auto &c : chapters) {
        SCOPED_TRACE(c.chapter);
        const HVScriptCommandList script = Tutorial::chapter(c.chapter);
        EXPECT_EQ(stepNames(script), c.steps);
        EXPECT_EQ(script.size(), c.commands);
        // The last command runs the next chapter; the last chapter ends the tutorial.
        const auto *next = script.back().as<HVScriptCommand_run>();
        if (c.chapter == 12) {
            EXPECT_FALSE(next);
        } else {
            ASSERT_TRUE(next);
            EXPECT_EQ(stepNames(next->scriptCommands), stepNames(Tutorial::chapter(c.chapter + 1)));
        }
        total += c.steps.size();
    }
    const auto controller = HVScriptWindowController::make(
        HVScriptEngine::make(Tutorial::chapter1(), HVScriptEnvironment::shared(), {}, {}), Tutorial::scriptTitle);
    EXPECT_EQ(total, 62);
    EXPECT_EQ(controller->stepCount(), total);
}

// Chapter 1 with the user's own show open asks for File > New and waits until the chooser shows; then it
// waits for the author (none is stored) and for the create button in turn, and follows the document the
// chooser makes, not the user's own.
TEST_F(GettingStartedTutorialTest, ChapterOneWaitsInTheChooserAndFollowsTheDocumentItMakes)
{
    const auto own = openDocument();
    own->paneContext().authoringController()->insert(authoringfixtures::slidesWithLayers({1}), 0,
                                                     SVAuthoringInsertOptions::none);
    const std::optional<QVariant> storedAuthor = SVSettings::defaultValue(QStringLiteral("author"));
    SVSettings::setDefaultValue(QString(), QStringLiteral("author"));
    const auto clock = std::make_shared<HVScriptManualClock>();
    HVScriptClock::setCurrent(clock);

    // The chooser's new pane with the views the chapter frames; shown once New is chosen.
    QWidget chooser;
    for (const char *field : {"SVMacDocumentChooserNewView.title", "SVMacDocumentChooserNewView.author"})
        (new QLineEdit(&chooser))->setObjectName(QString::fromLatin1(field));
    (new QPushButton(&chooser))->setObjectName(QStringLiteral("SVMacDocumentChooserNewView.button"));
    bool chooserShown = false;
    int selectedTab = -1;
    auto &controller = Tutorial::documentController();
    controller.chooserWindow = [&]() -> QWidget * { return chooserShown ? &chooser : nullptr; };
    controller.setSelectedChooserTab = [&](int tab) { selectedTab = tab; };
    // Script time passes in small steps, with a little real time for the voice's turn-taking; the File menu
    // the chapter opens is closed as a user would.
    const auto let = [&](double seconds) {
        for (double passed = 0; passed < seconds; passed += 0.05) {
            clock->advance(0.05);
            QThread::msleep(2);
            testsupport::drainMainQueue();
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
        }
    };
    const auto stepName = [] {
        const auto running = HVScriptWindowController::shared();
        return running ? running->currentStepName() : QString();
    };

    Tutorial::run(0);
    let(20);
    EXPECT_EQ(stepName(), QStringLiteral("New Slideshow"));
    EXPECT_EQ(selectedTab, -1) << "the chapter went on without the chooser";
    chooserShown = true;
    let(5);
    EXPECT_EQ(selectedTab, 0);
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(SVMacDocumentChooserNewView::didEditAuthor));
    let(5);
    EXPECT_EQ(stepName(), QStringLiteral("New Slideshow")) << "the chapter went on without the create button";
    // The create button posts its click, then the chooser makes the document and closes.
    center.post(QString::fromLatin1(SVMacDocumentChooserNewView::didClickNew));
    const auto made = openDocument();
    chooserShown = false;
    let(10);
    EXPECT_EQ(stepName(), QStringLiteral("User Interface"));
    EXPECT_EQ(Tutorial::document(), made);

    stopTutorial();
    HVScriptClock::setCurrent(nullptr);
    if (storedAuthor) {
        SVSettings::setDefaultValue(*storedAuthor, QStringLiteral("author"));
    }
}

// Without a document the queries answer nothing and the actions do nothing.
TEST_F(GettingStartedTutorialTest, WithoutADocumentQueriesAnswerNothing)
{
    Tutorial::setDocument(nullptr);
    EXPECT_EQ(Tutorial::slideCount(), 0);
    EXPECT_EQ(Tutorial::selectedSlideCount(), 0);
    EXPECT_EQ(Tutorial::playhead(), 0);
    EXPECT_FALSE(Tutorial::hasAudioTrack());
    EXPECT_EQ(Tutorial::imageBrowserObjectCount(), 0);
    EXPECT_FALSE(Tutorial::isCheerfulMusicSelected());
    EXPECT_TRUE(Tutorial::isSidebarNotShowing(Tutorial::SidebarTab::options));
    EXPECT_FALSE(Tutorial::isSidebarShowing(Tutorial::SidebarTab::options));
    EXPECT_FALSE(Tutorial::documentWindow());
    EXPECT_FALSE(Tutorial::storyboardView());
    Tutorial::removeTextLayers();
    Tutorial::fixContinueType();
    Tutorial::createDocumentIfNecessary(true);
}

// With no document open a new one is made, filled with the sample images, which end up selected with the
// playhead on the first slide.
TEST_F(GettingStartedTutorialTest, CreateDocumentWithNoDocumentOpenMakesAndFillsOne)
{
    ASSERT_FALSE(Tutorial::sampleImageURLs().empty());
    noDocumentOpen();
    Tutorial::createDocumentIfNecessary(true);
    const auto document = Tutorial::document();
    ASSERT_TRUE(document);
    EXPECT_EQ(m_documents.size(), 1u);
    EXPECT_EQ(Tutorial::slideCount(), qsizetype(Tutorial::sampleImageURLs().size()));
    EXPECT_EQ(Tutorial::selectedSlideCount(), Tutorial::slideCount());
    EXPECT_EQ(Tutorial::playhead(), 0);
    EXPECT_TRUE(Tutorial::storyboardView());
    // A second call finds the slides there and adds nothing.
    Tutorial::createDocumentIfNecessary(true);
    EXPECT_EQ(Tutorial::slideCount(), qsizetype(Tutorial::sampleImageURLs().size()));
    EXPECT_EQ(m_documents.size(), 1u);
}

// An empty document that is open already gets the images when asked for images and music, but is not
// finished: nothing is selected.
TEST_F(GettingStartedTutorialTest, CreateDocumentWithBothFlagsOnAnEmptyDocumentSkipsTheFinish)
{
    const auto document = openDocument();
    Tutorial::createDocumentIfNecessary(true, true);
    EXPECT_EQ(Tutorial::document(), document);
    EXPECT_EQ(Tutorial::slideCount(), qsizetype(Tutorial::sampleImageURLs().size()));
    EXPECT_EQ(Tutorial::selectedSlideCount(), 0);
}

// Only the text layers of the selected slides that the music snippet inserted go, all in one undo step; the
// user's own slides keep theirs, and the image layers stay.
TEST_F(GettingStartedTutorialTest, RemoveTextLayersKeepsToTheSnippetsSlidesAsOneUndoStep)
{
    const auto document = openDocument();
    Tutorial::setDocument(document);
    const auto controller = document->paneContext().authoringController();
    auto slides = authoringfixtures::slidesWithLayers({1, 1, 1});
    for (const auto &slide : slides)
        slide->insertObjectInVisualObjects(SVModelObject::make<SVTextObject>(nullptr, nullptr), 1);
    controller->insert(slides, 0, SVAuthoringInsertOptions::none);
    const auto textCount = [&](size_t index) {
        const auto &layers = controller->slideObjects()[index]->visualObjects();
        return std::count_if(layers.begin(), layers.end(), [](const auto &layer) {
            return std::dynamic_pointer_cast<SVTextObject>(layer) != nullptr;
        });
    };
    // Slides 0 and 1 came with the snippet; the user selected all three.
    Tutorial::setMusicSnippetSlides({controller->slideObjects()[0], controller->slideObjects()[1]});
    controller->select(std::vector<std::shared_ptr<SVModelObject>>{controller->slideObjects()[0],
                                                                   controller->slideObjects()[1],
                                                                   controller->slideObjects()[2]},
                       false);
    platform::UndoManager &undo = *document->undoManager();
    undo.setGroupsByEvent(false);
    Tutorial::removeTextLayers();
    EXPECT_EQ(textCount(0), 0);
    EXPECT_EQ(textCount(1), 0);
    EXPECT_EQ(textCount(2), 1);
    EXPECT_EQ(controller->slideObjects()[1]->visualObjects().size(), 1u);
    EXPECT_EQ(undo.undoActionName(), Tutorial::displayed(QStringLiteral("Remove Text")));
    undo.undo();
    EXPECT_EQ(textCount(0), 1);
    EXPECT_EQ(textCount(1), 1);
    // With no slide selected nothing changes.
    controller->select(std::vector<std::shared_ptr<SVModelObject>>{}, false);
    Tutorial::removeTextLayers();
    EXPECT_EQ(textCount(0) + textCount(1) + textCount(2), 3);
}

// The continue type follows the audio markers: a slide without an active marker advances by its duration.
TEST_F(GettingStartedTutorialTest, FixContinueTypeGivesSlidesWithoutMarkersTheirDuration)
{
    const auto document = openDocument();
    Tutorial::setDocument(document);
    const auto controller = document->paneContext().authoringController();
    controller->insert(authoringfixtures::slidesWithLayers({1, 1}), 0, SVAuthoringInsertOptions::none);
    for (const auto &slide : controller->slideObjects())
        slide->setContinueType(SVSlideObject::ContinueType::audioMarker);
    Tutorial::fixContinueType();
    for (const auto &slide : controller->slideObjects())
        EXPECT_EQ(slide->continueType(), SVSlideObject::ContinueType::slideDuration);
}

// The sidebar tests and switch go through the window's toolbar.
TEST_F(GettingStartedTutorialTest, TheSidebarTabIsReadAndSwitchedThroughTheWindow)
{
    const auto document = openDocument();
    Tutorial::setDocument(document);
    Tutorial::selectSidebarTab(Tutorial::SidebarTab::audio);
    EXPECT_TRUE(Tutorial::isSidebarShowing(Tutorial::SidebarTab::audio));
    EXPECT_TRUE(Tutorial::isSidebarNotShowing(Tutorial::SidebarTab::options));
    Tutorial::selectSidebarTab(Tutorial::SidebarTab::options);
    EXPECT_TRUE(Tutorial::isSidebarShowing(Tutorial::SidebarTab::options));
}

// The tutorial's texts are their own keys in English and translated in German and French.
TEST(GettingStartedTutorialTexts, TheStringTableHoldsEnglishGermanAndFrench)
{
    const struct {
        const char *language;
        const char *expected;
    } cases[] = {{"en", "The stage"}, {"de", "Die Bühne"}, {"fr", "La scène"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        platform::Localization tables({platform::Localization::builtInTables()});
        tables.setLanguages({QString::fromLatin1(c.language)});
        EXPECT_EQ(tables.localized(QStringLiteral("The stage"), Tutorial::stringTable, QString()),
                  QString::fromUtf8(c.expected));
    }
}

// The sentences that name keys, menus and controls say what this program has: Ctrl, not a command key; the
// Playback menu; the duration's field right of its slider.
TEST(GettingStartedTutorialTexts, KeysMenusAndControlsAreTheOnesOfThisProgram)
{
    const struct {
        const char *language;
        const char *key;
        const char *says;
        const char *saysNot;
    } cases[] = {
        {"en", "Press command A to select all slides.", "Ctrl+A", "command"},
        {"de", "Press command A to select all slides.", "Strg+A", "Command"},
        {"fr", "Press command A to select all slides.", "Ctrl+A", "Commande"},
        {"en", "Select play fullscreen from the Play menu.", "Playback menu", "Play menu"},
        {"en",
         "Now change the slide duration to four seconds. Enter 4 in the text field above the slider and press the "
         "Enter key.",
         "right of the slider", "above"},
        {"de",
         "Now change the slide duration to four seconds. Enter 4 in the text field above the slider and press the "
         "Enter key.",
         "rechts vom Schieberegler", "über"},
        {"fr",
         "Now change the slide duration to four seconds. Enter 4 in the text field above the slider and press the "
         "Enter key.",
         "à droite du curseur", "au-dessus"},
    };
    for (const auto &c : cases) {
        platform::Localization tables({platform::Localization::builtInTables()});
        tables.setLanguages({QString::fromLatin1(c.language)});
        const QString text = tables.localized(QString::fromUtf8(c.key), Tutorial::stringTable, QString());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << c.language << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.saysNot))) << c.language << ": " << text.toStdString();
    }
}

namespace {

// A snippet or music category of the media browser, empty.
class BrowserCategory : public platform::mediabrowser::Container {
public:
    using Container::Container;

protected:
    std::vector<std::shared_ptr<platform::mediabrowser::Object>>
    loadObjects(const platform::mediabrowser::CancelFlag &) const override
    {
        return {};
    }
};

// A chapter run in a document window on a clock the test moves: the user's part is done through the model
// and the notifications the real views post.
class ChapterRun {
public:
    ChapterRun() { HVScriptClock::setCurrent(m_clock); }
    ~ChapterRun() { HVScriptClock::setCurrent(nullptr); }

    // Starts the chapter with that index, as its Help menu item does; false without a panel.
    bool start(int index)
    {
        SVGettingsStartedTutorial::run(index);
        m_panel = HVScriptWindowController::shared();
        return m_panel != nullptr;
    }
    // The script goes as far as it can without the user; the step it then waits in.
    std::string waitingStep()
    {
        for (int turn = 0; turn < 80; ++turn) {
            m_clock->advance(0.5);
            testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(5));
            // A menu the chapter opens is closed as a user would.
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
        }
        return m_panel ? m_panel->currentStepName().toStdString() : std::string();
    }
    static void post(const char *name)
    {
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
    }

private:
    std::shared_ptr<HVScriptManualClock> m_clock = std::make_shared<HVScriptManualClock>();
    std::shared_ptr<HVScriptWindowController> m_panel;
};

// The user doing what a sentence asks as soon as it starts, while it is still spoken: a silent voice that,
// when it is given a sentence that begins with one of the texts of `acts`, does what goes with it.
class ActingSpeaker : public HVSpeaker {
public:
    using Acts = std::vector<std::pair<QString, std::function<void()>>>;

    // The acts of the running test; the voice is made anew for each sentence.
    static Acts &acts()
    {
        static Acts table;
        return table;
    }
    // Every sentence given to the voices, in order.
    static QStringList &said()
    {
        static QStringList sentences;
        return sentences;
    }

    void setEvents(Events events) override { m_voice->setEvents(std::move(events)); }
    std::vector<Voice> voices() const override { return m_voice->voices(); }
    QString defaultLanguage() const override { return m_voice->defaultLanguage(); }
    void speak(const QString &text, const std::optional<Voice> &voice, double volume) override
    {
        m_voice->speak(text, voice, volume);
        said().append(text);
        const auto act = std::find_if(acts().begin(), acts().end(),
                                      [&text](const auto &entry) { return text.startsWith(entry.first); });
        if (act != acts().end())
            act->second();
    }
    void stop() override { m_voice->stop(); }
    void pause() override { m_voice->pause(); }
    void resume() override { m_voice->resume(); }
    bool isPaused() const override { return m_voice->isPaused(); }

private:
    std::unique_ptr<HVSpeaker> m_voice = HVSpeaker::makeSilent();
};

} // namespace

// Chapter 7 in a document window, the user's part done through the model: the chapter waits in each step
// until that step's action is done, and goes on to chapter 8 once the preview has played and stopped.
TEST_F(GettingStartedTutorialTest, ChapterSevenWaitsInEachStepForTheUsersAction)
{
    ChapterRun chapter;
    const auto document = openDocument();
    const SVPaneContext context = document->paneContext();
    const auto controller = context.authoringController();
    const auto slides = authoringfixtures::slidesWithLayers({1, 1});
    controller->insert(slides, 0, SVAuthoringInsertOptions::none);
    controller->select(std::vector<std::shared_ptr<SVModelObject>>{}, false);
    slides[0]->setAnimated(false);
    const auto stage = context.stageContainer ? context.stageContainer() : nullptr;
    ASSERT_TRUE(stage);

    ASSERT_TRUE(chapter.start(6));
    EXPECT_EQ(chapter.waitingStep(), "Layer Animations") << "waits for one selected slide";
    controller->select(std::vector<std::shared_ptr<SVModelObject>>{slides[0]}, false);
    EXPECT_EQ(chapter.waitingStep(), "Layer Animations") << "waits for the slide to be animated";
    slides[0]->setAnimated(true);
    // The start is the side edited already: the wheel is next.
    EXPECT_EQ(chapter.waitingStep(), "Zoom Wheel");
    ChapterRun::post("SVMacAuthoringStageContainerViewController.didChangeZoom");
    EXPECT_EQ(chapter.waitingStep(), "Zoom Wheel") << "waits for the finish side with one layer selected";
    stage->setTargetKeyframeIndex(1);
    EXPECT_EQ(chapter.waitingStep(), "Zoom Wheel") << "no layer is selected yet";
    controller->select(std::vector<std::shared_ptr<SVModelObject>>{slides[0]->visualObjects().front()}, false);
    EXPECT_EQ(chapter.waitingStep(), "Zoom Wheel") << "waits for the finish's zoom";
    ChapterRun::post("SVMacAuthoringStageContainerViewController.didChangeZoom");
    EXPECT_EQ(chapter.waitingStep(), "Position");
    ChapterRun::post("SVMacAuthoringStageViewController.didMoveLayer");
    EXPECT_EQ(chapter.waitingStep(), "Position") << "waits for the finish's position";
    ChapterRun::post("SVMacAuthoringStageViewController.didMoveLayer");
    EXPECT_EQ(chapter.waitingStep(), "Preview");
    document->setMode(SVControllerMode::playback);
    EXPECT_EQ(chapter.waitingStep(), "Preview") << "waits for the preview to stop";
    document->setMode(SVControllerMode::authoring);
    // Chapter 8 follows and waits for the audio browser.
    EXPECT_EQ(chapter.waitingStep(), "Audio Browser");
    stopTutorial();
}

// Chapter 10 asks for Play Full Screen in the Playback menu: a menu closed without it (Escape) leaves the
// step waiting and asking again, and the chapter goes on to the screen and the options only once the
// playback assistant's sheet stands on the document window.
TEST_F(GettingStartedTutorialTest, ChapterTenWaitsForThePlaybackAssistantItsMenuItemOpens)
{
    ChapterRun chapter;
    const auto document = openDocumentOfThreeSlides();
    const bool fromBeginning = SVPrefs::shared().playFromBeginning();
    ASSERT_TRUE(chapter.start(9));
    EXPECT_EQ(chapter.waitingStep(), "Presenting") << "the chapter went on without the playback assistant";
    QDialog sheet(documentWindow(*document));
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    // It asks about the screen there, then waits for the option it asks to tick.
    EXPECT_EQ(chapter.waitingStep(), "From beginning");
    sheet.hide();
    stopTutorial();
    SVPrefs::shared().setPlayFromBeginning(fromBeginning);
}

// Chapter 9 in a document window, the user's part done through the model and the snippet browser's
// selection: each step waits for its action; a snippet dropped away from the start asks for the slides to
// be moved there; the media browser's selection is cleared before each snippet step; the preview leads on
// to chapter 10.
TEST_F(GettingStartedTutorialTest, ChapterNineWaitsForTheIntrosAndBothSnippetsAtTheStart)
{
    ChapterRun chapter;
    const auto document = openDocumentOfThreeSlides();
    const auto controller = document->paneContext().authoringController();
    platform::mediabrowser::Library snippets(QStringLiteral("snippets"));
    int deselections = 0;
    Tutorial::mediaBrowser().snippetLibrary = [&snippets] { return &snippets; };
    Tutorial::mediaBrowser().deselectAll = [&deselections] { ++deselections; };

    const bool fromBeginning = SVPrefs::shared().playFromBeginning();
    HVScriptVoice::makeSpeaker = [] { return std::make_unique<ActingSpeaker>(); };
    ActingSpeaker::said().clear();
    ASSERT_TRUE(chapter.start(8));
    EXPECT_EQ(chapter.waitingStep(), "Snippet Browser") << "waits for the snippet browser";
    Tutorial::selectSidebarTab(Tutorial::SidebarTab::snippets);
    EXPECT_EQ(chapter.waitingStep(), "Snippet Browser") << "waits for the intros";
    snippets.setSelectedContainer(
        std::make_shared<BrowserCategory>(QStringLiteral("Intros"), QStringLiteral("Intros")));
    EXPECT_EQ(chapter.waitingStep(), "Simple Intro");
    ChapterRun::post("SVMacStoryboardRootView.didInsertSnippet");
    // Dropped at the start: the next snippet follows at once, named as the browser lists it (the snippet that
    // the chapter points at).
    EXPECT_EQ(chapter.waitingStep(), "Paramount");
    EXPECT_TRUE(ActingSpeaker::said().contains(QStringLiteral("Next drag the Paramount snippet to the start of the "
                                                              "slideshow.")))
        << ActingSpeaker::said().join(u'|').toStdString();
    controller->setPlayhead(2, false, false);
    ChapterRun::post("SVMacStoryboardRootView.didInsertSnippet");
    EXPECT_EQ(chapter.waitingStep(), "Paramount") << "waits for the slides to be moved to the start";
    controller->setPlayhead(0, false, false);
    EXPECT_EQ(chapter.waitingStep(), "Play");
    EXPECT_EQ(deselections, 4);
    document->setMode(SVControllerMode::playback);
    EXPECT_EQ(chapter.waitingStep(), "Stop");
    document->setMode(SVControllerMode::authoring);
    // Chapter 10 follows: it turns the option to play from the beginning off and asks for the playback
    // assistant.
    EXPECT_EQ(chapter.waitingStep(), "Presenting");
    EXPECT_FALSE(SVPrefs::shared().playFromBeginning());
    stopTutorial();
    SVPrefs::shared().setPlayFromBeginning(fromBeginning);
    Tutorial::mediaBrowser() = {};
}

// Chapter 8 in a document window, the user's part done through the model, the audio browser's selection
// and the notifications of the downloads window and the audio preview: each step waits for its action; a
// song dropped with the playhead away from the start asks for it to be moved there; the preview leads on to
// chapter 9.
TEST_F(GettingStartedTutorialTest, ChapterEightWaitsForTheMusicTheSongAndThePreview)
{
    ChapterRun chapter;
    const auto document = openDocumentOfThreeSlides();
    const auto controller = document->paneContext().authoringController();
    platform::mediabrowser::Library audio(QStringLiteral("audio"));
    Tutorial::mediaBrowser().audioLibrary = [&audio] { return &audio; };

    ASSERT_TRUE(chapter.start(7));
    EXPECT_EQ(chapter.waitingStep(), "Audio Browser") << "waits for the audio browser";
    Tutorial::selectSidebarTab(Tutorial::SidebarTab::audio);
    // Without the music pack the downloads window installs it first.
    if (SVSnippetsController::shared().countOfMusicSnippets(QStringLiteral("Cheerful")) == 0) {
        EXPECT_EQ(chapter.waitingStep(), "Download Music Pack") << "waits for the downloads window";
        ChapterRun::post("SVMacOnboardingWindowController.didShow");
        EXPECT_EQ(chapter.waitingStep(), "Download Music Pack") << "waits for the pack";
        ChapterRun::post("SVMacStoryboardRootView.didInstallPackage");
        EXPECT_EQ(chapter.waitingStep(), "Download Music Pack") << "waits for the window to close";
        ChapterRun::post("SVMacOnboardingWindowController.didClose");
    }
    EXPECT_EQ(chapter.waitingStep(), "Cheerful Music");
    audio.setSelectedContainer(
        std::make_shared<BrowserCategory>(QStringLiteral("Cheerful"), QStringLiteral("Cheerful")));
    EXPECT_EQ(chapter.waitingStep(), "Preview Music") << "waits for a song to play";
    ChapterRun::post("AudioPreviewController.didStartPlayingObject");
    EXPECT_EQ(chapter.waitingStep(), "Preview Music") << "waits for the song to be paused";
    ChapterRun::post("AudioPreviewController.didStopPlayingObject");
    EXPECT_EQ(chapter.waitingStep(), "Drag & Drop");
    controller->setPlayhead(1, false, false);
    ChapterRun::post("SVMacStoryboardRootView.didInsertMusicSnippet");
    EXPECT_EQ(chapter.waitingStep(), "Drag & Drop") << "waits for the song to start at the first slide";
    controller->setPlayhead(0, false, false);
    // The labels under the slides are pointed at once the storyboard draws them: the window is shown now.
    EXPECT_EQ(chapter.waitingStep(), "Audio Markers") << "the step does not wait for the labels it points at";
    documentWindow(*document)->show();
    EXPECT_EQ(chapter.waitingStep(), "Play");
    document->setMode(SVControllerMode::playback);
    EXPECT_EQ(chapter.waitingStep(), "Stop");
    document->setMode(SVControllerMode::authoring);
    EXPECT_EQ(chapter.waitingStep(), "Snippet Browser") << "chapter 9 follows";
    stopTutorial();
    Tutorial::mediaBrowser() = {};
}

// Chapter 11 in a document window, the sharing assistant's part told by its notifications: what the user
// does at once after Continue (the destination chosen while the sentence before is still spoken) is noticed
// all the same, and each Continue leads to the next step.
TEST_F(GettingStartedTutorialTest, ChapterElevenNoticesADestinationChosenRightAfterContinue)
{
    ChapterRun chapter;
    const auto document = openDocumentOfThreeSlides();
    // The sharing assistant's sheet, which Share > TV opens.
    QDialog sheet(documentWindow(*document));
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    ASSERT_TRUE(chapter.start(10));
    EXPECT_EQ(chapter.waitingStep(), "Render Size") << "waits for Continue";
    // Continue, and the destination chosen before the script has turned to it.
    ChapterRun::post("SVMacSharingCoordinator.didGoForward");
    ChapterRun::post("SVMacSharingAssistantFileDestinationView.didSetDstFileURL");
    EXPECT_EQ(chapter.waitingStep(), "Choose Destination") << "waits for Continue to start rendering";
    ChapterRun::post("SVMacSharingCoordinator.didGoForward");
    EXPECT_EQ(chapter.waitingStep(), "Rendering") << "the chosen destination went unnoticed";
    ChapterRun::post("SVMacSharingCoordinator.didGoForward");
    EXPECT_EQ(chapter.waitingStep(), "Done");
    stopTutorial();
}

// The waits of the chapters for what the user cannot do twice (the chooser's button, the downloads window, the
// pack's download, the sharing assistant's pages), the notification posted while the sentence that asks for it
// is spoken, before the script has turned to the wait (as a click into a sheet, a window or a menu may come):
// each chapter goes on through them to the first wait it keeps for what the user can do again, or for a
// condition the user has not made true. The conditions are made true in the same way.
TEST_F(GettingStartedTutorialTest, TheChaptersNoticeWhatTheUserCannotDoTwiceWhileTheAskIsSpoken)
{
    const auto post = [](const QString &name) {
        return [name] { platform::NotificationCenter::defaultCenter().post(name); };
    };
    // Chapter 1: the chooser's new pane, shown once New is chosen, the document its button makes, and no author
    // stored.
    QWidget chooser;
    for (const char *field : {"SVMacDocumentChooserNewView.title", "SVMacDocumentChooserNewView.author"})
        (new QLineEdit(&chooser))->setObjectName(QString::fromLatin1(field));
    (new QPushButton(&chooser))->setObjectName(QStringLiteral("SVMacDocumentChooserNewView.button"));
    bool chooserShown = false;
    std::shared_ptr<SVMacAuthoringDocument> made;
    const std::optional<QVariant> storedAuthor = SVSettings::defaultValue(QStringLiteral("author"));
    SVSettings::setDefaultValue(QString(), QStringLiteral("author"));
    // No document open (the row before may have made one), the chooser shown once New is chosen.
    const auto openChooser = [&] {
        m_current = nullptr;
        m_documents.clear();
        noDocumentOpen();
        made = appfixtures::documentWithWindow();
        Tutorial::documentController().chooserWindow = [&]() -> QWidget * { return chooserShown ? &chooser : nullptr; };
    };
    // The button posts its click, then the chooser makes the document and closes.
    const auto clickNew = [&] {
        post(QString::fromLatin1(SVMacDocumentChooserNewView::didClickNew))();
        m_documents.push_back(made);
        m_current = made;
        chooserShown = false;
    };
    // Chapter 8: the category the chapter asks for is the one chosen.
    platform::mediabrowser::Library audio(QStringLiteral("audio"));
    audio.setSelectedContainer(
        std::make_shared<BrowserCategory>(QStringLiteral("Cheerful"), QStringLiteral("Cheerful")));
    Tutorial::mediaBrowser().audioLibrary = [&audio] { return &audio; };
    std::shared_ptr<SVMacAuthoringDocument> document;
    std::unique_ptr<QDialog> sheet;

    const struct {
        int chapterIndex;
        std::function<void()> setUp;
        ActingSpeaker::Acts acts;
        std::string waitsIn;
    } chapters[] = {
        {0,
         openChooser,
         {{"To create a slideshow document", [&] { chooserShown = true; }},
          {"Enter your name", post(QString::fromLatin1(SVMacDocumentChooserNewView::didEditAuthor))},
          // The button posts its click, then the chooser makes the document and closes.
          {"Then click on this button", clickNew}},
         // Chapter 2 runs through; chapter 3 waits for the image browser.
         "Image Browser"},
        // Chapter 1 again, the author's name left as the field shows it: New clicked while the field is framed.
        {0,
         openChooser,
         {{"To create a slideshow document", [&] { chooserShown = true; }}, {"Enter your name", clickNew}},
         "Image Browser"},
        {7,
         [&] { document = openDocumentOfThreeSlides(); },
         // The downloads window is asked for only without the music pack.
         {{"Click on the Audio button", [] { Tutorial::selectSidebarTab(Tutorial::SidebarTab::audio); }},
          {"Next select this menu item", post(QStringLiteral("SVMacOnboardingWindowController.didShow"))},
          {"Download the Base Music Pack", post(QStringLiteral("SVMacStoryboardRootView.didInstallPackage"))},
          {"Then click on the Done button", post(QStringLiteral("SVMacOnboardingWindowController.didClose"))}},
         // A song is played by a double click, as often as the user likes: the wait for it is the script's own.
         "Preview Music"},
        {10,
         [&] { document = openDocumentOfThreeSlides(); },
         {{"A simple way to do this",
           [&] {
               // Share > TV opens the sharing assistant's sheet.
               sheet = std::make_unique<QDialog>(documentWindow(*document));
               sheet->setWindowModality(Qt::WindowModal);
               sheet->show();
           }},
          {"Click on Continue.", post(QStringLiteral("SVMacSharingCoordinator.didGoForward"))},
          {"Choose a filename", post(QStringLiteral("SVMacSharingAssistantFileDestinationView.didSetDstFileURL"))},
          {"Click on Continue to start", post(QStringLiteral("SVMacSharingCoordinator.didGoForward"))},
          {"Rendering the video file", post(QStringLiteral("SVMacSharingCoordinator.didGoForward"))},
          {"Click on Done.", post(QStringLiteral("SVMacSharingCoordinator.didGoForward"))}},
         // Chapter 12 follows and ends the tutorial.
         "Conclusion"},
    };
    HVScriptVoice::makeSpeaker = [] { return std::make_unique<ActingSpeaker>(); };
    for (const auto &c : chapters) {
        SCOPED_TRACE(c.chapterIndex + 1);
        c.setUp();
        ActingSpeaker::acts() = c.acts;
        ChapterRun chapter;
        ASSERT_TRUE(chapter.start(c.chapterIndex));
        EXPECT_EQ(chapter.waitingStep(), c.waitsIn);
        stopTutorial();
        ActingSpeaker::acts().clear();
    }
    Tutorial::mediaBrowser() = {};
    if (storedAuthor) {
        SVSettings::setDefaultValue(*storedAuthor, QStringLiteral("author"));
    }
}

} // namespace getting_started_tutorial_tests
