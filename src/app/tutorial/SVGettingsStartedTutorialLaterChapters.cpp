// Chapters 6 to 8 of the getting-started tutorial: arranging slides, layer animations and audio tracks.

#include "SVGettingsStartedTutorial.h"
#include "SVGettingsStartedTutorialKit.h"

#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"

#include "HVScriptCommands.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteItems.h"
#include "overlay/HVScriptCommandHiliteView.h"

#include "SVAuthoringSlideshowController.h"
#include "controllers/SVControllerMode.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "slideshow/SVSlideObject.h"
#include "snippets/SVSnippetsController.h"

#include <algorithm>
#include <memory>

using namespace HVScriptCommands;
using namespace SVTutorialKit;
using Tutorial = SVGettingsStartedTutorial;
using Tab = Tutorial::SidebarTab;

namespace {

// Looked up anew on each call, because the chapters begin with createDocument and a context kept
// from before could belong to another document. Without a document the result is an empty context,
// so the helpers below test what they take from it instead of testing the document.
SVPaneContext tutorialContext()
{
    const auto document = Tutorial::document();
    return document ? document->paneContext() : SVPaneContext{};
}

// Whether every selected slide is animated; false for no selection or without a document.
bool selectedSlidesAnimated()
{
    // A false result has two effects in chapter7: it opens the "enable-animated" block and then
    // holds the wait inside it until the checkbox has been used.
    const auto selection = tutorialContext().slideSelection();
    if (!selection)
        return false;
    // The empty case needs its own test because std::all_of is true for an empty range. With two
    // slides selected and one of them animated the result is false.
    const auto slides = selection->selectedObjectsOf<SVSlideObject>();
    return !slides.empty() &&
           std::all_of(slides.begin(), slides.end(),
                       [](const std::shared_ptr<SVSlideObject> &slide) { return slide->animated(); });
}

// The side of the split stage being edited (0 the start, 1 the finish), none without a stage.
std::optional<int> keyframeSide()
{
    // stageContainer is itself a callable that may be unset, so it is tested before the call and
    // its result is tested again after it.
    const SVPaneContext context = tutorialContext();
    const auto stage = context.stageContainer ? context.stageContainer() : nullptr;
    // An empty optional is unequal to both 0 and 1. Without a stage, the chapter7 tests "!= 0" and
    // "!= 1" are therefore true and the user is asked to pick the side.
    return stage ? std::optional<int>(stage->targetKeyframeIndex()) : std::nullopt;
}

// Makes a predicate for waitUntil instead of an answer for now. For side 0 it is true with the
// start being edited and one layer selected; with two layers, no layer, or the finish being edited
// it stays false.
std::function<bool()> editingSideWithOneLayer(int side)
{
    // The side is captured by value, as the predicate is called long after this function has
    // returned.
    return [side] {
        // The selection is fetched on every check, so it follows the user's clicks. A missing one
        // counts as not yet done.
        const auto layers = tutorialContext().layerSelection();
        return keyframeSide() == side && layers && layers->selectedObjects().size() == 1;
    };
}

// The slides of the slideshow now, to tell the slides a dropped song brings from the others.
struct SlidesBefore {
    // Weak pointers, so that the note does not keep a deleted slide alive. They also rule out a
    // mix-up that raw pointers would allow, where a new slide placed at a deleted one's address
    // passes for the old one.
    std::vector<std::weak_ptr<SVSlideObject>> slides;

    // Gives the slides in the order of the authoring controller, or an empty list while there is
    // no controller.
    static std::vector<std::shared_ptr<SVSlideObject>> current()
    {
        const auto authoring = tutorialContext().authoringController();
        return authoring ? authoring->slideObjects() : std::vector<std::shared_ptr<SVSlideObject>>{};
    }
    // Has to run before the drop. It replaces the earlier note rather than adding to it, so a
    // second call starts a new comparison.
    void note()
    {
        const auto now = current();
        slides.assign(now.begin(), now.end());
    }
    // Compares by identity, not by content. With A, B and C noted and A, X, B and C there now, it
    // returns X; a slide that was only moved is not reported. Without an earlier note() every
    // current slide counts as added. The result keeps the order of the slideshow.
    std::vector<std::shared_ptr<SVSlideObject>> added() const
    {
        std::vector<std::shared_ptr<SVSlideObject>> found;
        for (const auto &slide : current()) {
            // A noted slide that has since been deleted locks to null and so matches no slide that
            // is still there.
            if (std::none_of(slides.begin(), slides.end(), [&slide](const auto &weak) { return weak.lock() == slide; }))
                found.push_back(slide);
        }
        return found;
    }
};

// Unlike the plain highlight calls in the chapters, this passes true for the animation, and it
// takes the inset from the caller: -10 around the library sections, 2 for the object browser. The
// unnamed namespace keeps it apart from the helper of the same name for chapters 9 to 12.
HVAnyScriptCommand highlightAnimated(const char *identifier, double inset, double cornerRadius)
{
    return highlight(identifier, HVIdentifierMethod::exactMatch, Tutorial::documentWindow, inset, cornerRadius, true);
}

// Looks in the downloads window instead of the document window. chapter8 uses it after waiting for
// that window to show, since there is nothing to frame before.
HVAnyScriptCommand highlightInOnboarding(const char *identifier, double inset, double cornerRadius)
{
    return highlight(identifier, HVIdentifierMethod::exactMatch, Tutorial::onboardingWindow, inset, cornerRadius, true);
}

} // namespace

