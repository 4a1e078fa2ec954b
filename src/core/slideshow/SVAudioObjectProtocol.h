#pragma once

#include "platform/foundation/PropertyTraits.h"

// The common face of model objects that carry a sound with a level, ducking and a trimmed range (audio
// items and movie layers), so that one editor can work on either kind. Each member is the adopter's own
// property: writing through it validates, registers undo and announces the change as the property does.
class SVAudioObjectProtocol {
public:
    virtual ~SVAudioObjectProtocol() = default;

    // Seconds of media; loads the media facts and waits for them when they are not known, 0 when they
    // cannot be had.
    virtual double duration() const = 0;
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
    virtual bool duckingEnabled() const = 0;
    virtual void setDuckingEnabled(bool enabled) = 0;
    virtual double duckingFactor() const = 0;
    virtual void setDuckingFactor(double factor) = 0;
    // The played range, in seconds of media time.
    virtual double inPoint() const = 0;
    virtual void setInPoint(double inPoint) = 0;
    virtual double outPoint() const = 0;
    virtual void setOutPoint(double outPoint) = 0;

    // The traits of the adopters' "volume" and "duckingFactor" properties. The model stores any volume;
    // the panels offer 0 % to 200 %.
    static platform::PropertyTraits volumeTraits() { return percentTraits(2.0); }
    static platform::PropertyTraits duckingFactorTraits() { return percentTraits(1.0); }

protected:
    SVAudioObjectProtocol() = default;
    SVAudioObjectProtocol(const SVAudioObjectProtocol &) = default;
    SVAudioObjectProtocol &operator=(const SVAudioObjectProtocol &) = default;

private:
    static platform::PropertyTraits percentTraits(double maximum)
    {
        platform::PropertyTraits traits;
        traits.minimum = 0.0;
        traits.maximum = maximum;
        traits.percent = true;
        return traits;
    }
};
