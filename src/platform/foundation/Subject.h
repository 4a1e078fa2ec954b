#pragma once

#include "Publisher.h"

namespace platform {

// A publisher that its owner sends through; hand out the Publisher base to those who only subscribe.
template <class... Args> class Subject : public Publisher<Args...> {
public:
    Subject() = default;
    Subject(Subject &&) noexcept = default;
    Subject &operator=(Subject &&) noexcept = default;

    void send(const Args &...args) const { this->deliver(args...); }
};

} // namespace platform
