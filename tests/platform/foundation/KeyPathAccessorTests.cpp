// A key path accessor, kept for one key path and used on many objects, reads and writes exactly what
// Object::value and Object::setValue do, whatever classes it meets on the way and in whatever order.

#include "ObjectModelFixtures.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/KeyPathAccessor.h"
#include "platform/foundation/KeyValueError.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using fixtures::Badge;
using fixtures::Dot;
using fixtures::Shape;
using fixtures::Swatch;
using platform::KeyPathAccessor;
using platform::KeyValueError;
using platform::Object;
using platform::ObjectPointer;

namespace {

// A swatch of another class under the same key: its level reads doubled and cannot be written.
class ShadeSwatch : public Swatch {
public:
    using Swatch::Swatch;

    // The derived table starts from the base class's entries and puts a read-only "level" in place
    // of the inherited one, while the other keys stay. Only access by key doubles the number: a
    // ShadeSwatch made with 0.25 answers 0.25 from level() and 0.5 for the key "level". The static
    // local is built once, on the first call.
    static const platform::PropertyTable &staticPropertyTable()
    {
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<ShadeSwatch>(Swatch::staticPropertyTable())
                .readOnly("level", [](const ShadeSwatch &swatch) { return 2 * swatch.Swatch::level(); })
                .build();
        return table;
    }
    // Virtual, so that an object reached through a Swatch pointer still presents this class's
    // table.
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }
};

// What reading or writing did: the value, or the code of the error thrown.
struct Outcome {
    // Stays invalid for an error, for a nil value and for a completed write; the error field tells
    // the first case from the others.
    QVariant value;
    std::optional<KeyValueError::Code> error;

    bool operator==(const Outcome &) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it must stay in
// the namespace of Outcome.
void PrintTo(const Outcome &outcome, std::ostream *os)
{
    if (outcome.error)
        *os << "KeyValueError " << static_cast<int>(*outcome.error);
    else
        *os << (outcome.value.isValid() ? outcome.value.typeName() : "nil") << ' '
            << qPrintable(outcome.value.toString());
}

// Turns an access into something comparable, so that two ways of access can be held against each
// other even where both throw. Other exceptions than KeyValueError pass through and fail the test.
Outcome attempt(const std::function<QVariant()> &access)
{
    try {
        return {access(), std::nullopt};
    } catch (const KeyValueError &error) {
        return {{}, error.code()};
    }
}

// Makes a shape whose name follows from its number, as "s1" for 1.0, and which has no swatch
// unless one is given.
std::shared_ptr<Shape> shape(double x, std::shared_ptr<Swatch> swatch = nullptr)
{
    auto made = std::make_shared<Shape>();
    made->setX(x);
    made->setName(QStringLiteral("s%1").arg(x));
    made->setSwatch(std::move(swatch));
    return made;
}

} // namespace

