#pragma once

#include "platform/foundation/Cancellable.h"

#include <QPointer>
#include <memory>
#include <vector>

class QObject;
class SVDocumentPlayback;
class SVDocumentTransport;
class SVMacAuthoringDocument;
class SVMacAuthoringStageContainerViewController;
class SVMacSidebarSplitViewController;
class SVMacSidebarViewController;
class SVMacStoryboardViewController;
class SVMacToolbarViewController;

// The toolbar's buttons routed to the panes of its window and to the document, as the window controller
// sets them up once the window has its document. Each does nothing when a pane or the document's authoring
// controller is missing. The subscriptions and watcher objects they leave go into the caller's lists, and
// end with them.
namespace toolbarrouting {

// The storyboard's view mode; inserting a blank slide, a text (one slide selected) and a map.
void routeStoryboardButtons(const std::shared_ptr<SVMacAuthoringDocument> &document,
                            const std::shared_ptr<SVMacToolbarViewController> &toolbar,
                            const std::shared_ptr<SVMacStoryboardViewController> &storyboard);
// Transport over the authoring playhead and the running playback; play (with Alt, the playback assistant);
// the stage's width under the controls; the engine's states; quitting stops a running playback. The window's
// playback and transport are held weakly.
void routePlaybackButtons(const std::shared_ptr<SVMacAuthoringDocument> &document, SVDocumentPlayback &playback,
                          SVDocumentTransport &transport, const std::shared_ptr<SVMacToolbarViewController> &toolbar,
                          const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container,
                          std::vector<platform::Cancellable> &observers, std::vector<QPointer<QObject>> &watchers);
// The sidebar tab buttons: none while the sidebar is collapsed; the tab shown collapses or expands it.
void routeSidebarButtons(const std::shared_ptr<SVMacSidebarSplitViewController> &split,
                         const std::shared_ptr<SVMacSidebarViewController> &sidebar,
                         const std::shared_ptr<SVMacToolbarViewController> &toolbar,
                         std::vector<platform::Cancellable> &observers);

} // namespace toolbarrouting
