/*
 * Checks the chroma key's three mask curves, its despill colour and its debug number. Curves are
 * compared by the x and y of their points, whereas parent and document links are compared by
 * object, to show where a curve belongs. A fresh effect supplies the defaults; the other tests
 * replace or edit single parts and follow the result through links, update requests and the stored
 * forms.
 */
#include "EffectTestSupport.h"

#include "effects/SVChromaKeyEffectObject.h"

// This file's own names, apart from those of the test files compiled with it.
namespace chroma_key_tests {

namespace {

using effecttests::Attached;
using ChromaKey = SVChromaKeyEffectObject;

// Rises at 0 and falls at 1 without a slope, so it covers the whole axis. The round-trip test uses
// it as a hue window that cannot be confused with the default.
const std::vector<SVPoint::Values> boxPoints{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// The windows of a fresh key: the greens of a green screen, bright enough and saturated enough.
const std::vector<SVPoint::Values> greenHue{{0.22, 0}, {0.27, 1}, {0.45, 1}, {0.50, 0}};
// Climbs between 0.20 and 0.35 and then stays at 1 to the end of the axis. The last two points
// share x = 1, so there is no falling slope as there is for the hue. The luma window below has the
// same form.
const std::vector<SVPoint::Values> greenSaturation{{0.20, 0}, {0.35, 1}, {1, 1}, {1, 0}};
const std::vector<SVPoint::Values> greenLuma{{0.05, 0}, {0.15, 1}, {1, 1}, {1, 0}};

std::shared_ptr<ChromaKey> fromPlist(const platform::PlistDictionary &plist)
{
    return SVModelObject::make<ChromaKey>(plist, nullptr, nullptr);
}

} // namespace

// Windows over the whole of each axis would key out every pixel: a fresh key takes a green screen only.
TEST(ChromaKeyTest, NewEffectHasThreeDistinctGreenScreenWindowsAndWhiteDespill)
{
    const auto effect = SVModelObject::make<ChromaKey>();
    const std::shared_ptr<SVEnvelope> curves[] = {effect->maskHue(), effect->maskSat(), effect->maskLuma()};
    EXPECT_EQ(effecttests::pointValues(*curves[0]), greenHue);
    EXPECT_EQ(effecttests::pointValues(*curves[1]), greenSaturation);
    EXPECT_EQ(effecttests::pointValues(*curves[2]), greenLuma);
    for (const std::shared_ptr<SVEnvelope> &curve : curves)
        EXPECT_EQ(curve->parent(), effect);
    // The curves must be separate objects, since their points are edited in place and a shared
    // curve would change two masks at once.
    EXPECT_NE(curves[0], curves[1]);
    EXPECT_NE(curves[1], curves[2]);
    EXPECT_EQ(effect->despillColor()->values(), (SVColor::Values{1, 1, 1, 1}));
    EXPECT_EQ(effect->despillFactor(), 0.0);
    EXPECT_EQ(effect->debug(), 0);
    EXPECT_EQ(ChromaKey::allObservableKeys(), (QStringList{"enabled", "amount", "maskHue", "maskSat", "maskLuma",
                                                           "despillColor", "despillFactor", "debug"}));

    // Editing one hue point must leave the other two curves alone, and an effect made afterwards
    // must still get the default hue window. Points shared between curves or between effects would
    // show up here.
    effect->maskHue()->points()[1]->setY(0.25);
    EXPECT_EQ(effecttests::pointValues(*effect->maskSat()), greenSaturation);
    EXPECT_EQ(effecttests::pointValues(*effect->maskLuma()), greenLuma);
    EXPECT_EQ(effecttests::pointValues(*SVModelObject::make<ChromaKey>()->maskHue()), greenHue);
}

TEST(ChromaKeyTest, DebugViewAsksForPreviewsOnly)
{
    Attached<ChromaKey> attached;
    attached.effect->setDebug(3);
    // The first request belongs to the general change announcement and includes the thumbnail. The
    // second is for the debug number itself and leaves the thumbnail out.
    const std::vector<SVUpdateOptions> expected{
        {SVUpdateOptions::previewImage, SVUpdateOptions::previewFile, SVUpdateOptions::thumbnailImage},
        {SVUpdateOptions::previewImage, SVUpdateOptions::previewFile}};
    EXPECT_EQ(attached.owner->requests, expected);
    attached.owner->reset();
    // Requests and undo steps are both emptied before the same number is set again, so that
    // anything found afterwards would stem from the repeated call.
    attached.undo().removeAllActions();
    attached.effect->setDebug(3);
    EXPECT_TRUE(attached.owner->requests.empty());
    EXPECT_FALSE(attached.undo().canUndo());
}

TEST(ChromaKeyTest, ReplacingACurveDetachesTheOldOne)
{
    Attached<ChromaKey> attached;
    // Kept in a local so that the old curve can still be examined once the effect has switched to
    // the replacement.
    const std::shared_ptr<SVEnvelope> old = attached.effect->maskLuma();
    const auto replacement = SVEnvelope::constant();
    attached.effect->setMaskLuma(replacement);
    EXPECT_FALSE(old->parent());
    EXPECT_FALSE(old->document());
    EXPECT_EQ(replacement->parent(), attached.effect);
    EXPECT_EQ(replacement->document(), attached.document);
}

TEST(ChromaKeyTest, StoredDebugAndDespillInPropertyLists)
{
    const platform::PlistDictionary plist = ChromaKey().plist();
    struct Case {
        const char *name;
        platform::PlistValue stored;
        qint64 expected;
    };
    // A real counts only when it is whole: 4.0 gives 4, while 4.5 is neither rounded nor cut and
    // gives the default 0. Strings are not parsed, so "2" gives 0 as well.
    const Case cases[] = {
        {"integer", platform::PlistValue(2), 2},
        {"whole real", platform::PlistValue(4.0), 4},
        {"fraction", platform::PlistValue(4.5), 0},
        {"string", platform::PlistValue("2"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fromPlist(valuetests::with(plist, "debug", c.stored))->debug(), c.expected) << c.name;
    const auto withoutColor = fromPlist(valuetests::with(plist, "despillColor", platform::PlistValue()));
    EXPECT_EQ(withoutColor->despillColor()->values(), (SVColor::Values{1, 1, 1, 1}));
}

// A stored window is read back as stored, also the whole-axis box of shows made before the green defaults.
TEST(ChromaKeyTest, CurvesAndColourSurviveEveryRoad)
{
    const auto effect = SVModelObject::make<ChromaKey>();
    // The hue gets a window unlike its default and the saturation has its third point moved from 1
    // to 0.6, so a reader that fell back to the defaults would be noticed on either curve.
    effect->setMaskHue(SVEnvelope::box());
    effect->maskSat()->points()[2]->setX(0.6);
    effect->setDespillColor(std::make_shared<SVColor>(0.0, 1.0, 0.0, 1.0));
    effect->setDebug(5);
    const std::pair<const char *, std::shared_ptr<ChromaKey>> reads[] = {
        {"plist", fromPlist(effect->plist())},
        {"structured", valuetests::decodeStructured<ChromaKey>(valuetests::structuredTree(*effect))},
        {"archive", effecttests::unarchive<ChromaKey>(valuetests::archived(effect), "SVChromaKeyEffectObject")},
        {"deep copy", effect->deepCopyAs<ChromaKey>()},
    };
    for (const auto &[road, read] : reads) {
        ASSERT_TRUE(read) << road;
        EXPECT_EQ(effecttests::pointValues(*read->maskSat()),
                  (std::vector<SVPoint::Values>{{0.20, 0}, {0.35, 1}, {0.6, 1}, {1, 0}}))
            << road;
        EXPECT_EQ(effecttests::pointValues(*read->maskHue()), boxPoints) << road;
        EXPECT_EQ(read->despillColor()->values(), (SVColor::Values{0, 1, 0, 1})) << road;
        EXPECT_EQ(read->debug(), 5) << road;
    }
}

TEST(ChromaKeyTest, UpgradeConvertsAnOldDespillColourOnce)
{
    const auto effect = SVModelObject::make<ChromaKey>();
    // Only the colour is marked as version 5, which gives the upgrade to 6 something to convert.
    // The first call reports true and the second false, so repeating an upgrade does not convert
    // the colour again.
    effect->despillColor()->setVersion(5);
    EXPECT_TRUE(effect->upgrade(6, nullptr));
    EXPECT_FALSE(effect->upgrade(6, nullptr));
}

TEST(ChromaKeyTest, DescriptionListsEveryField)
{
    const auto effect = SVModelObject::make<ChromaKey>();
    const QString text = effect->description();
    // The curve's own description is embedded as it stands and followed directly by the next
    // field, so extra line breaks or a changed indentation would fail.
    EXPECT_TRUE(text.contains("\n    maskHue = " + effect->maskHue()->description() + "\n    maskSat = "))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n    despillColor = (1,1,1,1)\n    despillFactor = 0.0\n    debug = 0\n}\n"))
        << text.toStdString();
}

} // namespace chroma_key_tests
