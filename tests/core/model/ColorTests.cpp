/*
 * Checks how colours convert, compare, announce changes, upgrade and survive storage, with tints
 * covered where they differ. A small owner object counts the notices that reach it from a colour
 * it holds, and a shared helper compares the four components within a tolerance. The three storage
 * roads treat incomplete or old data differently, so their expectations cannot be swapped: a
 * missing alpha reads as 1 from a structured tree or a property list but as 0 from a keyed
 * archive, and of the three only the property list converts version 5 components while reading.
 */
#include "ValueObjectsTestSupport.h"

#include "model/SVColor.h"
#include "model/SVTint.h"

#include "platform/coding/CodingError.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace valuetests;
using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// Holds colours and counts the change announcements it receives from them.
class ColorOwner : public SVModelObject {
public:
    ColorOwner() : SVModelObject(nullptr, nullptr) {}
    void publishObjectWillChange() override
    {
        ++notices;
        SVModelObject::publishObjectWillChange();
    }
    // Requests are ORed together, so the field ends up as the union of what was asked for during
    // the test.
    void update(UpdateOptions updates) override { requested = requested | updates; }
    void hold(const std::shared_ptr<SVColor> &color)
    {
        // The colour is taken in through the generic setter and not by plain assignment, because
        // its later notices have to reach this owner. Taking it in may itself count as a change,
        // so the counter restarts at 0 afterwards.
        genericSetOptional(QStringLiteral("color"), color, m_color);
        notices = 0;
    }

    int notices = 0;
    UpdateOptions requested;

private:
    std::shared_ptr<SVColor> m_color;
};

// A tolerance of 0 demands exactly equal components; the tests use it where values are only stored
// and read back, with no arithmetic in between.
void expectComponents(const SVColor &color, SVColor::Values expected, double tolerance = 1e-5)
{
    EXPECT_NEAR(color.r(), expected.r, tolerance);
    EXPECT_NEAR(color.g(), expected.g, tolerance);
    EXPECT_NEAR(color.b(), expected.b, tolerance);
    EXPECT_NEAR(color.a(), expected.a, tolerance);
}

} // namespace

TEST(Color, TransferCurves)
{
    struct Case {
        double x;
        double toLinear;  // linear2sRGB
        double toEncoded; // sRGB2linear
    };
    // The two curves branch at different points, 0.04045 and 0.0031308. So 0.02 takes the straight
    // part of linear2sRGB but the power part of sRGB2linear, while 0.003 lies below both limits
    // and is simply divided or multiplied by 12.92.
    const Case cases[] = {
        {0, 0, 0},
        {0.5, 0.21404, 0.73539},
        {1, 1, 1},
        {0.02, 0.02 / 12.92, 1.055 * std::pow(0.02, 0.4166) - 0.055},
        {0.003, 0.003 / 12.92, 0.003 * 12.92},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(SVColor::linear2sRGB(c.x), c.toLinear, 1e-5) << c.x;
        EXPECT_NEAR(SVColor::sRGB2linear(c.x), c.toEncoded, 1e-5) << c.x;
    }
    // The branch points: below them the straight part, at them the curve.
    EXPECT_EQ(SVColor::linear2sRGB(0.04045), std::pow((0.04045 + 0.055) / 1.055, 2.4));
    EXPECT_EQ(SVColor::sRGB2linear(0.0031308), 1.055 * std::pow(0.0031308, 0.4166) - 0.055);
    // NaN compares false with both sides of a branch point, and it has to come out as NaN, not as
    // an ordinary number.
    EXPECT_TRUE(std::isnan(SVColor::linear2sRGB(NAN)));
}

// The member versions change red, green and blue in place. Here 1 and 0 map to themselves, so only
// red moves. The document is set so that a recorded undo step would show up at the end.
TEST(Color, InPlaceCurvesLeaveAlphaAndRegisterNothing)
{
    auto document = documentWithUndo();
    auto color = std::make_shared<SVColor>(0.5, 1, 0, 0.5);
    color->setDocument(document);
    color->linear2sRGB();
    expectComponents(*color, {0.21404, 1, 0, 0.5});
    color->sRGB2Linear();
    // The round trip is not exact, because the exponents 2.4 and 0.4166 are not true inverses: 0.5
    // comes back as about 0.50006. The expected value is therefore computed with the static
    // functions instead of being written as 0.5.
    expectComponents(*color, {SVColor::sRGB2linear(SVColor::linear2sRGB(0.5)), 1, 0, 0.5});
    EXPECT_FALSE(document->undoManager()->canUndo());
}

