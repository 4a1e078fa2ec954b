#include "SVSharingMenuItemHandlers.h"

#include "SVMacSharingCoordinator.h"
#include "pane/SVPaneHandlers.h"

#include <QAction>
#include <QMenu>

HVMenuItemHandlers sharingMenuItemHandlers(const SVPaneContext &context)
{
    HVMenuItemHandlers handlers;
    for (const char *kind : {"player", "youtube", "tv", "iPad", "iPhone", "prores", "custom"}) {
        std::shared_ptr<const SVMacSharingCoordinator> coordinator =
            SVMacSharingCoordinator::make(QString::fromLatin1(kind));
        HVMenuItemHandler share = panehandlers::handler(
            context, QStringLiteral("share.") + QString::fromLatin1(kind),
            [coordinator](const SVPaneContext &kept, QAction &) { coordinator->share(kept); },
            [coordinator](const SVPaneContext &, QAction &item) {
                // A disabled item says why in its tool tip.
                item.setToolTip(coordinator->disabledReason());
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
