#pragma once

#include "window/SVMacDocumentViewController.h"

// The status strip at the bottom of the window.
class SVMacBottomBarViewController : public SVMacDocumentViewController {
protected:
    QWidget *loadView() override;
};
