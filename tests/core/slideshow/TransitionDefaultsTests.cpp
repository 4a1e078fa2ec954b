/*
 * Checks how the static defaults of SVTransitionObject are read from and stored in the
 * preferences. Settings that depend on the type live in one dictionary per setting, with the
 * type's name as key, while type, duration and the page curl values have single entries. A missing
 * or unusable entry gives way to a fallback. The tests rely on the fixture to begin without stored
 * entries, and they write to the preferences directly where they need contents the setters would
 * not produce.
 */
#include "TransitionTestSupport.h"

#include "model/SVColor.h"

#include <QVariantMap>

namespace {

using Type = SVTransitionType;

// Holds what differs between types when nothing is stored. Softness, option and colour have the
// same fallback for the listed types and are checked against constants in the loop.
struct FallbackCase {
    Type type;
    double angle;
    double amount;
    qint64 direction;
};

} // namespace

TEST_F(TransitionDefaultsTest, EmptyDefaultsGiveTheFallbacksOfEachType)
{
    // Some types have a fallback of their own, such as angle 285 for pageCurl, or amount 20 with
    // direction 1 for zoom. Fade, cut and thumbThrough stand for those where the three numbers are
    // 0.
    const std::vector<FallbackCase> cases{
        {Type::pageCurl, 285, 0, 0},   {Type::zoom, 0, 20, 1},        {Type::pixelate, 0, 200, 0},
        {Type::blinds, 0, 7, 0},       {Type::circularWipe, 0, 0, 1}, {Type::angularWipe, 0, 0, 1},
        {Type::twirl, 0, 0, 1},        {Type::fade, 0, 0, 0},         {Type::cut, 0, 0, 0},
        {Type::thumbThrough, 0, 0, 0},
    };
    for (const FallbackCase &c : cases) {
        SCOPED_TRACE(c.type.name().toStdString());
        EXPECT_EQ(SVTransitionObject::defaultAngle(c.type), c.angle);
        EXPECT_EQ(SVTransitionObject::defaultAmount(c.type), c.amount);
        EXPECT_EQ(SVTransitionObject::defaultDirection(c.type), c.direction);
        EXPECT_EQ(SVTransitionObject::defaultSoftness(c.type), 0.0);
        EXPECT_EQ(SVTransitionObject::defaultOption(c.type), 0);
        EXPECT_EQ(SVTransitionObject::defaultColor(c.type)->values(), (SVColor::Values{0, 0, 0, 1}));
    }
    EXPECT_EQ(SVTransitionObject::defaultType(), Type::dissolve);
    EXPECT_EQ(SVTransitionObject::defaultDuration(), 1.0);
}

TEST_F(TransitionDefaultsTest, ANewTransitionTakesTheRegisteredPageCurlDefaults)
{
    // Built without arguments, so its values come from the defaults. Its type is dissolve and its
    // angle 0, while the page curl angle of 285 is kept in a field of its own.
    const auto transition = SVModelObject::make<SVTransitionObject>();
    const SVTransitionObject::Values &v = transition->values();
    EXPECT_EQ(v.type, Type::dissolve);
    EXPECT_EQ(v.duration, 1.0);
    EXPECT_EQ(v.angle, 0.0);
    EXPECT_EQ(v.amount, 0.0);
    EXPECT_EQ(v.direction, 0);
    EXPECT_EQ(v.option, 0);
    // The next line dereferences the colour, so a null one has to end the test here.
    ASSERT_TRUE(v.color);
    EXPECT_EQ(v.color->values(), (SVColor::Values{0, 0, 0, 1}));
    EXPECT_EQ(v.pageCurlAngle, 285.0);
    EXPECT_EQ(v.pageCurlShadow, 0.5);
    EXPECT_EQ(v.pageCurlBacksideColor->values(), (SVColor::Values{0.8, 0.8, 0.8, 0.7}));
}

TEST_F(TransitionDefaultsTest, PerTypeEntriesOverrideOnlyTheirType)
{
    // Written past the setter to fix the stored layout: a map from type name to value. Zoom takes
    // 35 from it, and blinds, which has no entry, keeps its fallback of 7.
    platform::prefs().setValue(key("amount"), QVariantMap{{QStringLiteral("zoom"), 35.0}});
    EXPECT_EQ(SVTransitionObject::defaultAmount(Type::zoom), 35.0);
    EXPECT_EQ(SVTransitionObject::defaultAmount(Type::blinds), 7.0);

    // The second store has to add to the dictionary instead of replacing it. Two entries remain,
    // including the 0 for push, although 0 is also a common fallback.
    SVTransitionObject::setDefaultOption(1, Type::slide);
    SVTransitionObject::setDefaultOption(0, Type::push);
    const QVariantMap options = platform::prefs().value(key("option")).toMap();
    EXPECT_EQ(options.size(), 2);
    EXPECT_EQ(options.value(QStringLiteral("slide")).toLongLong(), 1);
    EXPECT_EQ(options.value(QStringLiteral("push")).toLongLong(), 0);
    EXPECT_EQ(SVTransitionObject::defaultOption(Type::slide), 1);

    SVTransitionObject::setDefaultAngle(45.0, Type::cube);
    SVTransitionObject::setDefaultSoftness(20.0, Type::blinds);
    // Zoom falls back to direction 1, so reading 0 shows that a stored 0 is told apart from a
    // missing entry.
    SVTransitionObject::setDefaultDirection(0, Type::zoom);
    EXPECT_EQ(SVTransitionObject::defaultAngle(Type::cube), 45.0);
    EXPECT_EQ(SVTransitionObject::defaultAngle(Type::pageCurl), 285.0);
    EXPECT_EQ(SVTransitionObject::defaultSoftness(Type::blinds), 20.0);
    EXPECT_EQ(SVTransitionObject::defaultDirection(Type::zoom), 0);
}

