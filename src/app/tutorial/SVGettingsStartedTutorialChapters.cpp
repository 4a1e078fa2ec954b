// Chapters 1 to 5 of the getting-started tutorial: a new slideshow, the window's areas, adding images,
// preview playback and changing options.

#include "SVGettingsStartedTutorial.h"
#include "SVGettingsStartedTutorialKit.h"

#include "pane/SVMacAuthoringDocument.h"

#include "HVScriptCommands.h"
#include "HVScriptPositions.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteItems.h"
#include "overlay/HVScriptCommandHiliteView.h"
#include "overlay/HVScriptCommandSpeakText.h"

#include "SVAuthoringSlideshowController.h"
#include "controllers/SVControllerMode.h"
#include "controllers/SVSlideshowController.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QGuiApplication>
#include <algorithm>
#include <memory>

using namespace HVScriptCommands;
using namespace SVTutorialKit;
using Tutorial = SVGettingsStartedTutorial;
using Tab = Tutorial::SidebarTab;

namespace {

// Chapter 4 closes all its bubbles with this one, those at toolbar buttons as well as the one at
// the playhead. Chapter 5 uses it only for bubbles at storyboard items, which have no view
// function of their own to name in hideMessage; its bubbles at controls are hidden by the view
// they were shown at.
HVAnyScriptCommand hideBubbleInDocumentWindow()
{
    // The window is passed as a function and not called here, so building a chapter does not tie
    // the command to the window of whichever document is open at that moment.
    return hideMessageInWindow(Tutorial::documentWindow);
}

// The documents open before New makes one, so that the new one can be told from them.
struct OpenDocuments {
    // Weak references, so noting a document does not keep it alive after the user closes it. A
    // closed one locks to null, which cannot match in newDocument, where the current document is
    // compared only once it is known not to be null.
    std::vector<std::weak_ptr<SVMacAuthoringDocument>> documents;

    // The current document when it was not open before, else none.
    std::shared_ptr<SVMacAuthoringDocument> newDocument() const
    {
        const auto &controller = Tutorial::documentController();
        // The controller's `currentDocument` is a callable that may be unset; that case is treated
        // like having no current document, and the result is none.
        const auto current = controller.currentDocument ? controller.currentDocument() : nullptr;
        // With A and B noted, a current C matches neither and is returned, while a current A
        // matches and gives none. With nothing noted, none_of holds at once and any current
        // document counts as new, so the list has to be filled before the New command is offered.
        const bool isNew = current && std::none_of(documents.begin(), documents.end(),
                                                   [&current](const auto &weak) { return weak.lock() == current; });
        return isNew ? current : nullptr;
    }
};

} // namespace

