#include "SVMacAppDelegate.h"

#include "SVKeyDispatch.h"
#include "SVMacDocumentController.h"
#include "SVOnboardingStartup.h"
#include "SVPrefsDebugActions.h"
#include "remote/SVRemoteWebServer.h"
#include "window/SVMacDocumentWindowController.h"

#include "SViOSSnippetController.h"
#include "about/SVMacAboutViewController.h"
#include "content/HVRemoteResourcesController.h"
#include "debug/SVMacPlaybackDiagnosticsWindowController.h"
#include "mediabrowser/SVMacMediaBrowserWindowController.h"
#include "mediabrowser/SVMacMediaLibrary.h"
#include "menu/SVMacMainMenu.h"
#include "onboarding/HVDiagnostics.h"
#include "onboarding/SVMacOnboardingWindowController.h"
#include "preferences/SVLinkKeys.h"
#include "preferences/SVLoggerConfig.h"
#include "preferenceswindow/SVMacPrefsWindowController.h"
#include "shell/SVMacWindowedAuthoringDocument.h"
#include "sidebar/SVMediaBrowserViewController.h"
#include "slideshow/SVTransitionType.h"
#include "snippets/SVSnippetTexts.h"
#include "snippets/SVSnippetsController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "tutorial/SVGettingsStartedTutorial.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/FileViewer.h"
#include "platform/widgets/HVFloatingWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace {

HVMenuItemHandler linkHandler(const char *identifier, const QString &key, const QString &topic = QString())
{
    HVMenuItemHandler handler;
    handler.identifier = QString::fromLatin1(identifier);
    handler.isEnabled = [key](QAction &) { return SVMacAppDelegate::hasLink(key); };
    handler.action = [key, topic](QAction &) { SVMacAppDelegate::openLink(key, topic); };
    return handler;
}

HVMenuItemHandler disabledHandler(const char *identifier)
{
    HVMenuItemHandler handler;
    handler.identifier = QString::fromLatin1(identifier);
    handler.isEnabled = [](QAction &) { return false; };
    handler.action = [](QAction &) {};
    return handler;
}

} // namespace

SVMacAppDelegate &SVMacAppDelegate::shared()
{
    static SVMacAppDelegate *instance = new SVMacAppDelegate();
    return *instance;
}

SVMacAppDelegate::SVMacAppDelegate() : m_menuItemHandlers(makeMenuItemHandlers())
{
    // While text is edited on the stage, Ctrl+I makes it italic instead of showing the info panel.
    const QKeySequence infoKeys(QStringLiteral("Ctrl+I"));
    SVMacAuthoringStageViewController::willBeginTextEditingHandler() = [infoKeys] {
        SVMacMainMenu::setKeyEquivalent(QStringLiteral("window.get-info"), QKeySequence());
        SVMacMainMenu::setKeyEquivalent(QStringLiteral("edit.format.italic"), infoKeys);
    };
    SVMacAuthoringStageViewController::didEndTextEditingHandler() = [infoKeys] {
        SVMacMainMenu::setKeyEquivalent(QStringLiteral("edit.format.italic"), QKeySequence());
        SVMacMainMenu::setKeyEquivalent(QStringLiteral("window.get-info"), infoKeys);
    };
}

