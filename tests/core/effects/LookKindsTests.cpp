/*
 * Runs the blend mode, lens distortion, video, film and colour correction effects through the same
 * checks, driven by the table from looks(). The checks follow a value from its setter through the
 * owner's requests and the undo stack, and through the stored forms and back. They also show where
 * the property list forgives bad input and the structured form throws. Each pass of a loop makes a
 * fresh effect, so one kind's changes do not reach the next.
 */
#include "EffectTestSupport.h"

#include "effects/SVBlendModeEffectObject.h"
#include "effects/SVColorCorrectionEffectObject.h"
#include "effects/SVFilmEffectObject.h"
#include "effects/SVLensDistortionEffectObject.h"
#include "effects/SVVideoEffectObject.h"

#include "platform/coding/CodingError.h"

#include <QVariantMap>
#include <functional>

namespace {

using effecttests::expectValues;
using effecttests::KindCase;
using Effect = KindCase::Effect;

// This is the first request a change makes for each kind in the table. For kinds other than blend
// mode the second request is the same.
const SVUpdateOptions previewAndThumbnail{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                          SVUpdateOptions::thumbnailImage};

// The order is relied on, because the stored key test walks this table beside its own list. The
// starting maps do not hold every key: "center" and "tint" appear only in that list.
std::vector<KindCase> looks()
{
    using effecttests::kindCase;
    return {
        kindCase<SVBlendModeEffectObject>("SVBlendModeEffectObject", SVEffectType::blendMode, {{"mode", qint64(0)}},
                                          "mode", qint64(2)),
        kindCase<SVLensDistortionEffectObject>("SVLensDistortionEffectObject", SVEffectType::lensDistortion,
                                               {{"factor", 0.0}, {"radius", 1.0}}, "radius", 0.75),
        kindCase<SVVideoEffectObject>("SVVideoEffectObject", SVEffectType::video,
                                      {{"lineWidth", 1.5}, {"lineContrast", 0.5}, {"flicker", 0.25}}, "lineWidth", 4.0),
        kindCase<SVFilmEffectObject>(
            "SVFilmEffectObject", SVEffectType::film,
            {{"grain", 0.5}, {"scratches", 0.5}, {"blotches", 0.5}, {"jitter", 0.5}, {"flicker", 0.5}}, "jitter", 0.9),
        kindCase<SVColorCorrectionEffectObject>("SVColorCorrectionEffectObject", SVEffectType::colorCorrection,
                                                {{"saturation", 1.0}, {"contrast", 1.0}, {"gamma", 1.0}}, "gamma", 2.2),
    };
}

// What a change of the case's changed value asks for besides the change announcement's request: the way a
// layer is blended does not show in its thumbnail.
SVUpdateOptions changeUpdates(const KindCase &c)
{
    if (c.type == SVEffectType::blendMode)
        return {SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};
    return previewAndThumbnail;
}

// The keys a stored form holds after the base keys.
QStringList ownKeys(const platform::PlistDictionary &dictionary)
{
    // The keys keep the order in which the form holds them, and removeAll does not disturb it, so
    // the rest can be compared by position.
    QStringList keys = dictionary.keys();
    for (const QString base : {"className", "uuid", "version", "locked"})
        keys.removeAll(base);
    return keys;
}

} // namespace

TEST(LookKindsTest, NewEffectsHaveTheirTypeAndStartingValues)
{
    for (const KindCase &c : looks())
        effecttests::expectNewEffect(c);
}

TEST(LookKindsTest, StoredKeysComeInKeyOrderOnTwoRoads)
{
    const std::pair<QString, QStringList> expected[] = {
        {"SVBlendModeEffectObject", {"enabled", "amount", "mode"}},
        {"SVLensDistortionEffectObject", {"enabled", "amount", "center", "radius", "factor"}},
        {"SVVideoEffectObject", {"enabled", "amount", "lineWidth", "lineContrast", "flicker"}},
        {"SVFilmEffectObject", {"enabled", "amount", "grain", "scratches", "blotches", "jitter", "flicker"}},
        {"SVColorCorrectionEffectObject", {"enabled", "amount", "tint", "saturation", "contrast", "gamma"}},
    };
    const std::vector<KindCase> cases = looks();
    // The loop uses one index for both lists, so a longer table would read past the end of the
    // array. The class name check inside the loop catches a different order before any keys are
    // compared.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const KindCase &c = cases[i];
        ASSERT_EQ(c.className, expected[i].first);
        EXPECT_EQ(c.observableKeys, expected[i].second);
        // The type is stored but is not an observable key, so it is put in front by hand. Blend
        // mode, for example, has to store type, enabled, amount and mode, in that order.
        QStringList stored{"type"};
        stored.append(expected[i].second);
        const Effect effect = c.make();
        EXPECT_EQ(ownKeys(effect->plist()), stored) << c.className.toStdString();
        EXPECT_EQ(ownKeys(valuetests::structuredTree(*effect)), stored) << c.className.toStdString();
        for (const QString &key : c.observableKeys)
            EXPECT_TRUE(effect->propertyTable().find(key)) << c.className.toStdString() << " " << key.toStdString();
    }
}

