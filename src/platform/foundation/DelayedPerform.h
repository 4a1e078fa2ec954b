#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace platform {

// Delayed calls aimed at an object, run on the main thread. The target is an identity only: an object
// cancels what is aimed at it when it goes away (cancelAllDelayedPerforms), as the model objects do.

using DelayedWork = std::function<void()>;

void performAfterDelay(const void *target, std::chrono::milliseconds delay, DelayedWork work);

// One pending call per target and key: a new request replaces the pending one and starts its delay anew.
void performCoalesced(const void *target, const QString &key, std::chrono::milliseconds delay, DelayedWork work);

// No delayed call to the target that is still pending runs later.
void cancelAllDelayedPerforms(const void *target);

} // namespace platform
