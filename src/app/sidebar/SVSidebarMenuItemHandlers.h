#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVMediaObject;
struct SVPaneContext;

// How the sidebar's items reach the sidebar: its tab by position (images, videos, audio, snippets, options;
// none when collapsed) and expanding it. The window controller connects them to its toolbar and sidebar
// panes; tests put their own here. An entry left unset leaves its items disabled and off.
struct SVSidebarTabs {
    std::function<std::optional<int>()> selectedTab;
    std::function<void(std::optional<int> tab)> setSelectedTab;
    std::function<void()> expand;
};

// How the items for the selected media reach them: the media of the storyboard's selection, a file's
// information, the preview window. Connected and left unset as the tabs are.
struct SVMediaFileSelection {
    std::function<std::vector<std::shared_ptr<SVMediaObject>>()> selectedMediaObjects;
    std::function<void(const std::shared_ptr<SVMediaObject> &object)> showInfo;
    std::function<void()> toggleQuicklookPanel;
};

// The sidebar tab that shows the options, by its position among the tabs.
constexpr int optionsSidebarTab = 4;

// What the sidebar adds to the window's menu table: the sidebar's tabs ("view.sidebar-*", the tab being the
// item's tag), and information and preview of the selected media. The seams are read at every call.
HVMenuItemHandlers sidebarMenuItemHandlers(const SVPaneContext &context, std::shared_ptr<const SVSidebarTabs> tabs,
                                           std::shared_ptr<const SVMediaFileSelection> selection);

// The sidebar expanded, showing the options tab (what a double click on a stage's layer asks for).
void showOptionsSidebar(const SVSidebarTabs &tabs);