// The selection is cleared first for a reason: "Select One" waits for a count of exactly 1, and a
// slide still selected from before would satisfy it without a click. With 3 slides selected the
// user is asked to click the background until the count is 0; with none selected that block is
// skipped. Selections are followed by polling the count, drags by waiting for a notification. The
// storyboard stays attended from the deselecting step until attendNothing after the last drag.
HVScriptCommandList Tutorial::chapter6()
{
    // Ends the wait for the drag of a single slide; the drag of several slides waits for
    // didInsertObjects instead. The text must equal the name that is posted, or the script stays
    // at that prompt.
    const QString didInsertSlide = QStringLiteral("SVMacStoryboardRootView.didInsertSlide");
    const QString didInsertObjects = QStringLiteral("SVMacStoryboardRootView.didInsertObjects");
    return {
        createDocument(true),
        step("Arranging Slides"),
        chapterTitle("Chapter 6", "Arranging Slides"),
        step("Arranging"),
        highlight("SVMacAuthoringDocument.storyboard", 2, 4),
        say("Next let us look at how to re-arrange slides in the Storyboard."),
        unhiliteView(),
        wait(1.0),
        step("Deselecting"),
        attendStoryboard(),
        if_([] { return selectedSlideCount() > 0; }, "deselect-all"),
        sayAndGoOn("Click anywhere on the Storyboard background to deselect everything."),
        waitUntil([] { return selectedSlideCount() == 0; }),
        feedback(),
        wait(1.0),
        endif("deselect-all"),
        step("Select One"),
        sayAndGoOn("Click on an image in the Storyboard to select this slide."),
        waitUntil([] { return selectedSlideCount() == 1; }),
        feedback(),
        wait(1.0),
        step("Drag One"),
        sayAndGoOn("Now drag the selected slide to a new place in the Storyboard. Drop it between two other slides, "
                   "not on top of another image."),
        waitForNotification(didInsertSlide),
        feedback(),
        wait(1.0),
        step("Select Multiple"),
        sayAndGoOn("To select several slides, click on the Storyboard background and drag a selection rectangle "
                   "around them."),
        waitUntil([] { return selectedSlideCount() > 1; }),
        feedback(),
        wait(1.0),
        step("Drag Multiple"),
        sayAndGoOn("Now drag these slides to a new location."),
        waitForNotification(didInsertObjects),
        attendNothing(),
        feedback(),
        wait(1.0),
        HVScriptCommands::run(chapter7()),
    };
}

