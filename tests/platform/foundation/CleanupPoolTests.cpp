/*
 * Checks that a cleanup pool runs an action once, in registration order, and that an action lives
 * no longer than the object it was registered for.
 */
#include "platform/foundation/HVCleanupPool.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

TEST(CleanupPool, RunsEachActionOnceInOrderAndSkipsObjectsThatAreGone)
{
    HVCleanupPool pool;
    std::vector<int> ran;
    auto kept = std::make_shared<int>(1);
    auto gone = std::make_shared<int>(2);
    pool.registerCleanup(kept, [&] { ran.push_back(1); });
    pool.registerCleanup(gone, [&] { ran.push_back(2); });
    pool.registerCleanup(kept, [&] {
        ran.push_back(3);
        // Registered while cleaning: waits for the next cleanup.
        pool.registerCleanup(kept, [&] { ran.push_back(4); });
    });
    // Drops the last owner, so action 2 must be skipped; a pool that kept the object alive would
    // still run it.
    gone.reset();

    pool.cleanup();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    pool.cleanup();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
    pool.cleanup();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(pool.isEmpty());
}

} // namespace
