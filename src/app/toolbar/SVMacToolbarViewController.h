#pragma once

#include "window/SVMacDocumentViewController.h"

// The toolbar pane under the stage.
class SVMacToolbarViewController : public SVMacDocumentViewController {
protected:
    QWidget *loadView() override;
};
