#pragma once

#include "SVEngineValues.h"
#include "layers/SVMediaObject.h"

#include <memory>
#include <vector>

class SVEngineSlideObject;

// The control interface through which the program plays, pauses, stops and jumps. Every command answers
// at once; its effect is carried out at the next frame. The queries read the published snapshot, which is
// at most one frame old.
class SVEnginePublicAPI {
public:
    virtual ~SVEnginePublicAPI() = default;

    virtual const std::vector<std::shared_ptr<SVEngineSlideObject>> &slideObjects() const = 0;
    virtual SVEngineValues currentValues() const = 0;
    virtual void preload(int slideIndex) = 0;
    virtual bool canPlay() const = 0;
    virtual void play() = 0;
    virtual bool canPause() const = 0;
    virtual void pause() = 0;
    virtual bool canStop() const = 0;
    virtual void stop() = 0;
    virtual bool canJumpTo(int slideIndex) const = 0;
    // Throws SVEngineError (invalidIndex) unless canJumpTo.
    virtual void jumpTo(int slideIndex) = 0;
    virtual bool canJumpBy(int delta) const = 0;
    // Throws SVEngineError (invalidIndex) unless canJumpBy.
    virtual void jumpBy(int delta) = 0;
    virtual void jumpWithUserEvent() = 0;
    virtual void jumpWithAudioMarker() = 0;
    virtual void jumpWithNetworkEvent() = 0;
    virtual void setMuted(bool muted, SVMediaObject::MediaValues::Tag tag) = 0;
};
