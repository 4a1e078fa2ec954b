#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>

// The process's resident memory as /proc/self/status tells it, for the benches that print a peak.
namespace benchmemory {

// In MiB (0 where the system does not tell): all, anonymous (heap and GL buffers) and file pages
// (libraries), and the peak of all since the last resetPeak() (VmHWM).
struct Resident {
    double total = 0;
    double anonymous = 0;
    double file = 0;
    double peak = 0;
};

inline Resident resident()
{
    Resident result;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        const auto value = [&line](const char *key, double &into) {
            if (line.rfind(key, 0) == 0)
                into = std::strtod(line.c_str() + std::strlen(key), nullptr) / 1024.0;
        };
        value("VmRSS:", result.total);
        value("RssAnon:", result.anonymous);
        value("RssFile:", result.file);
        value("VmHWM:", result.peak);
    }
    return result;
}

// Starts a new resident peak from what the process holds now; `trimmed` first hands the heap's free pages
// back to the system, so that the peak is not the heap a benchmark before left to the allocator.
inline void resetPeak(bool trimmed = false)
{
    if (trimmed)
        malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace benchmemory
