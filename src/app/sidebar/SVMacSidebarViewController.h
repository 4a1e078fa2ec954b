#pragma once

#include "window/SVMacDocumentViewController.h"

// The sidebar with its tabs, right of the stage.
class SVMacSidebarViewController : public SVMacDocumentViewController {
protected:
    QWidget *loadView() override;
};