// The returned list is only a description: the conditions and actions in it are lambdas that run
// later, one step at a time. The call to chapter2() in the last entry, however, is evaluated while
// this list is being built, and chapter 2 builds chapter 3 in the same way, so building chapter 1
// builds the chapters behind it too. Anything a chapter reads outside a lambda is therefore read
// before the welcome is spoken, and state that the user can change has to be read inside one.
HVScriptCommandList Tutorial::chapter1()
{
    // Looked up once, while the list is built. The display command captures a copy, because this
    // local is gone by the time the command runs.
    const HVMessageText caption =
        chapterString(displayed(QStringLiteral("TUTORIAL")), displayed(QStringLiteral("Getting Started")));
    // Shared by two actions that run far apart: one fills the list before the File menu is opened,
    // the other compares against it after the click on New. Both must hold the same object. If
    // each captured its own copy, the second would see an empty list and take any current document
    // for a new one.
    const auto before = std::make_shared<OpenDocuments>();
    // The notices are kept by name, so noticeFrom and the waits must use exactly the same strings.
    // A wait for a name that was never noted would not end, which is why both names are written
    // once here.
    const char *didEditAuthor = "SVMacDocumentChooserNewView.didEditAuthor";
    const char *didClickNew = "SVMacDocumentChooserNewView.didClickNew";
    // The "new-document" part runs when there is no tutorial document or when it already has
    // slides; with an empty one open, the script goes straight on to chapter 2. Waiting does not
    // use up a notice. If the user clicks New while the author field is framed, that click ends
    // the author wait and later also satisfies the wait for didClickNew, so the script does not
    // ask for a button that is already gone. The author step is left out when the settings already
    // hold a name.
    return {
        step("Welcome"),
        displayMessage([caption]() -> HVOptionalMessage { return caption; }, Qt::AlignHCenter,
                       [] { return HVScriptPosition::center(QGuiApplication::primaryScreen()); }, HVAnchorPoint::center,
                       HVEdgeInsets{40, 40, 40, 40}, 12, std::nullopt),
        say("Welcome to the Slidovia Getting Started tutorial."),
        say("This interactive learning experience introduces the key concepts and guides you step by step through "
            "creating your first brief slideshow. You will also learn how to edit it and present it to an "
            "audience."),
        wait(1.0),
        hideMessage(),
        step("New Slideshow"),
        if_([] { return !document() || slideCount() > 0; }, "new-document"),
        // The tutorial follows the document the user makes now, not the one that was open (maybe the user's
        // own slideshow): the documents open before are noted here.
        action([before] {
            const auto &controller = documentController();
            // Emptied first, because the list lives as long as the script: running the same
            // commands again must not keep the documents noted the time before.
            before->documents.clear();
            // `documents` is a callable that may be unset. The list then stays empty, and
            // newDocument accepts whatever document is current after the click.
            if (controller.documents)
                for (const auto &open : controller.documents())
                    before->documents.push_back(open);
        }),
        sayAndGoOn("To create a slideshow document, select New from the File Menu."),
        offscreenMessage("Create new document"),
        chooseFromMenu(QStringLiteral("file.new"), QStringLiteral("file"), [] { return chooserWindow() != nullptr; }),
        waitUntil([] { return chooserWindow() != nullptr; }),
        // The chooser is not blocked while a sentence is spoken, and its button closes it: a click on it, or
        // the author typed, from here on is not missed.
        noticeFrom({QString::fromLatin1(didClickNew), QString::fromLatin1(didEditAuthor)}),
        action([] {
            // The following steps frame the title, author and button of the chooser's new-document
            // view, so the tab is switched before any of them looks for its view. When the
            // callable is unset, the chooser stays on the tab it shows.
            if (const auto &select = documentController().setSelectedChooserTab)
                select(0);
        }),
        feedback(),
        hideMessage(),
        wait(1.0),
        highlight("SVMacDocumentChooserNewView.title", -6, 8, std::nullopt, chooserWindow),
        say("Enter the name of your slideshow in the title field."),
        unhiliteView(),
        if_([] { return SVSettings::defaultValue(QStringLiteral("author")).value_or(QVariant()).toString().isEmpty(); },
            "author"),
        highlight("SVMacDocumentChooserNewView.author", -6, 8, std::nullopt, chooserWindow),
        sayAndGoOn("Enter your name in the author field."),
        // The field may keep the name it shows: a click on New while it is framed goes on as well.
        waitForAnyNoticed({QString::fromLatin1(didEditAuthor), QString::fromLatin1(didClickNew)}),
        feedback(),
        unhiliteView(),
        endif("author"),
        highlight("SVMacDocumentChooserNewView.button", -6, 8, std::nullopt, chooserWindow),
        sayAndGoOn("Then click on this button to create a new slideshow document."),
        waitForNoticed(didClickNew),
        // The chooser makes the document right after it posts the click, before the script's next turn:
        // bind the new one, so that the feedback and the chapters after this one show in its window.
        // Without a new one, chapter 2 finds the current document or makes one.
        action([before] { setDocument(before->newDocument()); }),
        feedback(),
        unhiliteView(),
        endif("new-document"),
        wait(1.0),
        HVScriptCommands::run(chapter2()),
    };
}

