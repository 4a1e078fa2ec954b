/*
 * Checks the background effect's defaults, its setters and the forms in which it is stored. The
 * setter tests use an attached effect, so that undo steps and update requests can be read from the
 * undo manager and the owner. The storage tests write an effect out, change or drop a key in the
 * result and read it back. Property list, structured tree and archive are tried separately because
 * they do not treat a bad key alike. The arrow width has two keys with different meanings, which a
 * reader must tell apart.
 */
#include "EffectTestSupport.h"

#include "effects/SVBackgroundEffectObject.h"

#include "platform/coding/CodingError.h"

#include <cmath>

// This file's own names, apart from those of the test files compiled with it.
namespace background_tests {

namespace {

using effecttests::Attached;
using Background = SVBackgroundEffectObject;

std::shared_ptr<Background> fromPlist(const platform::PlistDictionary &plist)
{
    return SVModelObject::make<Background>(plist, nullptr, nullptr);
}

platform::PlistValue pointPlist(double x, double y)
{
    return platform::PlistValue(SVPoint(x, y).plist());
}

} // namespace

TEST(BackgroundTest, NewEffectIsAWhiteBoxWithATail)
{
    const auto effect = SVModelObject::make<Background>();
    EXPECT_EQ(effect->shape(), 0);
    EXPECT_EQ(effect->color()->values(), (SVColor::Values{1, 1, 1, 1}));
    EXPECT_EQ(effect->values().padding->values(), (SVPoint::Values{0, 0}));
    EXPECT_EQ(effect->arrowVector()->values(), (SVPoint::Values{-100, -100}));
    // The length follows from the vector: (-100, -100) gives the square root of 20000, about
    // 141.42.
    EXPECT_NEAR(effect->arrowLength(), 100.0 * std::sqrt(2.0), 1e-9);
    for (const std::shared_ptr<SVModelObject> &child : effect->childObjects())
        EXPECT_EQ(child->parent(), effect);
    EXPECT_EQ(effect->childObjects().size(), 4u);
    EXPECT_EQ(SVBackgroundShape::allCases.size(), 4u);
    EXPECT_EQ(SVBackgroundShape(SVBackgroundShape::thoughtBubble).name(), "thoughtBubble");
    // Four cases counted from 0 end at 3, so 4 is the first number without a shape.
    EXPECT_FALSE(SVBackgroundShape::fromRawValue(4));
}

TEST(BackgroundTest, ObservableKeysIncludeTheStoredOnlyNames)
{
    const QStringList keys = Background::allObservableKeys();
    EXPECT_EQ(keys, (QStringList{"enabled", "amount", "shape", "color", "padding", "cornerRadius", "arrowVector",
                                 "arrowWidth", "arrowWidth2", "arrowBend", "spikeLength", "spikeJitter"}));
    const Background effect;
    // The names padding and arrowWidth2 appear among the observable keys but have no entry in the
    // property table. Access by key reaches the padding through its coordinates, such as paddingX.
    EXPECT_FALSE(effect.propertyTable().find(u"padding"));
    EXPECT_FALSE(effect.propertyTable().find(u"arrowWidth2"));
    EXPECT_TRUE(effect.propertyTable().find(u"paddingX"));
}

TEST(BackgroundTest, ShapeSetterIgnoresUnknownShapesAndUndoes)
{
    Attached<Background> attached;
    // 4 and -1 name no shape and 0 is already stored, so none of the three calls may leave an undo
    // step.
    for (const qint64 raw : {qint64(4), qint64(-1), qint64(0)})
        attached.effect->setShape(raw);
    EXPECT_EQ(attached.effect->shape(), 0);
    EXPECT_FALSE(attached.undo().canUndo());
    attached.effect->setShape(2);
    EXPECT_EQ(attached.effect->shape(), 2);
    EXPECT_EQ(attached.owner->requests.back(), SVUpdateOptions::bitmapImage);
    attached.undo().undo();
    EXPECT_EQ(attached.effect->shape(), 0);
}

TEST(BackgroundTest, PaddingIsWrittenThroughThePoint)
{
    Attached<Background> attached;
    attached.effect->setPaddingX(12.0);
    EXPECT_EQ(attached.effect->values().padding->values(), (SVPoint::Values{12, 0}));
    EXPECT_EQ(attached.effect->value("paddingX"), QVariant(12.0));
    // From here on the setter does nothing: paddingY stays 0 although 5 is passed.
    attached.effect->setLocked(true);
    attached.effect->setPaddingY(5.0);
    EXPECT_EQ(attached.effect->paddingY(), 0.0);
}

TEST(BackgroundTest, StoredShapeOnEachRoad)
{
    const auto effect = SVModelObject::make<Background>();
    // The structured read throws on the unknown shape 7, whereas the property list falls back to
    // shape 0 for the same number.
    EXPECT_THROW(valuetests::decodeStructured<Background>(
                     valuetests::with(valuetests::structuredTree(*effect), "shape", platform::PlistValue(7))),
                 platform::CodingError);
    EXPECT_EQ(fromPlist(valuetests::with(effect->plist(), "shape", platform::PlistValue(7)))->shape(), 0);
    // Shape 3 is set first, so that the 0 read back can only come from the missing key.
    effect->setShape(3);
    const auto archived =
        effecttests::unarchive<Background>(effecttests::archivedWithout(effect, {"shape"}), "SVBackgroundEffectObject");
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->shape(), 0);
}

