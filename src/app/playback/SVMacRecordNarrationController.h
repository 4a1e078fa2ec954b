#pragma once

#include "window/SVMacDocumentViewController.h"

// Records narration while the show plays.
class SVMacRecordNarrationController : public SVMacDocumentViewController {
protected:
    QWidget *loadView() override;
};
