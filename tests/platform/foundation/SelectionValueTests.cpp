// The selection's value at a key path, as every controller reads it: no selection, one value, the same
// value on every object, several values (mixed), nil values and key paths through child objects.

#include "ObjectModelFixtures.h"

#include "platform/foundation/ArrayController.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/SelectionValue.h"

#include <gtest/gtest.h>

using fixtures::Shape;
using fixtures::Swatch;
using platform::ObjectList;
using platform::SelectionValue;
using Kind = platform::SelectionValue::Kind;

namespace {

// Gives each shape a new Swatch of its own, so two shapes made with the same level hold separate
// swatch objects and can only match by value. An opacity left out stays nullopt, which is what the
// nil cases read.
std::shared_ptr<Shape> shape(double x, std::optional<double> opacity = std::nullopt, double level = 0.0)
{
    auto made = std::make_shared<Shape>();
    made->setX(x);
    made->setOpacity(opacity);
    made->setSwatch(std::make_shared<Swatch>(level));
    return made;
}

} // namespace

TEST(SelectionValue, ReadsOneValueOrWhyThereIsNone)
{
    // Made without the helper, which would attach a swatch: the path "swatch.level" has to meet
    // nil halfway, not at its end.
    const auto shapeWithoutSwatch = std::make_shared<Shape>();
    // Kind and distinct values are listed apart because nil affects them differently. With
    // opacities 0.5 and nil the kind is multipleValues, yet the distinct values hold 0.5 alone;
    // with nil on both shapes the kind is value and nothing is gathered.
    const struct {
        const char *name;
        ObjectList selection;
        QString keyPath;
        Kind kind;
        QVariant value;        // of kind value
        QVariantList distinct; // what the distinct values hold
    } cases[] = {
        {"empty", {}, "x", Kind::noSelection, {}, {}},
        {"one", {shape(3)}, "x", Kind::value, 3.0, {3.0}},
        {"same values", {shape(3), shape(3), shape(3)}, "x", Kind::value, 3.0, {3.0}},
        {"mixed", {shape(3), shape(4), shape(3)}, "x", Kind::multipleValues, {}, {3.0, 4.0}},
        {"all nil", {shape(1), shape(2)}, "opacity", Kind::value, QVariant(), {}},
        {"nil beside a value", {shape(1, 0.5), shape(2)}, "opacity", Kind::multipleValues, {}, {0.5}},
        {"values beside nil", {shape(1), shape(2, 0.5), shape(3, 0.5)}, "opacity", Kind::multipleValues, {}, {0.5}},
        {"nested, same", {shape(1, {}, 0.25), shape(2, {}, 0.25)}, "swatch.level", Kind::value, 0.25, {0.25}},
        {"nested, mixed",
         {shape(1, {}, 0.25), shape(2, {}, 0.75)},
         "swatch.level",
         Kind::multipleValues,
         {},
         {0.25, 0.75}},
        {"nested through nil",
         {shape(1, {}, 0.25), shapeWithoutSwatch},
         "swatch.level",
         Kind::multipleValues,
         {},
         {0.25}},
        {"no such key", {shape(1), shape(1)}, "nothing", Kind::notApplicable, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SelectionValue value = platform::selectionValue(c.selection, c.keyPath);
        EXPECT_EQ(value.kind, c.kind);
        EXPECT_EQ(value.isMixed(), c.kind == Kind::multipleValues);
        // Compared for the other kinds too, where an invalid QVariant is expected. "All nil"
        // expects the same invalid QVariant with kind value, so a reader has to look at the kind
        // before the value.
        EXPECT_EQ(value.value, c.value);
        const platform::DistinctValues<QVariant> distinct = platform::distinctValues(c.selection, c.keyPath);
        // Comparing as lists checks the order as well: x of 3, 4, 3 has to give 3.0 before 4.0.
        EXPECT_EQ(QVariantList(distinct.values().begin(), distinct.values().end()), c.distinct);
        // This flag follows the gathered values and not the kind, so 0.5 beside nil is mixed for
        // the selection value but not here.
        EXPECT_EQ(distinct.isMixed(), c.distinct.size() > 1);
    }

    // The property's own equality decides: swatches compare in thousandths.
    const ObjectList nearlyEqual{shape(1, {}, 0.2501), shape(2, {}, 0.2502)};
    // Reads the swatch object itself, not its level, so that Swatch's equality is used: 0.2501 and
    // 0.2502 both come to 250 thousandths although the objects and their levels differ.
    EXPECT_EQ(platform::selectionValue(nearlyEqual, QStringLiteral("swatch")).kind, Kind::value);
    EXPECT_EQ(platform::distinctValues(nearlyEqual, QStringLiteral("swatch")).values().size(), 1u);
}

TEST(SelectionValue, TheControllersReadTheSameValues)
{
    const ObjectList shapes{shape(3, 0.5), shape(4), shape(3, 0.5)};
    platform::ArrayController array(shapes);
    const auto controller = std::make_shared<HVSelectionController>(nullptr);
    HVSelectionController &selection = *controller;
    EXPECT_EQ(array.selectionValue(QStringLiteral("x")).kind, Kind::noSelection);
    EXPECT_TRUE(selection.values(QStringLiteral("x")).isEmpty());

    // The array controller selects by index and the selection controller by object, so both calls
    // must name the same shapes. Indexes 0 and 2 are the two with x 3 and opacity 0.5.
    array.setSelectionIndexes({0, 2});
    selection.setSelectedObjects({shapes[0], shapes[2]}, false);
    EXPECT_EQ(array.selectionValue(QStringLiteral("opacity")).value, QVariant(0.5));
    EXPECT_EQ(selection.uniqueValue(QStringLiteral("opacity")), QVariant(0.5));
    EXPECT_EQ(selection.uniqueValue<double>(QStringLiteral("x")), 3.0);

    // Adding the middle shape brings in x 4 and a nil opacity, which makes x mixed for both
    // controllers and opacity mixed for one of them.
    array.setSelectionIndexes({0, 1, 2});
    selection.setSelectedObjects(shapes, false);
    EXPECT_TRUE(array.selectionValue(QStringLiteral("x")).isMixed());
    EXPECT_EQ(selection.values<double>(QStringLiteral("x")), (std::vector<double>{3.0, 4.0}));
    EXPECT_FALSE(selection.uniqueValue<double>(QStringLiteral("x")).has_value());
    // Nil counts as a value for the array controller; the selection controller passes it over.
    EXPECT_TRUE(array.selectionValue(QStringLiteral("opacity")).isMixed());
    EXPECT_EQ(selection.uniqueValue(QStringLiteral("opacity")), QVariant(0.5));
}

TEST(SelectionValue, DistinctValuesGatherInTheOrderOfTheirFirstHolder)
{
    platform::DistinctValues<int> values;
    EXPECT_TRUE(values.isEmpty());
    EXPECT_FALSE(values.unique().has_value());
    // The result of add tells whether the value was new; unique() has a value only while exactly
    // one has been gathered.
    EXPECT_TRUE(values.add(2));
    EXPECT_FALSE(values.add(2));
    EXPECT_EQ(values.unique(), 2);
    EXPECT_TRUE(values.add(1));
    // The repeated 2 is recognised although 1 was added in between, so a new value is compared
    // with more than the last one.
    EXPECT_FALSE(values.add(2));
    EXPECT_TRUE(values.isMixed());
    EXPECT_FALSE(values.unique().has_value());
    EXPECT_EQ(values.values(), (std::vector<int>{2, 1}));
    // With an equality of its own: values within 10 of one another are the same.
    platform::DistinctValues<int> near;
    const auto within10 = [](int a, int b) { return std::abs(a - b) < 10; };
    near.add(100, within10);
    // 105 lies 5 from 100 and is taken as the same value; the one gathered first, 100, stays as
    // its representative.
    EXPECT_FALSE(near.add(105, within10));
    EXPECT_EQ(near.unique(), 100);
}
