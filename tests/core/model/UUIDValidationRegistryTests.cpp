#include "model/SVModelObject.h"
#include "model/SVUUIDValidationRegistry.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

namespace {

using Holder = SVUUIDValidationRegistry::Holder;

// A holder told apart by its address alone; the registry never reads through it.
Holder holderNumber(std::size_t number)
{
    return Holder{&typeid(SVModelObject), reinterpret_cast<const void *>((number + 1) * 16)};
}

QUuid identityFrom(std::mt19937_64 &random)
{
    const std::uint64_t high = random();
    const std::uint64_t low = random();
    return QUuid(std::uint32_t(high >> 32), std::uint16_t(high >> 16), std::uint16_t(high), std::uint8_t(low >> 56),
                 std::uint8_t(low >> 48), std::uint8_t(low >> 40), std::uint8_t(low >> 32), std::uint8_t(low >> 24),
                 std::uint8_t(low >> 16), std::uint8_t(low >> 8), std::uint8_t(low));
}

void expectAgrees(const SVUUIDValidationRegistry &registry, const std::map<QUuid, Holder> &expected, const QUuid &uuid)
{
    const auto found = expected.find(uuid);
    const Holder *held = registry.find(uuid);
    if (found == expected.end()) {
        EXPECT_EQ(held, nullptr) << uuid.toString().toStdString() << " was removed";
        return;
    }
    ASSERT_NE(held, nullptr) << uuid.toString().toStdString() << " is lost";
    EXPECT_EQ(*held, found->second);
}

void expectSameAs(const SVUUIDValidationRegistry &registry, const std::map<QUuid, Holder> &expected,
                  const std::vector<QUuid> &everSeen)
{
    ASSERT_EQ(registry.size(), qsizetype(expected.size()));
    for (const QUuid &uuid : everSeen)
        expectAgrees(registry, expected, uuid);
    QStringList keys = registry.keys();
    keys.sort();
    QStringList wanted;
    for (const auto &[uuid, holder] : expected)
        wanted.append(SVModelObject::uuidString(uuid));
    wanted.sort();
    EXPECT_EQ(keys, wanted);
}

// Registrations and removals in a long random order, through many growths of the table and back down to
// empty, answer as a plain ordered map does: every identity still held is found with its holder, none
// removed is found, and the keys are exactly those held. Removals in the middle of runs of neighbouring
// places are where a table that moves places back on removal loses an entry or keeps a stale one. A table
// part way through moving to a larger one after a growth must answer the same between any two steps, so
// some identities are looked up after each.
TEST(UUIDValidationRegistry, AnswersAsAPlainMapThroughGrowthAndRemovals)
{
    std::mt19937_64 random(20270101);
    SVUUIDValidationRegistry registry;
    std::map<QUuid, Holder> expected;
    std::vector<QUuid> everSeen;
    std::size_t next = 0;
    for (int round = 0; round < 6; ++round) {
        // Grow to a few thousand, removing now and then...
        for (int step = 0; step < 3000; ++step) {
            if (!everSeen.empty() && random() % 4 == 0) {
                const QUuid &uuid = everSeen[random() % everSeen.size()];
                registry.remove(uuid);
                expected.erase(uuid);
            } else {
                const QUuid uuid = identityFrom(random);
                const Holder holder = holderNumber(next++);
                registry.insert(uuid, holder);
                expected[uuid] = holder;
                everSeen.push_back(uuid);
            }
            for (int probe = 0; probe < 4; ++probe)
                expectAgrees(registry, expected, everSeen[random() % everSeen.size()]);
            expectAgrees(registry, expected, everSeen.back());
        }
        expectSameAs(registry, expected, everSeen);
        // ...then take most of them out again, and give some held identities to another holder.
        for (const QUuid &uuid : everSeen) {
            if (random() % 3 != 0) {
                registry.remove(uuid);
                expected.erase(uuid);
            } else if (expected.count(uuid)) {
                const Holder holder = holderNumber(next++);
                registry.insert(uuid, holder);
                expected[uuid] = holder;
            }
        }
        expectSameAs(registry, expected, everSeen);
    }
    for (const QUuid &uuid : everSeen)
        registry.remove(uuid);
    expected.clear();
    expectSameAs(registry, expected, everSeen);
    // Emptied, it takes registrations again.
    registry.insert(everSeen.front(), holderNumber(0));
    ASSERT_NE(registry.find(everSeen.front()), nullptr);
    EXPECT_EQ(*registry.find(everSeen.front()), holderNumber(0));
}

// While the places of a table left by a growth move to the larger one, a lookup reads the old table only
// where places may remain: a registration, a removal and a holder moved on removal must find each identity
// in whichever table holds it. The table grows as its 3,073rd identity comes (three places in four of
// 4,096 taken); every identity ever seen is looked up after each step of the move that follows, while one
// new identity comes and a random one leaves at each, from the moved and the unmoved part alike.
TEST(UUIDValidationRegistry, AnswersAsAPlainMapWhileMovingToALargerTable)
{
    std::mt19937_64 random(4096);
    SVUUIDValidationRegistry registry;
    std::map<QUuid, Holder> expected;
    std::vector<QUuid> everSeen;
    const auto add = [&] {
        everSeen.push_back(identityFrom(random));
        const Holder holder = holderNumber(everSeen.size());
        ASSERT_EQ(registry.insertUnlessHeld(everSeen.back(), holder), nullptr);
        expected[everSeen.back()] = holder;
    };
    while (everSeen.size() < 3072)
        add();
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        add();
        auto leaving = expected.begin();
        std::advance(leaving, random() % expected.size());
        registry.remove(leaving->first);
        expected.erase(leaving);
        for (const QUuid &uuid : everSeen)
            expectAgrees(registry, expected, uuid);
        if (HasFailure())
            return;
    }
    expectSameAs(registry, expected, everSeen);
}

