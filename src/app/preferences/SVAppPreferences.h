#pragma once

#include "SVLinkKeys.h"

#include "platform/foundation/PreferenceTable.h"

#include <limits>

// The preferences of the program's windows: the stage grid, the look, playback, logging, the window
// frames, the chooser, printing and the web pages the program links to.
class SVAppPreferences : public platform::PreferenceTable {
public:
    using Row = platform::PreferenceRow;
    using Type = platform::PropertyValueType;

    // Made on first use; registered at start-up, by the preferences store and by the logger configuration.
    static const SVAppPreferences &shared();

    // SVPrefs' own preferences; the stage grid is an SVStageGridType.
    const Row &gridType =
        add(key("gridType"), qint64(0), Type::integer)
            .options(
                {{0, QStringLiteral("Regular")}, {1, QStringLiteral("Rule of Thirds")}, {2, QStringLiteral("Custom")}})
            .registered();
    const Row &showPseudo3D = add(key("showPseudo3D"), false, Type::boolean).registered();
    const Row &showDebugMenu = add(key("showDebugMenu"), false, Type::boolean).registered();
    // The debug pane's export switch: stored only, nothing reads it.
    const Row &exportRenderDebug = add(key("exportRenderDebug"), false, Type::boolean);
    const Row &playFromBeginning = add(key("playFromBeginning"), true, Type::boolean).registered();
    // The port the remote control listens on.
    const Row &remotePort = add(key("remotePort"), qint64(50000), Type::integer).range(1, 65535).registered();
    const Row &userInterfaceTheme =
        add(key("userInterfaceTheme"), qint64(0), Type::integer)
            .options({{0, QStringLiteral("Dark")}, {1, QStringLiteral("Light")}, {2, QStringLiteral("System")}});
    const Row &showGrid = add(key("showGrid"), qint64(2), Type::integer)
                              .options({{0, QStringLiteral("Never")},
                                        {1, QStringLiteral("Always")},
                                        {2, QStringLiteral("While Dragging a Layer")}});
    const Row &audioLinkingPolicy =
        add(key("audioLinkingPolicy"), qint64(2), Type::integer)
            .options({{0, QStringLiteral("Always")}, {1, QStringLiteral("Never")}, {2, QStringLiteral("Smart")}});
    const Row &spaceKeyBehavior = add(key("spaceKeyBehavior"), qint64(0), Type::integer)
                                      .options({{0, QStringLiteral("Play/Stop")}, {1, QStringLiteral("Play/Pause")}});

    // Inserted music fits the slide timing to its audio markers.
    const Row &adjustSlideTimingForAudioMarkers = add(key("adjustSlideTimingForAudioMarkers"), true, Type::boolean);

    // The map assistant's tiles from a tile server: an http or https address with {z}, {x} and {y} in it.
    // Empty (the default), or an address that cannot be used: the offline world map alone, nothing asked
    // of the network.
    const Row &mapTileURLTemplate = add(key("mapTileURLTemplate"), QString(), Type::text);

    // The stage.
    const Row &showPanAndZoomFixPoint = add(key("showPanAndZoomFixPoint"), true, Type::boolean);
    const Row &showImageLayerPOI = add(key("showImageLayerPOI"), true, Type::boolean);
    const Row &snapToGrid = add(key("snapToGrid"), false, Type::boolean);
    // Stage units between grid lines; the store clips every value to this range.
    const Row &gridSpacing =
        add(key("gridSpacing"), qint64(120), Type::integer).range(60, 1080).unit(QStringLiteral("px"));

    // The preferences window: which outside libraries the media browser offers (read when it is built), the
    // alerts of image imports, beta versions among software updates and the consent to send
    // diagnostics.
    const Row &showApplePhotos = add(key("showApplePhotos"), true, Type::boolean);
    const Row &showAppleMusic = add(key("showAppleMusic"), true, Type::boolean);
    const Row &showAdobeLightroomCC = add(key("showAdobeLightroomCC"), true, Type::boolean);
    const Row &showAdobeLightroomClassic = add(key("showAdobeLightroomClassic"), true, Type::boolean);
    const Row &showUnsplashCom = add(key("showUnsplashCom"), true, Type::boolean);
    const Row &showPexelsCom = add(key("showPexelsCom"), true, Type::boolean);
    const Row &ignoreImageSizeAlerts = add(key("ignoreImageSizeAlerts"), false, Type::boolean);
    const Row &ignoreImageTypeAlerts = add(key("ignoreImageTypeAlerts"), false, Type::boolean);
    const Row &shouldShowBetaBuilds = add(key("shouldShowBetaBuilds"), false, Type::boolean);

    // The storyboard's zoom of each view mode: what a new storyboard starts with, written at every zoom.
    const Row &defaultStoryboardScale = add(key("defaultStoryboardScale"), 1.0, Type::real).range(0.25, 1.0);
    const Row &defaultTimelineScale = add(key("defaultTimelineScale"), 1.0, Type::real).range(0.25, 1.0);

    // Logging: on or off for the utility library's own logger, and each area's level (an HVLogger level).
    const Row &logEnabled = add(key("logEnabled"), true, Type::boolean).registered();
    const Row &logLevelGeneral = logLevel("logLevelGeneral");
    const Row &logLevelFileIO = logLevel("logLevelFileIO");
    const Row &logLevelStage = logLevel("logLevelStage");
    const Row &logLevelStoryboard = logLevel("logLevelStoryboard");
    const Row &logLevelAuthoring = logLevel("logLevelAuthoring");
    const Row &logLevelPlayback = logLevel("logLevelPlayback");
    const Row &logLevelRender = logLevel("logLevelRender");
    const Row &logLevelExport = logLevel("logLevelExport");
    const Row &logLevelText = logLevel("logLevelText");
    const Row &logLevelMedia = logLevel("logLevelMedia");
    const Row &logLevelAudio = logLevel("logLevelAudio");