// The curve is applied first and alpha multiplied in afterwards: green 0.5 becomes 0.21404, then
// times 0.5 gives 0.10702. Alpha itself goes through neither step.
TEST(Color, ShaderColorIsLinearAndPremultiplied)
{
    const std::array<float, 4> shader = SVColor(1, 0.5, 0, 0.5).shaderColor();
    EXPECT_NEAR(shader[0], 0.5, 1e-5);
    EXPECT_NEAR(shader[1], 0.10702, 1e-5);
    EXPECT_NEAR(shader[2], 0, 1e-7);
    EXPECT_EQ(shader[3], 0.5f);
}

// Hue is a fraction of a full turn, so green is 1/3 and blue 2/3. For (1, 0, 0.5) the hue starts
// as (0 - 0.5) / 1 = -0.5 sixths; adding 6 gives 5.5 sixths, or 11/12, which keeps it out of the
// negative range.
TEST(Color, HSLConversions)
{
    struct Case {
        SVColor::HSL hsl;
        SVColor::RGB rgb;
    };
    // Each row is checked in both directions. For (0.5, 0.5, 0.75) the spread is (1 - |2 * 0.75 -
    // 1|) * 0.5 = 0.25, centred on 0.75, so the components run from 0.625 to 0.875. Greys and
    // white have no spread, and must read back with hue 0 and saturation 0 even though their hue
    // is undefined.
    const Case cases[] = {
        {{0, 1, 0.5}, {1, 0, 0}},
        {{0, 0, 0.5}, {0.5, 0.5, 0.5}},
        {{1.0 / 3, 1, 0.5}, {0, 1, 0}},
        {{2.0 / 3, 1, 0.5}, {0, 0, 1}},
        {{1.0 / 6, 1, 0.5}, {1, 1, 0}},
        {{5.0 / 6, 1, 0.25}, {0.5, 0, 0.5}},
        {{0.5, 0.5, 0.75}, {0.625, 0.875, 0.875}},
        {{0, 0, 1}, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        const SVColor::RGB rgb = SVColor::hsl2rgb(c.hsl.h, c.hsl.s, c.hsl.l);
        EXPECT_NEAR(rgb.r, c.rgb.r, 1e-12) << c.hsl.h;
        EXPECT_NEAR(rgb.g, c.rgb.g, 1e-12) << c.hsl.h;
        EXPECT_NEAR(rgb.b, c.rgb.b, 1e-12) << c.hsl.h;
        const SVColor::HSL hsl = SVColor::rgb2hsl(c.rgb.r, c.rgb.g, c.rgb.b);
        EXPECT_NEAR(hsl.h, c.hsl.h, 1e-12) << c.hsl.h;
        EXPECT_NEAR(hsl.s, c.hsl.s, 1e-12) << c.hsl.h;
        EXPECT_NEAR(hsl.l, c.hsl.l, 1e-12) << c.hsl.h;
    }
    // Red as the maximum with green below blue wraps the hue round.
    EXPECT_NEAR(SVColor::rgb2hsl(1, 0, 0.5).h, 11.0 / 12, 1e-12);
    // Without a fourth argument alpha is 1. With saturation 0 the lightness becomes the value of
    // all three components.
    const auto red = SVColor::withHSL(0, 1, 0.5);
    expectComponents(*red, {1, 0, 0, 1});
    expectComponents(*SVColor::withHSL(0, 0, 0.2, 0.3), {0.2, 0.2, 0.2, 0.3});
}

TEST(Color, InitializersAndNamedColours)
{
    expectComponents(SVColor(), {0, 0, 0, 1});
    expectComponents(*SVColor::withColor(nullptr), {0, 0, 0, 1});
    const auto source = std::make_shared<SVColor>(0.1, 0.2, 0.3, 0.4);
    const auto copy = SVColor::withColor(source);
    // The components are copied exactly, but the copy is an object of its own with a new uuid.
    expectComponents(*copy, {0.1, 0.2, 0.3, 0.4}, 0);
    EXPECT_NE(copy->uuid(), source->uuid());
    // An invalid QColor gives a fully transparent colour, whereas a null SVColor above gives
    // opaque black.
    expectComponents(SVColor(QColor()), {0, 0, 0, 0});
    expectComponents(SVColor(QColor::fromRgbF(1, 0.5f, 0, 0.25f)), {1, 0.5, 0, 0.25}, 1e-4);
    // A QColor held as hue, saturation and value has to be turned into red, green and blue before
    // its components are taken.
    expectComponents(SVColor(QColor::fromHsvF(0, 1, 1)), {1, 0, 0, 1}, 1e-4);

    expectComponents(*SVColor::black(), {0, 0, 0, 1});
    expectComponents(*SVColor::white(), {1, 1, 1, 1});
    const auto neutral = SVColor::neutral();
    const auto white = SVColor::white();
    // The first check compares values, the second compares pointers: neutral looks like white but
    // is a separate object. Each call makes a new one, so changing a named colour cannot affect
    // another holder.
    EXPECT_TRUE(*neutral == *white);
    EXPECT_NE(neutral, white);
    EXPECT_NE(SVColor::white(), SVColor::white());
}

// Neither the transfer curve nor premultiplication is applied here: 0.5 stays 0.5, where
// shaderColor would start from 0.21404.
TEST(Color, PlatformColourTakesTheComponentsAsStored)
{
    const QColor color = SVColor(1, 0.5, 0.25, 0.75).NSUIColor();
    // The platform colour keeps 16 bits per channel.
    EXPECT_NEAR(color.redF(), 1, 1e-4);
    EXPECT_NEAR(color.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(color.blueF(), 0.25, 1e-4);
    EXPECT_NEAR(color.alphaF(), 0.75, 1e-4);
}

TEST(Color, EqualityAndHashAreTolerant)
{
    struct Case {
        SVColor::Values a;
        SVColor::Values b;
        bool equal;
    };
    // Differences of 0.0004 and 0.0009 still count as equal, while 0.001 in alpha and 0.0011 in
    // red do not.
    const Case cases[] = {
        {{0.5, 0.5, 0.5, 1}, {0.5004, 0.5009, 0.5, 1}, true},
        {{0.5, 0.5, 0.5, 1}, {0.5, 0.5, 0.5, 0.999}, false},
        {{0, 0, 0, 1}, {0.0011, 0, 0, 1}, false},
        {{2, -1, 0, 1}, {2, -1, 0, 1}, true}, // nothing clamps
    };
    for (const Case &c : cases) {
        const SVColor a(c.a);
        const SVColor b(c.b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a.isEqual(b), c.equal);
        if (c.equal) {
            // Equal objects must have equal hashes, so the hash cannot depend on the exact
            // components: 0.5 and 0.5004 have to agree. Unequal colours may share a hash, hence no
            // check for them.
            EXPECT_EQ(a.hash(), b.hash());
        }
    }
    EXPECT_TRUE(SVColor::areEqual(nullptr, nullptr));
    // Null equals only null here; it is not treated as black, although withColor(nullptr) produces
    // black.
    EXPECT_FALSE(SVColor::areEqual(nullptr, SVColor::black()));
}

// The receiver's class decides. A colour accepts a tint with the same components, but a tint
// rejects a plain colour, so the order of the operands matters in mixed comparisons.
TEST(Color, ColourEqualsTintButNotTheOtherWayRound)
{
    const SVColor color(0.1, 0.2, 0.3, 1);
    const SVTint tint(0.1, 0.2, 0.3, 1);
    EXPECT_TRUE(color.isEqual(tint));
    EXPECT_FALSE(tint.isEqual(color));
    EXPECT_TRUE(tint.isEqual(SVTint(0.1, 0.2, 0.3, 1)));
}

TEST(Color, Description)
{
    EXPECT_EQ(SVColor(1, 0.5, 0, 0.25).description(), QStringLiteral("(1,0.5,0,0.25)"));
}

// The text forms are the full words used in stored data. The one-letter name is not accepted here,
// although setValue and the undo step names do use it.
TEST(Color, Keys)
{
    EXPECT_EQ(toString(SVColor::Key::r), QStringLiteral("red"));
    EXPECT_EQ(toString(SVColor::Key::a), QStringLiteral("alpha"));
    EXPECT_EQ(SVColor::keyFromString(QStringLiteral("green")), SVColor::Key::g);
    EXPECT_FALSE(SVColor::keyFromString(QStringLiteral("g")));
}

TEST(Color, SettersAnnounceToTheOwnerRequestUpdatesAndUndo)
{
    auto document = documentWithUndo();
    auto owner = std::make_shared<ColorOwner>();
    owner->setDocument(document);
    auto color = std::make_shared<SVColor>(0, 0, 0, 1);
    owner->hold(color);
    // Drops whatever taking in the colour has registered, so that the undo checks below see just
    // the component writes.
    document->undoManager()->removeAllActions();

    color->setR(0.5);
    color->setG(0.25);
    color->setB(0.125);
    color->setA(0.5);
    color->setA(0.5);
    // Five writes give four notices, because the second setA(0.5) changes nothing.
    EXPECT_EQ(owner->notices, 4);
    EXPECT_EQ(owner->requested, (SVUpdateOptions{SVUpdateOptions::thumbnailImage, SVUpdateOptions::previewImage,
                                                 SVUpdateOptions::previewFile, SVUpdateOptions::bitmapImage}));
    platform::UndoManager &undo = *document->undoManager();
    EXPECT_EQ(undo.undoStepNames(), QStringList{QStringLiteral("a")});
    // Undoing until nothing is left makes the check independent of how the writes are split into
    // steps. One redo must then bring back at least red, which was written first.
    while (undo.canUndo())
        undo.undo();
    expectComponents(*color, {0, 0, 0, 1}, 0);
    undo.redo();
    EXPECT_EQ(color->r(), 0.5);
}

// The lock stops the single setters and writes by key, without an error. setValues goes past it
// and replaces all four components.
TEST(Color, LockedColourIgnoresWrites)
{
    SVColor color(0.1, 0.2, 0.3, 0.4);
    color.setLocked(true);
    color.setR(1);
    color.setValue(QVariant(1.0), QStringLiteral("a"));
    expectComponents(color, {0.1, 0.2, 0.3, 0.4}, 0);
    color.setValues({1, 1, 1, 1});
    expectComponents(color, {1, 1, 1, 1}, 0);
}

// The source differs from the default (0, 0, 0, 1) in each component, so no write can be dropped
// as unchanged and four separate undo steps are expected.
TEST(Color, CopySetsEachComponentThroughTheSetters)
{
    auto document = documentWithUndo();
    auto dst = std::make_shared<SVColor>();
    dst->setDocument(document);
    SVColor::copy(SVColor(0.1, 0.2, 0.3, 0.4), *dst);
    expectComponents(*dst, {0.1, 0.2, 0.3, 0.4}, 0);
    int steps = 0;
    while (document->undoManager()->canUndo()) {
        document->undoManager()->undo();
        ++steps;
    }
    EXPECT_EQ(steps, 4);
}

// The version is the guard against converting twice. Going from 5 to 6 turns 0.5 into 0.21404 and
// records version 6; a second conversion would darken it further to about 0.038.
TEST(Color, UpgradeConvertsOlderColoursOnce)
{
    auto color = std::make_shared<SVColor>(0.5, 0.5, 1, 0.5);
    color->setVersion(5);
    EXPECT_FALSE(color->upgrade(5, nullptr));
    EXPECT_EQ(color->r(), 0.5);
    EXPECT_TRUE(color->upgrade(6, nullptr));
    expectComponents(*color, {0.21404, 0.21404, 1, 0.5});
    EXPECT_EQ(color->version(), 6);
    EXPECT_FALSE(color->upgrade(6, nullptr));
    expectComponents(*color, {0.21404, 0.21404, 1, 0.5});

    // A tint's upgrade converts nothing and leaves the version at 5.
    SVTint tint(0.5, 0.5, 0.5, 1);
    tint.setVersion(5);
    EXPECT_FALSE(tint.upgrade(6, nullptr));
    EXPECT_EQ(tint.r(), 0.5);
    EXPECT_EQ(tint.version(), 5);
}

// Coding

TEST(ColorCoding, StructuredRoad)
{
    const SVColor color(0.1, 0.2, 0.3, 0.4);
    const PlistDictionary tree = structuredTree(color);
    // The lists are compared in order, so the order in which the keys are written is checked as
    // well.
    EXPECT_EQ(tree.keys(), (QStringList{"className", "uuid", "version", "locked", "red", "green", "blue", "alpha"}));
    const auto read = decodeStructured<SVColor>(tree);
    expectComponents(*read, {0.1, 0.2, 0.3, 0.4}, 0);

    struct Case {
        PlistDictionary tree;
        SVColor::Values expected;
    };
    // An empty value passed to the helper removes the key. Missing components fall back to those
    // of a default colour, so an empty tree gives opaque black.
    const Case cases[] = {
        {with(tree, QStringLiteral("alpha"), {}), {0.1, 0.2, 0.3, 1}},
        {PlistDictionary{}, {0, 0, 0, 1}},
        // No conversion on this road, whatever the version.
        {with(tree, QStringLiteral("version"), 5), {0.1, 0.2, 0.3, 0.4}},
    };
    for (const Case &c : cases)
        expectComponents(*decodeStructured<SVColor>(c.tree), c.expected, 0);

    // A component of the wrong type is an error on this road, unlike a missing one. The property
    // list road instead falls back to the default.
    for (const char *key : {"red", "green", "blue", "alpha"}) {
        EXPECT_THROW(decodeStructured<SVColor>(with(tree, QString::fromLatin1(key), QStringLiteral("x"))),
                     platform::CodingError)
            << key;
    }
}

TEST(ColorCoding, PropertyListRoadConvertsVersionFiveOnReading)
{
    const SVColor color(0.5, 0.25, 1, 0.5);
    const PlistDictionary plist = color.plist();
    EXPECT_EQ(plist.keys(), (QStringList{"className", "uuid", "version", "locked", "red", "green", "blue", "alpha"}));
    EXPECT_EQ(plist.value(QStringLiteral("version")).toInteger(), 6);

    struct Case {
        const char *name;
        PlistDictionary plist;
        SVColor::Values expected;
    };
    // Versions below 6 go through linear2sRGB once, so 0.25 becomes about 0.0509 while 1 and alpha
    // stay. A missing version counts as current. In the mistyped row the string and the boolean
    // are ignored and read as 0, and the absent alpha reads as 1.
    const Case cases[] = {
        {"current", plist, {0.5, 0.25, 1, 0.5}},
        {"version 5", with(plist, QStringLiteral("version"), 5), {0.21404, SVColor::linear2sRGB(0.25), 1, 0.5}},
        {"version 3", with(plist, QStringLiteral("version"), 3), {0.21404, SVColor::linear2sRGB(0.25), 1, 0.5}},
        {"no version", with(plist, QStringLiteral("version"), {}), {0.5, 0.25, 1, 0.5}},
        {"mistyped", {{"red", "1"}, {"green", true}, {"blue", 0.5}}, {0, 0, 0.5, 1}},
    };
    for (const Case &c : cases) {
        const SVColor read(c.plist, nullptr, nullptr);
        expectComponents(read, c.expected);
        // The version reads 6 in each case, including those that were stored with 3 or 5.
        EXPECT_EQ(read.version(), 6) << c.name;
    }

    // Converted on reading, so the document's upgrade afterwards changes nothing.
    SVColor old(with(plist, QStringLiteral("version"), 5), nullptr, nullptr);
    EXPECT_FALSE(old.upgrade(6, nullptr));
    expectComponents(old, {0.21404, SVColor::linear2sRGB(0.25), 1, 0.5});

    // A tint converts on this road too.
    const SVTint tint(with(plist, QStringLiteral("version"), 5), nullptr, nullptr);
    expectComponents(tint, {0.21404, SVColor::linear2sRGB(0.25), 1, 0.5});
}

TEST(ColorCoding, KeyedArchive)
{
    const auto color = std::make_shared<SVColor>(0.1, 0.2, 0.3, 0.4);
    const QByteArray data = archived(color);
    const PlistDictionary fields = archivedRootFields(data);
    // Checks the stored type and not only the value, so a component written as text or as an
    // integer would fail.
    for (const char *key : {"red", "green", "blue", "alpha"})
        EXPECT_EQ(fields.value(QString::fromLatin1(key)).type(), PlistValue::Type::real) << key;
    const auto read = unarchived<SVColor>(data, QStringLiteral("SVColor"));
    ASSERT_TRUE(read);
    expectComponents(*read, {0.1, 0.2, 0.3, 0.4}, 0);

    // A missing alpha reads as 0; an older version is not converted here.
    const auto partial = unarchived<SVColor>(
        archiveWithFields(QStringLiteral("SVColor"), {{"red", 0.5}, {"version", 5}}), QStringLiteral("SVColor"));
    ASSERT_TRUE(partial);
    expectComponents(*partial, {0.5, 0, 0, 0}, 0);
    // The old version number is kept, so a later upgrade to 6 can still recognise the colour and
    // convert it.
    EXPECT_EQ(partial->version(), 5);
}

TEST(ColorCoding, TintKeepsItsClassOnEveryRoad)
{
    const auto tint = std::make_shared<SVTint>(0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(tint->plist().value(QStringLiteral("className")).toString(), QStringLiteral("SVTint"));
    // deepCopy returns a more general pointer, so the cast is what proves that the copy is still a
    // tint.
    EXPECT_TRUE(std::dynamic_pointer_cast<SVTint>(tint->deepCopy()));

    const QByteArray data = archived(tint);
    // Allowed as a colour, read as a tint.
    SVColor::registerArchiveClass();
    const auto read = unarchived<SVTint>(data, QStringLiteral("SVColor"));
    ASSERT_TRUE(read);
    expectComponents(*read, {0.1, 0.2, 0.3, 0.4}, 0);
}

TEST(ColorCoding, DeepCopy)
{
    const auto color = std::make_shared<SVColor>(0.1, 0.2, 0.3, 0.4);
    const auto copy = color->deepCopyAs<SVColor>();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(*copy == *color);
    EXPECT_NE(copy->uuid(), color->uuid());
}