// The older key arrowWidth holds a fraction of the arrow's length, while arrowWidth2 holds the
// width itself. The vector (30, 40) is 50 long, so 0.25 gives 12.5. Where arrowWidth2 is present
// it decides and the fraction is ignored. Without a stored vector the default (-100, -100)
// supplies the length, which gives about 35.36.
TEST(BackgroundTest, OlderArrowWidthIsAFractionOfTheArrowLength)
{
    struct Case {
        const char *name;
        platform::PlistValue vector; // null: absent
        platform::PlistValue width2; // null: absent
        double expected;
    };
    const Case cases[] = {
        {"fraction of (30, 40)", pointPlist(30, 40), platform::PlistValue(), 12.5},
        {"newer key wins", pointPlist(30, 40), platform::PlistValue(20.0), 20.0},
        {"default vector", platform::PlistValue(), platform::PlistValue(), 0.25 * 100.0 * std::sqrt(2.0)},
    };
    const Background effect;
    for (const Case &c : cases) {
        platform::PlistDictionary plist = valuetests::with(effect.plist(), "arrowVector", c.vector);
        // The fraction has to be added by hand, because plist() writes the width under arrowWidth2
        // only.
        plist = valuetests::with(valuetests::with(plist, "arrowWidth2", c.width2), "arrowWidth", 0.25);
        EXPECT_NEAR(fromPlist(plist)->arrowWidth(), c.expected, 1e-9) << "plist " << c.name;

        platform::PlistDictionary tree = valuetests::structuredTree(effect);
        tree = valuetests::with(valuetests::with(tree, "arrowVector", c.vector), "arrowWidth2", c.width2);
        tree = valuetests::with(tree, "arrowWidth", 0.25);
        EXPECT_NEAR(valuetests::decodeStructured<Background>(tree)->arrowWidth(), c.expected, 1e-9)
            << "structured " << c.name;
    }
}

TEST(BackgroundTest, PropertyListRoundTripKeepsEveryField)
{
    const auto effect = SVModelObject::make<Background>();
    effect->setShape(1);
    effect->setPaddingY(7.0);
    effect->arrowVector()->setX(30.0);
    effect->setArrowWidth(40.0);
    effect->amount()->points()[0]->setY(0.5);
    const platform::PlistDictionary plist = effect->plist();
    EXPECT_TRUE(plist.contains("arrowWidth2"));
    // If 40 were written under the older key, it would be read back as 40 times the arrow's
    // length.
    EXPECT_FALSE(plist.contains("arrowWidth"));
    // Skips the four keys that come before type and compares the rest, order included.
    EXPECT_EQ(plist.keys().mid(4),
              (QStringList{"type", "enabled", "amount", "shape", "color", "padding", "cornerRadius", "arrowVector",
                           "arrowWidth2", "arrowBend", "spikeLength", "spikeJitter"}));
    const std::pair<const char *, std::shared_ptr<Background>> reads[] = {
        {"plist", fromPlist(plist)},
        {"structured", valuetests::decodeStructured<Background>(valuetests::structuredTree(*effect))},
        {"archive", effecttests::unarchive<Background>(valuetests::archived(effect), "SVBackgroundEffectObject")},
    };
    for (const auto &[road, read] : reads) {
        ASSERT_TRUE(read) << road;
        EXPECT_EQ(read->shape(), 1) << road;
        EXPECT_EQ(read->paddingY(), 7.0) << road;
        // Only x was changed, so y must come back as the default -100.
        EXPECT_EQ(read->arrowVector()->values(), (SVPoint::Values{30, -100})) << road;
        EXPECT_EQ(read->arrowWidth(), 40.0) << road;
        EXPECT_EQ(effecttests::pointValues(*read->amount()), effecttests::pointValues(*effect->amount())) << road;
    }
}

TEST(BackgroundTest, DescriptionShowsTheInsetNotShapeOrColour)
{
    const QString text = SVModelObject::make<Background>()->description();
    // The padding is printed under the label textInset. The text from there to the closing brace
    // is compared as one block, so a field that is added, renamed or moved within it breaks the
    // match.
    EXPECT_TRUE(
        text.contains("\n    textInset = (0.0,0.0)\n    cornerRadius = 50.0\n    arrowVector = (-100.0,-100.0)\n"
                      "    arrowWidth = 25.0\n    arrowBend = 0.5\n    spikeLength = 100.0\n"
                      "    spikeJitter = 0.2\n}\n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("shape"));
    EXPECT_FALSE(SVModelObject::make<Background>()->upgrade(6, nullptr));
}

} // namespace background_tests
