#pragma once

#include "window/SVMacDocumentViewController.h"

#include "platform/widgets/HVMenuItemHandler.h"

// The storyboard pane: the slides of the show in order.
class SVMacStoryboardViewController : public SVMacDocumentViewController {
public:
    HVMenuItemHandlers menuItemHandlers() const { return {}; }

protected:
    QWidget *loadView() override;
};
