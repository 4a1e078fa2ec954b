/*
 * Runs one set of checks over eight effect kinds, each described by a KindCase with its numbers at
 * creation, the numbers read when the stored form lacks them, and one changed value. The tests
 * loop over kinds() and reach the values by key through value() and setValue(), so they need no
 * typed accessors and a new row is picked up by each loop. The helpers in effecttests do the
 * reading back over the property list, structured and archive roads and the deep copy. Effects are
 * made afresh inside the loops, so changes to one don't leak into another test.
 */
#include "EffectTestSupport.h"

#include "effects/SVComicEffectObject.h"
#include "effects/SVEtchingEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "effects/SVStylizeEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"

#include <QVariantMap>
#include <functional>

namespace {

using effecttests::expectValues;
using effecttests::KindCase;
using Effect = KindCase::Effect;

// Builds the seven numbers the four stylize kinds have in common. Six neighbouring parameters are
// doubles, so two swapped arguments still compile. The algorithm is a qint64 so that its QVariant
// reports LongLong, by which the tests below tell whole numbers from reals.
QVariantMap stylize(double smoothing, double detail, double inkStroke, double inkFill, double colorSteps,
                    double colorFill, qint64 algorithm)
{
    return {{"smoothing", smoothing},   {"detail", detail},       {"inkStroke", inkStroke}, {"inkFill", inkFill},
            {"colorSteps", colorSteps}, {"colorFill", colorFill}, {"algorithm", algorithm}};
}

// The order counts, because QStringList equality compares position by position: the two common
// keys first, then the numbers in the order of stylize().
const QStringList stylizeKeys{"enabled", "amount",     "smoothing", "detail",   "inkStroke",
                              "inkFill", "colorSteps", "colorFill", "algorithm"};

std::vector<KindCase> kinds()
{
    // Read back from a stored form without the numbers: the stylize kinds start from the shared defaults,
    // and a missing "algorithm" marks a form from before the second variant.
    const QVariantMap stylizeRead = stylize(0.5, 0.5, 0.2, 0.0, 5.0, 0.5, 1);
    // Each changed value must differ from the starting one, or a road that dropped the key could
    // still pass the round trip.
    return {
        effecttests::kindCase<SVSepiaEffectObject>("SVSepiaEffectObject", SVEffectType::sepia, {{"tone", 0.5}}, "tone",
                                                   0.8),
        effecttests::kindCase<SVVignetteEffectObject>("SVVignetteEffectObject", SVEffectType::vignette,
                                                      {{"factor", 0.5}, {"radius", 1.0}, {"feather", 0.5}}, "radius",
                                                      2.5),
        effecttests::kindCase<SVShadowEffectObject>("SVShadowEffectObject", SVEffectType::shadow,
                                                    {{"blurRadius", 10.0}}, "blurRadius", 3.0),
        effecttests::kindCase<SVStrokeEffectObject>("SVStrokeEffectObject", SVEffectType::stroke,
                                                    {{"width", 20.0}, {"placement", qint64(1)}}, "width", 12.0),
        effecttests::kindCase<SVEtchingEffectObject>("SVEtchingEffectObject", SVEffectType::etching,
                                                     stylize(0.0, 1.0, 0.5, 0.1, 5.0, 0.0, 2), "detail", 0.25,
                                                     stylizeRead),
        effecttests::kindCase<SVComicEffectObject>("SVComicEffectObject", SVEffectType::comic,
                                                   stylize(0.5, 0.5, 0.4, 0.0, 5.5, 0.5, 2), "algorithm", qint64(1),
                                                   stylizeRead),
        effecttests::kindCase<SVWoodcutEffectObject>("SVWoodcutEffectObject", SVEffectType::woodcut,
                                                     stylize(0.0, 1.0, 0.5, 0.25, 5.0, 0.0, 2), "inkFill", 0.75,
                                                     stylizeRead),
        effecttests::kindCase<SVWatercolorEffectObject>("SVWatercolorEffectObject", SVEffectType::watercolor,
                                                        stylize(0.5, 0.5, 0.0, 0.0, 10.0, 0.33, 2), "colorFill", 0.9,
                                                        stylizeRead),
    };
}

} // namespace

