/*
 * Checks which observers a post reaches, in what order and on which thread. An observer lives as
 * long as its token, so the tests hold tokens in variables even where they never read them.
 * Senders are compared by address, which is why plain local ints can play that part. The test for
 * the main thread has to run on that thread itself and lets queued work through with spinUntil().
 */
#include "support/TestSupport.h"

#include <platform/foundation/DispatchQueue.h>
#include <platform/foundation/NotificationCenter.h>

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using platform::Notification;
using platform::NotificationCenter;

namespace {

// One observer and one post for each row. An empty observedName takes every name, and
// filterBySender set to false registers a null sender, which takes every sender.
struct FilterCase {
    // Becomes the end of the test's name, so it has to be unique among the rows and may hold only
    // letters, digits and underscores.
    const char *name;
    QString observedName;
    bool filterBySender;
    QString postedName;
    bool postedBySender;
    bool delivered;
};

class NotificationFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NotificationFilter, MatchesByNameAndSender)
{
    const FilterCase &c = GetParam();
    NotificationCenter center;
    int sender = 0, other = 0;
    int deliveries = 0;
    auto token = center.addObserver(c.observedName, c.filterBySender ? &sender : nullptr,
                                    [&](const Notification &) { ++deliveries; });
    center.post(c.postedName, c.postedBySender ? &sender : &other);
    EXPECT_EQ(deliveries, c.delivered ? 1 : 0);
}

const FilterCase filterCases[] = {
    {"SameNameAnySender", "changed", false, "changed", false, true},
    {"OtherName", "changed", false, "moved", true, false},
    {"SameNameSameSender", "changed", true, "changed", true, true},
    {"SameNameOtherSender", "changed", true, "changed", false, false},
    {"AnyNameSameSender", "", true, "moved", true, true},
    {"AnyNameOtherSender", "", true, "moved", false, false},
};

INSTANTIATE_TEST_SUITE_P(Notifications, NotificationFilter, ::testing::ValuesIn(filterCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NotificationCenter, DeliversNameObjectAndUserInfoInObserverOrder)
{
    NotificationCenter center;
    int sender = 0;
    QStringList order;
    // Keeps a copy of the notification, so its fields can be checked after post() has returned.
    std::optional<Notification> received;
    auto first = center.addObserver("changed", nullptr, [&](const Notification &n) {
        order << "first";
        received = n;
    });
    auto second = center.addObserver("changed", nullptr, [&](const Notification &) { order << "second"; });
    center.post("changed", &sender, {{"key", 3}});
    EXPECT_EQ(order, QStringList({"first", "second"}));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->name, "changed");
    EXPECT_EQ(received->object, &sender);
    EXPECT_EQ(received->userInfo.value("key").toInt(), 3);
}

// Observers of a name, of every name, of a sender and of every sender are kept apart; a post still reaches them
// in the order they were added, and one without a sender only those that take any sender.
TEST(NotificationCenter, ObserversOfEveryKindAreReachedInTheOrderTheyWereAdded)
{
    NotificationCenter center;
    int sender = 0, other = 0;
    QStringList order;
    std::vector<NotificationCenter::Token> tokens;
    // The label is captured by value because the parameter is gone once this helper returns, long
    // before the first post.
    const auto observe = [&](const QString &name, const void *object, const QString &label) {
        tokens.push_back(center.addObserver(name, object, [&order, label](const Notification &) { order << label; }));
    };
    observe("", nullptr, "every");
    observe("changed", &sender, "name and sender");
    observe("changed", &other, "other sender");
    observe("", &sender, "sender");
    observe("changed", nullptr, "name");
    observe("moved", nullptr, "other name");
    observe("changed", &sender, "name and sender again");

    center.post("changed", &sender);
    EXPECT_EQ(order, QStringList({"every", "name and sender", "sender", "name", "name and sender again"}));
    order.clear();
    center.post("changed", nullptr);
    EXPECT_EQ(order, QStringList({"every", "name"}));
    order.clear();
    // Removes the token of "name and sender". The later tokens move down one place in the vector,
    // so this also checks that an observer survives the move of its token.
    tokens.erase(tokens.begin() + 1);
    center.post("changed", &sender);
    EXPECT_EQ(order, QStringList({"every", "sender", "name", "name and sender again"}));
}