// Asks nothing of the user: every step is a sentence spoken to its end or a fixed pause, so the
// chapter moves on by itself. That is also why the script switches the sidebar to the options on
// its own here, whereas chapters 3 and 5 ask for a click and wait for it. createDocument comes
// first, so that the frames have a document window to be found in.
HVScriptCommandList Tutorial::chapter2()
{
    // Each frame is taken away by unhiliteView before the next is set; keep the two paired when
    // adding a step. The first round only names the four areas, the second explains storyboard,
    // stage and sidebar. The two waits in a row make a pause of two seconds between the rounds.
    return {
        createDocument(),
        step("User Interface"),
        chapterTitle("Chapter 2", "The User Interface"),
        if_(sidebarNotShowing(Tab::options), "options"),
        selectSidebar(Tab::options),
        endif("options"),
        say("The Slidovia document window is divided into 4 main areas."),
        highlight("SVMacAuthoringDocument.storyboard", 2, 4, "Storyboard"),
        say("The storyboard"),
        unhiliteView(),
        wait(1.0),
        highlight("SVMacAuthoringDocument.stage", 2, 4, "Stage"),
        say("The stage"),
        unhiliteView(),
        wait(1.0),
        highlight("SVMacAuthoringDocument.sidebar", 2, 4, "Sidebar"),
        say("The sidebar"),
        unhiliteView(),
        wait(1.0),
        highlight("SVMacAuthoringDocument.toolbar", 2, 4, "Toolbar"),
        say("And the toolbar."),
        unhiliteView(),
        wait(1.0),
        wait(1.0),
        step("Storyboard"),
        highlight("SVMacAuthoringDocument.storyboard", 2, 4, "Storyboard"),
        say("The Storyboard is the main storytelling area, where you arrange the sequence of slides. Each slide "
            "contains one or more layers. Layers can be of type image, video, text or map."),
        unhiliteView(),
        wait(1.0),
        step("Stage"),
        highlight("SVMacAuthoringDocument.stage", 2, 4, "Stage"),
        say("The Stage is where you position the layers of each individual slide. It is also where you define "
            "layer animations."),
        unhiliteView(),
        wait(1.0),
        step("Sidebar"),
        highlight("SVMacAuthoringDocument.sidebar", 2, 4, "Sidebar"),
        say("The sidebar contains the media browsers, and options to fine-tune everything."),
        unhiliteView(),
        wait(0.5),
        highlight("SVMacAuthoringDocument.toolbar.sidebar-buttons", -2, 6),
        say("Click on these buttons to switch the sidebar between different media browsers and the options panel."),
        unhiliteView(),
        wait(0.5),
        HVScriptCommands::run(chapter3()),
    };
}

// The document is made without images, unlike in chapters 4 and 5, because here the user is to
// bring them in. The waits test the state of the sidebar, the browser and the storyboard, not
// single events, so something done while a sentence is still being spoken counts as well.
HVScriptCommandList Tutorial::chapter3()
{
    // The steps for the image browser and the album are skipped when the browser is already
    // showing or already has objects. The two slide limits fit together: `< 6` opens the extra
    // request and `> 5` ends it. After a first drag of 4 images the first wait ends, 4 < 6 asks
    // for more, and the script goes on at the sixth slide; a first drag of 8 skips the request.
    // attendNothing stands after endif, so the subtitles keep clear of the storyboard for both
    // requests and are released on either path.
    return {
        createDocument(),
        step("Adding Images"),
        chapterTitle("Chapter 3", "Adding Images"),
        step("Image Browser"),
        if_(sidebarNotShowing(Tab::images), "image-browser"),
        highlight("SVMacAuthoringDocument.toolbar.images-button", -2, 6),
        bubble("Images", toolbarImagesButton, HVAnchorPoint::bottomLeft, -2),
        sayAndGoOn("Now click on this button to switch to the Image Browser."),
        waitUntil(sidebarShowing(Tab::images)),
        feedback(),
        hideMessage(toolbarImagesButton),
        unhiliteView(),
        endif("image-browser"),
        if_([] { return imageBrowserObjectCount() == 0; }, "select-album"),
        highlight("HVMediaBrowser.LibraryView", -2, 6),
        sayAndGoOn("Select an album or folder from your preferred image library."),
        waitUntil([] { return imageBrowserObjectCount() > 0; }),
        feedback(),
        unhiliteView(),
        endif("select-album"),
        step("Drag & Drop"),
        highlight("HVMediaBrowser.ObjectBrowserView", 2, 4),
        bubble("Drag images here", storyboardView, HVAnchorPoint::center, 0, std::nullopt),
        attendStoryboard(),
        sayAndGoOn("Select several images in the image browser and drag them to the Storyboard."),
        waitUntil([] { return slideCount() > 0; }),
        feedback(),
        if_([] { return slideCount() < 6; }, "more-images"),
        sayAndGoOn("Please drag some more images to the Storyboard."),
        waitUntil([] { return slideCount() > 5; }),
        feedback(),
        endif("more-images"),
        attendNothing(),
        hideMessage(storyboardView),
        unhiliteView(),
        wait(1.0),
        HVScriptCommands::run(chapter4()),
    };
}

