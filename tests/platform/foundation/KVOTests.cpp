/*
 * Exercises key-value observation by attaching KVO tokens to fixture objects, changing those
 * objects through their setters or manual announcements, and comparing the notices that a handler
 * collected. A token observes from its construction until it is invalidated or destroyed, or until
 * its root object dies, so the scopes and the order of declarations in these tests are part of
 * what they check. Handlers hold references to locals, so those locals are declared before the
 * tokens and outlive them. Later tests leave single notices behind and cover lifetime, ending
 * observations during delivery, and order among many observers.
 */
#include "ObjectModelFixtures.h"

#include "platform/foundation/KVO.h"

#include <gtest/gtest.h>

using fixtures::Dot;
using fixtures::Shape;
using fixtures::Swatch;
using platform::KeyValueChange;
using platform::KVO;
using platform::ObjectList;
using platform::ObjectPointer;

namespace {

using Kind = KeyValueChange::Kind;

// Records every notice of one observation.
struct Recorder {
    std::vector<KeyValueChange> changes;
    platform::Object *observed = nullptr;

    // The handler captures this, so the Recorder must stay in place and outlive the token that
    // holds the handler. A copy of the Recorder would stay empty, because the handler keeps
    // writing into the one it came from.
    KVO::Handler handler()
    {
        return [this](platform::Object &object, const KeyValueChange &change) {
            // Only the address is kept, for comparison; it gives no ownership and may dangle once
            // the object dies.
            observed = &object;
            changes.push_back(change);
        };
    }
};

constexpr KVO::Options oldAndNew = KVO::Option::oldValue | KVO::Option::newValue;

} // namespace

TEST(KVO, DeliversOldAndNewValuesAfterTheChange)
{
    auto shape = std::make_shared<Shape>();
    // This runs before the token exists, so it is not recorded, and it makes the later old value
    // 1.0 instead of the default.
    shape->setX(1.0);
    Recorder recorder;
    KVO token(shape, "x", oldAndNew, recorder.handler());

    shape->setX(2.0);
    shape->setY(9.0); // another key: nothing
    shape->setX(2.0); // no change: the setter announces nothing
    // This has to be an ASSERT, since front() on an empty vector is undefined.
    ASSERT_EQ(recorder.changes.size(), 1u);
    const KeyValueChange &change = recorder.changes.front();
    EXPECT_EQ(change.kind, Kind::setting);
    EXPECT_EQ(change.oldValue, 1.0);
    EXPECT_EQ(change.newValue, 2.0);
    EXPECT_FALSE(change.isPrior);
    EXPECT_EQ(recorder.observed, shape.get());
}

TEST(KVO, OptionsDecideWhatEachNoticeCarries)
{
    struct Case {
        KVO::Options options;
        std::vector<std::tuple<bool, QVariant, QVariant>> expected; // isPrior, old, new
    };
    // Each row starts at x = 1.0 and then sets 2.0. With initial, one notice is delivered at once,
    // so initial | newValue gives 1.0 and then 2.0. With prior, the single change gives two
    // notices: first the old 1.0 with no new value yet, then 1.0 and 2.0 together. Without value
    // options the notices still come, but carry invalid variants.
    const Case cases[] = {
        {{}, {{false, QVariant(), QVariant()}}},
        {KVO::Option::initial | KVO::Option::newValue, {{false, QVariant(), 1.0}, {false, QVariant(), 2.0}}},
        {KVO::Option::initial, {{false, QVariant(), QVariant()}, {false, QVariant(), QVariant()}}},
        {KVO::Option::prior | oldAndNew, {{true, 1.0, QVariant()}, {false, 1.0, 2.0}}},
        {KVO::Option::prior, {{true, QVariant(), QVariant()}, {false, QVariant(), QVariant()}}},
    };
    for (const auto &c : cases) {
        // A fresh object for each row makes setX(2.0) a real change every time; on a reused shape
        // it would announce nothing.
        auto shape = std::make_shared<Shape>();
        shape->setX(1.0);
        Recorder recorder;
        KVO token(shape, "x", c.options, recorder.handler());
        shape->setX(2.0);
        // The sizes must agree before the loop below indexes both lists; the streamed option bits
        // tell which row failed.
        ASSERT_EQ(recorder.changes.size(), c.expected.size()) << int(c.options);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const auto &[isPrior, oldValue, newValue] = c.expected[i];
            EXPECT_EQ(recorder.changes[i].isPrior, isPrior) << int(c.options) << " notice " << i;
            EXPECT_EQ(recorder.changes[i].oldValue, oldValue) << int(c.options) << " notice " << i;
            EXPECT_EQ(recorder.changes[i].newValue, newValue) << int(c.options) << " notice " << i;
        }
    }
}

