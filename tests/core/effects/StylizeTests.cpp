/*
 * Tests the base shared by the comic, etching, watercolor and woodcut effects through those kinds.
 * A kind can start with its own numbers, but reading fills gaps from the shared defaults, with
 * algorithm as the exception. The remaining tests cover the setters' requests and undo steps, and
 * archiving under the concrete class.
 */
#include "EffectTestSupport.h"

#include "effects/SVComicEffectObject.h"
#include "effects/SVEtchingEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"

using effecttests::Attached;

TEST(StylizeEffectTest, RecordDefaultsAreTheSharedOnes)
{
    const SVStylizeEffectObject::Values values;
    EXPECT_FALSE(values.enabled);
    EXPECT_TRUE(effecttests::isConstantOne(values.amount));
    EXPECT_EQ(values.smoothing, 0.5);
    EXPECT_EQ(values.detail, 0.5);
    EXPECT_EQ(values.inkStroke, 0.2);
    EXPECT_EQ(values.inkFill, 0.0);
    EXPECT_EQ(values.colorSteps, 5.0);
    EXPECT_EQ(values.colorFill, 0.5);
    // A new record starts with algorithm 2, but data without an algorithm reads as 1, so this
    // default must not be used to fill that gap.
    EXPECT_EQ(values.algorithm, 2);
    // Each record makes its own amount envelope; a shared one would tie separate effects together.
    EXPECT_NE(values.amount, SVStylizeEffectObject::Values().amount);
}

TEST(StylizeEffectTest, AbsentAlgorithmMeansTheFirstVariantOnEveryRoad)
{
    const auto comic = SVModelObject::make<SVComicEffectObject>();
    const auto plist = SVModelObject::make<SVComicEffectObject>(
        valuetests::with(comic->plist(), "algorithm", platform::PlistValue()), nullptr, nullptr);
    // The type must match as well as the value: 2.0 is a floating-point number, so it counts as
    // absent and gives 1, not 2.
    const auto mistyped = SVModelObject::make<SVComicEffectObject>(
        valuetests::with(comic->plist(), "algorithm", platform::PlistValue(2.0)), nullptr, nullptr);
    const auto structured = valuetests::decodeStructured<SVComicEffectObject>(
        valuetests::with(valuetests::structuredTree(*comic), "algorithm", platform::PlistValue()));
    // inkStroke is removed too, to contrast the two: it returns to its ordinary default of 0.2,
    // while algorithm does not return to 2.
    const auto archived = effecttests::unarchive<SVComicEffectObject>(
        effecttests::archivedWithout(comic, {"algorithm", "inkStroke"}), "SVComicEffectObject");
    for (const auto &read : {plist, mistyped, structured, archived}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->algorithm(), 1);
        EXPECT_EQ(read->type(), SVEffectType::comic);
    }
    EXPECT_EQ(archived->inkStroke(), 0.2);
    EXPECT_TRUE(SVComicEffectObject::enableAlgorithm2);
}

TEST(StylizeEffectTest, ReadingStartsFromTheSharedDefaultsNotTheKindsLook)
{
    const auto etching = SVModelObject::make<SVEtchingEffectObject>();
    const auto read = SVModelObject::make<SVEtchingEffectObject>(
        valuetests::with(etching->plist(), "smoothing", platform::PlistValue()), nullptr, nullptr);
    EXPECT_EQ(read->smoothing(), 0.5);
    // detail was left in the property list, so it keeps the etching's 1.0 and not the shared 0.5.
    // Only the missing smoothing is filled in.
    EXPECT_EQ(read->detail(), 1.0);
}

TEST(StylizeEffectTest, SettersRequestPreviewsButNotTheBitmap)
{
    Attached<SVWoodcutEffectObject> attached;
    attached.owner->reset();
    // Neither setter checks a range: -3.0 steps and algorithm 7 are stored as given, unlike a
    // stroke's placement.
    attached.effect->setColorSteps(-3.0);
    attached.effect->setAlgorithm(7);
    EXPECT_EQ(attached.effect->colorSteps(), -3.0);
    EXPECT_EQ(attached.effect->algorithm(), 7);
    EXPECT_EQ(attached.owner->requested(), (SVUpdateOptions{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                            SVUpdateOptions::thumbnailImage}));
    // The names cover only the step that undo would take next, so colorSteps appears once the
    // algorithm change is undone.
    EXPECT_EQ(attached.undo().undoStepNames(), QStringList{"algorithm"});
    attached.undo().undo();
    EXPECT_EQ(attached.effect->algorithm(), 2);
    EXPECT_EQ(attached.undo().undoStepNames(), QStringList{"colorSteps"});
}

TEST(StylizeEffectTest, KindsArchiveUnderTheirOwnClass)
{
    const auto watercolor = SVModelObject::make<SVWatercolorEffectObject>();
    EXPECT_EQ(watercolor->archiveClassChain(), (QStringList{"SVWatercolorEffectObject", "SVStylizeEffectObject",
                                                            "SVEffectObject", "SVModelObject", "NSObject"}));
    // An archive that allows only the shared base still reads the kind.
    SVColor::registerArchiveClass();
    // The allowed list names the base and not the watercolor class. The cast shows that the
    // concrete kind was still built, and 10.0 differs from the shared default of 5.0, so
    // colorSteps did not come from there.
    const auto read = std::dynamic_pointer_cast<SVWatercolorEffectObject>(
        platform::KeyedUnarchiver::codingObject(platform::KeyedUnarchiver::unarchivedObject(
            valuetests::archived(watercolor), {"SVStylizeEffectObject", "SVEnvelope"})));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->colorSteps(), 10.0);
}
