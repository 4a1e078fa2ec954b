/*
 * Runs six effect kinds through one shared set of checks, then pins down what is particular to
 * grayscale and blur. The table from kinds() gives each kind's class, type, starting numbers and
 * one key with a changed value. The looping tests hand each entry to the effecttests helpers or
 * drive an effect made from it. A road is a way to store an effect and read it back, such as the
 * property list, the structured form or the archive. Each test builds its own effects and
 * documents, so no state passes between tests.
 */
#include "EffectTestSupport.h"

#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVChromaKeyEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVMaskEffectObject.h"

namespace {

using effecttests::KindCase;
using effecttests::kindCase;
using Effect = KindCase::Effect;

// The changed key has to be one of the starting keys too, because the undo test looks the old
// value up there. The qint64 casts make the variants hold 64-bit integers rather than int.
std::vector<KindCase> kinds()
{
    return {
        kindCase<SVMaskEffectObject>(
            "SVMaskEffectObject", SVEffectType::mask,
            {{"maskType", qint64(1)}, {"width", qint64(0)}, {"height", qint64(0)}, {"feather", 2.0}, {"opacity", 1.0}},
            "feather", 7.5),
        kindCase<SVBackgroundRemovalEffectObject>("SVBackgroundRemovalEffectObject", SVEffectType::backgroundRemoval,
                                                  {{"quality", qint64(0)}}, "quality", qint64(2)),
        kindCase<SVChromaKeyEffectObject>("SVChromaKeyEffectObject", SVEffectType::chromaKey,
                                          {{"despillFactor", 0.0}, {"debug", qint64(0)}}, "despillFactor", 0.4),
        kindCase<SVGrayscaleEffectObject>("SVGrayscaleEffectObject", SVEffectType::grayscale,
                                          {{"red", 0.0}, {"green", 0.0}, {"blue", 0.0}}, "green", -0.5),
        // A new blur is soft; a stored one without its radius keeps the radius it always read as.
        kindCase<SVBlurEffectObject>("SVBlurEffectObject", SVEffectType::blur, {{"radius", 20.0}}, "radius", 12.0,
                                     {{"radius", 250.0}}),
        kindCase<SVBackgroundEffectObject>("SVBackgroundEffectObject", SVEffectType::background,
                                           {{"shape", qint64(0)},
                                            {"cornerRadius", 50.0},
                                            {"arrowWidth", 25.0},
                                            {"arrowBend", 0.5},
                                            {"spikeLength", 100.0},
                                            {"spikeJitter", 0.2}},
                                           "spikeJitter", 0.7),
    };
}

// The stored keys of the numbers in `starting` (the arrow width is stored under its newer key).
QStringList storedNumberKeys(const KindCase &c)
{
    // replaceInStrings works on substrings in every entry. Only "arrowWidth" contains the text, so
    // it becomes "arrowWidth2" and the background's other keys stay as they are. Kinds without an
    // arrow width get their keys back unchanged.
    QStringList keys = c.starting.keys();
    keys.replaceInStrings(QStringLiteral("arrowWidth"), QStringLiteral("arrowWidth2"));
    return keys;
}

} // namespace

TEST(MaskAndImageKindsTest, NewEffectsHaveTheirTypeAndStartingValues)
{
    for (const KindCase &c : kinds())
        effecttests::expectNewEffect(c);
}

TEST(MaskAndImageKindsTest, ChangedValueSurvivesEveryRoad)
{
    for (const KindCase &c : kinds()) {
        // Enabling gives the mask the stage size.
        const QVariantMap stageSize{{"width", qint64(3840)}, {"height", qint64(2160)}};
        // An unsized mask outside a document becomes 3840 by 2160 when enabled, so its width and
        // height no longer match the starting zeros. The other kinds pass an empty map.
        effecttests::expectChangedValueOnEveryRoad(c, c.type == SVEffectType::mask ? stageSize : QVariantMap());
    }
}

// The archive road used to read every missing number as 0 (a blur of radius 0, a feather of 0, a square
// bubble); it now reads the starting values as the other roads do.
TEST(MaskAndImageKindsTest, MissingNumbersReadTheStartingValuesOnEveryRoad)
{
    // The keys to leave out have to be the stored names. Leaving out "arrowWidth" would keep
    // "arrowWidth2" in the form, and the number would not be missing.
    for (const KindCase &c : kinds())
        effecttests::expectMissingNumbersRead(c, storedNumberKeys(c));
}

TEST(MaskAndImageKindsTest, EveryChangeTellsTheOwnerAndAsksForPreviews)
{
    const SVUpdateOptions previews{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                   SVUpdateOptions::thumbnailImage};
    for (const KindCase &c : kinds()) {
        const auto document = valuetests::documentWithUndo();
        const auto owner = std::make_shared<effecttests::RecordingOwner>();
        owner->setDocument(document);
        const Effect effect = c.make();
        effect->setDocument(document);
        effect->setParent(owner);
        // Attaching the effect to its document and owner makes no request, so whatever the owner
        // records below comes from setValue.
        ASSERT_TRUE(owner->requests.empty());

        effect->setValue(c.changedValue, c.changedKey);
        EXPECT_GE(owner->willChangeCount, 1) << c.className.toStdString();
        ASSERT_FALSE(owner->requests.empty()) << c.className.toStdString();
        // Only the first request is compared, since a setter may follow it with a second, narrower
        // one. A mask's feather does so, and that request leaves out the thumbnail.
        EXPECT_EQ(owner->requests.front(), previews) << c.className.toStdString();
        ASSERT_TRUE(document->undoManager()->canUndo()) << c.className.toStdString();
        document->undoManager()->undo();
        // One undo has to bring back the starting value, for example a feather of 7.5 back to 2.0.
        EXPECT_EQ(effect->value(c.changedKey), c.starting.value(c.changedKey)) << c.className.toStdString();
    }
}