TEST(KVO, DependentKeysHearOfTheirSources)
{
    auto shape = std::make_shared<Shape>();
    shape->setX(3.0);
    Recorder length;
    Recorder label;
    KVO lengthToken(shape, "length", oldAndNew, length.handler());
    KVO labelToken(shape, "label", KVO::Option::newValue, label.handler());

    // With x = 3 and y still 0 the length is 3; y = 4 makes it sqrt(9 + 16) = 5. One setter call
    // therefore reaches both observers, although neither watches "y" itself.
    shape->setY(4.0);
    ASSERT_EQ(length.changes.size(), 1u);
    EXPECT_EQ(length.changes[0].oldValue, 3.0);
    EXPECT_EQ(length.changes[0].newValue, 5.0);
    ASSERT_EQ(label.changes.size(), 1u); // through "length", which depends on "y"
    EXPECT_EQ(label.changes[0].newValue, QStringLiteral("5"));

    // The name feeds "label" but not "length", so only the label count moves, from 1 to 2.
    shape->setName(QStringLiteral("a"));
    EXPECT_EQ(length.changes.size(), 1u);
    EXPECT_EQ(label.changes.size(), 2u);
}

TEST(KVO, KeyPathObservationFollowsAReplacedChild)
{
    auto shape = std::make_shared<Shape>();
    auto first = std::make_shared<Swatch>(0.1);
    shape->setSwatch(first);
    Recorder recorder;
    KVO token(shape, "swatch.level", oldAndNew, recorder.handler());

    first->setLevel(0.2);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].oldValue, 0.1);
    EXPECT_EQ(recorder.changes[0].newValue, 0.2);

    auto second = std::make_shared<Swatch>(0.9);
    // Replacing the child counts as a change of the value at the end of the path: the old value
    // 0.2 is read from the first swatch and the new 0.9 from the second.
    shape->setSwatch(second);
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[1].oldValue, 0.2);
    EXPECT_EQ(recorder.changes[1].newValue, 0.9);

    first->setLevel(0.3); // the old child no longer counts
    EXPECT_EQ(recorder.changes.size(), 2u);
    second->setLevel(0.8);
    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_EQ(recorder.changes[2].newValue, 0.8);

    // Without a child the path has no value, which arrives as an invalid new variant and not as an
    // error. The removed swatch must be let go as well, so its next change adds no fifth notice.
    shape->setSwatch(nullptr);
    ASSERT_EQ(recorder.changes.size(), 4u);
    EXPECT_EQ(recorder.changes[3].oldValue, 0.8);
    EXPECT_FALSE(recorder.changes[3].newValue.isValid());
    second->setLevel(0.7);
    EXPECT_EQ(recorder.changes.size(), 4u);
}

TEST(KVO, ListChangesCarryTheirIndexesAndElements)
{
    auto shape = std::make_shared<Shape>();
    auto a = std::make_shared<Dot>(1.0);
    auto b = std::make_shared<Dot>(2.0);
    auto c = std::make_shared<Dot>(3.0);
    shape->setDots({a, b});
    Recorder recorder;
    KVO token(shape, "dots", oldAndNew | KVO::Option::prior, recorder.handler());

    // The list goes from {a, b} to {a, c, b}, then to {a, c, a}, and finally to {c, a}. That is
    // why the replacement reports b as the old element and the removal reports a.
    shape->insertDot(c, 1);
    shape->replaceDot(a, 2);
    shape->removeDot(0);
    // Three edits with a prior notice each give six entries: even positions hold the notices
    // before an edit, odd positions those after it.
    ASSERT_EQ(recorder.changes.size(), 6u);

    const KeyValueChange &priorInsert = recorder.changes[0];
    EXPECT_TRUE(priorInsert.isPrior);
    EXPECT_EQ(priorInsert.kind, Kind::insertion);
    EXPECT_EQ(priorInsert.indexes, (std::vector<qsizetype>{1}));

    const KeyValueChange &insert = recorder.changes[1];
    EXPECT_EQ(insert.kind, Kind::insertion);
    EXPECT_FALSE(insert.oldValue.isValid());
    EXPECT_EQ(insert.newValue.value<ObjectList>(), ObjectList{c});

    const KeyValueChange &replace = recorder.changes[3];
    EXPECT_EQ(replace.kind, Kind::replacement);
    EXPECT_EQ(replace.indexes, (std::vector<qsizetype>{2}));
    EXPECT_EQ(replace.oldValue.value<ObjectList>(), ObjectList{b});
    EXPECT_EQ(replace.newValue.value<ObjectList>(), ObjectList{a});

    const KeyValueChange &remove = recorder.changes[5];
    EXPECT_EQ(remove.kind, Kind::removal);
    EXPECT_EQ(remove.oldValue.value<ObjectList>(), ObjectList{a});
    EXPECT_FALSE(remove.newValue.isValid());
}

