#include "FreedMemory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace platform {

void returnFreedMemoryToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {

std::mutex hugePagesMutex;
int hugePagesHolders = 0;
bool hugePagesOffBefore = false;

void setNoHugePages([[maybe_unused]] bool off)
{
#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
    // A kernel without the setting leaves the pages as they were, which is only the memory it saves.
    prctl(PR_SET_THP_DISABLE, off ? 1 : 0, 0, 0, 0);
#endif
}

} // namespace

NoHugePages::NoHugePages()
{
    std::lock_guard lock(hugePagesMutex);
    if (hugePagesHolders++ == 0) {
        hugePagesOffBefore = inEffect();
        if (!hugePagesOffBefore)
            setNoHugePages(true);
    }
}

NoHugePages::~NoHugePages()
{
    std::lock_guard lock(hugePagesMutex);
    if (--hugePagesHolders == 0 && !hugePagesOffBefore)
        setNoHugePages(false);
}

bool NoHugePages::inEffect()
{
#if defined(__linux__) && defined(PR_GET_THP_DISABLE)
    return prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1;
#else
    return false;
#endif
}

} // namespace platform
