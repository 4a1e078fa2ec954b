/*
 * Builds three menu handlers, for choosing a sidebar tab, for media information and for Quick
 * Look, and offers a direct way to bring up the options tab. The closures share ownership of the
 * two structs of functions and look at their entries when called, so entries connected after the
 * table is built still count. Both struct pointers have to be non-null, since they are
 * dereferenced unchecked.
 */
#include "SVSidebarMenuItemHandlers.h"

#include "pane/SVPaneHandlers.h"

#include "layers/SVMediaObject.h"

#include "platform/widgets/HVMenuItemHandlerMixin.h"

HVMenuItemHandlers sidebarMenuItemHandlers(const SVPaneContext &context, std::shared_ptr<const SVSidebarTabs> tabs,
                                           std::shared_ptr<const SVMediaFileSelection> selection)
{
    using State = HVMenuItemHandler::State;
    HVMenuItemHandlers handlers;
    // The tab is the item's tag; a tag that names no tab leaves the item off and inert.
    const auto tabOf = [](const QAction &item) -> std::optional<int> {
        const int tag = HVMenuItemHandlerMixin::tag(item);
        // The range matches the five tab positions: tag 4 is options, while tag 5 gives no value,
        // so choosing that item does nothing and its state is off.
        return tag >= 0 && tag <= 4 ? std::optional<int>(tag) : std::nullopt;
    };
    handlers.push_back(panehandlers::handler(
        context, QStringLiteral("view.sidebar-*"),
        [tabs, tabOf](const SVPaneContext &, QAction &item) {
            if (const auto tab = tabOf(item))
                tabs->setSelectedTab(tab);
        },
        [tabs](const SVPaneContext &, QAction &) { return bool(tabs->setSelectedTab); },
        [tabs, tabOf](const SVPaneContext &, QAction &item) {
            // With the sidebar collapsed selectedTab() gives no value, which differs from any
            // valid tab, so the items all show as off.
            const auto tab = tabOf(item);
            return tab && tabs->selectedTab && tabs->selectedTab() == tab ? State::on : State::off;
        }));
    // The function is tested before it is called, because calling an empty std::function throws.
    const auto hasSelectedMedia = [selection] {
        return selection->selectedMediaObjects && !selection->selectedMediaObjects().empty();
    };
    handlers.push_back(panehandlers::handler(
        context, QStringLiteral("window.get-info"),
        [selection](const SVPaneContext &, QAction &) {
            // Relies on the enabled check below, which requires both functions to be set. The loop
            // runs over the returned vector, so a selection that changes while information is
            // shown does not disturb it.
            for (const auto &object : selection->selectedMediaObjects())
                selection->showInfo(object);
        },
        [selection, hasSelectedMedia](const SVPaneContext &, QAction &) {
            return hasSelectedMedia() && bool(selection->showInfo);
        }));
    handlers.push_back(panehandlers::handler(
        context, QStringLiteral("window.quicklook"),
        [selection](const SVPaneContext &, QAction &) { selection->toggleQuicklookPanel(); },
        [selection, hasSelectedMedia](const SVPaneContext &, QAction &) {
            return hasSelectedMedia() && bool(selection->toggleQuicklookPanel);
        }));
    return handlers;
}

void showOptionsSidebar(const SVSidebarTabs &tabs)
{
    // Returns before expanding as well, so the sidebar is not opened on some other tab when the
    // options cannot be chosen.
    if (!tabs.setSelectedTab)
        return;
    tabs.setSelectedTab(optionsSidebarTab);
    // Choosing the tab already shown collapses the sidebar; the options must end up visible.
    if (tabs.expand)
        tabs.expand();
}