    // "NSWindow Frame <autosave name>": a window's saved geometry.
    const Row &windowFrame = add(key("NSWindow Frame %1"), {}, Type::text).hidden();
    // Set for the next document window to open maximised; read once and removed.
    const Row &windowShouldZoom = add(key("SVMacDocumentWindowShouldZoom"), false, Type::boolean).hidden();
    const Row &suppressInconsistentStateAlert =
        add(key("SVUndoManager-suppress-inconsistent-state-alert"), false, Type::boolean);
    // What File > Print prints: 0 script, 1 contact sheet, 2 shot list.
    const Row &printLayout = add(key("layout"), qint64(0), Type::integer)
                                 .options({{0, QStringLiteral("Script")},
                                           {1, QStringLiteral("Contact Sheet")},
                                           {2, QStringLiteral("Shot List")}});
    const Row &playbackScreen = add(key("SVMacPlaybackAssistantViewController-screen"), {}, Type::point).hidden();

    // What Save as Snippet writes: the whole slideshow or only its selected slides.
    const Row &saveSnippetMode =
        add(key("saveSnippetMode"), qint64(0), Type::integer)
            .options({{0, QStringLiteral("SaveMode.document")}, {1, QStringLiteral("SaveMode.selection")}});

    // The document chooser and new slideshows.
    const Row &chooserSelectedTab = add(key("SVMacDocumentController_selectedTab"), qint64(0), Type::integer).hidden();
    const Row &recentDocuments =
        add(key("SVMacDocumentController_recentDocuments"), QStringList(), Type::texts).hidden();
    // "<controller class>.ignored" and "<controller class>.bookmarks" of the sample slideshows.
    const Row &sampleSlideshowsIgnored = add(key("%1.ignored"), QStringList(), Type::texts).hidden();
    // A map from package uuid to the absolute path of its slideshow document.
    const Row &sampleSlideshowsBookmarks = add(key("%1.bookmarks"), QVariantMap(), Type::any).hidden();
    // The content packages: the index's address (http, https or a file URL of a folder; none means no
    // content), the uuids of the installed packages and of those the user declined.
    const Row &remoteResourcesIndexURL = add(key("HVRemoteResourcesController_indexURL"), {}, Type::text).hidden();
    const Row &remoteResourcesInstalledPackages =
        add(key("HVRemoteResourcesController_installedPackages"), QStringList(), Type::texts).hidden();
    const Row &remoteResourcesRejectedPackages =
        add(key("HVRemoteResourcesController_rejectedPackages"), QStringList(), Type::texts).hidden();
    // The onboarding window: the pages shown once per user, and the diagnostics consent, which is a local
    // record only (nothing is sent anywhere).
    const Row &betaPageDidShow = add(key("SVMacBetaPageController.didShow"), false, Type::boolean).hidden();
    const Row &introVideoPageDidShow = add(key("SVMacIntroVideoPageController.didShow"), false, Type::boolean).hidden();
    // True once the import of the older snippets was cancelled or done.
    const Row &importMySnippetsIgnore =
        add(key("SVMacImportMySnippetsPageController-ignore"), false, Type::boolean).hidden();
    const Row &diagnosticsWasAsked = add(key("HVDiagnostics.permissions.wasAsked"), false, Type::boolean).hidden();
    const Row &diagnosticsIsGranted = add(key("HVDiagnostics.permissions.isGranted"), false, Type::boolean).hidden();
    // "HVWebsnippetFeed:URL:<feed>" and "HVWebsnippetFeed:ReadDate:<address or feed>".
    const Row &newsFeedURL = add(key("HVWebsnippetFeed:URL:%1"), {}, Type::text).hidden();
    const Row &newsFeedReadDate = add(key("HVWebsnippetFeed:ReadDate:%1"), {}, Type::text).hidden();

    // The addresses of the program's web pages (SVLinkKeys); none stored means no link.
    const Row &introVideoURL = add(SVLinkKeys::introVideoURL, {}, Type::text).hidden();
    const Row &helpURL = add(SVLinkKeys::helpURL, {}, Type::text).hidden();
    const Row &faqURL = add(SVLinkKeys::faqURL, {}, Type::text).hidden();
    const Row &newsURL = add(SVLinkKeys::newsURL, {}, Type::text).hidden();
    const Row &forumURL = add(SVLinkKeys::forumURL, {}, Type::text).hidden();
    const Row &versionHistoryURL = add(SVLinkKeys::versionHistoryURL, {}, Type::text).hidden();
    const Row &supportURL = add(SVLinkKeys::supportURL, {}, Type::text).hidden();
    const Row &betaFeedbackURL = add(SVLinkKeys::betaFeedbackURL, {}, Type::text).hidden();
    const Row &ratingSurveyURL = add(SVLinkKeys::halvornRatingSurveyURL, {}, Type::text).hidden();

private:
    SVAppPreferences() : PreferenceTable(QStringLiteral("app")) {}
    static QString key(const char *text) { return QString::fromLatin1(text); }
    // A logging area's level: registered, warning unless changed.
    const Row &logLevel(const char *name);
};
