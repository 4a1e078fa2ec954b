/*
 * Runs jobs on a ThreadContext that lives on the fixture's own QThread and checks where, when and
 * in which order they run. The jobs write to locals of the test, which are read only after a
 * runAndWait has returned. An exception thrown by a job and a wait nested in a job are covered
 * too.
 */
#include <platform/foundation/ThreadContext.h>

#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using platform::ThreadContext;

namespace {

// A context living on a thread of its own; the thread ends before the context goes.
class ThreadContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        thread.start();
        context.moveToThread(&thread);
    }
    void TearDown() override
    {
        thread.quit();
        // quit() only asks the event loop to leave; without this wait the QThread could be
        // destroyed while still running, which Qt treats as fatal.
        thread.wait();
    }

    QThread thread;
    ThreadContext context;
};

TEST_F(ThreadContextTest, JobsRunOnTheContextsThreadInTheOrderTheyWerePosted)
{
    std::vector<int> order;
    std::vector<QThread *> threads;
    for (int job = 1; job <= 3; ++job)
        context.post([&, job] {
            order.push_back(job);
            threads.push_back(QThread::currentThread());
        });
    // Posted last and waited for, so the three earlier jobs have finished when it returns and the
    // vectors can be read.
    context.runAndWait([&] {
        order.push_back(4);
        threads.push_back(QThread::currentThread());
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(threads, (std::vector<QThread *>(4, &thread)));
}

TEST_F(ThreadContextTest, AnExceptionOfAWaitedForJobReachesTheCallerAndTheThreadGoesOn)
{
    EXPECT_THROW(context.runAndWait([] { throw std::runtime_error("lost"); }), std::runtime_error);
    bool ran = false;
    context.runAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(ThreadContextTest, WaitingOnTheContextsOwnThreadRunsTheJobAtOnce)
{
    bool inner = false;
    bool innerRanFirst = false;
    context.runAndWait([&] {
        // Queueing this job and blocking would make the thread wait for itself.
        context.runAndWait([&] { inner = true; });
        innerRanFirst = inner;
    });
    EXPECT_TRUE(innerRanFirst);
}

} // namespace