TEST(KVO, NestedAnnouncementsOfOneKeyPairUp)
{
    auto shape = std::make_shared<Shape>();
    Recorder recorder;
    KVO token(shape, "x", oldAndNew, recorder.handler());
    shape->willChangeValue("x");
    shape->willChangeValue("x");
    shape->didChangeValue("x");
    shape->didChangeValue("x");
    shape->didChangeValue("x"); // unbalanced: ignored
    // The value of x does not move here, yet both pairs are delivered. The announcement decides,
    // not a comparison of values; equal writes are held back in the setter.
    EXPECT_EQ(recorder.changes.size(), 2u);
}

TEST(KVO, DroppingTheTokenEndsTheObservation)
{
    auto shape = std::make_shared<Shape>();
    Recorder recorder;
    {
        KVO token(shape, "x", {}, recorder.handler());
        // Moving hands the one registration over, so the setX below is heard once, and the emptied
        // token has nothing left to end when it is destroyed.
        KVO moved = std::move(token);
        EXPECT_FALSE(token.isValid());
        EXPECT_TRUE(moved.isValid());
        shape->setX(1.0);
    }
    shape->setX(2.0);
    EXPECT_EQ(recorder.changes.size(), 1u);

    KVO again(shape, "x", {}, recorder.handler());
    again.invalidate();
    // Ending an observation twice is allowed and does nothing more.
    again.invalidate();
    shape->setX(3.0);
    EXPECT_EQ(recorder.changes.size(), 1u);
}

TEST(KVO, AnObjectThatDiesFirstLeavesAnInertToken)
{
    Recorder recorder;
    auto swatch = std::make_shared<Swatch>(0.5);
    // Both tokens are declared outside the block so that they outlive the shape they will observe.
    KVO direct;
    KVO throughChild;
    {
        auto shape = std::make_shared<Shape>();
        shape->setSwatch(swatch);
        direct = KVO(shape, "x", {}, recorder.handler());
        throughChild = KVO(shape, "swatch.level", {}, recorder.handler());
        EXPECT_TRUE(direct.isValid());
    }
    EXPECT_FALSE(direct.isValid());
    EXPECT_FALSE(throughChild.isValid());
    swatch->setLevel(0.6); // the surviving child no longer reports to a dead root
    EXPECT_TRUE(recorder.changes.empty());
    // An inert token still accepts invalidate().
    direct.invalidate();

    // A child dying under a live root clears that level only.
    auto shape = std::make_shared<Shape>();
    shape->setSwatch(std::make_shared<Swatch>(0.1));
    KVO token(shape, "swatch.level", KVO::Option::newValue, recorder.handler());
    shape->setSwatch(std::make_shared<Swatch>(0.2));
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].newValue, 0.2);
    EXPECT_TRUE(token.isValid());
}

TEST(KVO, InvalidateForAnObjectEndsEveryObservationOfIt)
{
    auto shape = std::make_shared<Shape>();
    auto other = std::make_shared<Shape>();
    Recorder recorder;
    KVO x(shape, "x", {}, recorder.handler());
    KVO path(shape, "swatch.level", {}, recorder.handler());
    KVO elsewhere(other, "x", {}, recorder.handler());

    // This ends observations by their root object, so the key path token goes too, even though the
    // shape has no swatch for it to reach.
    KVO::invalidate(shape.get());
    EXPECT_FALSE(x.isValid());
    EXPECT_FALSE(path.isValid());
    EXPECT_TRUE(elsewhere.isValid());
    shape->setX(1.0);
    other->setX(1.0);
    // The single notice comes from the other shape, whose observation must survive.
    EXPECT_EQ(recorder.changes.size(), 1u);
    KVO::invalidate(std::make_shared<Dot>().get()); // never observed: nothing to do
}

