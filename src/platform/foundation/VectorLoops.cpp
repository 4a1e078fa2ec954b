#include "VectorLoops.h"

namespace platform {

bool supportsVectorLoops(VectorLoops loops)
{
    switch (loops) {
    case VectorLoops::plain:
    case VectorLoops::fastest:
        return true;
    case VectorLoops::sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case VectorLoops::avx2:
#if defined(__x86_64__)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        return avx2;
#else
        return false;
#endif
    }
    return false;
}

VectorLoops chosenVectorLoops(VectorLoops loops)
{
    if (loops == VectorLoops::fastest)
        return supportsVectorLoops(VectorLoops::avx2)   ? VectorLoops::avx2
               : supportsVectorLoops(VectorLoops::sse2) ? VectorLoops::sse2
                                                        : VectorLoops::plain;
    return supportsVectorLoops(loops) ? loops : VectorLoops::plain;
}

} // namespace platform