// Identities that Qt's own hash of a QUuid folds to one value under every seed, as a file made to slow the
// reading of its show could hold: each row is a way of choosing them. All of them are told apart, found
// with their holders after some leave from the middle of what they share, and registered again.
TEST(UUIDValidationRegistry, TellsApartIdentitiesThatFoldAlike)
{
    struct Row {
        const char *how;
        QUuid (*identity)(std::uint16_t);
    };
    const Row rows[] = {
        {"first two fields alike", [](std::uint16_t n) { return QUuid(n, n, 0x4000, 0x80, 1, 2, 3, 4, 5, 6, 7); }},
        {"third field under the first",
         [](std::uint16_t n) { return QUuid(std::uint32_t(n) << 16, 0, n, 0x80, 1, 2, 3, 4, 5, 6, 7); }},
        {"last eight bytes in two like halves",
         [](std::uint16_t n) {
             const auto high = std::uint8_t(n >> 8), low = std::uint8_t(n);
             return QUuid(7, 6, 0x4000, high, low, 0x11, 0x22, high, low, 0x11, 0x22);
         }},
    };
    constexpr std::uint16_t count = 3000;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        ASSERT_EQ(qHash(row.identity(1), 0), qHash(row.identity(2), 0));
        ASSERT_NE(row.identity(1), row.identity(2));
        SVUUIDValidationRegistry registry;
        std::map<QUuid, Holder> expected;
        std::vector<QUuid> everSeen;
        for (std::uint16_t n = 0; n < count; ++n) {
            everSeen.push_back(row.identity(n));
            ASSERT_EQ(registry.insertUnlessHeld(everSeen.back(), holderNumber(n)), nullptr);
            expected[everSeen.back()] = holderNumber(n);
        }
        for (std::uint16_t n = 0; n < count; n += 3) {
            registry.remove(everSeen[n]);
            expected.erase(everSeen[n]);
        }
        expectSameAs(registry, expected, everSeen);
        for (std::uint16_t n = 0; n < count; n += 3) {
            registry.insert(everSeen[n], holderNumber(count + n));
            expected[everSeen[n]] = holderNumber(count + n);
        }
        expectSameAs(registry, expected, everSeen);
    }
}

TEST(UUIDValidationRegistry, RegistersUnlessAnotherHolds)
{
    SVUUIDValidationRegistry registry;
    std::mt19937_64 random(7);
    const QUuid uuid = identityFrom(random);
    EXPECT_EQ(registry.insertUnlessHeld(uuid, holderNumber(1)), nullptr);
    // The holder's own entry is no other holder's.
    EXPECT_EQ(registry.insertUnlessHeld(uuid, holderNumber(1)), nullptr);
    const Holder *other = registry.insertUnlessHeld(uuid, holderNumber(2));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(*other, holderNumber(1));
    EXPECT_EQ(*registry.find(uuid), holderNumber(1));
    EXPECT_EQ(registry.size(), 1);
    // Removing an identity that is not held is harmless.
    registry.remove(identityFrom(random));
    EXPECT_EQ(registry.size(), 1);
    registry.remove(uuid);
    EXPECT_TRUE(registry.isEmpty());
    EXPECT_EQ(registry.insertUnlessHeld(uuid, holderNumber(2)), nullptr);
    EXPECT_EQ(*registry.find(uuid), holderNumber(2));
}

} // namespace
