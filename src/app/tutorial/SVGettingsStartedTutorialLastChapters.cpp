// Chapters 9 to 12 of the getting-started tutorial: snippets, full-screen playback, sharing and the close.

#include "SVGettingsStartedTutorial.h"
#include "SVGettingsStartedTutorialKit.h"

#include "pane/SVMacAuthoringDocument.h"
#include "preferences/SVPrefs.h"

#include "HVScriptCommands.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteItems.h"
#include "overlay/HVScriptCommandHiliteView.h"

#include "controllers/SVControllerMode.h"

#include <QGuiApplication>

using namespace HVScriptCommands;
using namespace SVTutorialKit;
using Tutorial = SVGettingsStartedTutorial;
using Tab = Tutorial::SidebarTab;

namespace {

// Builds the command that clears the media browser's selection, used in chapter9 before the
// browsing, dragging and playing steps. Nothing is deselected until the script reaches the
// command.
HVAnyScriptCommand deselectBrowser()
{
    // The hook is read when the command runs, not when the list is built. If deselectAll is unset
    // the command does nothing and the script goes on.
    return action([] {
        if (const auto &deselect = Tutorial::mediaBrowser().deselectAll)
            deselect();
    });
}

// A control of the document window, framed with the animation (inset −8 and the radius given).
HVAnyScriptCommand highlightAnimated(const char *identifier, double cornerRadius,
                                     HVIdentifierMethod method = HVIdentifierMethod::exactMatch)
{
    // Exact match suits the toolbar buttons. The snippets pass HVIdentifierMethod::contains with a
    // bare file name such as Simple%20Intro.svs, its space written as %20.
    return highlight(identifier, method, Tutorial::documentWindow, -8, cornerRadius, true);
}

// A control of the assistant standing as a sheet on the document window.
HVAnyScriptCommand highlightInSheet(const char *identifier, double cornerRadius)
{
    // documentSheet is handed over as a function, not as a pointer taken now: the whole chapter
    // list is built before its menu command brings the sheet up.
    return highlight(identifier, HVIdentifierMethod::exactMatch, Tutorial::documentSheet, -8, cornerRadius, true);
}

// The snippet dropped where it was asked for, or moved there afterwards.
HVScriptCommandList snippetAtTheStart(const char *label)
{
    // The playhead stands in for the place of the drop: 0 counts as the start. With a playhead of
    // 3 the block asks for a drag, waits until it reads 0 and then runs fixContinueType; with 0
    // already, everything up to endif is skipped, fixContinueType included. The wait also asks for
    // a document, so a 0 read without one does not end it. The label ties if_ to endif, so
    // chapter9 passes a different one for each snippet.
    return {
        if_([] { return Tutorial::playhead() != 0; }, label),
        wait(1.0),
        attendStoryboard(),
        sayAndGoOn("Okay! Now drag the selected slides to the very start of the slideshow."),
        waitUntil([] { return Tutorial::document() && Tutorial::playhead() == 0; }),
        attendNothing(),
        action([] { Tutorial::fixContinueType(); }),
        endif(label),
    };
}

// Appends the blocks in the order given, so that a helper returning a whole list, such as
// snippetAtTheStart, can stand between single commands. An empty block adds nothing. The elements
// of an initializer_list are const, so the commands are copied, not moved.
HVScriptCommandList joined(std::initializer_list<HVScriptCommandList> blocks)
{
    HVScriptCommandList script;
    for (const auto &block : blocks)
        script.insert(script.end(), block.begin(), block.end());
    return script;
}

} // namespace

