#include "SVMacAuthoringDocument.h"

#include "pane/SVTextViews.h"
#include "window/SVMacDocumentWindowController.h"

bool SVMacAuthoringDocument::isTextView(const QWidget *widget)
{
    return panes::isTextView(widget);
}

bool SVMacAuthoringDocument::onKeyDown(QKeyEvent &event)
{
    return m_windowController && m_windowController->onKeyDown(event);
}
