#pragma once

#include "pane/SVMacDocumentViewController.h"

#include "engine/SVEngineDelegate.h"
#include "engine/SVTime.h"

#include <QPointer>
#include <memory>

class QTimer;
class QWidget;
class SVMetalStageView;
class SVScrubbingEngine;

// The stage that shows the show at the time the user scrubs to. Given a document it makes the scrubbing
// engine on its stage view and redraws the stage 20 times a second, whatever time the engine holds; given
// none its view leaves the pane and the engine goes. The stage view's own display link stays paused.
class SVMacScrubbingStageViewController : public SVMacDocumentViewController, public SVEngineDelegate {
public:
    // The period of the redraws once prepared.
    static constexpr int redrawIntervalMilliseconds = 50;

    SVMacScrubbingStageViewController();
    ~SVMacScrubbingStageViewController() override;

    std::shared_ptr<SVScrubbingEngine> scrubbingEngine() const { return m_engine; }
    // The stage the engine draws on; none once the view that held it is gone.
    std::shared_ptr<SVMetalStageView> stageView() const { return m_stageView; }
    // Whether the 20 Hz redraws run.
    bool isRedrawing() const;
    // Puts the stage over the pane, paused and rendering on the main thread; nothing without a pane.
    void installStageView(QWidget *pane);
    // Shows the show at the slideshow time (negative times show the start).
    void scrub(const SVTime &slideshowTime);

    // The name under which the controller stands in its document's controllers while it serves it.
    static QString registeredName();
    // Given a document, the controller registers in its controllers under registeredName() and prepares;
    // given none, it cleans up and leaves the controllers of the document it served.
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    // A closing document leaves no engine behind and nothing redrawing, whatever state the engine is in.
    void documentWillClose() override;

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    void releaseStageView();
    void stopRedrawing();
    // Ends the redraws and lets go of the engine.
    void stopWork();
    // Stops the engine, discarding any failure, and lets go of it.
    void releaseEngine();

    std::shared_ptr<SVMetalStageView> m_stageView;
    std::shared_ptr<SVScrubbingEngine> m_engine;
    QPointer<QTimer> m_timer;
};
