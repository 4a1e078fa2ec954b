/*
 * Checks how values are copied, pasted and reset by key path between layers, document settings and
 * whole documents. The tests build a show whose layers have distinct numbers, select a source,
 * copy, select a target and paste, then compare both the numbers and the identity of the target's
 * objects. Two pieces of pasteboard state matter throughout: the storage, with entries per key
 * path, and the last known envelope points, which let one curve be pasted as another. The
 * pasteboard is shared by the whole process, so a test has to begin by emptying it, which building
 * a PasteboardShow does.
 */
#include "AuthoringFixtures.h"

#include "pasteboard/SVModelPasteboard.h"

#include "controllers/SVVisualObjectsController.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/HVSelectionController.h"

#include <optional>

namespace {

using authoringfixtures::Show;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;
using PointValuesList = SVModelPasteboard::PointValuesList;

// Stands for a panel without a curve of its own. It is more than a missing argument: a copy made
// with it also clears the last known envelope points.
const std::optional<QString> noEnvelope;

// The same instance serves every test here, so entries left by one test would be visible to the
// next.
SVModelPasteboard &pasteboard()
{
    return SVModelPasteboard::shared();
}

// A show of one slide with `count` layers, each with a shadow colour, shadow offset, blur radius, blur
// amount curve and opacity curve of its own; the shared pasteboard starts empty.
struct PasteboardShow : Show {
    // Values grow with n = index + 1, so expected numbers can be worked out by hand: layer 0 has
    // radius 10 and offset (1, -1), layer 1 has radius 20 and offset (2, -2). The second opacity
    // point lies at 0.2 * n; with four layers the last one is at 0.8, still before the point at
    // 0.9, so the times stay in ascending order.
    explicit PasteboardShow(int count)
    {
        pasteboard().setStorage({});
        pasteboard().setLastKnownEnvelopePoints(std::nullopt);
        build({count});
        for (qsizetype index = 0; index < count; ++index) {
            const auto layer = slide(0)->objectInVisualObjectsAtIndex(index);
            const double n = static_cast<double>(index + 1);
            layer->effectShadow()->color()->setValues({0.1 * n, 0.05 * n, 0.02 * n, 1.0 - 0.1 * n});
            layer->effectShadow()->offset()->setValues({n, -n});
            layer->effectBlur()->setRadius(10.0 * n);
            layer->effectBlur()->amount()->setPoints(points({{0.0, 0.1 * n}, {1.0, 0.2 * n}}));
            layer->opacityEnvelope()->setPoints(points({{0.0, 0.0}, {0.2 * n, 1.0}, {0.9, 0.5 * n}, {1.0, 0.0}}));
            layers.push_back(layer);
        }
        // Building the show is not part of what is tested; with an empty history, a later
        // canUndo() speaks of the test's own steps.
        undo().removeAllActions();
    }

    // Makes new SVPoint objects on each call, so no two curves share a point and a change in one
    // layer cannot show up in another.
    static SVEnvelope::PointList points(const PointValuesList &values)
    {
        SVEnvelope::PointList list;
        for (const SVPoint::Values &value : values)
            list.push_back(std::make_shared<SVPoint>(value));
        return list;
    }

    // The selection, put in place without an undo step.
    HVSelectionController &select(const Layers &chosen) const
    {
        // The whole undo history goes, not just the selection's step. Call this before the edit
        // whose undo is tested; between the edit and the undo it would throw the edit away.
        controller->select({}, chosen, {}, false);
        undo().removeAllActions();
        return selection();
    }
    HVSelectionController &selection() const { return *controller->visualObjectsController(); }