TEST(KeyPathAccessor, ReadsWhatTheObjectReadsAcrossClassesInAnyOrder)
{
    auto badge = std::make_shared<Badge>();
    badge->setX(4.0);
    badge->setName(QStringLiteral("b"));
    badge->setSwatch(std::make_shared<ShadeSwatch>(0.25));
    auto controller = std::make_shared<HVSelectionController>(nullptr);
    // The controller is an object with keys of its own, and its selection gives paths such as
    // "swatch.level" something to reach.
    controller->setSelectedObjects({shape(1.0, std::make_shared<Swatch>(0.5))}, false);
    // Classes alternate, so that every step meets each table more than once.
    const std::vector<ObjectPointer> objects{shape(1.0, std::make_shared<Swatch>(0.5)),
                                             badge,
                                             shape(2.0),
                                             std::make_shared<Dot>(3.0),
                                             controller,
                                             shape(3.0, std::make_shared<ShadeSwatch>(0.125)),
                                             badge,
                                             shape(1.0, std::make_shared<Swatch>(0.75))};
    // Besides ordinary keys, the list has keys that only some of the classes know, steps through
    // "self", a step below a number ("x.level"), an empty path and a path ending in a dot. No
    // result is written down for them; Object::value sets the expectation.
    const QString keyPaths[] = {
        "x",           "name",    "caption", "swatch", "swatch.level", "self.x", "x.level", "swatch.depth",
        "swatch.self", "opacity", "length",  "kind",   "dots",         "",       "swatch.", "selectedObjects"};
    for (const QString &keyPath : keyPaths) {
        // One accessor serves all the objects of both passes, so anything it keeps from one class
        // is put to the test on the next.
        const KeyPathAccessor accessor(keyPath);
        for (int pass = 0; pass < 2; ++pass) {
            for (const ObjectPointer &object : objects) {
                // Read anew for each object; an error is as valid an expectation as a value.
                const Outcome expected = attempt([&] { return object->value(keyPath); });
                SCOPED_TRACE(qPrintable(keyPath + u' ' + object->instanceClassName()));
                EXPECT_EQ(attempt([&] { return accessor.value(*object); }), expected);

                // Typed reads are the object's value converted, none for nil, another type or an error.
                const auto asDouble = expected.value.isValid()
                                          ? platform::VariantConverter<double>::fromVariant(expected.value)
                                          : std::nullopt;
                EXPECT_EQ(accessor.heldValue<double>(*object), asDouble);
                const auto asSwatch =
                    expected.value.isValid()
                        ? platform::VariantConverter<std::shared_ptr<Swatch>>::fromVariant(expected.value)
                        : std::nullopt;
                // Comparing the optionals compares the pointers, so the accessor must yield the
                // very same swatch and not an equal one.
                EXPECT_EQ(accessor.heldValue<std::shared_ptr<Swatch>>(*object), asSwatch);
                const auto asText = expected.value.isValid()
                                        ? platform::VariantConverter<QString>::fromVariant(expected.value)
                                        : std::nullopt;
                EXPECT_EQ(accessor.heldValue<QString>(*object), asText);

                // The test does not fix whether 1.0 and 1.004 count as equal, only that both ways
                // agree for this key. resolve() runs inside the lambda so that an error thrown
                // there is compared too, and the QVariant wraps the bool to fit attempt().
                EXPECT_EQ(attempt([&] {
                              return QVariant(accessor.isEqualValue(*object, accessor.resolve(*object), 1.0, 1.004));
                          }),
                          attempt([&] { return QVariant(object->isEqualValue(keyPath, 1.0, 1.004)); }));
            }
        }
    }
}

