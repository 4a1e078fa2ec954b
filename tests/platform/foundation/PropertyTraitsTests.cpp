// The traits of properties: the value type each table takes from its getters, the bounds, units and
// choices declared beside a property, and the lookup of a key path's traits through child objects.

#include "ObjectModelFixtures.h"

#include "platform/foundation/PropertyTable.h"

#include <gtest/gtest.h>

using fixtures::Shape;
using fixtures::Swatch;
using platform::PropertyTable;
using platform::PropertyValueType;

namespace {

// A knob with declared traits, and a finer one that inherits them and narrows one.
class Knob : public fixtures::TestObject {
public:
    // The table is built on the first call and then shared by all knobs, so pointers into it stay
    // valid for the rest of the run. Order matters in the chain: a trait call applies to the
    // property declared just before it, so the range, step and unit belong to "turn" and the
    // options to "mode".
    static const PropertyTable &staticPropertyTable()
    {
        static const PropertyTable table = PropertyTable::derived<Knob>(platform::Object::staticPropertyTable())
                                               .property("turn", &Knob::turn, &Knob::setTurn)
                                               .ranging(-180.0, 180.0)
                                               .stepping(15.0)
                                               .inUnit(QStringLiteral("°"))
                                               .property("mode", &Knob::mode, &Knob::setMode)
                                               .offering({{0, QStringLiteral("Off")}, {2, QStringLiteral("Fine")}})
                                               .readOnly("serial", &Knob::serial)
                                               .hiddenFromPanels()
                                               .build();
        return table;
    }
    // Gives the table of the object's real class when asked through a base reference. A subclass
    // with its own table has to override this too, or lookups by object would find its base's
    // traits.
    const PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    double turn() const { return m_turn; }
    void setTurn(double turn) { change(QStringLiteral("turn"), m_turn, turn); }
    qint64 mode() const { return m_mode; }
    void setMode(qint64 mode) { change(QStringLiteral("mode"), m_mode, mode); }
    // No setter and no field stand behind this one, so the table declares it read-only.
    QString serial() const { return QStringLiteral("K1"); }

private:
    double m_turn = 0.0;
    qint64 m_mode = 0;
};

class FineKnob : public Knob {
public:
    // Asking for the knob's table here builds it first if needed. FineKnob declares no getters or
    // setters of its own, so its pointers name those of Knob, and the two tables differ in their
    // traits, not in what a read or write does.
    static const PropertyTable &staticPropertyTable()
    {
        // "turn" is redeclared without traits and keeps the knob's; "mode" is redeclared with its own.
        static const PropertyTable table = PropertyTable::derived<FineKnob>(Knob::staticPropertyTable())
                                               .property("turn", &FineKnob::turn, &FineKnob::setTurn)
                                               .property("mode", &FineKnob::mode, &FineKnob::setMode)
                                               .offering({{2, QStringLiteral("Fine")}})
                                               .build();
        return table;
    }
    const PropertyTable &propertyTable() const override { return staticPropertyTable(); }
};

// A desk holds a knob (declared as the base class) and a list of them.
class Desk : public fixtures::TestObject {
public:
    static const PropertyTable &staticPropertyTable()
    {
        static const PropertyTable table = PropertyTable::derived<Desk>(platform::Object::staticPropertyTable())
                                               .property("knob", &Desk::knob, &Desk::setKnob)
                                               .property("knobs", &Desk::knobs, &Desk::setKnobs)
                                               .property("area", &Desk::area, &Desk::setArea)
                                               .property("tint", &Desk::tint, &Desk::setTint)
                                               .build();
        return table;
    }
    const PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    std::shared_ptr<Knob> knob() const { return m_knob; }
    // Stores the pointer without going through change(), unlike the knob's setters. The tests here
    // only need the child to be found when a path is looked up.
    void setKnob(std::shared_ptr<Knob> knob) { m_knob = std::move(knob); }
    // From here down the getters return empty values and the setters drop what they get. What
    // counts is the return type, since the table takes the value type from it.
    std::vector<std::shared_ptr<Knob>> knobs() const { return {}; }
    void setKnobs(const std::vector<std::shared_ptr<Knob>> &) {}
    QRectF area() const { return {}; }
    void setArea(const QRectF &) {}
    QVariant tint() const { return {}; }
    void setTint(const QVariant &) {}

private:
    std::shared_ptr<Knob> m_knob;
};

} // namespace

TEST(PropertyTraits, TheValueTypeComesFromTheGetter)
{
    const struct {
        // A reference is enough, as the tables are statics that outlive the array.
        const PropertyTable &table;
        const char *key;
        PropertyValueType type;
    } cases[] = {
        {Shape::staticPropertyTable(), "x", PropertyValueType::real},
        {Shape::staticPropertyTable(), "name", PropertyValueType::text},
        {Shape::staticPropertyTable(), "locked", PropertyValueType::boolean},
        {Shape::staticPropertyTable(), "kind", PropertyValueType::integer},  // an enum
        {Shape::staticPropertyTable(), "count", PropertyValueType::integer}, // qint64
        {Shape::staticPropertyTable(), "opacity", PropertyValueType::real},  // an optional number
        {Shape::staticPropertyTable(), "swatch", PropertyValueType::object},
        {Shape::staticPropertyTable(), "dots", PropertyValueType::objectList},
        {Shape::staticPropertyTable(), "label", PropertyValueType::text}, // read-only
        {Desk::staticPropertyTable(), "area", PropertyValueType::rect},
        {Desk::staticPropertyTable(), "tint", PropertyValueType::any},
    };
    for (const auto &c : cases) {
        const PropertyTable::Property *property = c.table.find(QString::fromLatin1(c.key));
        // A missing key ends the whole test here, before the null pointer is used. A wrong type
        // below is only recorded, and the loop goes on to the next key.
        ASSERT_NE(property, nullptr) << c.key;
        EXPECT_EQ(property->traits().valueType, c.type) << c.key;
    }
}