    // In slide order, so layers[i] carries the values for n = i + 1.
    Layers layers;
};

// Takes a snapshot of the numbers. Comparing two envelopes' points directly would compare shared
// pointers, and a kept pointer would follow later edits.
PointValuesList pointValues(const SVEnvelope &envelope)
{
    PointValuesList values;
    for (const auto &point : envelope.points())
        values.push_back(point->values());
    return values;
}

TEST(ModelPasteboard, ACopyKeepsPlainValuesUnderTheKeyPathWithHyphensForDots)
{
    PasteboardShow show(1);
    const auto layer = show.layers[0];
    // The expected values are read before the first copy. Colours and offsets are stored as value
    // structs and curves as lists of point values, not as pointers to the model objects.
    const struct {
        const char *keyPath;
        const char *storageKey;
        QVariant expected;
    } cases[] = {
        {"effectShadow.color", "effectShadow-color", QVariant::fromValue(layer->effectShadow()->color()->values())},
        {"effectShadow.offset", "effectShadow-offset", QVariant::fromValue(layer->effectShadow()->offset()->values())},
        {"opacityEnvelope", "opacityEnvelope", QVariant::fromValue(pointValues(*layer->opacityEnvelope()))},
        {"effectBlur.amount", "effectBlur-amount", QVariant::fromValue(pointValues(*layer->effectBlur()->amount()))},
        {"effectBlur.radius", "effectBlur-radius", QVariant(10.0)},
    };
    auto &selection = show.select({layer});
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.keyPath);
        pasteboard().copyValues({QString::fromLatin1(entry.keyPath)}, noEnvelope, selection);
        const auto stored = pasteboard().storage().constFind(QString::fromLatin1(entry.storageKey));
        ASSERT_NE(stored, pasteboard().storage().constEnd());
        // The type is checked on its own because QVariant can call two numbers of different types
        // equal, for example an int 10 and a double 10.0.
        EXPECT_EQ(stored->metaType(), entry.expected.metaType());
        EXPECT_EQ(*stored, entry.expected);
    }
    // The copies above went in one after the other, so this looks at the entries of all five key
    // paths together.
    for (const QString &key : pasteboard().storage().keys())
        EXPECT_FALSE(key.contains(u'.')) << key.toStdString();
}

TEST(ModelPasteboard, APastedValueIsTheOneAtCopyTimeWrittenIntoTheTargetsOwnObjects)
{
    PasteboardShow show(2);
    const auto source = show.layers[0];
    const auto target = show.layers[1];
    const SVColor::Values copiedColor = source->effectShadow()->color()->values();
    const PointValuesList copiedCurve = pointValues(*source->opacityEnvelope());
    const QStringList keyPaths{QStringLiteral("effectShadow.color"), QStringLiteral("opacityEnvelope")};
    pasteboard().copyValues(keyPaths, noEnvelope, show.select({source}));

    // Changing the source after the copy tells a stored value from a stored reference: had the
    // pasteboard kept the objects, the target would receive red 0.9 and a second point at 0.25
    // instead of 1.0.
    source->effectShadow()->color()->setR(0.9);
    source->opacityEnvelope()->objectInPointsAtIndex(1)->setY(0.25);
    // These pointers are held from before the paste, for the identity checks below.
    const auto targetColor = target->effectShadow()->color();
    const auto targetCurve = target->opacityEnvelope();
    const SVEnvelope::PointList targetPoints = targetCurve->points();
    pasteboard().pasteValues(keyPaths, noEnvelope, show.select({target}));

    EXPECT_EQ(target->effectShadow()->color()->values(), copiedColor);
    EXPECT_EQ(pointValues(*target->opacityEnvelope()), copiedCurve);
    // The target keeps its own colour, curve and points; only their numbers change.
    EXPECT_EQ(target->effectShadow()->color(), targetColor);
    EXPECT_EQ(target->opacityEnvelope(), targetCurve);
    // Compares shared pointers one by one. Both curves have four points, so the paste can rewrite
    // the existing ones without adding or removing any.
    EXPECT_EQ(target->opacityEnvelope()->points(), targetPoints);
    // Confirms that the source did change; without that, the comparisons with the copied colour
    // would prove nothing.
    EXPECT_NE(source->effectShadow()->color()->values(), copiedColor);
}