TEST(KeyPathAccessor, WritesWhatTheObjectWritesErrorsIncluded)
{
    // Each case writes one value through a shared accessor into a fresh object, and the same value as a
    // variant through Object::setValue into its twin; both must end alike.
    struct Case {
        const char *name;
        // A factory instead of an object, because each pass needs two twins that start out alike
        // and untouched.
        std::function<ObjectPointer()> make;
        QString keyPath;
        // Hides the static type of the value, so cases with doubles, strings, enums, optionals and
        // pointers fit into one array.
        std::function<void(const KeyPathAccessor &, Object &)> typed;
        // The same value as Object::setValue takes it: an enum as its int, an empty optional or a
        // null pointer as an invalid variant.
        QVariant boxed;
    };
    const auto plain = [] { return shape(1.0, std::make_shared<Swatch>(0.5)); };
    const auto locked = [] {
        auto made = shape(1.0);
        made->locked = true;
        return made;
    };
    const auto badge = [] { return ObjectPointer(std::make_shared<Badge>()); };
    const auto shaded = [] { return shape(1.0, std::make_shared<ShadeSwatch>(0.5)); };
    // Captures the value in its own type, so each case calls accessor.setValue with that type and
    // not with a QVariant.
    const auto write = [](auto value) {
        return [value](const KeyPathAccessor &accessor, Object &object) { accessor.setValue(object, value); };
    };
    // Shared by both sides of the "object" case, so that the twins can be checked for holding this
    // very swatch.
    const auto swatch = std::make_shared<Swatch>(0.9);
    const Case cases[] = {
        {"number", plain, "x", write(5.0), 5.0},
        {"number into a child", plain, "swatch.level", write(0.25), 0.25},
        {"number into a read-only child key", shaded, "swatch.level", write(0.25), 0.25},
        {"number through a missing child", [] { return shape(1.0); }, "swatch.level", write(0.25), 0.25},
        {"text into a number", plain, "x", write(QStringLiteral("no")), QStringLiteral("no")},
        {"whole number into a number", plain, "x", write(qint64(3)), qint64(3)},
        {"enum", plain, "kind", write(Shape::Kind::star), int(Shape::Kind::star)},
        {"empty optional", plain, "opacity", write(std::optional<double>()), QVariant()},
        {"empty optional into a number", plain, "x", write(std::optional<double>()), QVariant()},
        {"object", plain, "swatch", write(swatch),
         platform::VariantConverter<std::shared_ptr<Swatch>>::toVariant(swatch)},
        {"no object", plain, "swatch", write(std::shared_ptr<Swatch>()), QVariant()},
        {"read-only key of a subclass", badge, "name", write(QStringLiteral("n")), QStringLiteral("n")},
        {"key of a subclass", badge, "caption", write(QStringLiteral("c")), QStringLiteral("c")},
        {"key the class lacks", plain, "caption", write(QStringLiteral("c")), QStringLiteral("c")},
        {"read-only key", plain, "length", write(2.0), 2.0},
        {"locked object", locked, "x", write(5.0), 5.0},
        {"through self", plain, "self.swatch.level", write(0.25), 0.25},
    };
    // Every case reads all of these back, so a write that landed on a different key would show as
    // a difference between the twins.
    const QString readBack[] = {"x", "swatch.level", "kind", "opacity", "swatch", "name", "caption"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KeyPathAccessor accessor(c.keyPath);
        // The second pass repeats the write on fresh objects with the accessor already used, which
        // must give the same outcome as its first use.
        for (int pass = 0; pass < 2; ++pass) {
            const ObjectPointer viaAccessor = c.make();
            const ObjectPointer viaObject = c.make();
            const Outcome typed = attempt([&] {
                c.typed(accessor, *viaAccessor);
                return QVariant();
            });
            const Outcome boxed = attempt([&] {
                viaObject->setValue(c.boxed, c.keyPath);
                return QVariant();
            });
            // A completed write gives an empty outcome, so this compares whether both ways threw
            // and, if so, with which code.
            EXPECT_EQ(typed, boxed);
            for (const QString &keyPath : readBack) {
                const Outcome a = attempt([&] { return viaAccessor->value(keyPath); });
                const Outcome b = attempt([&] { return viaObject->value(keyPath); });
                // The twins are built with swatches of their own, so comparing the pointers
                // directly would fail even when both writes behaved alike. What must match is
                // whether each twin now holds the written object. Where a side has no swatch, the
                // plain comparison below applies.
                if (keyPath == "swatch" && a.value.isValid() && b.value.isValid())
                    EXPECT_EQ(a.value.value<ObjectPointer>() == c.boxed.value<ObjectPointer>(),
                              b.value.value<ObjectPointer>() == c.boxed.value<ObjectPointer>());
                else
                    EXPECT_EQ(a, b) << qPrintable(keyPath);
            }
        }
    }
}

TEST(KeyPathAccessor, FollowsAChildThatIsReplacedByOneOfAnotherClass)
{
    const auto owner = shape(1.0, std::make_shared<Swatch>(0.5));
    const KeyPathAccessor level(QStringLiteral("swatch.level"));
    EXPECT_EQ(level.heldValue<double>(*owner), 0.5);
    level.setValue(*owner, 0.25);
    EXPECT_EQ(owner->swatch()->level(), 0.25);

    owner->setSwatch(std::make_shared<ShadeSwatch>(0.25));
    // The key gives 2 * 0.25 = 0.5. A getter carried over from the first class would give the
    // stored 0.25, so the number tells the two apart.
    EXPECT_EQ(level.heldValue<double>(*owner), 0.5); // the new class's getter
    try {
        level.setValue(*owner, 0.125);
        ADD_FAILURE() << "the new class's level is read-only";
    } catch (const KeyValueError &error) {
        EXPECT_EQ(error.code(), KeyValueError::Code::readOnly);
    }
    // The refused write left the stored level alone; level() gives it without the doubling.
    EXPECT_EQ(owner->swatch()->level(), 0.25);

    owner->setSwatch(std::make_shared<Swatch>(0.75)); // back to the first class
    // The accessor that was just refused must write again now that the child has a writable level.
    level.setValue(*owner, 0.125);
    EXPECT_EQ(owner->swatch()->level(), 0.125);
}

