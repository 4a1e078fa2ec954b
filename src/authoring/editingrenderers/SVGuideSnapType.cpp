/*
 * Turns a raw integer into a snap type, refusing values outside 0 to 8.
 */
#include "SVGuideSnapType.h"

std::optional<SVGuideSnapType> guideSnapTypeFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 8)
        return std::nullopt;
    return static_cast<SVGuideSnapType>(raw);
}
