/*
 * Hands the pane context, both panes' stage controllers and the caller's way of ending to
 * endStageTextEditing in a single call.
 */
#include "SVMacAuthoringDocument.h"

#include "pane/SVPaneContext.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "window/SVMacDocumentWindowController.h"

void SVMacAuthoringDocument::endTextEditing(TextEditingEnd how)
{
    endStageTextEditing(paneContext(), windowPane(*this, &SVMacDocumentWindowController::leftStageViewController),
                        windowPane(*this, &SVMacDocumentWindowController::rightStageViewController), how);
}