TEST(NotificationCenter, DroppingTheTokenRemovesTheObserver)
{
    NotificationCenter center;
    int deliveries = 0;
    auto token = center.addObserver("x", nullptr, [&](const Notification &) { ++deliveries; });
    center.post("x");
    // Ownership passes to the new token and the old one turns inactive. The second post still
    // arrives and the third, after reset(), does not, which makes two deliveries.
    NotificationCenter::Token moved = std::move(token);
    EXPECT_FALSE(token.isActive());
    EXPECT_TRUE(moved.isActive());
    center.post("x");
    moved.reset();
    center.post("x");
    EXPECT_EQ(deliveries, 2);
}

TEST(NotificationCenter, ObserversRemovedDuringAPostAreSkippedAndAddedOnesWait)
{
    NotificationCenter center;
    QStringList calls;
    // Both tokens are declared before the first observer because its callback changes them while a
    // post is under way.
    NotificationCenter::Token second;
    NotificationCenter::Token added;
    // In the first post this callback removes the second observer before its turn and adds one
    // that must wait. In the second post the added token is active, so no further observer is
    // created and the calls are "first" and "added".
    auto first = center.addObserver("x", nullptr, [&](const Notification &) {
        calls << "first";
        second.reset();
        if (!added.isActive())
            added = center.addObserver("x", nullptr, [&](const Notification &) { calls << "added"; });
    });
    second = center.addObserver("x", nullptr, [&](const Notification &) { calls << "second"; });
    center.post("x");
    EXPECT_EQ(calls, QStringList({"first"}));
    center.post("x");
    EXPECT_EQ(calls, QStringList({"first", "first", "added"}));
}

TEST(NotificationCenter, TokenMayOutliveItsCentre)
{
    // Declared outside the block so that the centre is destroyed first. The token must then report
    // itself inactive, and resetting it must do no harm.
    NotificationCenter::Token token;
    {
        NotificationCenter center;
        token = center.addObserver("x", nullptr, [](const Notification &) {});
    }
    EXPECT_FALSE(token.isActive());
    token.reset();
}

TEST(NotificationCenter, DeliversOnThePostingThread)
{
    NotificationCenter center;
    std::thread::id deliveredOn;
    auto token =
        center.addObserver("x", nullptr, [&](const Notification &) { deliveredOn = std::this_thread::get_id(); });
    // Written by the worker and read after join(), so neither thread id needs a lock.
    std::thread::id postedOn;
    std::thread worker([&] {
        postedOn = std::this_thread::get_id();
        center.post("x");
    });
    worker.join();
    EXPECT_EQ(deliveredOn, postedOn);
}

TEST(NotificationCenter, PostOnMainDeliversOnTheMainThread)
{
    NotificationCenter center;
    std::atomic<int> onMain{0};
    auto token = center.addObserver("x", nullptr, [&](const Notification &) {
        if (platform::DispatchQueue::isMainThread())
            ++onMain;
    });
    center.postOnMain("x");
    EXPECT_EQ(onMain, 1); // at once on the main thread
    center.postOnMainAsync("x");
    EXPECT_EQ(onMain, 1);
    // This thread is blocked in join() and cannot run queued work, so postOnMain() has to return
    // to the worker without waiting for delivery. The two outstanding deliveries, this one and the
    // asynchronous one, arrive while spinUntil() runs and bring the count from 1 to 3.
    std::thread([&] { center.postOnMain("x"); }).join();
    EXPECT_TRUE(testsupport::spinUntil([&] { return onMain == 3; }));
}

TEST(NotificationCenter, DefaultCentreIsOneObject)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

} // namespace
