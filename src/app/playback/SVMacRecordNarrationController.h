#pragma once

#include "window/SVMacDocumentViewController.h"

#include "platform/widgets/HVMenuItemHandler.h"

class SVMacAuthoringDocument;

// Records narration while the show plays.
class SVMacRecordNarrationController : public SVMacDocumentViewController {
public:
    static HVMenuItemHandlers menuItemHandlers(const std::shared_ptr<SVMacAuthoringDocument> &) { return {}; }

protected:
    QWidget *loadView() override;
};
