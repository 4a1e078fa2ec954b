/*
 * Builds the sidebar's stack of pages and shows the one whose index equals the selected tab.
 * loadView walks the tabs in order, giving a media tab a browser for its media type and the
 * options tab a container with its actions attached, then appends an empty page for no selection.
 * The actions find the document through a weak reference at the moment they are called, so the
 * view can be built before a document is set. A tab chosen before the view exists is stored, and
 * viewDidLoad applies it.
 */
#include "SVMacSidebarViewController.h"

#include "SVMacSidebarTabView.h"
#include "SVMediaBrowserViewController.h"
#include "importviews/SVMediaFileCommands.h"

#include "optionsviews/SVMacOptionsContainerViewController.h"
#include "optionsviews/SVMultiValueEnvelopeView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVMacModalPrompts.h"
#include "platform/foundation/Localization.h"
#include "preferences/SVPrefs.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include <QVBoxLayout>

namespace {

const QString localizationTable = QStringLiteral("SVMacSidebarViewController");

// The index of the page that stands for no tab: after the tabs' pages.
constexpr int noTabPage = static_cast<int>(SVMacSidebarViewController::allTabs.size());

} // namespace

// These names become part of the panes' object names in loadView, so they are fixed and
// unlocalized, unlike those of displayName.
QString SVMacSidebarViewController::toString(Tab tab)
{
    switch (tab) {
    case Tab::images:
        return QStringLiteral("images");
    case Tab::videos:
        return QStringLiteral("videos");
    case Tab::audio:
        return QStringLiteral("audio");
    case Tab::snippets:
        return QStringLiteral("snippets");
    case Tab::options:
        return QStringLiteral("options");
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets compilers
    // warn when a new tab is not handled.
    return {};
}

QString SVMacSidebarViewController::displayName(Tab tab)
{
    switch (tab) {
    case Tab::images:
        return platform::localized(QStringLiteral("Images"), localizationTable);
    case Tab::videos:
        return platform::localized(QStringLiteral("Videos"), localizationTable);
    case Tab::audio:
        return platform::localized(QStringLiteral("Audio"), localizationTable);
    case Tab::snippets:
        return platform::localized(QStringLiteral("Snippets"), localizationTable);
    case Tab::options:
        return platform::localized(QStringLiteral("Options"), localizationTable);
    }
    return {};
}

// The result is handed to the browser as its title and compared exactly in libraryFor, so a
// changed string leaves that tab without a browser. Note that videos maps to "movie", not to the
// name toString gives.
QString SVMacSidebarViewController::mediaType(Tab tab)
{
    switch (tab) {
    case Tab::images:
        return QStringLiteral("image");
    case Tab::videos:
        return QStringLiteral("movie");
    case Tab::audio:
        return QStringLiteral("audio");
    case Tab::snippets:
        return QStringLiteral("com.halvorn.slidovia");
    case Tab::options:
        return {};
    }
    return {};
}

// The closures copy a lookup that runs at each call, so they follow the pane to whatever document
// it serves at that time. They hold this controller weakly: it owns the options container that
// keeps them, and a strong reference would form a cycle. The weak reference is filled only if a
// shared_ptr already owns this controller.
SVMediaFileActions SVMacSidebarViewController::mediaFileActions() const
{
    // The window's file commands, as long as this pane serves an authoring document in a window.
    const auto commands = [weak = std::weak_ptr<const platform::ViewController>(weak_from_this())] {
        const auto owner = std::static_pointer_cast<const SVMacSidebarViewController>(weak.lock());
        const auto document = owner ? owner->authoringDocument() : nullptr;
        const SVPaneContext context = document ? document->paneContext() : SVPaneContext();
        return context.mediaFileCommands ? context.mediaFileCommands() : nullptr;
    };
    SVMediaFileActions actions;
    actions.showInfo = [commands](const std::shared_ptr<SVMediaObject> &object) {
        if (const auto files = commands())
            files->showInfo(object);
    };
    actions.reveal = [commands](const QUrl &file) {
        if (const auto files = commands())
            files->revealMediaFile(std::optional<QUrl>(file));
    };
    actions.replace = [commands](const std::shared_ptr<SVMediaObject> &object) {
        // The completion writes to a local of this call, so it has to run before replaceMediaFile
        // returns for its result to count. Without commands, or with an error, the answer is
        // false.
        const auto files = commands();
        bool replaced = false;
        if (files)
            files->replaceMediaFile(object, [&replaced](std::exception_ptr error) { replaced = !error; });
        return replaced;
    };
    return actions;
}

SVOptionsWindowActions SVMacSidebarViewController::windowActions() const
{
    // The window of the authoring document this pane serves, while there is one.
    const auto document = [weak = std::weak_ptr<const platform::ViewController>(weak_from_this())] {
        const auto owner = std::static_pointer_cast<const SVMacSidebarViewController>(weak.lock());
        return owner ? owner->authoringDocument() : nullptr;
    };
    SVOptionsWindowActions actions;
    // The lookup goes from document to pane context to stage container; where one of them is
    // absent, the request is dropped.
    actions.setEditingMask = [document](bool editing) {
        const auto shown = document();
        const SVPaneContext context = shown ? shown->paneContext() : SVPaneContext();
        if (const auto stage = context.stageContainer ? context.stageContainer() : nullptr)
            stage->setIsEditingMask(editing);
    };
    // Unlike the other two actions, this one goes ahead without a document, passing a null window,
    // so the message is not lost.
    actions.presentError = [document](const QString &message, const QString &detail) {
        const auto shown = document();
        SVMacModalPrompts::presentError(shown ? documentWindow(*shown) : nullptr, message, detail);
    };
    // The map section asks for the one selected map layer, which the map assistant's command opens.
    actions.editMap = [document](const std::shared_ptr<SVMapObject> &) {
        const auto shown = document();
        const SVPaneContext context = shown ? shown->paneContext() : SVPaneContext();
        if (context.perform)
            context.perform(QStringLiteral("slideshow.map-assistant"));
    };
    return actions;
}

// The page order is a contract with showSelectedPane, which uses the tab's enum value as the page
// index. The loop therefore has to add exactly one page per tab, in the order of the enumeration.
QWidget *SVMacSidebarViewController::loadView()
{
    auto *tabView = new SVMacSidebarTabView;
    tabView->setObjectName(QStringLiteral("SVMacAuthoringDocument.sidebar"));
    // Each pane's contents come with its own controller.
    for (Tab tab : allTabs) {
        if (tab == Tab::options) {
            // Its controller hears of the document through this one and shows its view when the tab shows.
            m_optionsContainer = std::make_shared<SVMacOptionsContainerViewController>();
            // These are set before view() is called below, so they are in place by the time the
            // container is asked for its view.
            m_optionsContainer->setMediaFileActions(mediaFileActions());
            m_optionsContainer->setShowsPseudo3D([] { return SVPrefs::shared().showPseudo3D(); });
            m_optionsContainer->setWindowActions(windowActions());
            // The curve controls of the panel snap with the stage's sound, more quietly; its player is made
            // at the first snap.
            if (!SVMultiValueEnvelopeView::snapSound()) {
                // The slot is shared, so the first sidebar to load fills it and later ones leave
                // it alone. The flag is kept apart from the sound because makeSnapSound may give
                // back an empty function; the attempt is then not repeated at each snap.
                SVMultiValueEnvelopeView::snapSound() = [sound = std::function<void()>(), made = false]() mutable {
                    if (!made)
                        sound = SVMacAuthoringStageViewController::makeSnapSound(0.1);
                    made = true;
                    if (sound)
                        sound();
                };
            }
            addChildViewController(m_optionsContainer);
            QWidget *pane = m_optionsContainer->view();
            pane->setObjectName(QStringLiteral("SVMacSidebarViewController.") + toString(tab));
            tabView->addWidget(pane);
            continue;
        }
        // A media browser of the tab's type; it hears of the document through this controller.
        auto browser = std::make_shared<SVMediaBrowserViewController>(mediaType(tab));
        addChildViewController(browser);
        // Pushed in tab order, so index 0 is images and index 3 is snippets; options adds no entry
        // here.
        m_mediaBrowsers.push_back(browser);
        auto *pane = new QWidget;
        pane->setObjectName(QStringLiteral("SVMacSidebarViewController.") + toString(tab));
        auto *layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser->view());
        tabView->addWidget(pane);
    }
    // Has to come last: the five tabs take indexes 0 to 4, which leaves this empty page at 5, the
    // value of noTabPage.
    tabView->addWidget(new QWidget);
    return tabView;
}

SVMacSidebarTabView *SVMacSidebarViewController::tabView() const
{
    // The cast holds because loadView returns this type; callers have to expect null before the
    // view is loaded.
    return static_cast<SVMacSidebarTabView *>(viewIfLoaded());
}

// The value is stored and the page switched before publishing, so a subscriber that reads
// selectedTab() or the current page sees the new state.
void SVMacSidebarViewController::setSelectedTab(std::optional<Tab> tab)
{
    m_selectedTab = tab;
    showSelectedPane();
    m_selectedTabPublisher.send(tab);
}

void SVMacSidebarViewController::showSelectedPane()
{
    // Before loading there is nothing to switch, and viewDidLoad calls this again. Options gives
    // page 4, no tab gives page 5, and the initial selection, images, gives page 0.
    if (auto *pages = tabView())
        pages->setCurrentIndex(m_selectedTab ? static_cast<int>(*m_selectedTab) : noTabPage);
}