TEST_F(TransitionDefaultsTest, ValuesOfTheWrongKindCountAsAbsent)
{
    // Three kinds of mismatch: a text instead of the dictionary, a text inside the dictionary, and
    // a type given by name instead of number.
    platform::prefs().setValue(key("amount"), QStringLiteral("zoom"));
    platform::prefs().setValue(key("direction"), QVariantMap{{QStringLiteral("zoom"), QStringLiteral("left")}});
    platform::prefs().setValue(key("type"), QStringLiteral("fade"));
    EXPECT_EQ(SVTransitionObject::defaultAmount(Type::zoom), 20.0);
    EXPECT_EQ(SVTransitionObject::defaultDirection(Type::zoom), 1);
    EXPECT_EQ(SVTransitionObject::defaultType(), Type::dissolve);
    // A store over an unreadable dictionary starts from an empty one.
    SVTransitionObject::setDefaultDirection(0, Type::twirl);
    // Just the entry for twirl is left. The text stored for zoom made the whole dictionary
    // unreadable, so it was dropped along with it.
    EXPECT_EQ(platform::prefs().value(key("direction")).toMap().size(), 1);
}

TEST_F(TransitionDefaultsTest, TypeAndDurationReadBackWithTheirRanges)
{
    struct DurationCase {
        double stored;
        double read;
    };
    // Durations above 0 and below 5 come back as stored, as 0.25 and 4.99 do. The limits
    // themselves and negative numbers give 1.0.
    for (const DurationCase c : {DurationCase{5.0, 1.0}, {4.99, 4.99}, {0.0, 1.0}, {-2.0, 1.0}, {0.25, 0.25}}) {
        SVTransitionObject::setDefaultDuration(c.stored);
        EXPECT_EQ(SVTransitionObject::defaultDuration(), c.read) << c.stored;
    }
    SVTransitionObject::setDefaultType(Type::zoom);
    EXPECT_EQ(SVTransitionObject::defaultType(), Type::zoom);
    // The type is stored as its raw number, 11 for zoom. A number that belongs to no type, such as
    // 99, reads as dissolve.
    EXPECT_EQ(platform::prefs().value(key("type")).toLongLong(), 11);
    platform::prefs().setValue(key("type"), 99);
    EXPECT_EQ(SVTransitionObject::defaultType(), Type::dissolve);
}

TEST_F(TransitionDefaultsTest, ColoursGoThroughArchives)
{
    SVTransitionObject::setDefaultColor(std::make_shared<SVColor>(0.2, 0.4, 0.6, 1.0), Type::fade);
    EXPECT_EQ(SVTransitionObject::defaultColor(Type::fade)->values(), (SVColor::Values{0.2, 0.4, 0.6, 1.0}));
    // Two reads give equal colours but separate objects, so a caller that changes one does not
    // alter the default seen by the next.
    EXPECT_NE(SVTransitionObject::defaultColor(Type::fade), SVTransitionObject::defaultColor(Type::fade));
    EXPECT_EQ(SVTransitionObject::defaultColor(Type::flash)->values(), (SVColor::Values{0, 0, 0, 1}));

    // Bytes that cannot be unarchived count as absent, so fade is back at black.
    platform::prefs().setValue(key("color"), QVariantMap{{QStringLiteral("fade"), QByteArray("not an archive")}});
    EXPECT_EQ(SVTransitionObject::defaultColor(Type::fade)->values(), (SVColor::Values{0, 0, 0, 1}));

    SVTransitionObject::setDefaultPageCurlBacksideColor(std::make_shared<SVColor>(1.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(SVTransitionObject::defaultPageCurlBacksideColor()->values(), (SVColor::Values{1, 0, 0, 1}));
    // The page curl's back has its own entry and its own fallback, a translucent grey instead of
    // the black used per type.
    platform::prefs().setValue(key("pageCurlBacksideColor"), QByteArray("garbage"));
    EXPECT_EQ(SVTransitionObject::defaultPageCurlBacksideColor()->values(), (SVColor::Values{0.8, 0.8, 0.8, 0.7}));
}

TEST_F(TransitionDefaultsTest, PageCurlNumbersStoredOverTheRegisteredOnes)
{
    EXPECT_EQ(SVTransitionObject::defaultPageCurlAngle(), 285.0);
    EXPECT_EQ(SVTransitionObject::defaultPageCurlShadow(), 0.5);
    // Numbers differing from the registered 285 and 0.5, so that a setter without effect would be
    // noticed.
    SVTransitionObject::setDefaultPageCurlAngle(300.0);
    SVTransitionObject::setDefaultPageCurlShadow(0.25);
    EXPECT_EQ(SVTransitionObject::defaultPageCurlAngle(), 300.0);
    EXPECT_EQ(SVTransitionObject::defaultPageCurlShadow(), 0.25);
}
