/*
 * Keeps one process-wide shared pointer to a progress, null until first set, and hands out copies
 * that share its ownership.
 */
#include "HVMediaBrowserObject.h"

#include "document/SVProgress.h"

namespace HVMediaBrowser {

namespace {

std::shared_ptr<SVProgress> &parent()
{
    static std::shared_ptr<SVProgress> current;
    return current;
}

} // namespace

std::shared_ptr<SVProgress> globalParent()
{
    return parent();
}

void setGlobalParent(std::shared_ptr<SVProgress> progress)
{
    parent() = std::move(progress);
}

} // namespace HVMediaBrowser