// Every prompt is followed by a wait for what it asks for, and prompts for a state that already
// holds are skipped by if_ and endif. Paramount is dropped at the start after Simple Intro, so it
// ends up in front of it. The call to chapter10() is an argument of run, so the later chapters are
// built together with this one, before any command runs: whatever depends on the user's progress
// has to be read inside a lambda or a predicate.
HVScriptCommandList Tutorial::chapter9()
{
    // Tells that a snippet landed, not where. That is why snippetAtTheStart follows both waits for
    // it.
    const QString didInsertSnippet = QStringLiteral("SVMacStoryboardRootView.didInsertSnippet");
    return joined({
        {
            createDocument(true, true),
            step("Snippets"),
            chapterTitle("Chapter 9", "Using Snippets"),
            step("Snippet Browser"),
            say("Now let's add an intro to your slideshow."),
            wait(1.0),
            if_(sidebarNotShowing(Tab::snippets), "audio-browser"),
            highlight("SVMacAuthoringDocument.toolbar.snippets-button", -2, 6),
            bubble("Snippets", toolbarSnippetsButton, HVAnchorPoint::bottomLeft, -2),
            sayAndGoOn("Click on the Snippets button to switch to the Snippets browser."),
            waitUntil(sidebarShowing(Tab::snippets)),
            hideMessageInWindow(documentWindow),
            unhiliteView(),
            feedback(),
            wait(1.0),
            endif("audio-browser"),
            deselectBrowser(),
            highlight("HVMediaBrowser.LibraryView", HVIdentifierMethod::exactMatch, documentWindow, 0, 4, true),
            say("Snippets are prebuilt reusable components that you can drag into your slideshow."),
            say("Snippets come in various categories."),
            wait(1.0),
            if_([] { return !isIntroSelected(); }, "intros"),
            sayAndGoOn("Select the Intros category."),
            waitUntil([] { return isIntroSelected(); }),
            feedback(),
            wait(1.0),
            endif("intros"),
            unhiliteView(),
            step("Simple Intro"),
            deselectBrowser(),
            highlightAnimated("Simple%20Intro.svs", 4, HVIdentifierMethod::contains),
            attendStoryboard(),
            sayAndGoOn("Drag the Simple Intro snippet to the Storyboard. Drop it before the first image in your "
                       "slideshow."),
            waitForNotification(didInsertSnippet),
            attendNothing(),
            unhiliteView(),
        },
        snippetAtTheStart("wrong-location-1"),
        {
            feedback(),
            wait(1.0),
            step("Paramount"),
            deselectBrowser(),
            highlightAnimated("Paramount.svs", 4, HVIdentifierMethod::contains),
            attendStoryboard(),
            sayAndGoOn("Next drag the Paramount snippet to the start of the slideshow."),
            waitForNotification(didInsertSnippet),
            attendNothing(),
            unhiliteView(),
        },
        snippetAtTheStart("wrong-location-2"),
        {
            feedback(),
            wait(1.0),
            step("Play"),
            deselectBrowser(),
            if_([] { return playhead() != 0; }, "start"),
            highlightAnimated("SVMacAuthoringDocument.toolbar.playback.start", 25),
            sayAndGoOn("Click on the start button to move the playhead to the beginning of the slideshow."),
            waitUntil([] { return document() && playhead() == 0; }),
            endif("start"),
            highlightAnimated("SVMacAuthoringDocument.toolbar.playback.play", 25),
            sayAndGoOn("Click on the play button to preview the slideshow."),
            waitUntil(documentInMode(SVControllerMode::playback)),
            feedback(),
            unhiliteView(),
            wait(20.0),
            step("Stop"),
            highlightAnimated("SVMacAuthoringDocument.toolbar.playback.stop", 25),
            sayAndGoOn("Click on the stop button to stop playback again."),
            waitUntil(documentInMode(SVControllerMode::authoring)),
            feedback(),
            unhiliteView(),
            wait(1.0),
            HVScriptCommands::run(chapter10()),
        },
    });
}

// The preference is switched off first because the "From beginning" step waits for it to become
// true: left on from an earlier run, it would let that step pass before the user touched the
// option. The sheet must be up before highlightInSheet can frame anything, so choosing from the
// menu ends on documentSheet() being there. Playing and stopping are then followed through the
// document's mode.
HVScriptCommandList Tutorial::chapter10()
{
    // The screens are counted when the script gets to the question, so a projector plugged in
    // during the tutorial is included. With 2 screens the user is told to select one; with 1 the
    // else_ branch merely mentions the choice.
    return {
        createDocument(true, true),
        action([] { SVPrefs::shared().setPlayFromBeginning(false); }),
        step("Fullscreen Playback"),
        chapterTitle("Chapter 10", "Fullscreen Playback"),
        step("Presenting"),
        say("Once your slideshow is finished you can present it to your audience."),
        say("You may want to connect a large television or a digital projector to your computer."),
        sayAndGoOn("Select play fullscreen from the Play menu."),
        offscreenMessage("Play Fullscreen"),
        chooseFromMenu(QStringLiteral("play.fullscreen"), QStringLiteral("play"),
                       [] { return documentSheet() != nullptr; }),
        feedback(),
        hideMessage(),
        wait(1.0),
        step("Choose screen"),
        highlightInSheet("SVMacPlaybackAssistantView.screenPicker", 6),
        if_([] { return QGuiApplication::screens().size() > 1; }, "select-screen"),
        say("Select the correct screen for presenting the slideshow."),
        else_("select-screen"),
        say("If you connected a projector, you could select it here."),
        endif("select-screen"),
        unhiliteView(),
        wait(1.0),
        step("From beginning"),
        highlightInSheet("SVMacPlaybackAssistantView.fromBeginning", 6),
        sayAndGoOn("This option starts playback at the beginning of the slideshow, wherever the playhead is. Select "
                   "it now."),
        waitUntil([] { return SVPrefs::shared().playFromBeginning(); }),
        unhiliteView(),
        wait(1.0),
        step("Start"),
        highlightInSheet("SVMacPlaybackAssistantView.play", 10),
        sayAndGoOn("Click on Play to start the slideshow."),
        waitUntil(documentInMode(SVControllerMode::playback)),
        feedback(),
        unhiliteView(),
        step("Stop"),
        wait(10.0),
        sayAndGoOn("Press the escape key on the keyboard to stop playback."),
        waitUntil(documentInMode(SVControllerMode::authoring)),
        feedback(),
        wait(1.0),
        HVScriptCommands::run(chapter11()),
    };
}