// Needs slides to click on and to play, so createDocument is asked for images; this lets the
// chapter start without chapter 3 having filled the storyboard.
HVScriptCommandList Tutorial::chapter4()
{
    // Used for the one step here that waits for an event. There is no target position to test,
    // since a click on any slide will do, so only the posting shows that the playhead was moved. A
    // click made before the script reaches the wait does not count, but the user can simply click
    // again.
    const QString &playheadDidChange = SVSlideshowController::playheadDidChangeNotification;
    // A click on a later slide leaves the playhead away from 0, and the "start" part then asks for
    // the way back; if it is at 0 already, the part is skipped. Its wait also requires a document,
    // so a position of 0 alone does not end it. Play and Stop wait for the mode of the document,
    // so the space bar serves as well as the button. If playback has ended by itself during the
    // pauses, the mode is authoring again and the Stop step goes on at once.
    return {
        createDocument(true),
        step("Preview Playback"),
        chapterTitle("Chapter 4", "Preview Playback"),
        step("Playback Controls"),
        highlight("SVMacAuthoringDocument.toolbar.playback", -8, 8),
        bubble("Playback Controls", toolbarPlaybackButtons, HVAnchorPoint::top, -8),
        say("The toolbar contains the playback controls."),
        hideBubbleInDocumentWindow(),
        unhiliteView(),
        wait(1.0),
        step("Playhead"),
        bubbleAtStoryboardItem("Playhead", QStringLiteral("SVMacAuthoringDocument.storyboard.playhead"),
                               HVAnchorPoint::topRight, -4),
        attendStoryboard(),
        say("Playback always starts at the current playhead position."),
        sayAndGoOn("Click on any slide in the Storyboard to move the playhead to this location"),
        waitForNotification(playheadDidChange),
        attendNothing(),
        feedback(),
        hideBubbleInDocumentWindow(),
        wait(1.0),
        step("Start"),
        if_([] { return playhead() != 0; }, "start"),
        highlight("SVMacAuthoringDocument.toolbar.playback.start", -8, 25),
        bubble("Back to Start", toolbarStartButton, HVAnchorPoint::top, -8),
        sayAndGoOn("Click on this button to move the playhead back to the start of the slideshow."),
        waitUntil([] { return document() && playhead() == 0; }),
        feedback(),
        hideBubbleInDocumentWindow(),
        unhiliteView(),
        wait(1.0),
        endif("start"),
        step("Play"),
        highlight("SVMacAuthoringDocument.toolbar.playback.play", -8, 25),
        bubble("Play", toolbarPlayButton, HVAnchorPoint::top, -8),
        sayAndGoOn("Click on the play button or press the space bar key to preview the slideshow."),
        waitUntil(documentInMode(SVControllerMode::playback)),
        feedback(),
        hideBubbleInDocumentWindow(),
        unhiliteView(),
        wait(2.0),
        sayAndGoOn("As you can see the images are animated by default."),
        wait(5.0),
        step("Stop"),
        highlight("SVMacAuthoringDocument.toolbar.playback.stop", -8, 25),
        bubble("Stop", toolbarStopButton, HVAnchorPoint::top, -8),
        sayAndGoOn("Click on the stop button to stop playback again."),
        waitUntil(documentInMode(SVControllerMode::authoring)),
        feedback(),
        hideBubbleInDocumentWindow(),
        unhiliteView(),
        wait(1.0),
        HVScriptCommands::run(chapter5()),
    };
}