// Two effects are made per case, to show that each gets an "amount" envelope of its own and not a
// shared one.
TEST(EffectKindsTest, NewEffectsHaveTheirTypeAndStartingValues)
{
    for (const KindCase &c : kinds())
        effecttests::expectNewEffect(c);
}

TEST(EffectKindsTest, ObservableKeysAreTheStoredKeysButType)
{
    for (const KindCase &c : kinds()) {
        ASSERT_GE(c.observableKeys.size(), 2) << c.className.toStdString();
        EXPECT_EQ(c.observableKeys.mid(0, 2), (QStringList{"enabled", "amount"})) << c.className.toStdString();
        EXPECT_FALSE(c.observableKeys.contains("type"));
        const Effect effect = c.make();
        const platform::PlistDictionary plist = effect->plist();
        // This holds in one direction only: the property list also has entries that are not
        // observable, such as "className" and "uuid".
        for (const QString &key : c.observableKeys) {
            EXPECT_TRUE(plist.contains(key)) << c.className.toStdString() << " " << key.toStdString();
            EXPECT_TRUE(effect->propertyTable().find(key)) << c.className.toStdString() << " " << key.toStdString();
        }
    }
    EXPECT_EQ(SVSepiaEffectObject::allObservableKeys(), (QStringList{"enabled", "amount", "tone"}));
    EXPECT_EQ(SVVignetteEffectObject::allObservableKeys(),
              (QStringList{"enabled", "amount", "factor", "radius", "feather"}));
    EXPECT_EQ(SVShadowEffectObject::allObservableKeys(),
              (QStringList{"enabled", "amount", "color", "blurRadius", "offset"}));
    EXPECT_EQ(SVStrokeEffectObject::allObservableKeys(),
              (QStringList{"enabled", "amount", "color", "width", "placement"}));
    EXPECT_EQ(SVEtchingEffectObject::allObservableKeys(), stylizeKeys);
}

// The keys left alone are compared too: a vignette saved with radius 2.5 must come back with
// factor and feather still at 0.5.
TEST(EffectKindsTest, ChangedValueSurvivesEveryRoad)
{
    for (const KindCase &c : kinds())
        effecttests::expectChangedValueOnEveryRoad(c);
}

TEST(EffectKindsTest, PropertyListHoldsTypeAndEveryValue)
{
    for (const KindCase &c : kinds()) {
        const platform::PlistDictionary plist = c.make()->plist();
        EXPECT_EQ(plist.value("type").toString(), c.type.rawValue()) << c.className.toStdString();
        EXPECT_EQ(plist.value("enabled").type(), platform::PlistValue::Type::boolean);
        EXPECT_TRUE(plist.value("amount").dictionaryIf()) << c.className.toStdString();
        for (const QString key : {"className", "uuid", "version", "locked"})
            EXPECT_TRUE(plist.contains(key)) << c.className.toStdString() << " " << key.toStdString();
        for (auto it = c.starting.cbegin(); it != c.starting.cend(); ++it) {
            const platform::PlistValue &stored = plist.value(it.key());
            // The stored number type follows the starting value's: "placement" and "algorithm"
            // must be integers, and the rest reals even when whole, such as a width of 20.0.
            if (it.value().typeId() == QMetaType::LongLong)
                EXPECT_EQ(stored.type(), platform::PlistValue::Type::integer) << it.key().toStdString();
            else
                EXPECT_EQ(stored.type(), platform::PlistValue::Type::real) << it.key().toStdString();
            EXPECT_EQ(stored.toReal(), it.value().toDouble()) << c.className.toStdString() << it.key().toStdString();
        }
    }
}

// The archive road used to read every missing number as 0 (a vignette of radius 0, an unblurred shadow, a
// stroke of width 0); it now reads what the other roads read.
TEST(EffectKindsTest, MissingNumbersReadTheStartingValuesOnEveryRoad)
{
    // All the numbers are removed at once, along with "enabled". A shadow then reads blurRadius
    // 10.0, while a comic effect reads algorithm 1 although it was created with 2.
    for (const KindCase &c : kinds())
        effecttests::expectMissingNumbersRead(c, c.starting.keys());
}

