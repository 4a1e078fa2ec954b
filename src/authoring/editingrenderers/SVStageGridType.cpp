/*
 * Keeps one grid type for the process in an atomic created on first use, so threads can read and
 * set it without further locking.
 */
#include "SVStageGridType.h"

#include <atomic>

namespace {
std::atomic<SVStageGridType> &sharedType()
{
    static std::atomic<SVStageGridType> type{SVStageGridType::regular};
    return type;
}
} // namespace

SVStageGridType stageGridType()
{
    return sharedType().load();
}

void setStageGridType(SVStageGridType type)
{
    sharedType().store(type);
}

std::optional<SVStageGridType> stageGridTypeFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<SVStageGridType>(raw);
}