// Brings the document into the state the later steps rely on: exactly one slide selected, that
// slide animated, then the start side being edited. With 0 or 3 slides selected the user is asked
// for a single one. Each if_ and endif pair passes over a prompt whose condition is already met.
// The zoom is set for the start and then for the finish, and the side is checked before each
// because the jogwheel is the same for both. Playback is followed through the document's mode, so
// the space bar itself is not observed.
HVScriptCommandList Tutorial::chapter7()
{
    // Awaited twice, for the start and for the finish. The name does not say which side was
    // changed, so the side has to be settled before each wait.
    const QString didChangeZoom = QStringLiteral("SVMacAuthoringStageContainerViewController.didChangeZoom");
    // Also awaited twice, with the left half of the stage framed for the first drag and the right
    // half for the second.
    const QString didMoveLayer = QStringLiteral("SVMacAuthoringStageViewController.didMoveLayer");
    return {
        createDocument(true),
        step("Layer Animations"),
        chapterTitle("Chapter 7", "Layer Animations"),
        highlight("SVMacAuthoringDocument.stage", 2, 4),
        say("Next we will look at manually adjusting layer animations in the Stage."),
        unhiliteView(),
        wait(1.0),
        if_([] { return selectedSlideCount() != 1; }, "select-one"),
        attendStoryboard(),
        sayAndGoOn("Click on a single slide to select it."),
        waitUntil([] { return selectedSlideCount() == 1; }),
        attendNothing(),
        feedback(),
        wait(1.0),
        endif("select-one"),
        if_([] { return !selectedSlidesAnimated(); }, "enable-animated"),
        highlight("SVMacSlideOptionsView.animated", -8, 6),
        sayAndGoOn("Click on this checkbox to enable animation for this slide."),
        waitUntil(selectedSlidesAnimated),
        unhiliteView(),
        feedback(),
        wait(1.0),
        endif("enable-animated"),
        step("Start & Finish"),
        say("The image layer of the selected slide is displayed twice."),
        highlight("SVMacAuthoringDocument.stage.left", 2, 4),
        say("The left side of the stage displays the start of the animation."),
        unhiliteView(),
        highlight("SVMacAuthoringDocument.stage.right", 2, 4),
        say("The right side displays the finish."),
        unhiliteView(),
        wait(1.0),
        if_([] { return keyframeSide() != 0; }, "select-start"),
        highlight("SVMacAuthoringDocument.stage.left", 2, 4),
        sayAndGoOn("Click on the image layer on the left side to select the start of the animation."),
        waitUntil(editingSideWithOneLayer(0)),
        unhiliteView(),
        feedback(),
        wait(1.0),
        endif("select-start"),
        step("Zoom Wheel"),
        highlight("SVMacAuthoringDocument.stage.zoom", -12, 4),
        bubble("Zoom Jogwheel", zoomJogwheel, HVAnchorPoint::top, -12),
        sayAndGoOn("Use the Zoom jogwheel to change the zoom factor of the image layer at the start of the "
                   "animation."),
        waitForNotification(didChangeZoom),
        feedback(),
        hideMessage(zoomJogwheel),
        unhiliteView(),
        wait(1.0),
        if_([] { return keyframeSide() != 1; }, "select-finish"),
        highlight("SVMacAuthoringDocument.stage.right", 2, 4),
        sayAndGoOn("Click on the image layer on the right side to select the finish of the animation."),
        waitUntil(editingSideWithOneLayer(1)),
        unhiliteView(),
        feedback(),
        wait(1.0),
        endif("select-finish"),
        highlight("SVMacAuthoringDocument.stage.zoom", -12, 4),
        sayAndGoOn("Now adjust the zoom factor of the image layer at the finish of the animation."),
        waitForNotification(didChangeZoom),
        feedback(),
        unhiliteView(),
        wait(1.0),
        step("Position"),
        highlight("SVMacAuthoringDocument.stage.left", 2, 4),
        sayAndGoOn("Click on the left image and drag it to set the start position on the Stage."),
        waitForNotification(didMoveLayer),
        feedback(),
        unhiliteView(),
        wait(1.0),
        highlight("SVMacAuthoringDocument.stage.right", 2, 4),
        sayAndGoOn("Then click on the right image and drag it to set the finish position on the Stage."),
        waitForNotification(didMoveLayer),
        feedback(),
        unhiliteView(),
        wait(1.0),
        step("Preview"),
        sayAndGoOn("Press the space bar key to preview the animation."),
        waitUntil(documentInMode(SVControllerMode::playback)),
        feedback(),
        wait(4.0),
        sayAndGoOn("Press the space bar key again to stop playback."),
        waitUntil(documentInMode(SVControllerMode::authoring)),
        feedback(),
        wait(1.0),
        step("Preview"),
        say("Keep adjusting the start and finish position and zoom until you are satisfied with the animation."),
        wait(1.0),
        HVScriptCommands::run(chapter8()),
    };
}