TEST(MaskAndImageKindsTest, DescriptionNamesTheType)
{
    for (const KindCase &c : kinds()) {
        const QString text = c.make()->description();
        // The first line reads SVEffectObject for every kind, so the type line tells them apart.
        // The middle of the text is left open because each kind prints its own numbers there.
        EXPECT_TRUE(text.startsWith("SVEffectObject\n{\n    type = " + c.type.name() + "\n    enabled = false\n"))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith("}\n"));
    }
}

// Grayscale and blur

TEST(GrayscaleBlurTest, KeysAndDescription)
{
    // List equality compares by position, so the order is checked as well: the shared keys first,
    // then the kind's own.
    EXPECT_EQ(SVGrayscaleEffectObject::allObservableKeys(), (QStringList{"enabled", "amount", "red", "green", "blue"}));
    EXPECT_EQ(SVBlurEffectObject::allObservableKeys(), (QStringList{"enabled", "amount", "radius"}));
    const auto blur = SVModelObject::make<SVBlurEffectObject>();
    // The amount's text is taken from the blur itself, so this check does not depend on how an
    // amount prints. Everything else has to match to the character, including the decimal in 20.0.
    const QString expected =
        "SVEffectObject\n{\n    type = blur\n    enabled = false\n    amount = " + blur->amount()->description() +
        "\n    radius = 20.0\n}\n";
    EXPECT_EQ(blur->description(), expected);
    const QString gray = SVModelObject::make<SVGrayscaleEffectObject>()->description();
    EXPECT_TRUE(gray.contains("\n    red = 0.0\n    green = 0.0\n    blue = 0.0\n}\n")) << gray.toStdString();
}

TEST(GrayscaleBlurTest, RadiusIsStoredUnclampedAndOnlyOnChange)
{
    effecttests::Attached<SVBlurEffectObject> attached;
    for (const double radius : {-5.0, 10000.0}) {
        attached.effect->setRadius(radius);
        EXPECT_EQ(attached.effect->radius(), radius);
    }
    // The loop leaves the radius at 10000.0 and the two records filled. Both are emptied so that
    // they show only what setting the same radius again does.
    attached.owner->reset();
    attached.undo().removeAllActions();
    attached.effect->setRadius(10000.0);
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_TRUE(attached.owner->requests.empty());
}

TEST(GrayscaleBlurTest, StoredRadiusOnEachRoad)
{
    const SVBlurEffectObject blur;
    struct Case {
        const char *name;
        platform::PlistValue stored; // null: the key is absent
        double expected;
    };
    // The property list reader does not parse text: "12" falls back to 250.0 just as an absent key
    // does, while the integer 12 is read as 12.0.
    const Case plistCases[] = {
        {"absent", platform::PlistValue(), 250.0},
        {"string", platform::PlistValue("12"), 250.0},
        {"integer", platform::PlistValue(12), 12.0},
    };
    for (const Case &c : plistCases) {
        const auto read = SVModelObject::make<SVBlurEffectObject>(valuetests::with(blur.plist(), "radius", c.stored),
                                                                  nullptr, nullptr);
        EXPECT_EQ(read->radius(), c.expected) << c.name;
    }
    const auto structured = valuetests::decodeStructured<SVBlurEffectObject>(
        valuetests::with(valuetests::structuredTree(blur), "radius", platform::PlistValue()));
    EXPECT_EQ(structured->radius(), 250.0);
    // Older archives without the key used to read a radius of 0.
    const auto archived = effecttests::unarchive<SVBlurEffectObject>(
        effecttests::archivedWithout(SVModelObject::make<SVBlurEffectObject>(), {"radius"}), "SVBlurEffectObject");
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->radius(), 250.0);
}

TEST(GrayscaleBlurTest, GrayscaleChannelFromPropertyList)
{
    // Only green differs from the starting form, so the zeros show that it does not spill into the
    // other channels. The negative value shows that reading does not cut it off at 0.
    const auto read = SVModelObject::make<SVGrayscaleEffectObject>(
        valuetests::with(SVGrayscaleEffectObject().plist(), "green", platform::PlistValue(-0.5)), nullptr, nullptr);
    EXPECT_EQ(read->green(), -0.5);
    EXPECT_EQ(read->red(), 0.0);
    EXPECT_EQ(read->blue(), 0.0);
}

TEST(GrayscaleBlurTest, EqualityByTypeAndNoUpgrade)
{
    // Equality goes by type and not by numbers: radii of 10 and 20 still compare equal. A test
    // that has to notice a changed radius must compare radius() itself.
    SVBlurEffectObject first;
    SVBlurEffectObject second;
    first.setRadius(10);
    second.setRadius(20);
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == SVGrayscaleEffectObject());
    // The return value tells whether anything changed. It is false at all three versions, and no
    // settings are needed to get it.
    for (const qint64 version : {qint64(5), qint64(6), qint64(100)}) {
        EXPECT_FALSE(first.upgrade(version, nullptr));
        EXPECT_FALSE(SVGrayscaleEffectObject().upgrade(version, nullptr));
    }
}
