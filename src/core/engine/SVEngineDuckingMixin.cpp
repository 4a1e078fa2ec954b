/*
 * Keeps the list of objects that duck, elects a master from it and works out how far the other
 * objects are turned down. A push or pop edits the list, holds a new election and replaces the
 * ramp; the per-frame call with a time then moves the factor along that ramp, and volume
 * calculations read the result through duckedVolumeFactor(). The factor therefore moves with the
 * frames, not at the push or pop itself. The private helpers take no lock of their own and rely on
 * change() holding the engine's.
 */
#include "SVEngineDuckingMixin.h"

#include "SVEngineLogs.h"
#include "platform/foundation/Synchronized.h"

#include <algorithm>

std::shared_ptr<SVEngineMediaObject> SVEngineDuckingMixin::masterDuckingObject() const
{
    platform::SynchronizedScope scope(lockTarget());
    return m_masterDuckingObject;
}

// Replaces the elected master until the next push or pop holds an election again; the list and the
// ramp are left as they are.
void SVEngineDuckingMixin::setMasterDuckingObject(std::shared_ptr<SVEngineMediaObject> object)
{
    platform::SynchronizedScope scope(lockTarget());
    m_masterDuckingObject = std::move(object);
}

double SVEngineDuckingMixin::currentDuckingFactor() const
{
    platform::SynchronizedScope scope(lockTarget());
    return m_currentDuckingFactor;
}

void SVEngineDuckingMixin::setCurrentDuckingFactor(double factor)
{
    platform::SynchronizedScope scope(lockTarget());
    m_currentDuckingFactor = factor;
}

// Returns a copy, so a caller can walk it without the lock while pushes and pops go on.
std::vector<std::shared_ptr<SVEngineMediaObject>> SVEngineDuckingMixin::currentDuckingObjects() const
{
    platform::SynchronizedScope scope(lockTarget());
    return m_currentDuckingObjects;
}

std::optional<DuckingRamp> SVEngineDuckingMixin::currentDuckingRamp() const
{
    platform::SynchronizedScope scope(lockTarget());
    return m_currentDuckingRamp;
}

void SVEngineDuckingMixin::pushDuckingObject(const std::shared_ptr<SVEngineMediaObject> &object)
{
    change(object, Change::push);
}

void SVEngineDuckingMixin::popDuckingObject(const std::shared_ptr<SVEngineMediaObject> &object)
{
    change(object, Change::pop);
}

void SVEngineDuckingMixin::change(const std::shared_ptr<SVEngineMediaObject> &object, Change change)
{
    if (!object)
        return;
    platform::SynchronizedScope scope(lockTarget());
    SVEngineLogs::logAudio().debug([&] {
        return object->debugName() +
               (change == Change::push ? QStringLiteral(".pushDuckingObject(_:)")
                                       : QStringLiteral(".popDuckingObject(_:)")) +
               QStringLiteral(" t = ") + currentSlideshowTime().description();
    });
    // Looked up for both cases: a push must not enter an object twice, and a pop of an object that
    // was never pushed removes nothing. The election and the new ramp below follow either way.
    const auto found = std::find(m_currentDuckingObjects.begin(), m_currentDuckingObjects.end(), object);
    double rampDuration = 0.0;
    if (change == Change::push) {
        if (found == m_currentDuckingObjects.end())
            m_currentDuckingObjects.push_back(object);
        // An object that comes in at 6 s and is active at 7.5 s gives a ramp of 1.5 s.
        rampDuration = (object->activeSlideshowTime() - object->incomingSlideshowTime()).seconds();
    } else {
        if (found != m_currentDuckingObjects.end())
            m_currentDuckingObjects.erase(found);
        rampDuration = (object->unloadingSlideshowTime() - object->outgoingSlideshowTime()).seconds();
    }
    // Kept for duckingRamp(), which detects a change of master by comparing the old one with the
    // member. The member must therefore hold the new master before that call.
    const auto previousMaster = m_masterDuckingObject;
    m_masterDuckingObject = getMasterDuckingObject();
    // Stored even when there is none: a ramp in progress ends and the factor stays where it stands.
    m_currentDuckingRamp = duckingRamp(previousMaster, object, rampDuration);
}

std::shared_ptr<SVEngineMediaObject> SVEngineDuckingMixin::getMasterDuckingObject() const
{
    std::shared_ptr<SVEngineMediaObject> master;
    for (const auto &candidate : m_currentDuckingObjects) {
        // A muted object stays in the list and can win a later election. Elections happen on a
        // push or pop, so unmuting alone does not change the master.
        if (candidate->isMuted())
            continue;
        if (!master || candidate->duckingPriority() > master->duckingPriority())
            master = candidate;
    }
    return master;
}

std::optional<DuckingRamp> SVEngineDuckingMixin::duckingRamp(const std::shared_ptr<SVEngineMediaObject> &previousMaster,
                                                             const std::shared_ptr<SVEngineMediaObject> &object,
                                                             double rampDuration) const
{
    // A window that is not a number (no times yet) ramps over the minimum too.
    const double duration = rampDuration >= minimumRampDuration ? rampDuration : minimumRampDuration;
    const SVTime now = currentSlideshowTime();
    // No master is left: the factor returns to 0 from wherever it stands, even halfway through an
    // earlier ramp, so that volumes do not jump.
    if (previousMaster && !m_masterDuckingObject)
        return DuckingRamp{now, now + duration, m_currentDuckingFactor, 0.0};
    // The pushed object won, or the master popped and another took over: ramp to the new master's factor.
    if (m_masterDuckingObject && (m_masterDuckingObject == object || m_masterDuckingObject != previousMaster))
        return DuckingRamp{now, now + duration, m_currentDuckingFactor, m_masterDuckingObject->duckingFactor()};
    // Reached, for example, when an object of lower priority is pushed or popped while the master
    // stays the same.
    return std::nullopt;
}

void SVEngineDuckingMixin::setCurrentDuckingFactor(const SVTime &time)
{
    platform::SynchronizedScope scope(lockTarget());
    if (!m_currentDuckingRamp)
        return;
    const double s = m_currentDuckingRamp->startTime.seconds();
    const double e = m_currentDuckingRamp->endTime.seconds();
    const double t = time.seconds();
    // With a ramp from 10 s to 12 s and factors 0 to 0.8, 11 s gives f = 0.5 and a factor of 0.4.
    // At exactly 12 s the factor is 0.8 and the ramp is still there; the first later time removes
    // it. The minimum ramp duration keeps the divisor above zero.
    if (s <= t && t <= e) {
        const double f = std::clamp((t - s) / (e - s), 0.0, 1.0);
        m_currentDuckingFactor = m_currentDuckingRamp->endFactor * f + m_currentDuckingRamp->startFactor * (1.0 - f);
    } else if (t > e) {
        m_currentDuckingFactor = m_currentDuckingRamp->endFactor;
        m_currentDuckingRamp.reset();
    }
}

double SVEngineDuckingMixin::duckedVolumeFactor(const SVEngineMediaObject &object) const
{
    platform::SynchronizedScope scope(lockTarget());
    // The master is recognised by address. With no master every object gets 1 − the factor, so all
    // of them rise back to full volume as the last ramp falls to 0.
    if (m_masterDuckingObject.get() == &object)
        return 1.0;
    return 1.0 - m_currentDuckingFactor;
}