TEST(EffectKindsTest, MistypedEntriesKeepDefaultsInPropertyListsAndFailStructured)
{
    for (const KindCase &c : kinds()) {
        const Effect effect = c.make();
        // Moving the value off its default first shows where the result comes from: a sepia tone
        // of 0.8 is overwritten with the text "1" and must read 0.5, neither the old value nor the
        // parsed text.
        effect->setValue(c.changedValue, c.changedKey);
        const platform::PlistDictionary plist =
            valuetests::with(effect->plist(), c.changedKey, platform::PlistValue(QStringLiteral("1")));
        const Effect read = c.fromPlist(plist);
        EXPECT_EQ(read->value(c.changedKey), c.readWhenMissing.value(c.changedKey, c.starting.value(c.changedKey)))
            << c.className.toStdString();

        const platform::PlistDictionary tree =
            valuetests::with(valuetests::structuredTree(*effect), c.changedKey, platform::PlistValue("1"));
        // The structured road is strict: one entry of the wrong type fails the whole read instead
        // of falling back.
        EXPECT_THROW(c.fromStructured(tree), platform::CodingError) << c.className.toStdString();
    }
}

// Writing gives reals, but reading must also take integers: a stored 12 becomes a width of 12.0.
TEST(EffectKindsTest, PropertyListNumbersMayBeIntegers)
{
    const auto sepia = SVModelObject::make<SVSepiaEffectObject>(
        valuetests::with(SVSepiaEffectObject().plist(), "tone", platform::PlistValue(1)), nullptr, nullptr);
    EXPECT_EQ(sepia->tone(), 1.0);
    const auto stroke = SVModelObject::make<SVStrokeEffectObject>(
        valuetests::with(SVStrokeEffectObject().plist(), "width", platform::PlistValue(12)), nullptr, nullptr);
    EXPECT_EQ(stroke->width(), 12.0);
}

TEST(EffectKindsTest, NoNumberIsClamped)
{
    for (const KindCase &c : kinds()) {
        const Effect effect = c.make();
        for (auto it = c.starting.cbegin(); it != c.starting.cend(); ++it) {
            // Left out, so this test says nothing about "placement" values outside its range.
            if (it.key() == "placement")
                continue;
            const QVariant far = it.value().typeId() == QMetaType::LongLong ? QVariant(qint64(7)) : QVariant(-3.0);
            // Changes pile up on the same effect, so later property lists also carry the far
            // values set before. Both the setter and the property list reader must leave -3.0 and
            // 7 as they are.
            effect->setValue(far, it.key());
            EXPECT_EQ(effect->value(it.key()), far) << c.className.toStdString() << " " << it.key().toStdString();
            const Effect read = c.fromPlist(effect->plist());
            EXPECT_EQ(read->value(it.key()), far) << c.className.toStdString() << " " << it.key().toStdString();
        }
    }
}

TEST(EffectKindsTest, CreatingAnEffectRegistersNothing)
{
    const auto document = valuetests::documentWithUndo();
    // One owner serves all the kinds, so its counts at the end cover every effect attached in the
    // loop.
    const auto owner = std::make_shared<effecttests::RecordingOwner>();
    owner->setDocument(document);
    for (const KindCase &c : kinds()) {
        const Effect effect = c.make();
        effect->setDocument(document);
        effect->setParent(owner);
    }
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_TRUE(owner->requests.empty());
    EXPECT_EQ(owner->willChangeCount, 0);
}

TEST(EffectKindsTest, DescriptionNamesTheType)
{
    for (const KindCase &c : kinds()) {
        const QString text = c.make()->description();
        // The heading is the base class's name for every kind; the "type" line tells them apart,
        // using name() and not the stored raw value.
        EXPECT_TRUE(text.startsWith("SVEffectObject\n{\n    type = " + c.type.name() + "\n    enabled = false\n"))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith("}\n"));
        // The line break and four spaces tie the key to the start of a line at the first level, so
        // the tail of a longer key doesn't match.
        for (const QString &key : c.observableKeys)
            EXPECT_TRUE(text.contains("\n    " + key + " = ")) << c.className.toStdString() << key.toStdString();
    }
}
