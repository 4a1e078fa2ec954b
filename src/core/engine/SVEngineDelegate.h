#pragma once

#include "SVEngineState.h"
#include "SVTime.h"

#include <memory>

class SVEngineProtocol;

// How an engine reports to its owner. Every call does nothing unless overridden, so an adopter implements
// only what it needs. displayProgress comes on the main queue; didChangeState, willAdvance and didAdvance
// come on the thread that drives the frames (or the main queue for the change to stopped).
class SVEngineDelegate {
public:
    virtual ~SVEngineDelegate() = default;

    virtual void displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &slideshowTime)
    {
        (void)engine;
        (void)slideshowTime;
    }
    virtual void didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state)
    {
        (void)engine;
        (void)state;
    }
    virtual void willAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex)
    {
        (void)engine;
        (void)slideIndex;
    }
    virtual void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex)
    {
        (void)engine;
        (void)slideIndex;
    }
    virtual void didHandleAudioMarker(const std::shared_ptr<SVEngineProtocol> &engine) { (void)engine; }
    virtual void didHandleNetworkEvent(const std::shared_ptr<SVEngineProtocol> &engine) { (void)engine; }
};
