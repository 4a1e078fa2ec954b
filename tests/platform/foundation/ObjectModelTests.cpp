/*
 * Checks the key-value layer of model objects: reads and writes by key or dotted path, conversion
 * and refusal of values, tables of subclasses, dependent keys, equality, undo and the identity
 * strings of an instance. Two tests run tables of cases and build a new shape for every row, so no
 * row sees the writes of another. Refused accesses go through a helper that turns the thrown error
 * into its code, which lets a test check the reason first and the stored value afterwards.
 */
#include "ObjectModelFixtures.h"

#include "platform/foundation/KeyValueError.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/foundation/UndoManager.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>

using fixtures::Badge;
using fixtures::Dot;
using fixtures::Shape;
using fixtures::Swatch;
using platform::KeyValueError;
using platform::ObjectList;
using platform::ObjectPointer;

namespace {

// Runs the access and returns the code of the KeyValueError it throws; other exceptions pass
// through. If nothing is thrown, the test is already marked as failed, so a case that expects
// unknownKey cannot pass by way of the fallback value.
KeyValueError::Code errorOf(const std::function<void()> &access)
{
    try {
        access();
    } catch (const KeyValueError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no KeyValueError was thrown";
    return KeyValueError::Code::unknownKey;
}

// The smallest model object: two numbers and nothing else.
class PlainPoint : public platform::Object {
public:
    double x = 0.0;
    double y = 0.0;
};

} // namespace

TEST(ObjectModel, WrittenValuesReadBackThroughTheTable)
{
    struct Case {
        const char *key;
        QVariant written;
        QVariant expected;
    };
    const Case cases[] = {
        {"x", 2.5, 2.5},
        {"x", 3, 3.0}, // any number goes into a double
        {"name", QStringLiteral("Sunset"), QStringLiteral("Sunset")},
        {"locked", true, true},
        {"locked", 0, false},
        {"kind", 7, 7},            // enums travel as int
        {"count", 4.9, qint64(4)}, // floating numbers truncate into integers
        {"count", -4.9, qint64(-4)},
        {"opacity", 0.25, 0.25},
        {"opacity", QVariant(), QVariant()}, // an empty optional is an empty value
    };
    for (const auto &c : cases) {
        auto shape = std::make_shared<Shape>();
        // The value comes first and the key second.
        shape->setValue(c.written, c.key);
        EXPECT_EQ(shape->value(c.key), c.expected) << c.key << " " << c.written.toString().toStdString();
    }
    // The "kind" row only shows that 7 comes back as 7. The typed getter shows that it arrived as
    // the enumerator star.
    auto shape = std::make_shared<Shape>();
    shape->setValue(7, "kind");
    EXPECT_EQ(shape->kind(), Shape::Kind::star);
}

TEST(ObjectModel, BadWritesThrowAndKeepTheStoredValue)
{
    struct Case {
        const char *key;
        QVariant written;
        KeyValueError::Code code;
    };
    const Case cases[] = {
        {"nothing", 1, KeyValueError::Code::unknownKey},
        {"length", 1.0, KeyValueError::Code::readOnly},
        {"x", QStringLiteral("12"), KeyValueError::Code::typeMismatch}, // no text-to-number guessing
        {"name", 12, KeyValueError::Code::typeMismatch},
        {"count", std::numeric_limits<double>::quiet_NaN(), KeyValueError::Code::typeMismatch},
        {"count", 1e300, KeyValueError::Code::typeMismatch},
        {"count", std::numeric_limits<double>::infinity(), KeyValueError::Code::typeMismatch},
        {"swatch", QVariant::fromValue(ObjectPointer(std::make_shared<Dot>())), KeyValueError::Code::typeMismatch},
        {"dots", QVariant::fromValue(ObjectList{std::make_shared<Swatch>()}), KeyValueError::Code::typeMismatch},
        {"x.y", 1.0, KeyValueError::Code::unknownKey}, // a number has no keys
    };
    for (const auto &c : cases) {
        auto shape = std::make_shared<Shape>();
        // Known values go in before the bad write, so a write that stores something and then
        // throws shows up as an x other than 1.0 or a count other than 3.
        shape->setX(1.0);
        shape->setCount(3);
        EXPECT_EQ(errorOf([&] { shape->setValue(c.written, c.key); }), c.code) << c.key;
        EXPECT_EQ(shape->x(), 1.0);
        EXPECT_EQ(shape->count(), 3);
    }
    // Reads fail by the same rule as writes: a missing key and a step past a number both give
    // unknownKey.
    auto shape = std::make_shared<Shape>();
    EXPECT_EQ(errorOf([&] { shape->value("nothing"); }), KeyValueError::Code::unknownKey);
    EXPECT_EQ(errorOf([&] { shape->value("x.y"); }), KeyValueError::Code::unknownKey);
}

TEST(ObjectModel, EmptyValueForAPlainPropertyGoesToTheNilHandler)
{
    auto shape = std::make_shared<Shape>();
    shape->setX(4.0);
    shape->setValue(QVariant(), "x"); // the shape ignores it, as the model does
    EXPECT_EQ(shape->x(), 4.0);

    // Dot shows the other outcome: the empty value throws nilValue, and the 2.0 from the
    // constructor stays.
    auto dot = std::make_shared<Dot>(2.0);
    EXPECT_EQ(errorOf([&] { dot->setValue(QVariant(), "x"); }), KeyValueError::Code::nilValue);
    EXPECT_EQ(dot->x(), 2.0);
}

TEST(ObjectModel, KeyPathsWalkThroughChildObjects)
{
    auto shape = std::make_shared<Shape>();
    EXPECT_FALSE(shape->value("swatch.level").isValid()); // an empty child reads as empty
    shape->setValue(0.5, "swatch.level");                 // and swallows writes
    EXPECT_EQ(shape->swatch(), nullptr);

    auto swatch = std::make_shared<Swatch>(0.25);
    // The child travels as the base class pointer, and the typed getter must give back the very
    // same Swatch.
    shape->setValue(QVariant::fromValue(ObjectPointer(swatch)), "swatch");
    EXPECT_EQ(shape->swatch(), swatch);
    EXPECT_EQ(shape->value("swatch.level"), 0.25);
    // The write goes into the Swatch the test itself holds, so its own pointer sees the 0.75.
    shape->setValue(0.75, "swatch.level");
    EXPECT_EQ(swatch->level(), 0.75);
    // A "self" step stays on the object it is asked of, so this path ends at the same level as
    // "swatch.level".
    EXPECT_EQ(shape->value("self.swatch.self.level"), 0.75);
    EXPECT_EQ(shape->value("self").value<ObjectPointer>(), shape);

    shape->setValue(QVariant(), "swatch"); // object properties hold an empty pointer
    EXPECT_EQ(shape->swatch(), nullptr);
}

TEST(ObjectModel, ObjectListsConvertToTheElementClass)
{
    auto shape = std::make_shared<Shape>();
    auto first = std::make_shared<Dot>(1.0);
    auto second = std::make_shared<Dot>(2.0);
    shape->setValue(QVariant::fromValue(ObjectList{first, second}), "dots");
    // An ASSERT, because the next line indexes element 1 and would read past the end of a shorter
    // list.
    ASSERT_EQ(shape->dots().size(), 2u);
    EXPECT_EQ(shape->dots()[1], second);
    const auto read = shape->value("dots").value<ObjectList>();
    // The way back turns the dots into base pointers again, with the same objects in the same
    // order.
    EXPECT_EQ(read, (ObjectList{first, second}));
}

TEST(ObjectModel, SubclassTablesInheritAndRedeclareKeys)
{
    auto badge = std::make_shared<Badge>();
    badge->setValue(QStringLiteral("new"), "caption");
    badge->setValue(3.0, "x");
    // Badge redeclares "name" as read-only with a getter that puts "badge " in front. The typed
    // setter still works, so "gold" reads as "badge gold", while a write by key is refused.
    badge->setName(QStringLiteral("gold"));
    EXPECT_EQ(badge->value("caption"), QStringLiteral("new"));
    EXPECT_EQ(badge->value("x"), 3.0);
    EXPECT_EQ(badge->value("name"), QStringLiteral("badge gold"));
    EXPECT_EQ(errorOf([&] { badge->setValue(QStringLiteral("x"), "name"); }), KeyValueError::Code::readOnly);
    EXPECT_EQ(errorOf([] { std::make_shared<Shape>()->value("caption"); }), KeyValueError::Code::unknownKey);

    QStringList keys;
    for (const auto &property : Badge::staticPropertyTable().properties())
        keys.append(property->key());
    EXPECT_EQ(keys.first(), "x"); // the base's keys first, in order
    EXPECT_EQ(keys.last(), "caption");
    // A redeclared key replaces the inherited entry; a second one beside it would make this count
    // 2.
    EXPECT_EQ(keys.count("name"), 1);
}

TEST(ObjectModel, DependenciesCloseTransitively)
{
    const auto &table = Shape::staticPropertyTable();
    // Lists the keys whose values change with x. A key that nothing depends on gives null, not an
    // empty list, as "label" does below.
    const QStringList *affectedByX = table.affectedKeys(u"x");
    ASSERT_NE(affectedByX, nullptr);
    EXPECT_TRUE(affectedByX->contains("length"));
    EXPECT_TRUE(affectedByX->contains("label")); // through "length"
    EXPECT_EQ(table.affectedKeys(u"label"), nullptr);
}

TEST(ObjectModel, ValuesCompareByThePropertysEquality)
{
    auto shape = std::make_shared<Shape>();
    shape->setSwatch(std::make_shared<Swatch>());
    EXPECT_TRUE(shape->isEqualValue("width", 1.0, 1.005)); // the declared tolerant equality
    EXPECT_FALSE(shape->isEqualValue("x", 1.0, 1.005));
    // Two separate objects with the same level: a comparison of pointers would call them
    // different.
    const auto a = QVariant::fromValue(ObjectPointer(std::make_shared<Swatch>(0.5)));
    const auto b = QVariant::fromValue(ObjectPointer(std::make_shared<Swatch>(0.5)));
    EXPECT_TRUE(shape->isEqualValue("swatch", a, b)); // objects by isEqual
    EXPECT_TRUE(shape->isEqualValue("swatch.level", 0.5, 0.5));
}

TEST(ObjectModel, UndoRestoresThroughTheKeyAndTheSetterRegistersTheRedo)
{
    auto undo = std::make_shared<platform::UndoManager>();
    // With grouping by event off, the begin and end calls below decide what one undo takes back.
    undo->setGroupsByEvent(false);
    auto shape = std::make_shared<Shape>();
    shape->undoManager = undo;
    // Written before the group opens, so the undo returns x to 1.0 and not to 0.0.
    shape->setX(1.0);
    undo->beginUndoGrouping();
    shape->setX(5.0);
    shape->setName(QStringLiteral("moved"));
    undo->endUndoGrouping();

    // One undo takes back both writes of the group. The setters it calls register the opposite
    // steps, which is why a redo exists afterwards.
    undo->undo();
    EXPECT_EQ(shape->x(), 1.0);
    EXPECT_EQ(shape->name(), QString());
    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_EQ(shape->x(), 5.0);
    EXPECT_EQ(shape->name(), QStringLiteral("moved"));
}

TEST(ObjectModel, InstanceInfoNamesTheBareClassAndTheAddress)
{
    auto badge = std::make_shared<Badge>();
    EXPECT_EQ(badge->instanceClassName(), "Badge");
    PlainPoint point;
    EXPECT_EQ(point.instanceClassName(), "PlainPoint");

    const platform::Object &asBase = *badge;
    const QString address = asBase.instanceAddress();
    // The address is padded with zeros to 16 hex digits, so 0x7f00 would read as
    // 0x0000000000007f00. Asked through the base reference, it must still match the pointer to the
    // badge.
    EXPECT_EQ(address, QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(badge.get()), 16, 16, QChar(u'0')));
    EXPECT_TRUE(QRegularExpression("^Badge<0x[0-9a-f]{16}>$").match(asBase.instanceIdentifier()).hasMatch())
        << asBase.instanceIdentifier().toStdString();
}

TEST(ObjectModel, AnUnobservedObjectCostsOnePointerBeyondItsVtableAndWeakThis)
{
    std::printf("[ size     ] platform::Object: %zu bytes; a point of two doubles: %zu bytes\n",
                sizeof(platform::Object), sizeof(PlainPoint));
    // vtable pointer + enable_shared_from_this (two pointers) + the lazily made observer storage.
    EXPECT_LE(sizeof(platform::Object), 4 * sizeof(void *));
    // With 8-byte pointers the limits are 32 bytes for the base and 48 for the point (32 + 2 * 8).
    // A fifth pointer in the base would break both.
    EXPECT_LE(sizeof(PlainPoint), 4 * sizeof(void *) + 2 * sizeof(double));
}
