#pragma once

#include "SVTime.h"
#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QString>
#include <atomic>
#include <memory>

// The engine's record of one layer or audio item: so far the parts that ducking reads, its ducking
// figures, its muting and the slideshow times that bound its incoming and outgoing windows.
class SVEngineMediaObject : public HVInstanceInfoMixin, public std::enable_shared_from_this<SVEngineMediaObject> {
public:
    SVEngineMediaObject() = default;
    ~SVEngineMediaObject() override = default;
    SVEngineMediaObject(const SVEngineMediaObject &) = delete;
    SVEngineMediaObject &operator=(const SVEngineMediaObject &) = delete;

    // The share of the others' volume this object takes away while it is the master ducking object.
    virtual double duckingFactor() const { return 1.0; }
    virtual int duckingPriority() const { return 0; }

    // Written by the owner's thread and read by the frame's.
    bool isMuted() const { return m_isMuted.load(); }
    void setMuted(bool muted) { m_isMuted = muted; }

    virtual QString displayName() const { return instanceIdentifier(); }
    virtual QString debugName() const { return displayName(); }

    const SVTime &incomingSlideshowTime() const { return m_incomingSlideshowTime; }
    void setIncomingSlideshowTime(const SVTime &time) { m_incomingSlideshowTime = time; }
    const SVTime &activeSlideshowTime() const { return m_activeSlideshowTime; }
    void setActiveSlideshowTime(const SVTime &time) { m_activeSlideshowTime = time; }
    const SVTime &outgoingSlideshowTime() const { return m_outgoingSlideshowTime; }
    void setOutgoingSlideshowTime(const SVTime &time) { m_outgoingSlideshowTime = time; }
    const SVTime &unloadingSlideshowTime() const { return m_unloadingSlideshowTime; }
    void setUnloadingSlideshowTime(const SVTime &time) { m_unloadingSlideshowTime = time; }

private:
    std::atomic<bool> m_isMuted{false};
    SVTime m_incomingSlideshowTime;
    SVTime m_activeSlideshowTime;
    SVTime m_outgoingSlideshowTime;
    SVTime m_unloadingSlideshowTime;
};
