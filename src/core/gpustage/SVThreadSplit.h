#pragma once

#include <algorithm>
#include <thread>
#include <vector>

// Runs work(first, last) over [0, count) cut into up to `threads` equal parts, one of them on the calling
// thread, and returns once every part has run: for CPU kernels that split their rows or columns.
template <typename Work> void svSplitOverThreads(int count, int threads, const Work &work)
{
    const int parts = std::clamp(threads, 1, std::max(1, count));
    std::vector<std::thread> others;
    others.reserve(std::size_t(parts - 1));
    for (int part = 1; part < parts; ++part)
        others.emplace_back([&work, part, parts, count] { work(count * part / parts, count * (part + 1) / parts); });
    work(0, count / parts);
    for (std::thread &thread : others)
        thread.join();
}