TEST(LookKindsTest, ChangedValueSurvivesEveryRoad)
{
    for (const KindCase &c : looks())
        effecttests::expectChangedValueOnEveryRoad(c);
}

// The archive road used to read a missing number as 0 (a lens of radius 0, a picture of zero gamma); every
// road now reads the starting value.
TEST(LookKindsTest, MissingNumbersReadTheStartingValuesOnEveryRoad)
{
    // These kinds store their numbers under the property names, so the starting keys serve as they
    // are, with no renaming like that of the arrow width.
    for (const KindCase &c : looks())
        effecttests::expectMissingNumbersRead(c, c.starting.keys());
}

TEST(LookKindsTest, MistypedEntriesKeepDefaultsInPropertyListsAndFailStructured)
{
    for (const KindCase &c : looks()) {
        const Effect effect = c.make();
        effect->setValue(true, "enabled");
        effect->setValue(c.changedValue, c.changedKey);
        // Text is not converted, even when it looks like a number. A video effect whose line width
        // was set to 4.0 reads 1.5 here, its starting value, because the stored "4" is a string.
        const Effect read =
            c.fromPlist(valuetests::with(effect->plist(), c.changedKey, platform::PlistValue(QStringLiteral("4"))));
        expectValues(*read, {{c.changedKey, c.starting.value(c.changedKey)}}, c.className);

        const platform::PlistDictionary tree =
            valuetests::with(valuetests::structuredTree(*effect), c.changedKey, platform::PlistValue("4"));
        // The same entry is an error on the structured road, so a caller there has to expect a
        // CodingError where the property list quietly gives the default.
        EXPECT_THROW(c.fromStructured(tree), platform::CodingError) << c.className.toStdString();
    }
}

TEST(LookKindsTest, UnknownTypeFailsStructuredAndReadsNoneElsewhere)
{
    for (const KindCase &c : looks()) {
        const Effect effect = c.make();
        effect->setValue(true, "enabled");
        effect->setValue(c.changedValue, c.changedKey);
        const platform::PlistValue unknown(QStringLiteral("Sepia"));
        EXPECT_THROW(c.fromStructured(valuetests::with(valuetests::structuredTree(*effect), "type", unknown)),
                     platform::CodingError)
            << c.className.toStdString();
        // Only the type is lost on this road. The kind's own numbers are still read, so the
        // changed value has to come through.
        const Effect read = c.fromPlist(valuetests::with(effect->plist(), "type", unknown));
        EXPECT_EQ(read->type(), SVEffectType::none) << c.className.toStdString();
        EXPECT_EQ(read->value(c.changedKey), c.changedValue) << c.className.toStdString();

        // A missing type is not treated like an unknown one: the structured reader gives none and
        // does not throw. The object still has the kind's own class, so the class does not follow
        // from the stored type.
        const Effect untyped =
            c.fromStructured(valuetests::with(valuetests::structuredTree(*effect), "type", platform::PlistValue()));
        EXPECT_EQ(untyped->type(), SVEffectType::none) << c.className.toStdString();
        EXPECT_EQ(untyped->instanceClassName(), c.className);
    }
}

TEST(LookKindsTest, NoNumberIsClamped)
{
    for (const KindCase &c : looks()) {
        if (c.type == SVEffectType::blendMode)
            continue; // an enumeration, covered with its own tests
        const Effect effect = c.make();
        for (auto it = c.starting.cbegin(); it != c.starting.cend(); ++it) {
            // Each number is tried at zero, below it and far above its starting value, first
            // through the setter and then through a property list. A limit in either place would
            // change one of them.
            for (const double far : {0.0, -3.0, 100.0}) {
                effect->setValue(far, it.key());
                EXPECT_EQ(effect->value(it.key()), QVariant(far)) << c.className.toStdString();
                EXPECT_EQ(c.fromPlist(effect->plist())->value(it.key()), QVariant(far)) << c.className.toStdString();
            }
        }
    }
}

