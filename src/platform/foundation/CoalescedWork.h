#pragma once

#include "DispatchQueue.h"

#include <QString>

namespace platform {

// Drops the coalesced work not yet run on the queue (DispatchQueue::coalesce) of every identifier that
// begins with `prefix`: an owner that goes away keys its work with its own name and a suffix.
void cancelCoalescedWork(DispatchQueue &queue, const QString &prefix);

} // namespace platform
