#pragma once

#include "window/SVMacDocumentViewController.h"

#include "platform/widgets/HVMenuItemHandler.h"

// The editing stage: the slide at the playhead on the GPU stage.
class SVMacAuthoringStageViewController : public SVMacDocumentViewController {
public:
    HVMenuItemHandlers menuItemHandlers() const { return {}; }

protected:
    QWidget *loadView() override;
};
