/*
 * Builds the window's View and Window menu items as handlers, each pairing an identifier with what
 * it does, when it is enabled and, for the view modes and grids, whether it is checked. State is
 * read from the toolbar, the preferences or the document's settings at the time of asking, so
 * nothing is cached here.
 */
#include "SVWindowMenuItemHandlers.h"

#include "mediabrowser/SVMacMediaBrowserWindowController.h"
#include "pane/SVMacDocumentViewController.h"
#include "pane/SVPaneHandlers.h"
#include "preferences/SVPrefs.h"
#include "toolbar/SVMacToolbarViewController.h"

#include "SVAuthoringDocument.h"
#include "slideshow/SVSettings.h"

HVMenuItemHandlers windowMenuItemHandlers(const SVPaneContext &)
{
    // Appending this empty list leaves a menu table unchanged.
    return {};
}

HVMenuItemHandlers windowViewMenuItemHandlers(const SVPaneContext &context,
                                              const std::shared_ptr<SVMacToolbarViewController> &toolbar)
{
    using panehandlers::handler;
    using State = HVMenuItemHandler::State;
    const auto onWhen = [](bool on) { return on ? State::on : State::off; };
    const auto always = [](const SVPaneContext &, QAction &) { return true; };
    const std::weak_ptr<SVMacToolbarViewController> weakToolbar = toolbar;
    // The toolbar while it serves the document.
    const auto toolbarOf = [weakToolbar](const SVPaneContext &kept) {
        return servingPane(kept.lockedDocument().get(), weakToolbar.lock());
    };
    HVMenuItemHandlers handlers;
    // The number serves both as the choice of identifier and as the StoryboardViewMode value, so
    // storyboard must stay 0 and timeline 1 in that enum.
    for (const int mode : {0, 1}) {
        handlers.push_back(handler(
            context, mode == 0 ? QStringLiteral("view.storyboard-view") : QStringLiteral("view.timeline-view"),
            [mode, toolbarOf](const SVPaneContext &kept, QAction &) {
                if (const auto pane = toolbarOf(kept))
                    pane->setStoryboardViewMode(static_cast<SVMacToolbarViewController::StoryboardViewMode>(mode));
            },
            always,
            [mode, toolbarOf, onWhen](const SVPaneContext &kept, QAction &) {
                // Without a serving toolbar both items are off. With the toolbar in mode 1, the
                // item for 0 is off and the one for 1 is on.
                const auto pane = toolbarOf(kept);
                return onWhen(pane && static_cast<int>(pane->storyboardViewMode()) == mode);
            }));
    }
    const std::pair<const char *, SVStageGridType> grids[] = {{"view.stage-grid-regular", SVStageGridType::regular},
                                                              {"view.stage-grid-thirds", SVStageGridType::ruleOfThirds},
                                                              {"view.stage-grid-custom", SVStageGridType::custom}};
    for (const auto &[identifier, type] : grids) {
        // Each pass starts from a fresh copy of the test, so the replacement below affects the
        // custom grid alone.
        panehandlers::PaneTest enabled = always;
        if (type == SVStageGridType::custom) {
            enabled = [](const SVPaneContext &kept, QAction &) {
                const auto settings = kept.lockedDocument()->settings();
                // A guide in either direction is enough: no horizontal and one vertical guide
                // enable the item.
                return settings &&
                       (!settings->customHorizontalGuides().empty() || !settings->customVerticalGuides().empty());
            };
        }
        // The grid type lives in the shared preferences, not in the document. Since each item
        // compares it with its own type, at most one of the three is checked.
        handlers.push_back(handler(
            context, QString::fromLatin1(identifier),
            [type](const SVPaneContext &, QAction &) { SVPrefs::shared().setGridType(type); }, enabled,
            [type, onWhen](const SVPaneContext &, QAction &) { return onWhen(SVPrefs::shared().gridType() == type); }));
    }
    handlers.push_back(handler(
        context, QStringLiteral("window.media-browser"),
        [](const SVPaneContext &, QAction &) { SVMacMediaBrowserWindowController::show(); }, always));
    return handlers;
}
