#pragma once

#include "window/SVMacDocumentViewController.h"

#include "engine/SVTime.h"

#include <memory>

class QWidget;
class SVMetalStageView;
class SVScrubbingEngine;

// The stage that shows the show at the time the user scrubs to. Given a document it makes the scrubbing
// engine on its stage view; given none its view leaves the pane and the engine goes.
class SVMacScrubbingStageViewController : public SVMacDocumentViewController {
public:
    SVMacScrubbingStageViewController();
    ~SVMacScrubbingStageViewController() override;

    std::shared_ptr<SVScrubbingEngine> scrubbingEngine() const { return m_engine; }
    // Puts the stage over the pane.
    void installStageView(QWidget *pane);
    // Shows the show at the slideshow time (negative times show the start).
    void scrub(const SVTime &slideshowTime);

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    void releaseStageView();

    std::shared_ptr<SVMetalStageView> m_stageView;
    std::shared_ptr<SVScrubbingEngine> m_engine;
};