HVMenuItemHandlers SVMacAppDelegate::makeMenuItemHandlers()
{
    HVMenuItemHandlers handlers;
    // New shows the document chooser, whose New pane makes the document; nothing while it is shown.
    handlers.push_back({QStringLiteral("file.new"), {}, {}, {}, {}, [](QAction &) {
                            SVMacDocumentController::shared().showChooser();
                        }});
    handlers.push_back({QStringLiteral("file.open"), {}, {}, {}, {}, [](QAction &) {
                            SVMacDocumentController::shared().openDocument();
                        }});
    handlers.push_back(
        {QStringLiteral("app.quit"), {}, {}, {}, {}, [](QAction &) { SVMacDocumentController::shared().quit(); }});
    handlers.push_back(
        {QStringLiteral("app.about"), {}, {}, {}, {}, [](QAction &) { SVMacAboutViewController::show(); }});
    // Every "slidovia.preferences-…" item opens the preferences window; its debug pane acts through the shell.
    SVPrefsDebugActions::install();
    SVMacPrefsWindowController::shared().setUsageReporter([](const QString &name, const QVariantMap &properties) {
        HVDiagnostics::shared().reportEvent(name, properties);
    });
    for (HVMenuItemHandler &handler : SVMacPrefsWindowController::menuItemHandlers())
        handlers.push_back(std::move(handler));
    // Without a document there is no transition to set; the items still show their types.
    HVMenuItemHandler transition = disabledHandler("slideshow.transition.*");
    transition.title = [](QAction &item) -> std::optional<QString> {
        const auto type = SVTransitionType::fromRawValue(tag(item));
        if (!type || *type == SVTransitionType::random || *type == SVTransitionType::multiple ||
            *type == SVTransitionType::count)
            return std::nullopt;
        return type->displayName();
    };
    handlers.push_back(std::move(transition));
    handlers.push_back(disabledHandler("window.get-info"));
    handlers.push_back({QStringLiteral("window.playback-diagnostics"), {}, {}, {}, {}, [](QAction &) {
                            SVMacPlaybackDiagnosticsWindowController::show();
                        }});
    handlers.push_back({QStringLiteral("window.media-browser"), {}, {}, {}, {}, [](QAction &) {
                            SVMacMediaBrowserWindowController::show();
                        }});
    for (HVMenuItemHandler &handler : SVOnboardingStartup::downloadsMenuItemHandlers())
        handlers.push_back(std::move(handler));
    handlers.push_back(linkHandler("help.help", SVLinkKeys::helpURL, QStringLiteral("intro")));
    handlers.push_back(linkHandler("help.faq", SVLinkKeys::faqURL));
    handlers.push_back(linkHandler("help.support", SVLinkKeys::supportURL));
    handlers.push_back(linkHandler("help.forum", SVLinkKeys::forumURL));
    handlers.push_back(linkHandler("help.news", SVLinkKeys::newsURL));
    handlers.push_back(linkHandler("help.version-history", SVLinkKeys::versionHistoryURL));
    handlers.push_back(linkHandler("help.beta-feedback", SVLinkKeys::betaFeedbackURL));
    for (HVMenuItemHandler &handler : SVGettingsStartedTutorial::menuItemHandlers())
        handlers.push_back(std::move(handler));
    return handlers;
}

