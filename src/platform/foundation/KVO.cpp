/*
 * Ties an observation's life to the token that owns it: constructing a token on an object starts
 * the observation, and destroying, reassigning or invalidating the token ends it.
 */
#include "KVO.h"

#include "KeyValueObservation.h"
#include "Object.h"
#include "ObserverStorage.h"

namespace platform {

KVO::KVO() noexcept = default;

KVO::KVO(const std::shared_ptr<Object> &object, const QString &keyPath, Options options, Handler handler)
{
    if (object) {
        m_observation = std::make_shared<KeyValueObservation>(keyPath, options, std::move(handler));
        m_observation->start(*object);
    }
}

KVO::KVO(Object &object, const QString &keyPath, Options options, Handler handler)
    : m_observation(std::make_shared<KeyValueObservation>(keyPath, options, std::move(handler)))
{
    m_observation->start(object);
}

KVO::KVO(KVO &&) noexcept = default;

KVO &KVO::operator=(KVO &&other) noexcept
{
    if (this != &other) {
        invalidate();
        m_observation = std::move(other.m_observation);
    }
    return *this;
}

KVO::~KVO()
{
    invalidate();
}

void KVO::invalidate()
{
    // Moving the pointer out first empties the token before the observation is told, so a repeated
    // or nested call finds nothing to end.
    if (auto observation = std::move(m_observation))
        observation->invalidate();
}

bool KVO::isValid() const
{
    return m_observation && m_observation->isActive();
}

void KVO::invalidate(const Object *object)
{
    if (!object || !object->m_observers)
        return;
    // Gathered first because invalidate() may change the registrations being walked; the shared
    // pointers also keep each observation alive until its turn.
    std::vector<std::shared_ptr<KeyValueObservation>> rooted;
    for (const auto &registration : object->m_observers->registrations) {
        if (registration.level == 0 && registration.observation)
            rooted.push_back(registration.observation);
    }
    for (const auto &observation : rooted)
        observation->invalidate();
}

} // namespace platform
