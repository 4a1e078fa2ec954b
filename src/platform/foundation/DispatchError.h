#pragma once

#include <stdexcept>

namespace platform {

// Misuse of the queues, groups and timers: thrown instead of hanging or corrupting their counts.
class DispatchError : public std::logic_error {
public:
    enum class Code {
        unbalancedResume, // resume() without a matching suspend()
        unbalancedLeave,  // DispatchGroup::leave() without a matching enter()
        deadlock,         // sync() onto a serial queue that the calling thread is already running
    };

    DispatchError(Code code, const char *what) : std::logic_error(what), m_code(code) {}
    Code code() const { return m_code; }

private:
    Code m_code;
};

} // namespace platform
