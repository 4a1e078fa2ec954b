#pragma once

#include "platform/foundation/DispatchQueue.h"

#include <functional>
#include <memory>

namespace HVOverlayDispatch {

// Queues `work` on the command's queue; from there it runs on the main thread, at once when the queue is the
// main queue, else queued to it. Windows and their views are touched only there.
inline void onMain(const std::shared_ptr<platform::DispatchQueue> &queue, std::function<void()> work)
{
    platform::DispatchQueue &target = queue ? *queue : platform::DispatchQueue::main();
    target.async([work = std::move(work)] {
        if (platform::DispatchQueue::isMainThread())
            work();
        else
            platform::DispatchQueue::main().async(work);
    });
}

} // namespace HVOverlayDispatch
