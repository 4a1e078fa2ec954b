#pragma once

#include "window/SVMacDocumentViewController.h"

// The stage that shows the show at the time the user scrubs to.
class SVMacScrubbingStageViewController : public SVMacDocumentViewController {
protected:
    QWidget *loadView() override;
};
