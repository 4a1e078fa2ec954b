#pragma once

#include "pane/SVMacDocumentViewController.h"

#include "platform/foundation/Subject.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

class SVMacOptionsContainerViewController;
struct SVMediaFileActions;
struct SVOptionsWindowActions;
class SVMacSidebarTabView;
class SVMediaBrowserViewController;

// The sidebar right of the stage: one pane per tab, the shown one chosen from outside (the toolbar's tab
// buttons through the document's routers). Main thread only.
class SVMacSidebarViewController : public SVMacDocumentViewController {
public:
    // In the order of the toolbar's tab buttons.
    enum class Tab { images, videos, audio, snippets, options };
    static constexpr std::array<Tab, 5> allTabs{Tab::images, Tab::videos, Tab::audio, Tab::snippets, Tab::options};
    static QString toString(Tab tab);
    // The pane's title, localized.
    static QString displayName(Tab tab);
    // The media type of a media tab's browser ("image", "movie", "audio", the snippet type); empty for options.
    static QString mediaType(Tab tab);

    std::optional<Tab> selectedTab() const { return m_selectedTab; }
    // Shows the tab's pane (none: an empty pane), then publishes the value, also when it is unchanged.
    void setSelectedTab(std::optional<Tab> tab);
    platform::Publisher<std::optional<Tab>> &selectedTabPublisher() { return m_selectedTabPublisher; }

    SVMacSidebarTabView *tabView() const;
    // The controller of the options tab, a child of this one; made with the view.
    std::shared_ptr<SVMacOptionsContainerViewController> optionsContainerViewController() const
    {
        return m_optionsContainer;
    }
    // The media browsers of the images, videos, audio and snippets tabs, in that order; made with the view.
    const std::vector<std::shared_ptr<SVMediaBrowserViewController>> &mediaBrowsers() const { return m_mediaBrowsers; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override { showSelectedPane(); }

private:
    void showSelectedPane();
    // The window's media file commands for the options tab's File groups.
    SVMediaFileActions mediaFileActions() const;
    SVOptionsWindowActions windowActions() const;

    std::optional<Tab> m_selectedTab = Tab::images;
    std::shared_ptr<SVMacOptionsContainerViewController> m_optionsContainer;
    std::vector<std::shared_ptr<SVMediaBrowserViewController>> m_mediaBrowsers;
    platform::Subject<std::optional<Tab>> m_selectedTabPublisher;
};
