#pragma once

#include "HVScriptCommand.h"
#include "overlay/HVMessageText.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <QRectF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class SVMacAuthoringDocument;
class SVSlideObject;
namespace platform::mediabrowser {
class Library;
}

// The getting-started tutorial: twelve chapters that walk a new user through the real windows, from a new
// slideshow in the document chooser to sharing it. Each chapter is a script built afresh whenever it is
// read; the last command of chapters 1 to 11 runs the next chapter as a sub-script, so a tutorial started
// at chapter k goes on to the end. `run(chapter:)` fixes the defaults the chapters rely on, prepares the
// voice and the tutorial document and hands the chapter to the script window; its cleanup restores the
// defaults. Every query, accessor and condition reads the tutorial document, never the front one. Texts are
// English sentences that are their own keys in the string table "SVGettingsStartedTutorial". Main thread.
class SVGettingsStartedTutorial {
public:
    static const QString stringTable; // "SVGettingsStartedTutorial"
    static const QString scriptTitle; // "Getting Started Tutorial"
    // The chapters a run can start at (chapter 12 follows chapter 11 only).
    static constexpr int startableChapterCount = 11;
    // The folder of the sample images among the program's resources.
    static const QString assetFolder; // "Tutorial Assets"

    // What the tutorial asks of the application's document controller: the program's shell sets these at
    // launch, tests put their own. Unset, the tutorial sees no document and no chooser.
    struct DocumentController {
        std::function<std::shared_ptr<SVMacAuthoringDocument>()> currentDocument;
        // A new document with its window, made current.
        std::function<std::shared_ptr<SVMacAuthoringDocument>()> newDocument;
        // The document chooser's window while it is shown.
        std::function<QWidget *()> chooserWindow;
        std::function<void(int tab)> setSelectedChooserTab;
        // Every open document.
        std::function<std::vector<std::shared_ptr<SVMacAuthoringDocument>>()> documents;
        // The onboarding window while it is shown (its downloads page installs the music pack).
        std::function<QWidget *()> onboardingWindow;
    };
    static DocumentController &documentController();

    // The media browser's libraries, which the chapters' conditions read; none while the program has no
    // media browser.
    struct MediaBrowser {
        std::function<platform::mediabrowser::Library *()> imageLibrary;
        std::function<platform::mediabrowser::Library *()> audioLibrary;
        std::function<platform::mediabrowser::Library *()> snippetLibrary;
        // Deselects everything in the browser's object views.
        std::function<void()> deselectAll;
    };
    static MediaBrowser &mediaBrowser();

    // ---- Running ----
    // Starts the tutorial at the chapter with that index (0 starts chapter 1, 10 chapter 11); other indexes
    // do nothing.
    static void run(int chapter);
    // The Help menu's "help.tutorials.getting-started-*" items: each starts the chapter of its tag.
    static HVMenuItemHandlers menuItemHandlers();
    static constexpr const char *menuItemPrefix = "help.tutorials.getting-started-";

    // The defaults for new slides and transitions that a run replaces with its own. A value left out is one
    // the user has not stored: the program's own default stands for it.
    struct SavedDefaults {
        std::optional<bool> slideAnimated = std::nullopt;
        std::optional<qint64> slideContinueType = std::nullopt;
        std::optional<double> slideDuration = std::nullopt;
        std::optional<int> transitionType = std::nullopt;
        std::optional<double> transitionDuration = std::nullopt;
        std::optional<qint64> fadeOption = std::nullopt;
        bool operator==(const SavedDefaults &) const = default;
    };
    // The defaults in force, every value given.
    static SavedDefaults currentDefaults();
    // The defaults the user has stored, the others left out.
    static SavedDefaults storedDefaults();
    // Stores the values given and takes away the stored ones that are left out.
    static void applyDefaults(const SavedDefaults &defaults);
    // While a run is on: what its cleanup restores, which are the user's stored defaults as they were before
    // the first of the runs that overlap, but for those the user set while they ran: a value set then (a
    // duration typed as a chapter asks) is the user's, is kept in force by the later runs and stays.
    static const std::optional<SavedDefaults> &savedDefaults();
    // The user's defaults are also stored while a run is on, under `savedDefaultsKey`, so that a program
    // that ended without the cleanup (killed, crashed) leaves them to be restored at its next start: this
    // restores them, when stored, and forgets them. The program calls it as it starts.
    static void restoreDefaultsOfAnUnfinishedRun();
    static const QString savedDefaultsKey; // "SVGettingsStartedTutorial.savedDefaults"

