/*
 * Builds the table that ties debug menu identifiers to their actions. Two entries toggle overlays
 * through the shared SVDebugOverlays, which the lambdas hold by copy and so keep alive as long as
 * the handlers exist. The third writes the focus chain to the general log.
 */
#include "SVDebugMenuItemHandlers.h"

#include "SVDebugOverlays.h"
#include "pane/SVPaneHandlers.h"

#include "platform/foundation/LogCategories.h"

#include <QWidget>

HVMenuItemHandlers debugMenuItemHandlers(const SVPaneContext &context, std::shared_ptr<SVDebugOverlays> overlays)
{
    HVMenuItemHandlers handlers;
    handlers.push_back(
        panehandlers::handler(context, QStringLiteral("debug.data-model-editor"),
                              [overlays](const SVPaneContext &, QAction &) { overlays->showHideDataModelEditor(); }));
    handlers.push_back(
        panehandlers::handler(context, QStringLiteral("debug.undo"),
                              [overlays](const SVPaneContext &, QAction &) { overlays->showHideUndoLogView(); }));
    handlers.push_back(panehandlers::handler(
        context, QStringLiteral("debug.log-first-responder"), [](const SVPaneContext &context, QAction &) {
            QWidget *window = context.window;
            if (!window)
                return;
            auto &log = platform::logGeneral();
            log.error(QStringLiteral("Responder Chain:"));
            // Walks from the focused widget up through its parents, innermost first. With no focus
            // widget the loop does not run and only the heading is logged.
            for (QWidget *responder = window->focusWidget(); responder; responder = responder->parentWidget())
                log.error(QStringLiteral("%1 \"%2\"")
                              .arg(QString::fromLatin1(responder->metaObject()->className()), responder->objectName()));
        }));
    return handlers;
}
