#pragma once

#include "window/SVMacDocumentViewController.h"

// The editing stage: the slide at the playhead on the GPU stage.
class SVMacAuthoringStageViewController : public SVMacDocumentViewController {
protected:
    QWidget *loadView() override;
};
