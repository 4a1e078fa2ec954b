#include "SVMacAuthoringDocument.h"

#include "pane/SVPaneContext.h"
#include "playback/SVDocumentTransport.h"
#include "window/SVMacDocumentWindowController.h"

// The window's transport; a document without a window works on its model alone.

void SVMacAuthoringDocument::selectLayer(int offset)
{
    if (m_windowController)
        m_windowController->transport().selectLayer(offset);
    else
        SVDocumentTransport(paneContext(), {}).selectLayer(offset);
}

void SVMacAuthoringDocument::makeSelectionChanges(const std::function<void()> &changes)
{
    if (m_windowController)
        m_windowController->transport().makeSelectionChanges(changes);
    else
        SVDocumentTransport(paneContext(), {}).makeSelectionChanges(changes);
}