TEST(KeyPathAccessor, AnEmptyChildReadsAsNilAndSwallowsWritesUntilOneIsThere)
{
    const auto owner = shape(1.0);
    const KeyPathAccessor level(QStringLiteral("swatch.level"));
    EXPECT_FALSE(level.heldValue<double>(*owner).has_value());
    EXPECT_FALSE(level.value(*owner).isValid());
    // A write through a missing child is dropped: nothing is thrown and no swatch is created to
    // receive it.
    EXPECT_NO_THROW(level.setValue(*owner, 0.25));
    EXPECT_EQ(owner->swatch(), nullptr);

    owner->setSwatch(std::make_shared<Swatch>(0.5));
    // The same accessor now finds a child, so its earlier uses on the empty step must not have
    // settled the outcome.
    level.setValue(*owner, 0.25);
    EXPECT_EQ(owner->swatch()->level(), 0.25);
    owner->setSwatch(nullptr);
    EXPECT_FALSE(level.heldValue<double>(*owner).has_value());
}

TEST(KeyPathAccessor, ABindingReachesObjectsSelectedAfterItsFirstUseAndObserversHearWhatAVariantWriteTellsThem)
{
    // The same selection written once through a binding, which keeps its accessor from the first pick on,
    // and once as a variant through the controller's key-value access.
    const auto run = [](bool throughBinding) {
        // Each run builds its own controller and objects from the same numbers, so the notices of
        // the two runs can be compared by value.
        auto controller = std::make_shared<HVSelectionController>(nullptr);
        const auto first = shape(1.0, std::make_shared<Swatch>(0.5));
        controller->setSelectedObjects({first}, false);
        auto levels = controller->binding<double>(QStringLiteral("swatch.level"));
        // Uses the binding while only a plain shape is selected, before the other classes join.
        levels.setValue({0.25});
        EXPECT_EQ(levels.value(), std::vector<double>{0.25});

        // Another shape, one without a swatch, one of another class and one whose swatch is of another class.
        auto badge = std::make_shared<Badge>();
        badge->setSwatch(std::make_shared<Swatch>(0.2));
        const ObjectPointer joining[] = {shape(2.0, std::make_shared<Swatch>(0.1)), shape(4.0), badge,
                                         shape(3.0, std::make_shared<ShadeSwatch>(0.3))};
        controller->addSelectedObjects({std::begin(joining), std::end(joining)}, false);
        // The first shape gives 0.25 and the second 0.1, the one without a swatch adds nothing,
        // the badge gives 0.2 and the shaded swatch 2 * 0.3 = 0.6.
        EXPECT_EQ(levels.value(), (std::vector<double>{0.25, 0.1, 0.2, 0.6}));

        std::vector<std::pair<QVariant, QVariant>> heard;
        // Observes the controller, not the single objects, and starts only after the selection is
        // complete, so what is heard stems from the one write below. The token is declared after
        // the list its handler fills.
        platform::KVO token(controller, "swatch.level",
                            platform::KVO::Option::oldValue | platform::KVO::Option::newValue |
                                platform::KVO::Option::prior,
                            [&](Object &, const platform::KeyValueChange &change) {
                                heard.emplace_back(change.oldValue, change.newValue);
                            });
        // The shaded swatch's level is read-only: every other object is written, then the error comes.
        if (throughBinding)
            EXPECT_THROW(levels.setValue({0.75}), KeyValueError);
        else
            EXPECT_THROW(controller->setValue(0.75, "swatch.level"), KeyValueError);
        // Equal values are listed once: three objects now hold 0.75, and the shaded one keeps its
        // 0.6.
        EXPECT_EQ(levels.value(), (std::vector<double>{0.75, 0.6}));
        EXPECT_EQ(badge->swatch()->level(), 0.75);
        return heard;
    };
    // The shape without a swatch and the refused one contribute no notices to the count.
    const auto heard = run(true);
    EXPECT_EQ(heard.size(), 6u); // a prior notice and a change for each of the three written objects
    EXPECT_EQ(heard, run(false));
}