// The copied object is the settings object rather than a layer, which shows that a key path is
// resolved on whatever is selected.
TEST(ModelPasteboard, TransformsTravelAsValuesFromOneDocumentToAnother)
{
    PasteboardShow first(1);
    Show second;
    const auto source = first.document->settings();
    const auto target = second.document->settings();
    source->backgroundTransform()->setValues({12.0, -7.0, 1.5, 30.0});
    // Each selection is tied to the undo manager of its own document, so the source and target of
    // the paste have separate histories.
    HVSelectionController sourceSelection(first.document->sharedUndoManager());
    sourceSelection.setSelectedObjects({source}, false);
    HVSelectionController targetSelection(second.document->sharedUndoManager());
    targetSelection.setSelectedObjects({target}, false);
    const QStringList keyPaths{QStringLiteral("backgroundTransform")};

    pasteboard().copyValues(keyPaths, noEnvelope, sourceSelection);
    const auto targetTransform = target->backgroundTransform();
    ASSERT_TRUE(pasteboard().canPasteValues(keyPaths, noEnvelope, targetSelection));
    pasteboard().pasteValues(keyPaths, noEnvelope, targetSelection);

    // The transform object fetched before the paste is still the one in use, now with the source's
    // four numbers.
    EXPECT_EQ(target->backgroundTransform(), targetTransform);
    EXPECT_EQ(targetTransform->values(), (SVTransform::Values{12.0, -7.0, 1.5, 30.0}));
}

TEST(ModelPasteboard, OnlyTheDirectCallerThatAsksForNoSingleValueCopiesFromAMixedSelection)
{
    PasteboardShow show(2);
    const QStringList keyPaths{QStringLiteral("effectBlur.radius"), QStringLiteral("effectShadow.color")};
    auto &selection = show.select(show.layers);
    // The last argument asks for a single value per key path. The two layers have radii 10 and 20
    // and different colours, so the strict question fails and the lenient one succeeds.
    EXPECT_FALSE(pasteboard().canCopyValues(keyPaths, noEnvelope, selection, true));
    EXPECT_TRUE(pasteboard().canCopyValues(keyPaths, noEnvelope, selection, false));

    // Equal colours (different objects) and equal radii make one value each.
    show.layers[1]->effectShadow()->color()->setValues(show.layers[0]->effectShadow()->color()->values());
    // The colours now agree but the radii are still 10 and 20; one mixed key path is enough to
    // refuse the whole list.
    EXPECT_FALSE(pasteboard().canCopyValues(keyPaths, noEnvelope, selection, true));
    show.layers[1]->effectBlur()->setRadius(show.layers[0]->effectBlur()->radius());
    EXPECT_TRUE(pasteboard().canCopyValues(keyPaths, noEnvelope, selection, true));
}

