/*
 * Puts the shared library of one media type into a scrolling browser and keeps the controller
 * registered with its current document. Everything hangs on the title: loadView uses it to pick
 * the library, to name the usage event and to form the key prefix of the browsing state. Before
 * the first browser is made, loadView also installs the process-wide hooks through which browser
 * cells reach preferences and preview windows. Document registration runs separately through
 * setDocument and does not depend on the view.
 */
#include "SVMediaBrowserViewController.h"

#include "importviews/SVMediaPreviewWindow.h"
#include "mediabrowser/SVMacMediaLibrary.h"
#include "mediabrowser/SVMacSingleMediaBrowserView.h"
#include "preferences/SVAppPreferences.h"
#include "preferences/SVPrefs.h"
#include "snippets/SVMacSnippetPreviewPanel.h"

#include "document/SVDocument.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/MediaBrowserTypes.h"
#include "platform/mediabrowser/UIState.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace platform::mediabrowser;

SVMediaBrowserViewController::SVMediaBrowserViewController(QString title) : m_title(std::move(title))
{
}

// Returned by reference so the program can assign it; while it is empty, loadView skips the
// report. Being a local static, it is constructed at its first use, whichever caller comes first.
std::function<void(const QString &, const QVariantMap &)> &SVMediaBrowserViewController::usageReporter()
{
    static std::function<void(const QString &, const QVariantMap &)> reporter;
    return reporter;
}

// Each hook is filled only when it is still empty, so one set beforehand stays in force. The flag
// makes later calls return at once, which also means that a hook cleared afterwards is not filled
// again.
void SVMediaBrowserViewController::installProgramHooks()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    if (!SVMacMediaLibrary::sourceSwitches()) {
        // The preferences are read inside the closure, so each call answers with their current
        // values rather than those at installation.
        SVMacMediaLibrary::sourceSwitches() = [] {
            const SVAppPreferences &rows = SVAppPreferences::shared();
            return SVMacMediaLibrary::SourceSwitches{SVPrefs::shared().flag(rows.showApplePhotos),
                                                     SVPrefs::shared().flag(rows.showAppleMusic)};
        };
    }
    if (!ObjectCell::quickLookHandler()) {
        ObjectCell::quickLookHandler() = [](const std::shared_ptr<Object> &object) {
            if (const std::optional<QUrl> url = object ? object->previewItemURL() : std::nullopt)
                SVMediaPreviewWindow::toggle({*url});
        };
    }
    SVMacVisualSnippetCell::SnippetPreview &preview = SVMacVisualSnippetCell::snippetPreview();
    // The show entry stands for the whole group: if it is already set, the other three are left as
    // they are too.
    if (!preview.show) {
        // The panel is made at the first Quick Look; until then a selection has nothing to show in.
        static bool made = false;
        // The flag is tested first so that a mere question about visibility does not reach for the
        // shared panel before something has been shown in it.
        preview.isVisible = [] { return made && SVMacSnippetPreviewPanel::shared()->isVisible(); };
        preview.hide = [] {
            if (made)
                SVMacSnippetPreviewPanel::shared()->hide();
        };
        preview.show = [](const QUrl &url) {
            made = true;
            SVMacSnippetPreviewPanel::shared()->loadDocument(url, true);
        };
        preview.didSelect = [](const std::optional<QUrl> &url) {
            if (made)
                SVMacSnippetPreviewPanel::shared()->browserDidSelectSnippet(url);
        };
    }
}

std::shared_ptr<Library> SVMediaBrowserViewController::libraryFor(const QString &mediaType)
{
    if (mediaType == QLatin1String("image"))
        return SVMacImageLibrary::shared();
    if (mediaType == QLatin1String("movie"))
        return SVMacVideoLibrary::shared();
    if (mediaType == QLatin1String("audio"))
        return SVMacAudioLibrary::shared();
    if (mediaType == MediaType::snippet)
        return SVMacSnippetLibrary::shared();
    return nullptr;
}

QWidget *SVMediaBrowserViewController::loadView()
{
    auto *pane = new QWidget;
    // Reported before the library is looked up, so a title without a library is counted as well.
    // For "image" the type reads "HVMediaBrowser.image", with a dot, while the preference prefix
    // has a hyphen.
    if (const auto &report = usageReporter())
        report(QStringLiteral("mediaBrowser"), {{QStringLiteral("type"), QStringLiteral("HVMediaBrowser.") + m_title}});
    installProgramHooks();
    const std::shared_ptr<Library> library = libraryFor(m_title);
    // The empty pane is still a valid view; m_uiState and m_browser stay null in this case.
    if (!library)
        return pane;
    m_uiState =
        std::make_shared<UIState>(prefsKeyPrefix(m_title), QSizeF(thumbnailSize, thumbnailSize), &platform::prefs());
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *browser = new SVMacSingleMediaBrowserView(library, m_uiState, SVMacMediaBrowserViewFactory::shared(), pane);
    // The sidebar has a width of its own (286 at first, 341 once dragged, less in a narrow window): the
    // browser's 340-point floor would widen it. Its panes' least heights would keep the window's stage row
    // from giving way to the storyboard: in a sidebar lower than those the browser scrolls instead.
    browser->setMinimumWidth(0);
    auto *scroll = new QScrollArea(pane);
    scroll->setObjectName(QStringLiteral("SVMediaBrowserViewController.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The browser takes the viewport's width and, with the horizontal bar off, anything wider
    // would be cut off without a way to scroll to it; the zero minimum width above works together
    // with this.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(browser);
    // Only a plain pointer: setWidget has handed the browser's ownership to the scroll area, which
    // goes with the pane.
    m_browser = browser;
    layout->addWidget(scroll);
    return pane;
}

void SVMediaBrowserViewController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // Read before the base class call, which replaces the stored document; afterwards the old one
    // could no longer be told to drop this controller. Going from A to B leaves A and joins B,
    // going from A to none only leaves A.
    const std::shared_ptr<SVDocument> previous = this->document();
    SVMacDocumentViewController::setDocument(document);
    if (document) {
        if (previous && previous != document)
            previous->removeController(*this);
        // shared_from_this() needs a shared_ptr that already owns this controller, so a document
        // cannot be set from the constructor or on a stack object.
        document->addController(std::dynamic_pointer_cast<SVControllerProtocol>(shared_from_this()));
    } else if (previous) {
        previous->removeController(*this);
    }
}