TEST(KVO, HandlersMayEndObservationsWhileTheyAreTold)
{
    auto shape = std::make_shared<Shape>();
    int firstCalls = 0;
    int secondCalls = 0;
    // Declared first so that the lambda below can refer to it, but assigned after the first
    // observation is made. It is thus later in the order of delivery, and the first handler ends
    // it before its turn comes, which leaves its count at 0.
    KVO second;
    KVO first(shape, "x", {}, [&](platform::Object &, const KeyValueChange &) {
        ++firstCalls;
        second.invalidate();
    });
    second = KVO(shape, "x", {}, [&](platform::Object &, const KeyValueChange &) { ++secondCalls; });
    shape->setX(1.0);
    shape->setX(2.0);
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(secondCalls, 0);
}

TEST(KVO, AnObjectMayObserveItselfWithoutSharedOwnership)
{
    Shape shape;
    Recorder recorder;
    // The shape lives on the stack without a shared pointer, so the token is given the object
    // itself. Being declared last, the token is destroyed before the shape.
    KVO token(shape, "x", KVO::Option::newValue, recorder.handler());
    shape.setX(4.0);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].newValue, 4.0);
}

TEST(KVO, UnreadableKeysCanBeObservedWithoutFailing)
{
    auto shape = std::make_shared<Shape>();
    Recorder recorder;
    KVO token(shape, "unknown", KVO::Option::initial | oldAndNew, recorder.handler());
    shape->willChangeValue("unknown");
    shape->didChangeValue("unknown");
    // One notice is the initial one, the other comes from the announced pair. A key that cannot be
    // read shows up as an invalid value and does not throw.
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_FALSE(recorder.changes[1].newValue.isValid());
}

TEST(KVO, ObserversOfAMuchObservedObjectHearInTheirOrderWhileOthersEnd)
{
    auto shape = std::make_shared<Shape>();
    shape->setSwatch(std::make_shared<Swatch>(0.1));
    std::vector<int> heard;
    std::vector<KVO> tokens;
    // Static, so that the lambda further down can pass it to push_back, which takes a reference,
    // without capturing it.
    static constexpr int count = 64;
    for (int index = 0; index < count; ++index) {
        // Every third one observes through the child, so its root level is one of several registrations.
        const char *path = index % 3 == 0 ? "swatch.level" : "x";
        tokens.emplace_back(shape, path, KVO::Options{},
                            [&heard, index](platform::Object &, const KeyValueChange &) { heard.push_back(index); });
    }
    // Sets x first and the child's level second, so the expected list holds the valid "x"
    // observers in ascending order, followed by the valid path observers in ascending order.
    // Adding to the current values makes sure that both setters see a change.
    const auto expectHeard = [&](const char *when) {
        heard.clear();
        shape->setX(shape->x() + 1.0);
        shape->swatch()->setLevel(shape->swatch()->level() + 0.1);
        std::vector<int> expected;
        for (int index = 0; index < count; ++index)
            if (tokens[std::size_t(index)].isValid() && index % 3 != 0)
                expected.push_back(index);
        for (int index = 0; index < count; ++index)
            if (tokens[std::size_t(index)].isValid() && index % 3 == 0)
                expected.push_back(index);
        EXPECT_EQ(heard, expected) << when;
    };
    expectHeard("all observing");
    // Ended from the back, from the front and from the middle, past the point where the ended ones are
    // dropped from the list more than once.
    for (int index = count - 1; index >= 0; index -= 2)
        tokens[std::size_t(index)].invalidate();
    expectHeard("every second one ended from the back");
    for (int index = 0; index < count / 2; index += 4)
        tokens[std::size_t(index)].invalidate();
    expectHeard("some of the front ended too");
    // The extra observer reports 64, a number that no other token uses, and sits at the end of the
    // vector beyond the range that expectHeard walks.
    tokens.emplace_back(shape, "x", KVO::Options{},
                        [&heard](platform::Object &, const KeyValueChange &) { heard.push_back(count); });
    heard.clear();
    shape->setX(shape->x() + 1.0);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), count) << "one made later hears last";
    // Destroying the extra token ends its observation; otherwise its 64 would turn up in the next
    // comparison.
    tokens.pop_back();
    for (int index = count / 2; index < count - 1; index += 2)
        tokens[std::size_t(index)].invalidate();
    // Still observing are 2, 6, 10, 14, 18, 22, 26 and 30. The x change is heard by 2, 10, 14, 22
    // and 26, then the level change by 6, 18 and 30.
    expectHeard("the rest of the middle ended");
    // A replaced child takes the registrations of the paths through it along.
    shape->setSwatch(std::make_shared<Swatch>(0.5));
    expectHeard("the child replaced");
    KVO::invalidate(shape.get());
    for (const KVO &token : tokens)
        EXPECT_FALSE(token.isValid());
    heard.clear();
    shape->setX(shape->x() + 1.0);
    EXPECT_TRUE(heard.empty());
}