TEST(ModelPasteboard, AKeyPathWithoutValueLosesItsEntryAndOtherPanelsKeepTheirs)
{
    PasteboardShow show(2);
    const QStringList blurPanel{QStringLiteral("effectBlur.radius")};
    const QStringList shadowPanel{QStringLiteral("effectShadow.color"), QStringLiteral("effectShadow.offset")};
    pasteboard().copyValues(blurPanel, noEnvelope, show.select({show.layers[0]}));
    // selection() still holds layer 0 from the line before. The second copy adds its entries next
    // to the blur panel's instead of replacing the storage.
    pasteboard().copyValues(shadowPanel, noEnvelope, show.selection());
    ASSERT_TRUE(pasteboard().canPasteValues(shadowPanel, noEnvelope, show.selection()));

    // A layer without a shadow effect has no value at either shadow key path: the copy removes their
    // entries, and the blur panel's entry stays.
    show.layers[0]->setEffectShadow(nullptr);
    pasteboard().copyValues(shadowPanel, noEnvelope, show.selection());
    EXPECT_FALSE(pasteboard().storage().contains(QStringLiteral("effectShadow-color")));
    EXPECT_FALSE(pasteboard().storage().contains(QStringLiteral("effectShadow-offset")));
    EXPECT_TRUE(pasteboard().storage().contains(QStringLiteral("effectBlur-radius")));

    auto &target = show.select({show.layers[1]});
    // Without the fourth argument, a panel with no stored entry cannot paste. Passing false drops
    // that demand, so the same question is answered with true.
    EXPECT_FALSE(pasteboard().canPasteValues(shadowPanel, noEnvelope, target));
    EXPECT_TRUE(pasteboard().canPasteValues(shadowPanel, noEnvelope, target, false));
    EXPECT_TRUE(pasteboard().canPasteValues(blurPanel, noEnvelope, target));
    const SVColor::Values targetColor = show.layers[1]->effectShadow()->color()->values();
    // The list mixes two key paths without an entry and one with an entry. The missing ones leave
    // the target's colour and its offset (2, -2) untouched, while the radius goes from 20 to 10.
    pasteboard().pasteValues(shadowPanel + blurPanel, noEnvelope, target);
    EXPECT_EQ(show.layers[1]->effectShadow()->color()->values(), targetColor);
    EXPECT_EQ(show.layers[1]->effectShadow()->offset()->values(), (SVPoint::Values{2.0, -2.0}));
    EXPECT_EQ(show.layers[1]->effectBlur()->radius(), 10.0);

    // Nothing selected: nothing to copy at all.
    pasteboard().copyValues(blurPanel, noEnvelope, show.select({}));
    EXPECT_FALSE(pasteboard().storage().contains(QStringLiteral("effectBlur-radius")));
}

TEST(ModelPasteboard, AnEmptyKeyPathListCopiesAndPastesOnlyTheEnvelope)
{
    PasteboardShow show(2);
    const std::optional<QString> opacity = QStringLiteral("opacityEnvelope");
    // Neither key paths nor an envelope are named, so there is nothing to copy even with the
    // single-value demand switched off.
    EXPECT_FALSE(pasteboard().canCopyValues({}, noEnvelope, show.select({show.layers[0]}), false));
    // An envelope key alone is not enough either; something has to be selected to read the curve
    // from.
    EXPECT_FALSE(pasteboard().canCopyValues({}, opacity, show.select({}), false));
    // The answer for pasting differs from the one for copying: an empty list has no entry that
    // could be missing, so it is true, even with nothing selected.
    EXPECT_TRUE(pasteboard().canPasteValues({}, noEnvelope, show.selection()));
    EXPECT_TRUE(pasteboard().canCopyValues({}, opacity, show.select({show.layers[0]}), true));

    pasteboard().copyValues({}, opacity, show.selection());
    // A curve named just as the envelope goes into the last known points and makes no storage
    // entry.
    EXPECT_TRUE(pasteboard().storage().isEmpty());
    ASSERT_TRUE(pasteboard().lastKnownEnvelopePoints());
    EXPECT_EQ(*pasteboard().lastKnownEnvelopePoints(), pointValues(*show.layers[0]->opacityEnvelope()));

    const auto target = show.layers[1];
    const SVColor::Values targetColor = target->effectShadow()->color()->values();
    const double targetRadius = target->effectBlur()->radius();
    pasteboard().pasteValues({}, opacity, show.select({target}));
    EXPECT_EQ(pointValues(*target->opacityEnvelope()), pointValues(*show.layers[0]->opacityEnvelope()));
    EXPECT_EQ(target->effectShadow()->color()->values(), targetColor);
    EXPECT_EQ(target->effectBlur()->radius(), targetRadius);
}

