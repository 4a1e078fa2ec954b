#pragma once

#include "window/SVMacDocumentViewController.h"

#include <functional>

// The stage of preview and full-screen playback.
class SVMacPlaybackStageViewController : public SVMacDocumentViewController {
public:
    // Runs the work while holding the running engine's lock; without an engine, unlocked.
    virtual void synchronizedWithEngine(const std::function<void()> &work);

protected:
    QWidget *loadView() override;
};
