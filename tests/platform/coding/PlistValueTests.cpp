/*
 * Checks property-list values and their dictionary in memory, without going through a reader or a
 * writer. The dictionary tests build one up by insertions and removals, then look at both key
 * order and lookup, since the two must stay in step. The value tests cover comparison, typed
 * access with fallbacks, and conversion to and from QVariant, with CodingError expected where a
 * value has no counterpart.
 */
#include "platform/coding/CodingError.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistValue.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

using platform::CodingError;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;

TEST(PlistDictionary, KeepsWritingOrderAndReplacesInPlace)
{
    PlistDictionary dictionary;
    dictionary.insert("zeta", 1);
    dictionary.insert("alpha", 2);
    dictionary.insert("mid", 3);
    dictionary.insert("zeta", 4);
    EXPECT_EQ(dictionary.keys(), (QStringList{"zeta", "alpha", "mid"}));
    EXPECT_EQ(dictionary.value("zeta").toInteger(), 4);

    EXPECT_TRUE(dictionary.remove("alpha"));
    EXPECT_FALSE(dictionary.remove("alpha"));
    EXPECT_EQ(dictionary.keys(), (QStringList{"zeta", "mid"}));
    EXPECT_EQ(dictionary.find("alpha"), nullptr);
}

TEST(PlistDictionary, LargeDictionariesFindEveryKeyAfterRemovals)
{
    PlistDictionary dictionary;
    for (int i = 0; i < 100; ++i)
        dictionary.insert(QString::number(99 - i), i);
    // Key 99 - i holds i, so "50" sits at position 49 and its removal shifts the entries after it
    // by one. Lookups on both sides must still find their own values: "51" keeps 48 and "49" keeps
    // 50.
    dictionary.remove("50");
    dictionary.insert("0", -1);
    ASSERT_EQ(dictionary.size(), 99);
    EXPECT_EQ(dictionary.keys().first(), "99");
    EXPECT_EQ(dictionary.value("0").toInteger(), -1);
    EXPECT_EQ(dictionary.value("49").toInteger(), 50);
    EXPECT_EQ(dictionary.value("51").toInteger(), 48);
    EXPECT_FALSE(dictionary.contains("50"));
}

TEST(PlistValue, EqualityIgnoresKeyOrderButNotArrayOrder)
{
    const PlistValue a(PlistDictionary{{"x", 1}, {"y", PlistArray{1, 2}}});
    const PlistValue b(PlistDictionary{{"y", PlistArray{1, 2}}, {"x", 1}});
    const PlistValue c(PlistDictionary{{"y", PlistArray{2, 1}}, {"x", 1}});
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    // Equality takes the type into account: integer 1 and real 1.0 differ.
    EXPECT_FALSE(PlistValue(1) == PlistValue(1.0));
}

TEST(PlistValue, AccessorsAnswerFallbacksForOtherTypes)
{
    const PlistValue text("abc");
    EXPECT_EQ(text.toInteger(7), 7);
    EXPECT_TRUE(text.toArray().empty());
    EXPECT_TRUE(text.toDictionary().isEmpty());
    EXPECT_EQ(PlistValue(3).toReal(), 3.0);
    // An integer converts to a real, as above, but a boolean is not taken as a number and yields
    // the fallback.
    EXPECT_EQ(PlistValue(true).toReal(-1), -1);
}

TEST(PlistValue, IntegersThatDoNotFitAreRefused)
{
    EXPECT_THROW(PlistValue(std::numeric_limits<quint64>::max()), CodingError);
    EXPECT_EQ(PlistValue(quint64(5)).toInteger(), 5);
}

TEST(PlistValue, VariantRoundTrip)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
    const QVariantMap map{{"b", true},
                          {"i", qint64(-3)},
                          {"r", 0.25},
                          {"s", "text"},
                          {"d", QByteArray("\0\1", 2)},
                          {"t", date},
                          {"l", QVariantList{1, "two"}}};
    const PlistValue value = PlistValue::fromVariant(map);
    EXPECT_EQ(value.toDictionary().value("t").toDate(), date);
    EXPECT_EQ(value.toVariant().toMap(), map);
    // A point has no property-list type, so the conversion throws rather than dropping the value.
    EXPECT_THROW(PlistValue::fromVariant(QVariant(QPointF(1, 2))), CodingError);
}