TEST(ModelPasteboard, TheOpacityCurvePastedInTheBlurPanelBecomesTheBlurAmountAfterTheStoredEntries)
{
    PasteboardShow show(3);
    const QStringList blurPanel{QStringLiteral("effectBlur.amount"), QStringLiteral("effectBlur.radius")};
    const std::optional<QString> blurEnvelope = QStringLiteral("effectBlur.amount");
    const QStringList opacityPanel{QStringLiteral("opacityEnvelope")};
    const std::optional<QString> opacityEnvelope = QStringLiteral("opacityEnvelope");
    // The order of these two copies decides the outcome. The first stores layer 0's amount and
    // radius; the second adds an opacity entry and replaces the last known points with layer 1's
    // opacity curve.
    pasteboard().copyValues(blurPanel, blurEnvelope, show.select({show.layers[0]}));
    pasteboard().copyValues(opacityPanel, opacityEnvelope, show.select({show.layers[1]}));

    const auto target = show.layers[2];
    // The target's amount has two points and the pasted curve has four, so this paste has to
    // change the number of points while keeping the envelope object.
    const auto amount = target->effectBlur()->amount();
    ASSERT_TRUE(pasteboard().canPasteValues(blurPanel, blurEnvelope, show.select({target})));
    pasteboard().pasteValues(blurPanel, blurEnvelope, show.selection());

    // The radius comes from the blur copy; the amount curve is the opacity curve of the later copy, which
    // overrides the blur copy's stored amount.
    EXPECT_EQ(target->effectBlur()->radius(), 10.0);
    EXPECT_EQ(target->effectBlur()->amount(), amount);
    EXPECT_EQ(pointValues(*amount), pointValues(*show.layers[1]->opacityEnvelope()));
    // Every point is compared with every source point, since a single shared point would let an
    // edit of one layer's opacity alter another layer's blur.
    for (const auto &point : amount->points()) {
        for (const auto &sourcePoint : show.layers[1]->opacityEnvelope()->points())
            EXPECT_NE(point, sourcePoint);
    }
}

TEST(ModelPasteboard, ACopyWithoutEnvelopeKeyLeavesTheOpacityPanelItsOwnKeyPathsAlone)
{
    PasteboardShow show(3);
    const QStringList opacityPanel{QStringLiteral("opacityEnvelope")};
    const std::optional<QString> opacityEnvelope = QStringLiteral("opacityEnvelope");
    const QStringList shadowPanel{QStringLiteral("effectShadow.color")};
    pasteboard().copyValues(opacityPanel, opacityEnvelope, show.select({show.layers[0]}));
    pasteboard().copyValues(shadowPanel, noEnvelope, show.select({show.layers[1]}));
    // The shadow copy named no envelope, so the kept curve is gone. The paste below therefore has
    // to be served by the `opacityEnvelope` entry that the first copy stored.
    EXPECT_FALSE(pasteboard().lastKnownEnvelopePoints());

    const auto target = show.layers[2];
    const SVColor::Values targetColor = target->effectShadow()->color()->values();
    ASSERT_TRUE(pasteboard().canPasteValues(opacityPanel, opacityEnvelope, show.select({target})));
    pasteboard().pasteValues(opacityPanel, opacityEnvelope, show.selection());
    EXPECT_EQ(pointValues(*target->opacityEnvelope()), pointValues(*show.layers[0]->opacityEnvelope()));
    EXPECT_EQ(target->effectShadow()->color()->values(), targetColor);

    // Without its own entry and without a kept curve, the opacity panel has nothing to paste.
    auto storage = pasteboard().storage();
    storage.remove(QStringLiteral("opacityEnvelope"));
    pasteboard().setStorage(storage);
    EXPECT_FALSE(pasteboard().canPasteValues(opacityPanel, opacityEnvelope, show.selection()));
}

TEST(ModelPasteboard, PastingOntoLayersThatLackAKeyPathStillWritesTheOthers)
{
    PasteboardShow show(1);
    show.document->settings()->backgroundTransform()->setValues({5.0, 6.0, 2.0, 45.0});
    HVSelectionController settingsSelection(show.document->sharedUndoManager());
    settingsSelection.setSelectedObjects({show.document->settings()}, false);
    pasteboard().copyValues({QStringLiteral("backgroundTransform")}, noEnvelope, settingsSelection);
    pasteboard().copyValues({QStringLiteral("effectBlur.radius")}, noEnvelope, show.select({show.layers[0]}));
    // Moves the radius away from the copied 10, so that the paste has a visible effect on the
    // layer it came from.
    show.layers[0]->effectBlur()->setRadius(3.0);

    // The key path that the layer lacks comes first on purpose of the check: if the paste stopped
    // there, the radius would stay at 3.
    const QStringList keyPaths{QStringLiteral("backgroundTransform"), QStringLiteral("effectBlur.radius")};
    pasteboard().pasteValues(keyPaths, noEnvelope, show.selection());
    EXPECT_EQ(show.layers[0]->effectBlur()->radius(), 10.0);
}

