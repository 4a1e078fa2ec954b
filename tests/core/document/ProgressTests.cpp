/*
 * Checks how progress objects form a tree through a per-thread current object. Between
 * becomeCurrent(n) and resignCurrent(), the first progress made on that thread becomes a child
 * that stands for those n units of its parent. The child's partial work shows at once in the
 * parent's fraction, while the parent's completed count moves only when the child finishes or the
 * period ends.
 */
#include "document/SVProgress.h"

#include <QtGlobal>
#include <thread>

#include <gtest/gtest.h>

TEST(ProgressTest, aChildMadeWhileCurrentFillsThePendingUnits)
{
    const auto save = SVProgress::makeDiscrete(10);
    save->becomeCurrent(4);
    EXPECT_EQ(SVProgress::current(), save);
    const auto copy = SVProgress::make(2);
    const auto later = SVProgress::make(5); // the period's units are taken already
    // One of two child units is half of the four pending ones, so the parent stands at 2 of 10, or
    // 0.2, with its own count still 0.
    copy->setCompletedUnitCount(1);
    EXPECT_DOUBLE_EQ(save->fractionCompleted(), 0.2) << "half of the child's four units";
    EXPECT_EQ(save->completedUnitCount(), 0);
    later->setCompletedUnitCount(5);
    EXPECT_DOUBLE_EQ(save->fractionCompleted(), 0.2);
    copy->setCompletedUnitCount(2);
    EXPECT_EQ(save->completedUnitCount(), 4);
    save->resignCurrent();
    EXPECT_EQ(SVProgress::current(), nullptr);
    EXPECT_EQ(save->completedUnitCount(), 4) << "a finished child's units count once";

    // Units nobody took count as done when the period ends, and so do those of a child with nothing to do.
    save->becomeCurrent(3);
    save->resignCurrent();
    save->becomeCurrent(3);
    // The three periods add 4, 3 and 3 units, which brings the count to the full 10.
    SVProgress::make(0);
    save->resignCurrent();
    EXPECT_EQ(save->completedUnitCount(), 10);
    EXPECT_TRUE(save->isFinished());
    EXPECT_DOUBLE_EQ(save->fractionCompleted(), 1.0);
}

TEST(ProgressTest, periodsNestAndStayOnTheirThread)
{
    const auto outer = SVProgress::makeDiscrete(2);
    outer->becomeCurrent(2);
    const auto inner = SVProgress::make(4);
    inner->becomeCurrent(4);
    std::shared_ptr<SVProgress> elsewhere;
    std::thread([&elsewhere] { elsewhere = SVProgress::current(); }).join();
    EXPECT_EQ(elsewhere, nullptr);
    // The leaf takes all four units of inner, and inner holds both units of outer, so finishing
    // this single unit completes two levels.
    const auto leaf = SVProgress::make(1);
    leaf->setCompletedUnitCount(1);
    inner->resignCurrent();
    EXPECT_EQ(SVProgress::current(), outer);
    EXPECT_DOUBLE_EQ(outer->fractionCompleted(), 1.0);
    EXPECT_EQ(outer->completedUnitCount(), 2);
    outer->resignCurrent();
}

TEST(ProgressTest, observersHearEveryChangeUntilTheirTokenEnds)
{
    const auto save = SVProgress::makeDiscrete(1);
    int heard = 0;
    platform::Cancellable token = save->observe([&heard] { ++heard; });
    save->becomeCurrent(1);
    const auto child = SVProgress::make(2);
    child->setCompletedUnitCount(1);
    child->setCompletedUnitCount(2);
    save->resignCurrent();
    save->setLocalizedDescription(QStringLiteral("Saving Slideshow"));
    // The count is taken before the cancel, so that the change after it can be shown to go
    // unheard.
    const int counted = heard;
    EXPECT_GE(counted, 4) << "attach, two child changes and the description";
    token.cancel();
    save->setTotalUnitCount(-1);
    EXPECT_EQ(heard, counted);
    EXPECT_TRUE(save->isIndeterminate());
    EXPECT_DOUBLE_EQ(save->fractionCompleted(), 0.0);
}

TEST(ProgressTest, childrenOnOtherThreadsReportIntoTheTree)
{
    const auto save = SVProgress::makeDiscrete(100);
    save->becomeCurrent(100);
    // The child must be made on this thread while the period is open; the worker then only updates
    // it. Each of its 1000 units is worth 0.1 of the parent's 100.
    const auto child = SVProgress::make(1000);
    save->resignCurrent();
    std::thread worker([child] {
        for (int unit = 1; unit <= 1000; ++unit)
            child->setCompletedUnitCount(unit);
    });
    double seen = 0.0;
    // Ends only when the fraction reaches 1.0, which needs the worker's last update to arrive
    // here.
    while (seen < 1.0) {
        const double now = save->fractionCompleted();
        EXPECT_GE(now, seen) << "never goes back";
        seen = now;
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(save->completedUnitCount(), 100);
}