// Walks through the sharing assistant page by page. noticeFrom has to come before the prompt whose
// result it notes, and waitForNoticed after it; swapping them could lose a quick click and leave
// the script waiting.
HVScriptCommandList Tutorial::chapter11()
{
    // One identifier serves three prompts, Continue twice and Done once, since the button is found
    // by its identifier and not by its caption.
    const char *forward = "SVMacSharingAssistantButtons.forward";
    // Awaited four times, each with its own noticeFrom before it: leaving the size page, starting
    // the rendering, the end of the rendering, and Done. The third comes without any click being
    // asked for. A page added to or taken from the assistant changes this count, and the waits
    // have to change with it.
    const QString didGoForward = QStringLiteral("SVMacSharingCoordinator.didGoForward");
    // Noted from the first noticeFrom on, together with didGoForward, because the destination page
    // is already open to the user once the first Continue is clicked.
    const QString didSetDestination = QStringLiteral("SVMacSharingAssistantFileDestinationView.didSetDstFileURL");
    // The assistant's sheet is not blocked while a sentence is spoken, and each Continue turns its page: a
    // click on it is noted from before the sentences that lead to it (one may still wait for the one before).
    return {
        createDocument(true, true),
        step("Sharing Slideshow"),
        chapterTitle("Chapter 11", "Sharing the Slideshow"),
        step("Exporting a Video"),
        say("To share your slideshow with a worldwide audience, export it as a video file and upload it to social "
            "media sites."),
        sayAndGoOn("A simple way to do this is the TV choice in the Share menu."),
        offscreenMessage("Share"),
        chooseFromMenu(QStringLiteral("share.tv"), QStringLiteral("share"), [] { return documentSheet() != nullptr; }),
        feedback(),
        hideMessage(),
        wait(1.0),
        step("Render Size"),
        noticeFrom({didGoForward, didSetDestination}),
        highlightInSheet("SVMacSharingAssistantView.options.size", 10),
        say("If you have enough free disk space, select 2160p for the best possible video quality."),
        unhiliteView(),
        wait(1.0),
        highlightInSheet(forward, 10),
        sayAndGoOn("Click on Continue."),
        waitForNoticed(didGoForward),
        unhiliteView(),
        step("Choose Destination"),
        sayAndGoOn("Choose a filename and destination folder for the rendered video file."),
        waitForNoticed(didSetDestination),
        noticeFrom({didGoForward}),
        highlightInSheet(forward, 10),
        sayAndGoOn("Click on Continue to start rendering the video file."),
        waitForNoticed(didGoForward),
        unhiliteView(),
        noticeFrom({didGoForward}),
        step("Rendering"),
        sayAndGoOn("Rendering the video file will take a while. Please be patient."),
        waitForNoticed(didGoForward),
        step("Done"),
        noticeFrom({didGoForward}),
        highlightInSheet(forward, 10),
        sayAndGoOn("Click on Done."),
        waitForNoticed(didGoForward),
        unhiliteView(),
        say("You can now switch to your file manager and upload the video file to a video platform or other social "
            "media sites."),
        wait(1.0),
        HVScriptCommands::run(chapter12()),
    };
}

// The end of the chain: it runs no further chapter, and it waits for nothing from the user, so it
// finishes by itself.
HVScriptCommandList Tutorial::chapter12()
{
    return {
        step("Conclusion"),
        sayAndGoOn("Thank you for your attention, and enjoy using Slidovia."),
        chapterTitle("THANK YOU", "Enjoy using Slidovia"),
        wait(1.0),
    };
}
