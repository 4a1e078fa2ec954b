/*
 * Makes one concurrent queue the first time it is asked for, even when threads race, and hands
 * that same queue to later callers.
 */
#include "LoadingQueue.h"

#include "platform/foundation/DispatchQueue.h"

namespace platform::mediabrowser {

DispatchQueue &loadingQueue()
{
    static const std::shared_ptr<DispatchQueue> queue =
        DispatchQueue::create(QStringLiteral("com.halvorn.HVMediaBrowser.loading"), DispatchQueue::Kind::concurrent,
                              DispatchQueue::QualityOfService::userInitiated);
    return *queue;
}

} // namespace platform::mediabrowser