TEST(ModelPasteboard, ResetWritesEveryDefaultWithNothingCopiedAsOneUndoStep)
{
    PasteboardShow show(2);
    // The defaults come in two forms, plain values and pointers to model objects, and the reset
    // has to accept both.
    const SVModelPasteboard::KeyPathValues defaults{
        {QStringLiteral("effectShadow.color"), QVariant::fromValue(platform::ObjectPointer(SVColor::black()))},
        {QStringLiteral("effectShadow.offset"), QVariant::fromValue(SVPoint::Values{0.0, -5.0})},
        {QStringLiteral("effectBlur.radius"), QVariant(0.0)},
        {QStringLiteral("opacityEnvelope"), QVariant::fromValue(platform::ObjectPointer(SVEnvelope::constant()))},
    };
    const auto color = show.layers[0]->effectShadow()->color();
    pasteboard().resetValues(show.select(show.layers), defaults);

    for (const auto &layer : show.layers) {
        EXPECT_EQ(layer->effectShadow()->color()->values(), SVColor::black()->values());
        EXPECT_EQ(layer->effectShadow()->offset()->values(), (SVPoint::Values{0.0, -5.0}));
        EXPECT_EQ(layer->effectBlur()->radius(), 0.0);
        EXPECT_EQ(pointValues(*layer->opacityEnvelope()), pointValues(*SVEnvelope::constant()));
    }
    // The default colour is written into the layer's own colour object; putting the default object
    // itself in would make both layers share it.
    EXPECT_EQ(show.layers[0]->effectShadow()->color(), color);
    // A reset takes its values from its argument and leaves the pasteboard as empty as it was.
    EXPECT_TRUE(pasteboard().storage().isEmpty());
    EXPECT_FALSE(pasteboard().lastKnownEnvelopePoints());
    // One undo has to bring back four properties on two layers. Layer 1's radius 20 and layer 0's
    // offset (1, -1) are sampled, and the empty history afterwards shows that no second step was
    // recorded.
    show.undo().undo();
    EXPECT_EQ(show.layers[1]->effectBlur()->radius(), 20.0);
    EXPECT_EQ(show.layers[0]->effectShadow()->offset()->values(), (SVPoint::Values{1.0, -1.0}));
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(ModelPasteboard, APastedColourOnThreeLayersIsOneUndoStep)
{
    PasteboardShow show(4);
    const QStringList keyPaths{QStringLiteral("effectShadow.color")};
    pasteboard().copyValues(keyPaths, noEnvelope, show.select({show.layers[0]}));
    // Layers 1 to 3; the source, layer 0, is left out, so each target starts with a colour
    // different from the pasted one.
    const Layers targets(show.layers.begin() + 1, show.layers.end());
    std::vector<SVColor::Values> before;
    for (const auto &layer : targets)
        before.push_back(layer->effectShadow()->color()->values());

    pasteboard().pasteValues(keyPaths, noEnvelope, show.select(targets));
    for (const auto &layer : targets)
        EXPECT_EQ(layer->effectShadow()->color()->values(), show.layers[0]->effectShadow()->color()->values());

    show.undo().undo();
    for (std::size_t index = 0; index < targets.size(); ++index)
        EXPECT_EQ(targets[index]->effectShadow()->color()->values(), before[index]);
    // Had the paste recorded a step per layer, two would still be waiting here.
    EXPECT_FALSE(show.undo().canUndo());
}

} // namespace
