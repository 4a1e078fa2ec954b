#include "SVMacAuthoringDocument.h"

#include "pane/SVPaneContext.h"
#include "stage/SVMacAuthoringStageViewController.h"

void SVMacAuthoringDocument::endTextEditing(TextEditingEnd how)
{
    endStageTextEditing(paneContext(), leftStageViewController(), rightStageViewController(), how);
}
