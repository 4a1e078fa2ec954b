#pragma once

namespace platform {

// Hands the memory that the allocator keeps after large frees (a parsed document's trees) back to the
// system, so that the process's footprint is what it holds.
void returnFreedMemoryToSystem();

// While one lives, the process gets no transparent huge pages: its memory is backed a page at a time as it is
// touched. For work whose libraries pad their large buffers to whole huge pages and ask for huge pages on them
// (x264 rounds each one up to 2 MiB), where the kernel would back the padding as well. Holders may overlap on
// any threads; the last one to go gives the process back what it had before the first.
class NoHugePages {
public:
    NoHugePages();
    ~NoHugePages();
    NoHugePages(const NoHugePages &) = delete;
    NoHugePages &operator=(const NoHugePages &) = delete;
    // Whether the process gets no transparent huge pages now; false where the system does not say.
    static bool inEffect();
};

} // namespace platform
