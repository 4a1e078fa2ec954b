#pragma once

#include "window/SVMacDocumentViewController.h"

#include "engine/SVEngineState.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVEngineProtocol;
class SVMacAuthoringDocument;

// Records narration while the show plays. Its least form follows the engine's reports and records nothing.
class SVMacRecordNarrationController : public SVMacDocumentViewController {
public:
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &) { return {}; }

    void didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state);
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex);
    // The last state and advance heard.
    SVEngineState lastState() const { return m_lastState; }
    int lastSlideIndex() const { return m_lastSlideIndex; }

protected:
    QWidget *loadView() override;

private:
    SVEngineState m_lastState = SVEngineState::stopped;
    int m_lastSlideIndex = -1;
};
