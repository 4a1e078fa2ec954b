#pragma once

#include "window/SVMacDocumentViewController.h"

// The storyboard pane: the slides of the show in order.
class SVMacStoryboardViewController : public SVMacDocumentViewController {
protected:
    QWidget *loadView() override;
};