    // ---- Chapters ----
    // Chapter 1 to 12, built now; an empty script for another number.
    static HVScriptCommandList chapter(int number);
    static HVScriptCommandList chapter1();
    static HVScriptCommandList chapter2();
    static HVScriptCommandList chapter3();
    static HVScriptCommandList chapter4();
    static HVScriptCommandList chapter5();
    static HVScriptCommandList chapter6();
    static HVScriptCommandList chapter7();
    static HVScriptCommandList chapter8();
    static HVScriptCommandList chapter9();
    static HVScriptCommandList chapter10();
    static HVScriptCommandList chapter11();
    static HVScriptCommandList chapter12();

    // ---- Shared steps ----
    // The label on a light line above the title in bold, both white.
    static HVMessageText chapterString(const QString &label, const QString &title);
    // The caption in the centre of the screen for 3 seconds, then half a second without it.
    static HVScriptCommandList displayChapterTitle(const QString &label, const QString &title);
    // A green flash of the document window, the success sound and a check mark beside the pointer.
    static HVScriptCommandList feedbackOK();
    // With autosaving off, asks the user to save through File > Save.
    static HVScriptCommandList saveDocument();
    // Finds or makes the tutorial document, with the sample images when asked and the slideshow is empty
    // (see the definition for when it selects them and brings the window to the front).
    static void createDocumentIfNecessary(bool addImages = false, bool addAudioTrack = false);
    // The sample images, as files the import can read; none when the resources hold none.
    static std::vector<QUrl> sampleImageURLs();

    // ---- The tutorial document and what the chapters ask of it ----
    static std::shared_ptr<SVMacAuthoringDocument> document();
    static void setDocument(const std::shared_ptr<SVMacAuthoringDocument> &document);
    static qsizetype slideCount();
    static qsizetype selectedSlideCount();
    static qint64 playhead();
    static bool hasAudioTrack();
    static qsizetype imageBrowserObjectCount();
    static bool isCheerfulMusicSelected();
    static bool isIntroSelected();

    // The sidebar's pages, in the order of the toolbar's buttons.
    enum class SidebarTab { images, videos, audio, snippets, options };
    // True without a document or a selected page.
    static bool isSidebarNotShowing(SidebarTab tab);
    // False without a document or a selected page.
    static bool isSidebarShowing(SidebarTab tab);
    static void selectSidebarTab(SidebarTab tab);

    // Deletes the text layers of the slides the music snippet inserted that are selected now, as one undo
    // step; the user's own slides are left alone.
    static void removeTextLayers();
    // The slides the music snippet of chapter 8 inserted; removeTextLayers() acts on no others.
    static void setMusicSnippetSlides(const std::vector<std::shared_ptr<SVSlideObject>> &slides);
    // Every slide advances by its audio marker when it has an active one, else by its duration.
    static void fixContinueType();

    // ---- Windows and views ----
    static QWidget *chooserWindow();
    static QWidget *onboardingWindow();
    static QWidget *documentWindow();
    // The assistant standing as a sheet on the document window (the playback and sharing assistants), or none.
    static QWidget *documentSheet();
    // The view with the identifier in the tutorial document's window, or none.
    static QWidget *documentView(const QString &identifier);
    static QWidget *toolbarImagesButton();
    static QWidget *toolbarAudioButton();
    static QWidget *toolbarSnippetsButton();
    static QWidget *toolbarOptionsButton();
    static QWidget *toolbarPlaybackButtons();
    static QWidget *toolbarStartButton();
    static QWidget *toolbarPlayButton();
    static QWidget *toolbarStopButton();
    static QWidget *storyboardView();
    static QWidget *playheadView();
    static QWidget *storyboardTopLabelTrack();
    static QWidget *storyboardBottomLabelTrack();
    static QWidget *zoomJogwheel();
    static QWidget *slideDurationControls();
    static QWidget *transitionTypeControls();
    static QWidget *transitionIconView();
    // An item the storyboard draws (not a view of its own) with that object name, while shown: the
    // storyboard's scrolling view and the item's frame in that view's coordinates.
    struct StoryboardItem {
        QWidget *view = nullptr;
        QRectF frame;
    };
    static std::optional<StoryboardItem> storyboardItem(const QString &identifier);

    // ---- Texts ----
    // A text shown on screen, and a text the voice speaks (looked up with the comment "Spoken").
    static QString displayed(const QString &key);
    static QString spoken(const QString &key);

    // Environment switch: "SLIDOVIA_TUTORIAL_FAST" set to 1 gives the voice a silent fake speaker that speaks
    // each sentence for half a second and runs the script clock fast, for the journeys: twenty times as fast,
    // or as many times as "SLIDOVIA_TUTORIAL_TIME_SCALE" says (a number above 1).
    static bool isFastMode();
    static double fastModeTimeScale();
};
