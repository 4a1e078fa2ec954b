/*
 * Builds one menu handler per row of the destinations table, in the table's order. Each handler
 * has a coordinator without a document, which answers for the icon, the enabled state and the tool
 * tip and starts the sharing.
 */
#include "SVSharingMenuItemHandlers.h"

#include "SVMacSharingCoordinator.h"
#include "SVMacSharingDestinations.h"
#include "pane/SVPaneHandlers.h"

#include <QAction>
#include <QMenu>

HVMenuItemHandlers sharingMenuItemHandlers(const SVPaneContext &context)
{
    HVMenuItemHandlers handlers;
    for (const SVMacSharingDestination &destination : SVMacSharingDestination::all()) {
        // The three callbacks share this one coordinator and keep it alive as long as the handler.
        std::shared_ptr<const SVMacSharingCoordinator> coordinator = destination.make();
        HVMenuItemHandler share = panehandlers::handler(
            context, QStringLiteral("share.") + QString::fromLatin1(destination.kind),
            [coordinator](const SVPaneContext &kept, QAction &) { coordinator->share(kept); },
            [coordinator](const SVPaneContext &, QAction &item) {
                // A disabled item says why in its tool tip.
                item.setToolTip(coordinator->disabledReason());
                // QMenu hides its actions' tool tips by default, so the nearest menu above the
                // item is told to show them.
                for (QObject *owner = item.parent(); owner; owner = owner->parent()) {
                    if (auto *menu = qobject_cast<QMenu *>(owner)) {
                        menu->setToolTipsVisible(true);
                        break;
                    }
                }
                return coordinator->isEnabled();
            });
        share.image = [coordinator](QAction &) -> std::optional<QIcon> { return coordinator->icon(); };
        handlers.push_back(std::move(share));
    }
    return handlers;
}
