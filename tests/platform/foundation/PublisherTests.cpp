/*
 * Checks how subjects deliver to their subscribers and how the tokens returned by sink end a
 * subscription. The plain subject is tested for order and for handlers that cancel or subscribe
 * during a send; other tests cover a locked subject shared by two threads and one that holds a
 * current value. The will-change notice of an object runs at once on the main thread, but waits
 * for the main queue when it is published from another thread.
 */
#include "ObjectModelFixtures.h"

#include "platform/foundation/CancellableSet.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/Subject.h"
#include "support/TestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using platform::Cancellable;
using platform::CancellableSet;
using platform::Subject;

TEST(Publisher, SubscribersHearEachSendInOrderUntilTheirTokenEnds)
{
    Subject<int> subject;
    std::vector<std::string> heard;
    Cancellable a = subject.sink([&](const int &v) { heard.push_back("a" + std::to_string(v)); });
    Cancellable b = subject.sink([&](const int &v) { heard.push_back("b" + std::to_string(v)); });
    subject.send(1);
    a.cancel();
    subject.send(2);
    {
        // The move takes the subscription over from b, and the end of this scope destroys the
        // token, so the 3 reaches nobody.
        Cancellable dropped = std::move(b);
    }
    subject.send(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_FALSE(subject.hasSubscribers());
}

TEST(Publisher, HandlersMayCancelAndSubscribeWhileTheyAreCalled)
{
    Subject<> subject;
    int firstCalls = 0;
    int secondCalls = 0;
    int lateCalls = 0;
    // Both tokens are declared before first because its handler refers to them. Locals are
    // destroyed in reverse order, so first ends before the tokens it uses.
    Cancellable second;
    Cancellable late;
    Cancellable first = subject.sink([&] {
        ++firstCalls;
        second.cancel();
        // Subscribes on the first send only. A new subscription on the second would replace the
        // token whose single call is counted below.
        if (late.isEmpty())
            late = subject.sink([&] { ++lateCalls; });
    });
    second = subject.sink([&] { ++secondCalls; });
    subject.send();
    EXPECT_EQ(secondCalls, 0); // cancelled before its turn
    EXPECT_EQ(lateCalls, 0);   // joined during the send: from the next one on
    subject.send();
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(lateCalls, 1);

    // A lone subscriber may end its own subscription while it is called, and one that joins then waits too.
    Subject<> alone;
    int ownCalls = 0;
    int joinedCalls = 0;
    Cancellable joined;
    // The handler refers to own before it is assigned. That works because a plain subject calls
    // nothing at subscription.
    Cancellable own = alone.sink([&] {
        ++ownCalls;
        own.cancel();
        // Runs after the handler has cancelled itself and still uses its captures, so the subject
        // must keep a running handler alive until it returns.
        joined = alone.sink([&] { ++joinedCalls; });
    });
    alone.send();
    EXPECT_EQ(joinedCalls, 0);
    alone.send();
    EXPECT_EQ(ownCalls, 1);
    EXPECT_EQ(joinedCalls, 1);
}

TEST(Publisher, TokensMayOutliveTheirSubject)
{
    Cancellable token;
    {
        Subject<QString> subject;
        token = subject.sink([](const QString &) {});
    }
    // The subject is already destroyed, so cancelling must not reach into it.
    token.cancel();
    EXPECT_TRUE(token.isEmpty());
}

TEST(Publisher, ASetOfTokensEndsThemAllAndHoldsTokensOfAnyKind)
{
    Subject<> subject;
    auto shape = std::make_shared<fixtures::Shape>();
    int sends = 0;
    int notices = 0;
    CancellableSet set;
    subject.sink([&] { ++sends; }).store(set);
    // The observation token is of another type; holding() wraps it so that one set can keep both
    // kinds.
    Cancellable::holding(platform::KVO(shape, "x", {}, [&](platform::Object &, const platform::KeyValueChange &) {
        ++notices;
    })).store(set);
    EXPECT_EQ(set.size(), 2u);
    subject.send();
    shape->setX(1.0);
    set.cancelAll();
    subject.send();
    shape->setX(2.0);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(set.isEmpty());
}

TEST(Publisher, ObjectWillChangeIsDeliveredAtOnceOnTheMainThread)
{
    auto shape = std::make_shared<fixtures::Shape>();
    std::vector<double> xAtNotice;
    // The handler reads x while the notice runs: setX(1.0) still shows 0.0, and setX(2.0) shows
    // 1.0.
    Cancellable token = shape->objectWillChange().sink([&] { xAtNotice.push_back(shape->x()); });
    shape->setX(1.0);
    shape->setX(2.0);
    EXPECT_EQ(xAtNotice, (std::vector<double>{0.0, 1.0})); // before each change
}

TEST(Publisher, ObjectWillChangeFromAnotherThreadArrivesOnTheMainQueue)
{
    auto shape = std::make_shared<fixtures::Shape>();
    int notices = 0;
    bool onMain = false;
    Cancellable token = shape->objectWillChange().sink([&] {
        ++notices;
        onMain = platform::DispatchQueue::isMainThread();
    });
    // The join makes sure the publishing is over, so a count of 0 right after it means that the
    // notice is waiting in the queue.
    std::thread([&] { shape->publishObjectWillChange(); }).join();
    EXPECT_EQ(notices, 0);
    testsupport::drainMainQueue();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(onMain);
}

TEST(Publisher, ANoticeQueuedForAnObjectThatDiedIsDropped)
{
    int notices = 0;
    Cancellable token;
    {
        auto shape = std::make_shared<fixtures::Shape>();
        token = shape->objectWillChange().sink([&] { ++notices; });
        std::thread([&] { shape->publishObjectWillChange(); }).join();
    }
    // The shape is gone, but its notice was queued. Without this drain a count of 0 would prove
    // nothing.
    testsupport::drainMainQueue();
    EXPECT_EQ(notices, 0);
}

TEST(Publisher, ALockedSubjectTakesSubscriptionsOnOneThreadWhileAnotherSends)
{
    platform::LockedSubject<int> subject;
    std::atomic<bool> stop = false;
    std::thread sender([&] {
        for (int value = 0; !stop; ++value)
            subject.send(value);
    });
    // A handler never runs once its token is gone, and each subscription sees the sends in order.
    for (int round = 0; round < 300; ++round) {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        auto lateCalls = std::make_shared<std::atomic<int>>(0);
        int last = -1;
        bool ordered = true;
        // The two shared flags are copied into the handler and live as long as it does. last and
        // ordered are plain locals of the round, so the test relies on cancel() not returning
        // while the handler still runs.
        Cancellable token = subject.sink([=, &last, &ordered](int value) {
            if (*cancelled)
                ++*lateCalls;
            // Starting at -1 lets the first value, 0, pass. Gaps are fine; a repeated or smaller
            // value is not.
            ordered = ordered && value > last;
            last = value;
        });
        std::this_thread::yield();
        token.cancel();
        *cancelled = true;
        EXPECT_EQ(*lateCalls, 0);
        EXPECT_TRUE(ordered);
    }
    // Must come before the join, since the sender loops until it sees the flag.
    stop = true;
    sender.join();
}

TEST(Publisher, ACurrentValueSubjectTellsANewSubscriberItsValueAtOnceThenEverySend)
{
    platform::CurrentValueSubject<double> subject(1.0);
    std::vector<double> early;
    Cancellable first = subject.sink([&](double value) { early.push_back(value); });
    EXPECT_EQ(early, (std::vector<double>{1.0}));
    subject.send(0.5);
    std::vector<double> late;
    // Joins after the 0.5 was sent, so it hears 0.5 first and never the initial 1.0.
    Cancellable second = subject.sink([&](double value) { late.push_back(value); });
    subject.send(0.25);
    EXPECT_EQ(early, (std::vector<double>{1.0, 0.5, 0.25}));
    EXPECT_EQ(late, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(subject.value(), 0.25);
    second.cancel();
    subject.send(2.0);
    EXPECT_EQ(late.size(), 2u);
}