void SVMacAppDelegate::applicationDidFinishLaunching()
{
    if (m_keyDispatch || !qApp)
        return;
    m_keyDispatch = std::make_unique<SVKeyDispatch>();
    // The snippet browser follows the slideshow in front, its info rows reveal and open through the desktop,
    // and folders that removed packs or downloads left empty are tidied away before anything lists them.
    SVSnippetsController &snippets = SVSnippetsController::shared();
    snippets.setFrontDocumentProvider(
        []() -> std::shared_ptr<SVDocument> { return SVMacDocumentController::shared().currentDocument(); });
    // The content packages' log follows the media category's level, as the media browser's lines do.
    SVLoggerConfig::shared().setContentPackageLoggers({&HVRemoteResourcesController::shared().log()});
    // A tutorial that ended with the program, without its cleanup, left its own defaults for new slides in
    // place of the user's.
    SVGettingsStartedTutorial::restoreDefaultsOfAnUnfinishedRun();
    // Snippet and music packs are installed among the program's content; their snippets are linked into the
    // snippet folders that the Snippets and Audio tabs list, where their own metadata places them.
    HVRemoteResourcesController::shared().didInstallHandler = [](const HVRemoteResourcesPackage &package) {
        if (!HVRemoteResourcesPackage::typeMatches({QStringLiteral("snippets")}, package.type))
            return;
        for (const HVRemoteResourceItem &item : package.items) {
            for (const QUrl &installed : item.installedURLs) {
                try {
                    SViOSSnippetController::shared().installSnippetsOf(installed);
                } catch (const std::exception &error) {
                    HVRemoteResourcesController::shared().log().error(
                        QStringLiteral("The snippets of %1 are not listed: %2")
                            .arg(installed.toLocalFile(), QString::fromUtf8(error.what())));
                }
            }
        }
    };
    // Uninstalled, a pack takes its links out of the snippet folders, and the categories they alone filled.
    HVRemoteResourcesController::shared().didUninstallHandler = [](const HVRemoteResourcesPackage &package,
                                                                   const QStringList &removedLocations) {
        if (HVRemoteResourcesPackage::typeMatches({QStringLiteral("snippets")}, package.type))
            SViOSSnippetController::shared().removeSnippetsOf(removedLocations);
    };
    // The getting-started tutorial works on the documents of the document controller.
    SVGettingsStartedTutorial::DocumentController &tutorialDocuments = SVGettingsStartedTutorial::documentController();
    tutorialDocuments.currentDocument = [] { return SVMacDocumentController::shared().currentDocument(); };
    tutorialDocuments.newDocument = [] { return SVMacDocumentController::shared().newDocument(); };
    tutorialDocuments.chooserWindow = []() -> QWidget * { return SVMacDocumentController::shared().chooserWindow(); };
    tutorialDocuments.setSelectedChooserTab = [](int tab) { SVMacDocumentController::shared().setSelectedTab(tab); };
    tutorialDocuments.documents = [] {
        const auto &open = SVMacDocumentController::shared().documents();
        return std::vector<std::shared_ptr<SVMacAuthoringDocument>>(open.begin(), open.end());
    };
    tutorialDocuments.onboardingWindow = []() -> QWidget * {
        return SVMacOnboardingWindowController::shared().window();
    };
    // Its chapters read what is selected in the media browser's shared libraries.
    SVGettingsStartedTutorial::MediaBrowser &tutorialBrowser = SVGettingsStartedTutorial::mediaBrowser();
    tutorialBrowser.imageLibrary = []() -> platform::mediabrowser::Library * {
        return SVMacImageLibrary::shared().get();
    };
    tutorialBrowser.audioLibrary = []() -> platform::mediabrowser::Library * {
        return SVMacAudioLibrary::shared().get();
    };
    tutorialBrowser.snippetLibrary = []() -> platform::mediabrowser::Library * {
        return SVMacSnippetLibrary::shared().get();
    };
    SVSnippetTexts::revealHandler = [](const QUrl &file) { platform::FileViewer::reveal(file); };
    SVSnippetTexts::openHandler = [](const QUrl &address) { QDesktopServices::openUrl(address); };
    snippets.deleteEmptyFolders();
    // The media browsers report to the diagnostics library, the browser window leaves the menu items it does
    // not answer to this delegate, and comes back when it was open at the last quit.
    const auto report = [](const QString &name, const QVariantMap &properties) {
        HVDiagnostics::shared().reportEvent(name, properties);
    };
    SVMediaBrowserViewController::usageReporter() = report;
    SVMacMediaBrowserWindowController::usageReporter() = report;
    SVMacMediaBrowserWindowController::forwardMenuItem() = [](QAction *item) { shared().executeMenuItem(item); };
    // The browser and the snippet preview float above the front document window.
    HVFloatingWindow::frontWindow() = []() -> QWidget * {
        const auto document = SVMacDocumentController::shared().frontDocument();
        return document ? documentWindow(*document) : nullptr;
    };
    // The browser is no window of its own to stay in: without a show, the start window is what is left.
    SVMacMediaBrowserWindowController::didClose() = [] { SVMacDocumentController::presentChooserIfNeeded(); };
    SVMacMediaBrowserWindowController::showIfNeeded();
    // The remote control listens from now on (unless the user switched it off) and follows the window in
    // front.
    SVRemoteWebServer::shared().followMainWindows();
    SVRemoteWebServer::shared().start(SVRemoteWebServer::shared().listeningPort());
}

void SVMacAppDelegate::menuNeedsUpdate(QMenu &menu)
{
    const auto document = SVMacDocumentController::shared().currentDocument();
    if (auto *window = document ? document->windowController() : nullptr)
        window->menuNeedsUpdate(menu);
}

bool SVMacAppDelegate::hasLink(const QString &key)
{
    return SVLinkKeys::hasLink(key);
}

bool SVMacAppDelegate::openLink(const QString &key, const QString &topic)
{
    return SVLinkKeys::openLink(key, topic);
}
