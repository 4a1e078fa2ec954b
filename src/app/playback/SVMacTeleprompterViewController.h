#pragma once

#include "window/SVMacDocumentViewController.h"

// The presenter's notes beside full-screen playback.
class SVMacTeleprompterViewController : public SVMacDocumentViewController {
protected:
    QWidget *loadView() override;
};
