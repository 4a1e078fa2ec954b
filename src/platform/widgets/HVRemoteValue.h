#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

// A value kept elsewhere: reading calls get, writing calls set. The routers connect both once the
// document's controllers exist; a write before that is dropped, a read before that is a programming error.
template <class T> class HVRemoteValue {
public:
    std::function<T()> get;
    std::function<void(const T &)> set;

    T wrappedValue() const
    {
        if (!get)
            qFatal("HVRemoteValue Error: Local property was accessed BEFORE set and get have been connected to "
                   "remote storage!");
        return get();
    }
    void setWrappedValue(const T &value) const
    {
        if (set)
            set(value);
    }
    bool isConnected() const { return static_cast<bool>(get); }
};
