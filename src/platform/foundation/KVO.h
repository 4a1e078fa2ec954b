#pragma once

#include "KeyValueChange.h"

#include <QFlags>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class KeyValueObservation;
class Object;

// An observation of a key path of an object, lasting while the token is held: destroying the token or
// calling invalidate() ends it. Intermediate objects of the path are followed: when one is replaced,
// the observation moves to the new one and reports the change of the path's value. The observed
// objects are never kept alive; an observation whose object is gone stays silent. Main thread only.
class KVO {
public:
    enum class Option {
        newValue = 0x1, // changes carry the new value
        oldValue = 0x2, // changes carry the old value
        initial = 0x4,  // one notice at once, before the constructor returns
        prior = 0x8,    // an extra notice before each change (isPrior true)
    };
    Q_DECLARE_FLAGS(Options, Option)

    using Handler = std::function<void(Object &object, const KeyValueChange &change)>;

    KVO() noexcept;
    KVO(const std::shared_ptr<Object> &object, const QString &keyPath, Options options, Handler handler);
    // For an object observing itself, for example from its constructor.
    KVO(Object &object, const QString &keyPath, Options options, Handler handler);
    KVO(KVO &&) noexcept;
    KVO &operator=(KVO &&) noexcept;
    ~KVO();

    KVO(const KVO &) = delete;
    KVO &operator=(const KVO &) = delete;

    void invalidate();
    bool isValid() const;

    // Ends every observation made through tokens on `object`, whoever holds the tokens (for the
    // cleanup of an object that goes away while others still observe it).
    static void invalidate(const Object *object);

private:
    std::shared_ptr<KeyValueObservation> m_observation;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(KVO::Options)

} // namespace platform