TEST(PropertyTraits, DeclaredTraitsStayWithTheirPropertyAndPassToSubclasses)
{
    const platform::PropertyTraits *turn = Knob::staticPropertyTable().traits(u"turn");
    ASSERT_NE(turn, nullptr);
    // The minimum is an optional, so an unset bound makes this comparison fail instead of being
    // read.
    EXPECT_EQ(turn->minimum, -180.0);
    EXPECT_EQ(turn->maximum, 180.0);
    EXPECT_EQ(turn->step, 15.0);
    EXPECT_EQ(turn->unit, QStringLiteral("°"));
    EXPECT_FALSE(turn->percent);
    EXPECT_FALSE(turn->hidden);
    // Values outside the range move to the nearer bound: 500 becomes 180 and -500 becomes -180.
    // The step plays no part, so 12.0 comes back as it is and not as 15.
    EXPECT_DOUBLE_EQ(turn->clamped(500.0), 180.0);
    EXPECT_DOUBLE_EQ(turn->clamped(-500.0), -180.0);
    EXPECT_DOUBLE_EQ(turn->clamped(12.0), 12.0);

    const platform::PropertyTraits *mode = Knob::staticPropertyTable().traits(u"mode");
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->options.size(), 2u);
    // Titles are found by value, not by position: 2 is the second option, and 1, which lies
    // between the two values, has no title.
    EXPECT_EQ(mode->optionTitle(2), QStringLiteral("Fine"));
    EXPECT_TRUE(mode->optionTitle(1).isEmpty()) << "a value the menu does not offer";
    EXPECT_FALSE(mode->minimum.has_value()) << "traits nobody declared stay unset";
    EXPECT_TRUE(Knob::staticPropertyTable().traits(u"serial")->hidden);
    // The knob's own table is untouched by the declarations that follow it.
    EXPECT_FALSE(Knob::staticPropertyTable().traits(u"turn")->hidden);

    // Redeclared without traits: the inherited ones stay; redeclared with its own: those alone.
    const platform::PropertyTraits *fineTurn = FineKnob::staticPropertyTable().traits(u"turn");
    ASSERT_NE(fineTurn, nullptr);
    // FineKnob names no range for "turn", so this 180 can only come from the knob's declaration.
    EXPECT_EQ(fineTurn->maximum, 180.0);
    EXPECT_EQ(fineTurn->valueType, PropertyValueType::real);
    // The options of the redeclared "mode" replace the inherited ones and are not added to them,
    // which leaves one entry.
    EXPECT_EQ(FineKnob::staticPropertyTable().traits(u"mode")->options.size(), 1u);
    EXPECT_EQ(Knob::staticPropertyTable().traits(u"mode")->options.size(), 2u) << "the base keeps its own";
}

TEST(PropertyTraits, KeyPathsWalkThroughChildren)
{
    const PropertyTable &desk = Desk::staticPropertyTable();
    // By class: through the declared class of each child.
    ASSERT_NE(desk.traits(u"knob.turn"), nullptr);
    EXPECT_EQ(desk.traits(u"knob.turn")->maximum, 180.0);
    EXPECT_EQ(desk.traits(u"knob")->valueType, PropertyValueType::object);
    EXPECT_EQ(Shape::staticPropertyTable().traits(u"swatch.level")->valueType, PropertyValueType::real);
    // In order: an unknown last key, an unknown first key, a step into a rectangle, a step into a
    // list, a step past a number, an empty path and a path that ends in a dot. Each gives null and
    // none throws.
    const char *missing[] = {"knob.nothing", "nothing.turn", "area.x", "knobs.turn", "knob.turn.more", "", "knob."};
    for (const char *path : missing)
        EXPECT_EQ(desk.traits(QString::fromLatin1(path)), nullptr) << path;

    // By object: through the object's own children, a subclass of the declared class included.
    Desk object;
    // An empty child does not end the walk: the declared class Knob answers, with its two options.
    // Once a FineKnob is in place, the object's own table answers instead, with one.
    EXPECT_EQ(PropertyTable::traits(object, u"knob.mode")->options.size(), 2u) << "no knob: the declared class";
    object.setKnob(std::make_shared<FineKnob>());
    EXPECT_EQ(PropertyTable::traits(object, u"knob.mode")->options.size(), 1u) << "the fine knob's own";
    EXPECT_EQ(PropertyTable::traits(object, u"knob.turn")->unit, QStringLiteral("°"));
    EXPECT_EQ(PropertyTable::traits(object, u"knob.nothing"), nullptr);
    // Compared by address: the entry must be the one in FineKnob's table, not the knob's entry for
    // the same key.
    EXPECT_EQ(PropertyTable::findPath(object, u"knob.turn"), FineKnob::staticPropertyTable().find(u"turn"));
}
