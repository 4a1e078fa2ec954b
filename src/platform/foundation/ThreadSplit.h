#pragma once

#include <algorithm>
#include <cstdint>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

// The cores this process may run on (what taskset or a container leaves it), at least 1.
inline int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Runs work(first, last) over [0, count) cut into up to `threads` equal parts, the first on the calling
// thread, and returns once every part has run: for CPU loops that split their rows or columns. A part whose
// thread cannot be had runs on the calling thread.
template <typename Work> void splitOverThreads(int count, int threads, const Work &work)
{
    const int parts = std::clamp(threads, 1, std::max(1, count));
    std::vector<std::thread> others;
    others.reserve(std::size_t(parts - 1));
    for (int part = 1; part < parts; ++part) {
        const int first = int(std::int64_t(count) * part / parts);
        const int last = int(std::int64_t(count) * (part + 1) / parts);
        try {
            others.emplace_back([&work, first, last] { work(first, last); });
        } catch (const std::system_error &) {
            work(first, last);
        }
    }
    work(0, int(std::int64_t(count) / parts));
    for (std::thread &thread : others)
        thread.join();
}

} // namespace platform