TEST(LookKindsTest, ChangeTellsTheOwnerAndRegistersOneUndoStep)
{
    for (const KindCase &c : looks()) {
        const auto document = valuetests::documentWithUndo();
        const auto owner = std::make_shared<effecttests::RecordingOwner>();
        owner->setDocument(document);
        const Effect effect = c.make();
        effect->setDocument(document);
        effect->setParent(owner);
        effect->setValue(true, "enabled");
        // Both records are emptied after enabling, so from here on they hold only what the changed
        // value causes.
        document->undoManager()->removeAllActions();
        owner->reset();

        effect->setValue(c.changedValue, c.changedKey);
        const std::string context = c.className.toStdString();
        EXPECT_EQ(effect->value(c.changedKey), c.changedValue) << context;
        EXPECT_GE(owner->willChangeCount, 1) << context;
        // A change makes exactly two requests: the announcement's, which includes the thumbnail,
        // and then the one that belongs to the key. The two differ only for blend mode, whose
        // second request leaves out the thumbnail.
        ASSERT_EQ(owner->requests.size(), 2u) << context;
        EXPECT_EQ(owner->requests[0], previewAndThumbnail) << context;
        EXPECT_EQ(owner->requests[1], changeUpdates(c)) << context;
        // The undo step is named after the key, so changing the film's jitter leaves one step
        // called "jitter".
        EXPECT_EQ(document->undoManager()->undoStepNames(), QStringList{c.changedKey}) << context;

        // An equal value has to be dropped before the announcement. Otherwise the owner would
        // redraw for nothing, and the user would have to undo a step that changed nothing.
        owner->reset();
        effect->setValue(c.changedValue, c.changedKey);
        EXPECT_TRUE(owner->requests.empty()) << context << " the same value again";
        EXPECT_EQ(document->undoManager()->undoStepNames().size(), 1) << context;

        document->undoManager()->undo();
        EXPECT_EQ(effect->value(c.changedKey), c.starting.value(c.changedKey)) << context;
        document->undoManager()->redo();
        EXPECT_EQ(effect->value(c.changedKey), c.changedValue) << context;

        // The lock comes last because it would also refuse the changes above. The refused call is
        // silent, and the value set by the redo stays.
        effect->setLocked(true);
        effect->setValue(c.starting.value(c.changedKey), c.changedKey);
        EXPECT_EQ(effect->value(c.changedKey), c.changedValue) << context << " locked";
    }
}

TEST(LookKindsTest, ChildrenFollowTheEffectsDocumentAndClose)
{
    for (const KindCase &c : looks()) {
        const auto document = valuetests::documentWithUndo();
        const Effect effect = c.make();
        effect->setDocument(document);
        // The list is taken once while the effect is attached, so the last loop looks at the same
        // children after the document is gone.
        const std::vector<std::shared_ptr<SVModelObject>> children = effect->childObjects();
        ASSERT_FALSE(children.empty());
        // The amount comes first among the children. The variant has to be read as
        // platform::ObjectPointer, since QVariant gives a default value, here a null pointer, for
        // a type it cannot convert to.
        EXPECT_EQ(children.front(), effect->value("amount").value<platform::ObjectPointer>());
        for (const std::shared_ptr<SVModelObject> &child : children) {
            EXPECT_EQ(child->document(), document) << c.className.toStdString();
            EXPECT_EQ(child->parent(), effect) << c.className.toStdString();
        }
        effect->setDocument(nullptr);
        for (const std::shared_ptr<SVModelObject> &child : children)
            EXPECT_EQ(child->document(), nullptr) << c.className.toStdString();
    }
}

TEST(LookKindsTest, UpgradeChangesNothingWhenNoChildReports)
{
    for (const KindCase &c : looks()) {
        const Effect effect = c.make();
        effect->setValue(true, "enabled");
        effect->setValue(c.changedValue, c.changedKey);
        // The children are ordinary ones that have nothing to report, so the effect has no change
        // to pass on, even with a number that differs from its start.
        EXPECT_FALSE(effect->upgrade(SVModelObject::modelVersion, nullptr)) << c.className.toStdString();
        EXPECT_EQ(effect->value(c.changedKey), c.changedValue);
    }
}

TEST(LookKindsTest, DescriptionHasTheFamilyLines)
{
    for (const KindCase &c : looks()) {
        const QString text = c.make()->description();
        EXPECT_TRUE(text.startsWith("SVEffectObject\n{\n    type = " + c.type.name() +
                                    "\n    enabled = false\n"
                                    "    amount = "))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith("}\n"));
        // An observable key without a line in the description fails here. The line break and
        // indent in front keep a key from matching the tail of a longer name.
        for (const QString &key : c.observableKeys)
            EXPECT_TRUE(text.contains("\n    " + key + " = ")) << c.className.toStdString() << key.toStdString();
    }
}