// The waits watch the default duration and the default transition type, not the values of single
// slides. All slides are selected first, because the panel acts on the selection and the later
// sentences point at changes across the storyboard.
HVScriptCommandList Tutorial::chapter5()
{
    // The transition type in force when the user is asked to change it; one box per script made.
    const auto rememberedType = std::make_shared<SVTransitionType>(SVTransitionObject::defaultType());
    // The wait, the frame and the bubble each look the item up again by this name. They must share
    // it, or the script could wait for one item and point at another.
    const QString bottomLabels = QStringLiteral("SVMacAuthoringDocument.storyboard.labels.bottom");
    const QString transitionIcons = QStringLiteral("SVMacStoryboardTransitionView");
    // With 2 of 6 slides selected the script asks for command A; with all selected, or with no
    // slides, the part is skipped. The limit of 4.1 leaves room for rounding above the 4 seconds
    // asked for, and a shorter duration passes too. The remembered type is read again when its
    // step begins, because the value from building the list may be out of date by then. Any type
    // other than the remembered one ends that wait, and one that is not Dissolve is then named
    // aloud.
    return {
        createDocument(true),
        step("Changing Options"),
        chapterTitle("Chapter 5", "Changing Options"),
        step("Options panel"),
        if_(sidebarNotShowing(Tab::options), "options-panel"),
        highlight("SVMacAuthoringDocument.toolbar.options-button", -2, 6),
        bubble("Options", toolbarOptionsButton, HVAnchorPoint::bottomLeft, -2),
        sayAndGoOn("Now click on this button to switch to the Options panel."),
        waitUntil(sidebarShowing(Tab::options)),
        feedback(),
        hideMessage(toolbarOptionsButton),
        unhiliteView(),
        wait(1.0),
        endif("options-panel"),
        if_([] { return selectedSlideCount() < slideCount(); }, "select-all"),
        attendStoryboard(),
        sayAndGoOn("Press command A to select all slides."),
        waitUntil([] { return selectedSlideCount() == slideCount(); }),
        attendNothing(),
        feedback(),
        wait(1.0),
        endif("select-all"),
        highlight("SVMacOptionsView", 2, 4),
        say("The controls in the Options panel always apply to all currently selected objects in the Storyboard."),
        unhiliteView(),
        wait(1.0),
        step("Slide Duration"),
        highlight("SVMacSlideOptionsView.duration", -8, 6),
        bubble("Slide Duration", slideDurationControls, HVAnchorPoint::bottomLeft, -8),
        sayAndGoOn("Now change the slide duration to four seconds. Enter 4 in the text field above the slider and "
                   "press the Enter key."),
        waitUntil([] { return SVSlideObject::defaultDuration() < 4.1; }),
        feedback(),
        hideMessage(slideDurationControls),
        unhiliteView(),
        wait(1.0),
        // The label track is an item the storyboard draws, not a view of its own.
        waitForStoryboardItem(bottomLabels),
        highlightStoryboardItem(bottomLabels, 0, 4),
        bubbleAtStoryboardItem("Slide Durations", bottomLabels, HVAnchorPoint::top, 0),
        say("Notice how the slide durations below each selected slide in the Storyboard have changed."),
        hideBubbleInDocumentWindow(),
        unhiliteView(),
        wait(1.0),
        step("Transition Type"),
        action([rememberedType] { *rememberedType = SVTransitionObject::defaultType(); }),
        highlight("SVMacTransitionOptionsView.type", -8, 6),
        bubble("Transition Type", transitionTypeControls, HVAnchorPoint::bottomLeft, -8),
        sayAndGoOn("Next change the transition type to Dissolve."),
        waitUntil([rememberedType] { return SVTransitionObject::defaultType() != *rememberedType; }),
        feedback(),
        hideMessage(transitionTypeControls),
        unhiliteView(),
        if_([] { return SVTransitionObject::defaultType() != SVTransitionType::dissolve; }, "transition-type"),
        speakText(
            [] {
                // The sentence is looked up with %1 still in it, and the name is put in
                // afterwards; the other way round, the key would differ for each transition.
                // speakText is used directly because say takes only a fixed key; the two flags are
                // those that say passes.
                return spoken(QStringLiteral("Okay, you chose the %1 transition instead."))
                    .arg(SVTransitionObject::defaultType().displayName());
            },
            true, true),
        endif("transition-type"),
        // So are the transition icons: the leftmost one in sight is framed.
        waitForStoryboardItem(transitionIcons),
        highlightStoryboardItem(transitionIcons, -12, 22),
        bubbleAtStoryboardItem("Transition Icons", transitionIcons, HVAnchorPoint::top, -12),
        say("Notice how the yellow transition icons between the slides in the Storyboard have changed."),
        hideBubbleInDocumentWindow(),
        unhiliteView(),
        wait(1.0),
        HVScriptCommands::run(chapter6()),
    };
}