// Leads from the audio browser to a song on the music track. The download part runs if the
// Cheerful category holds no snippets; with 12 installed the script jumps to "no-music-snippets"
// and goes on. The drop has a fixed order: note the slides, wait for the insertion, hand the added
// slides to setMusicSnippetSlides, then judge the alignment. A playhead at 0 counts as aligned; at
// 2 the text layers are removed, the user is asked to move the song, and fixContinueType runs once
// the playhead reads 0.
HVScriptCommandList Tutorial::chapter8()
{
    // Shared by two actions that run at different times, long after this function has returned:
    // the first fills the note before the drop, the second compares with it afterwards. Were the
    // object captured by value, the second action would hold its own empty copy and report every
    // slide as added. Each call of chapter8 makes a new one.
    const auto before = std::make_shared<SlidesBefore>();
    // Noted from before the menu prompt. The menu condition captures the string by value, because
    // it is evaluated after this function has returned.
    const QString didShowDownloads = QStringLiteral("SVMacOnboardingWindowController.didShow");
    // Noted together with didCloseDownloads in one noticeFrom, but awaited first: the Done button
    // is framed after the installation has been noticed.
    const QString didInstallPackage = QStringLiteral("SVMacStoryboardRootView.didInstallPackage");
    const QString didCloseDownloads = QStringLiteral("SVMacOnboardingWindowController.didClose");
    // The player's slider and pause button are framed after this has arrived, so the user has a
    // song playing when they are explained.
    const QString didStartPreview = QStringLiteral("AudioPreviewController.didStartPlayingObject");
    // Ends the preview step, so the script does not move on to the audio tracks until the song has
    // been stopped.
    const QString didStopPreview = QStringLiteral("AudioPreviewController.didStopPlayingObject");
    // Must be awaited between note() and added(): compared any earlier, the song's slides would
    // not be in the slideshow yet and the result would be empty.
    const QString didInsertMusic = QStringLiteral("SVMacStoryboardRootView.didInsertMusicSnippet");
    // Waited for before it is framed and given a bubble, as both need the item to be there. The
    // three calls have to use the same identifier.
    const QString bottomLabels = QStringLiteral("SVMacAuthoringDocument.storyboard.labels.bottom");
    return {
        createDocument(true),
        step("Audio Tracks"),
        chapterTitle("Chapter 8", "Audio Tracks"),
        step("Audio Browser"),
        say("Now let's add some music to the slideshow to set the mood."),
        wait(1.0),
        if_(sidebarNotShowing(Tab::audio), "audio-browser"),
        highlight("SVMacAuthoringDocument.toolbar.audio-button", -2, 6),
        bubble("Audio", toolbarAudioButton, HVAnchorPoint::bottomLeft, -2),
        sayAndGoOn("Click on the Audio button to switch to the Audio browser."),
        waitUntil(sidebarShowing(Tab::audio)),
        hideMessageInWindow(documentWindow),
        unhiliteView(),
        feedback(),
        wait(1.0),
        endif("audio-browser"),
        step("Music Library"),
        highlightAnimated("HVMediaBrowser.AudioLibrary.Folders", -10, 6),
        say("You can use music files stored in folders on your disk,"),
        unhiliteView(),
        highlightAnimated("HVMediaBrowser.AudioLibrary.Libraries", -10, 6),
        say("or music files from your music library."),
        say("Please note that due to technical restrictions, you can't use any streaming music."),
        wait(1.0),
        say("If you show your slideshow to a larger audience or share it on the internet, better avoid commercial "
            "music, because of its usage rights."),
        unhiliteView(),
        highlightAnimated("HVMediaBrowser.AudioLibrary.MusicSnippets", -10, 6),
        say("Instead you should use the royalty free music that comes with Slidovia."),
        unhiliteView(),
        wait(1.0),
        step("Download Music Pack"),
        if_([] { return SVSnippetsController::shared().countOfMusicSnippets(QStringLiteral("Cheerful")) == 0; },
            "no-music-snippets"),
        say("The royalty free music will now be downloaded from our content server."),
        wait(1.0),
        // The downloads window shows while the menu is still being tracked, before the menu highlight ends.
        noticeFrom({didShowDownloads}),
        sayAndGoOn("Next select this menu item to download some free music."),
        offscreenMessage("Download Assistant"),
        // The downloads window standing open counts too: with the program's own content it can come before the
        // notice is listened for.
        chooseFromMenu(QStringLiteral("connect.download-snippets"), QStringLiteral("connect"),
                       [didShowDownloads] {
                           // Asked for each time the condition is checked, so a window created
                           // after the menu opened is found too.
                           const QWidget *downloads = Tutorial::onboardingWindow();
                           // A window that exists but is hidden does not count. The null test
                           // comes first, so isVisible() is not called without a window.
                           return wasNoticed(didShowDownloads) || (downloads && downloads->isVisible());
                       }),
        waitForNoticed(didShowDownloads),
        feedback(),
        hideMessage(),
        // The pack installs, and the window closes, once only: while the sentences before their frames are still
        // spoken as well.
        noticeFrom({didInstallPackage, didCloseDownloads}),
        highlightInOnboarding("SVMacRemoteResourcePackageView.43182484-AC4A-4E57-81FA-486A20C02A2B", -12, 6),
        sayAndGoOn("Download the Base Music Pack and wait until finished."),
        waitForNoticed(didInstallPackage),
        feedback(),
        unhiliteView(),
        highlightInOnboarding("SVMacOnboardingAssistantButtons.forward", -8, 10),
        sayAndGoOn("Then click on the Done button"),
        waitForNoticed(didCloseDownloads),
        feedback(),
        unhiliteView(),
        wait(1.0),
        endif("no-music-snippets"),
        step("Cheerful Music"),
        if_([] { return !isCheerfulMusicSelected(); }, "cheerful"),
        highlightAnimated("HVMediaBrowser.AudioLibrary.MusicSnippets", -10, 6),
        sayAndGoOn("Select the Cheerful category from the royalty free music section."),
        waitUntil([] { return isCheerfulMusicSelected(); }),
        feedback(),
        unhiliteView(),
        wait(1.0),
        endif("cheerful"),
        step("Preview Music"),
        highlightAnimated("HVMediaBrowser.ObjectBrowserView", 2, 4),
        sayAndGoOn("Double click a song in the audio browser to preview it."),
        waitForNotification(didStartPreview),
        unhiliteView(),
        wait(2.0),
        highlightAnimated("AudioPlayerView.timeSlider", -8, 6),
        say("You can quickly scrub through a song with this slider."),
        unhiliteView(),
        wait(4.0),
        highlightAnimated("AudioPlayerView.playPause", -8, 15),
        sayAndGoOn("Click on the pause button to stop audio playback."),
        waitForNotification(didStopPreview),
        unhiliteView(),
        wait(1.0),
        step("Audio Tracks"),
        attendStoryboard(),
        say("Slidovia supports up to three audio tracks."),
        markAudioTrack(0),
        say("The music track,"),
        markAudioTrack(1),
        say("the sound effects track,"),
        markAudioTrack(2),
        say("and the narration track."),
        markAudioTrack(std::nullopt),
        wait(1.0),
        step("Drag & Drop"),
        // The slides there before the drop, so that the slides the song brings are known.
        action([before] { before->note(); }),
        sayAndGoOn("Pick a song and drag it down to the music track, so that its beginning lines up with the first "
                   "slide of the Storyboard."),
        waitForNotification(didInsertMusic),
        action([before] { setMusicSnippetSlides(before->added()); }),
        attendNothing(),
        if_([] { return !document() || playhead() != 0; }, "not-aligned"),
        action([] { removeTextLayers(); }),
        attendStoryboard(),
        sayAndGoOn("You didn't align it with the start of the slideshow! Drag the song to make sure its left edge "
                   "aligns with the first slide."),
        waitUntil([] { return document() && playhead() == 0; }),
        attendNothing(),
        action([] { fixContinueType(); }),
        endif("not-aligned"),
        feedback(),
        wait(1.0),
        step("Audio Markers"),
        // The label track is an item the storyboard draws, not a view of its own.
        waitForStoryboardItem(bottomLabels),
        highlightStoryboardItem(bottomLabels, 0, 4, true),
        bubbleAtStoryboardItem("Synchronized via Audio Markers", bottomLabels, HVAnchorPoint::top, 0),
        say("Notice the music notes that are displayed instead of the slide durations."),
        say("The royalty free music of Slidovia carries audio markers, which synchronize the slide transitions with "
            "the beat of the music automatically."),
        hideMessageInWindow(documentWindow),
        unhiliteView(),
        wait(1.0),
        step("Play"),
        highlight("SVMacAuthoringDocument.toolbar.playback.play", -8, 25),
        bubble("Play", toolbarPlayButton, HVAnchorPoint::top, -8),
        sayAndGoOn("Click on the play button to preview the slideshow again."),
        waitUntil(documentInMode(SVControllerMode::playback)),
        feedback(),
        hideMessageInWindow(documentWindow),
        unhiliteView(),
        wait(15.0),
        step("Stop"),
        highlight("SVMacAuthoringDocument.toolbar.playback.stop", -8, 25),
        bubble("Stop", toolbarStopButton, HVAnchorPoint::top, -8),
        sayAndGoOn("Click on the stop button to stop playback again."),
        waitUntil(documentInMode(SVControllerMode::authoring)),
        feedback(),
        hideMessageInWindow(documentWindow),
        unhiliteView(),
        wait(1.0),
        HVScriptCommands::run(chapter9()),
    };
}
