#pragma once

#include <functional>
#include <utility>

namespace platform {

// A two-way connection to a value that lives elsewhere: a getter and a setter, read and written at
// each use, so that it always reflects the state of that moment.
template <class T> class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T &)>;

    Binding(Getter getter, Setter setter) : m_getter(std::move(getter)), m_setter(std::move(setter)) {}

    T value() const { return m_getter(); }
    void setValue(const T &value) const { m_setter(value); }

private:
    Getter m_getter;
    Setter m_setter;
};

} // namespace platform
