#pragma once

#include "DuckingRamp.h"
#include "SVEngineMediaObject.h"
#include "SVTime.h"

#include <memory>
#include <optional>
#include <vector>

// Engine-wide ducking: the media objects that currently duck, the master among them (highest priority,
// not muted) and one factor that ramps towards the master's own. Every audio-bearing object except the
// master plays at 1 − the factor. Pushes and pops run under the engine's re-entrant lock.
class SVEngineDuckingMixin {
public:
    static constexpr double minimumRampDuration = 0.25;

    virtual ~SVEngineDuckingMixin() = default;

    virtual SVTime currentSlideshowTime() const = 0;

    std::shared_ptr<SVEngineMediaObject> masterDuckingObject() const;
    void setMasterDuckingObject(std::shared_ptr<SVEngineMediaObject> object);
    double currentDuckingFactor() const;
    void setCurrentDuckingFactor(double factor);
    // In the order they were pushed: of two objects of equal priority the earlier one is elected.
    std::vector<std::shared_ptr<SVEngineMediaObject>> currentDuckingObjects() const;
    std::optional<DuckingRamp> currentDuckingRamp() const;

    // The object starts ducking (its incoming window gives the ramp's length).
    void pushDuckingObject(const std::shared_ptr<SVEngineMediaObject> &object);
    // The object stops ducking (its outgoing window gives the ramp's length).
    void popDuckingObject(const std::shared_ptr<SVEngineMediaObject> &object);
    // Once per frame: moves the factor along the ramp to `time`; a time before the ramp changes nothing.
    void setCurrentDuckingFactor(const SVTime &time);

    // What the object's volume is multiplied by now: 1 for the master, 1 − the factor for every other.
    double duckedVolumeFactor(const SVEngineMediaObject &object) const;

protected:
    SVEngineDuckingMixin() = default;

private:
    enum class Change { push, pop };
    void change(const std::shared_ptr<SVEngineMediaObject> &object, Change change);
    std::shared_ptr<SVEngineMediaObject> getMasterDuckingObject() const;
    std::optional<DuckingRamp> duckingRamp(const std::shared_ptr<SVEngineMediaObject> &previousMaster,
                                           const std::shared_ptr<SVEngineMediaObject> &object,
                                           double rampDuration) const;
    // The lock is the engine's own, shared with everything else synchronized on the engine.
    const void *lockTarget() const { return dynamic_cast<const void *>(this); }

    std::shared_ptr<SVEngineMediaObject> m_masterDuckingObject;
    double m_currentDuckingFactor = 0.0;
    std::vector<std::shared_ptr<SVEngineMediaObject>> m_currentDuckingObjects;
    std::optional<DuckingRamp> m_currentDuckingRamp;
};
