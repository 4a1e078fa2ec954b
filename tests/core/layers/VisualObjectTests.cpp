/*
 * Checks layers alone, inside a slide and inside a document: defaults, undoable setters, key paths
 * into effects, zoom figures and the three stored forms. Helpers at the top build a document with
 * an undo manager, a layer with chosen zooms or a slide around a layer, and carry a layer through
 * the structured form or the keyed archive. The coding tests build one layer, send it down each
 * road and run the same check on what returns. Credits posts come through the main queue, so a
 * test drains that queue before it reads a counter. The observers are registered without a sender,
 * so they count the posts of whichever layer sends them.
 */
#include "support/TestSupport.h"

#include "document/SVDocument.h"
#include "effects/SVBlendModeEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "layers/SVCreditsUpdateBatch.h"
#include "layers/SVVisualObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <cmath>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace visual_object_tests {

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// A layer kind with a known content size and orientation.
class SizedLayer : public SVVisualObject {
public:
    using SVVisualObject::SVVisualObject;
    // The base class throws std::logic_error from size(), so tests that need a content size must
    // override it.
    QSizeF size() const override { return contentSize; }
    qint64 orientation() const override { return contentOrientation; }

    // Public, so that a test can change the content after the layer has already answered a
    // question about it.
    QSizeF contentSize{4000, 3000};
    qint64 contentOrientation = 1;
};

// The undo tests ask this manager, through the document, whether a setter recorded a step. A layer
// records there only once setDocument has linked it to the document.
std::shared_ptr<SVDocument> documentWithUndo()
{
    auto document = std::make_shared<SVDocument>();
    document->setUndoManager(std::make_shared<platform::UndoManager>());
    return document;
}

// Makes one transform per zoom, at position 0, 0. An empty vector is allowed and gives a layer
// without transforms, which a new layer, with its two, never is.
std::shared_ptr<SVVisualObject> layerWithZooms(const std::vector<double> &zooms)
{
    auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    std::vector<std::shared_ptr<SVTransform>> transforms;
    for (const double zoom : zooms)
        transforms.push_back(std::make_shared<SVTransform>(0.0, 0.0, zoom));
    // This setter takes the list as it stands and does not fill it up to two entries, which the
    // tests of empty and short lists depend on.
    layer->setStoredTransforms(transforms);
    return layer;
}

// Links both ways by hand: the slide lists the layer and the layer names the slide as its parent.
// Callers hold the returned slide in a variable while they question the layer, so that the parent
// is still there when the layer looks at its animated flag.
std::shared_ptr<SVSlideObject> slideHolding(const std::shared_ptr<SVVisualObject> &layer, bool animated)
{
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    slide->setAnimated(animated);
    slide->setVisualObjects({layer});
    layer->setParent(slide);
    return slide;
}

// The purpose travels in the encoder's user info and changes what is written: with fileIO the
// older flat keys such as shadowOffset are included, with deepCopy they are left out.
PlistDictionary structuredTree(const SVVisualObject &layer,
                               SVModelObject::CodingPurpose purpose = SVModelObject::CodingPurpose::fileIO)
{
    return platform::StructuredEncoder::encodeToValue(layer, SVModelObject::codingUserInfo(purpose)).toDictionary();
}

// A tree the decoder refuses ends in a platform::CodingError rather than a null result, so tests
// of bad trees expect a throw from this call.
std::shared_ptr<SVVisualObject> fromStructured(const PlistDictionary &tree)
{
    return platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<SVVisualObject>>();
}

// Writes the layer as the archive's root object and reads it back. The class is registered before
// either coder runs, and the unarchiver is given its name as the class to expect.
std::shared_ptr<SVVisualObject> throughArchive(const std::shared_ptr<SVVisualObject> &layer)
{
    SVVisualObject::registerArchiveClass();
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(layer));
    platform::KeyedUnarchiver coder(archiver.finishEncoding(), {QStringLiteral("SVVisualObject")});
    // The cast gives null if the root decodes to another class or to nothing, so callers assert on
    // the result before they use it.
    return std::dynamic_pointer_cast<SVVisualObject>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
}

} // namespace

TEST(VisualObject, NewLayerHasItsDefaults)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    EXPECT_FALSE(layer->hidden());
    EXPECT_FALSE(layer->mirrored());
    EXPECT_FALSE(layer->syncTransforms());
    EXPECT_FALSE(layer->pseudo3DLayer());
    EXPECT_FALSE(layer->isPlaceholder());
    EXPECT_EQ(layer->pseudo3DFactor(), 1.0);
    EXPECT_EQ(layer->fileReplaceBehavior(), 4);
    EXPECT_EQ(layer->placeholderReplaceCount(), 0);
    EXPECT_TRUE(layer->metadata().isEmpty());
    // Other tests index transforms()[0] and [1] on a new layer without checking the size, so they
    // rely on this count of two.
    EXPECT_EQ(layer->countOfTransforms(), 2);
    EXPECT_EQ(layer->countOfAnimations(), 1);
    EXPECT_EQ(layer->opacityEnvelope()->countOfPoints(), 4);
    const auto effects = layer->effectObjects();
    // An assertion, not an expectation, because the loop below would otherwise check a list of the
    // wrong length. Each slot must hold a disabled effect whose parent is the layer.
    ASSERT_EQ(effects.size(), 19u);
    for (const auto &effect : effects) {
        ASSERT_TRUE(effect);
        EXPECT_FALSE(effect->value(QStringLiteral("enabled")).toBool());
        EXPECT_EQ(effect->parent(), layer);
    }
    // The legacy name differs from the class name on purpose of the stored form: the same string
    // is written under the key "class" in the property list.
    EXPECT_EQ(layer->legacyClassName(), QStringLiteral("SVVisualItem"));
    EXPECT_THROW(layer->size(), std::logic_error);
}

// A value outside the accepted range is dropped without an error, and neither it nor a repeat of
// the current value may leave an undo step.
TEST(VisualObject, FileReplaceBehaviorIgnoresOutsideValuesAndUndoes)
{
    const auto document = documentWithUndo();
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    layer->setDocument(document);
    // 7 and -1 are refused, while 4 is valid but already set. After each of them the value is
    // still 4 and there is nothing to undo.
    for (const qint64 raw : {qint64(7), qint64(-1), qint64(4)}) {
        layer->setFileReplaceBehavior(raw);
        EXPECT_EQ(layer->fileReplaceBehavior(), 4) << raw;
        EXPECT_FALSE(document->undoManager()->canUndo()) << raw;
    }
    EXPECT_FALSE(SVVisualObject::PlaceholderValues::fileReplaceBehaviorFromRaw(7));
    // 1 is accepted and differs from 4, so this call records the one step that the undo below
    // takes back.
    layer->setFileReplaceBehavior(1);
    EXPECT_EQ(layer->fileReplaceBehavior(), 1);
    document->undoManager()->undo();
    EXPECT_EQ(layer->fileReplaceBehavior(), 4);
}

// With both flags set the answer depends on the replace count alone: true at 0, false from the
// first replacement, although the flags themselves stay set.
TEST(VisualObject, PlaceholderStyleEndsWithTheFirstReplacement)
{
    SVVisualObject::PlaceholderValues values;
    values.isPlaceholder = true;
    values.applyPlaceholderStyle = true;
    EXPECT_TRUE(values.shouldApplyPlaceholderStyle());
    values.placeholderReplaceCount = 1;
    EXPECT_FALSE(values.shouldApplyPlaceholderStyle());
}

// The rotation follows from the orientation, and a quarter turn swaps the sides of the display
// size. Orientation 6 gives -90 and turns 4000 x 3000 into 3000 x 4000; orientation 3 gives 180
// and leaves the sides as they are.
TEST(VisualObject, OrientationDecidesRotationAndDisplaySize)
{
    struct Case {
        qint64 orientation;
        double rotation;
        QSizeF displaySize;
    };
    for (const Case c : {Case{6, -90, {3000, 4000}}, Case{4, 0, {4000, 3000}}, Case{2, 0, {4000, 3000}},
                         Case{3, 180, {4000, 3000}}, Case{8, 90, {3000, 4000}}}) {
        auto layer = SVModelObject::make<SizedLayer>(nullptr, nullptr);
        layer->contentOrientation = c.orientation;
        EXPECT_EQ(layer->preferredRotation(), c.rotation) << c.orientation;
        EXPECT_EQ(layer->displaySizeAtPreferredRotation(), c.displaySize) << c.orientation;
    }
}

// The size is taken from the content while the stored one is zero and is then kept. After the
// content shrinks to 10 x 10 the answer is still 4000 x 3000, so later replacements are measured
// against the first content.
TEST(VisualObject, InitialPlaceholderSizeResetsOnlyWhileZero)
{
    auto layer = SVModelObject::make<SizedLayer>(nullptr, nullptr);
    EXPECT_EQ(layer->initialPlaceholderSize(), QSizeF(4000, 3000));
    layer->contentSize = QSizeF(10, 10);
    EXPECT_EQ(layer->initialPlaceholderSize(), QSizeF(4000, 3000));
    const auto copies = layer->initialPlaceholderTransforms();
    ASSERT_EQ(copies.size(), 2u);
    // Compares pointers: the initial transforms are separate objects, so a later edit of the
    // layer's first keyframe does not reach its copy.
    EXPECT_NE(copies[0], layer->transforms()[0]);
}

// Switching the flag on copies the first keyframe's values over the others, so the zoom of 2.0 set
// on the second one is lost.
TEST(VisualObject, SyncTransformsMakesEveryKeyframeEqualToTheFirst)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    layer->transforms()[0]->setX(0.25);
    layer->transforms()[1]->setZoom(2.0);
    layer->setSyncTransforms(true);
    EXPECT_EQ(layer->transforms()[1]->values(), layer->transforms()[0]->values());
    layer->setSyncTransforms(false);
    layer->transforms()[0]->setX(0.5);
    // The second keyframe still has the 0.25 it received while syncing was on. The 0.5 written to
    // the first afterwards is not passed on, and switching the flag off does not restore earlier
    // values.
    EXPECT_EQ(layer->transforms()[1]->x(), 0.25);
}

TEST(VisualObject, MetadataOfALockedLayerStays)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    layer->setMetadata(PlistDictionary{{QStringLiteral("Artist"), PlistValue(QStringLiteral("A"))}});
    // The lock comes after the metadata is filled, since the same setter would ignore the first
    // write too. The empty dictionary is then dropped and the one entry remains.
    layer->setLocked(true);
    layer->setMetadata({});
    EXPECT_EQ(layer->metadata().size(), 1);
}

TEST(VisualObject, KeyPathsReachIntoTheEffects)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    ASSERT_TRUE(layer->effectMask());
    // The test starts from whatever the flag is and writes its opposite, so the write is a real
    // change whichever default the mask has.
    const bool enabled = layer->effectMask()->enabled();
    layer->setValue(QVariant(!enabled), QStringLiteral("effectMask.enabled"));
    EXPECT_EQ(layer->effectMask()->enabled(), !enabled);
    EXPECT_EQ(layer->value(QStringLiteral("effectMask.enabled")).toBool(), !enabled);
    EXPECT_EQ(layer->value(QStringLiteral("effectShadow.enabled")).toBool(), layer->effectShadow()->enabled());
}

// An observer on a path of several keys must follow the objects along it. When one in the middle
// is replaced, it reports the change of the last key's value, lets go of the old object and
// listens to the new one.
TEST(VisualObject, ObservedKeyPathsThroughTheEffectsFollowReplacedChildren)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    const auto shadow = layer->effectShadow();
    ASSERT_TRUE(shadow && shadow->color());
    const auto first = shadow->color();
    first->setR(0.25);
    // Declared before the observation, so it is destroyed after it and the callback never writes
    // to a vector that is gone.
    std::vector<std::pair<QVariant, QVariant>> changes;
    const platform::KVO observation(layer, QStringLiteral("effectShadow.color.r"),
                                    platform::KVO::Option::oldValue | platform::KVO::Option::newValue,
                                    [&](platform::Object &, const platform::KeyValueChange &change) {
                                        changes.emplace_back(change.oldValue, change.newValue);
                                    });

    first->setR(0.5);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_DOUBLE_EQ(changes[0].first.toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(changes[0].second.toDouble(), 0.5);

    // A new colour under the same effect: the old and new values are read through the rest of the path.
    const auto second = SVModelObject::make<SVColor>();
    // Set before the colour joins the path, so it raises no notice. The replacement itself then
    // gives one change, from the first colour's 0.5 to the second one's 0.75.
    second->setR(0.75);
    shadow->setColor(second);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_DOUBLE_EQ(changes[1].first.toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(changes[1].second.toDouble(), 0.75);

    first->setR(0.1); // no longer on the path
    EXPECT_EQ(changes.size(), 2u);
    // The third change shows that the observer now listens to the new colour, not merely that it
    // has left the old one.
    second->setR(1.0);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_DOUBLE_EQ(changes[2].second.toDouble(), 1.0);
}

// Attaching a layer hands the document down to its effects, transforms and both envelopes, yet the
// whole walk asks for the credits update once, not once per child.
TEST(VisualObject, DocumentReachesEveryChildAndPostsCreditsOnce)
{
    const auto document = documentWithUndo();
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    int posted = 0;
    {
        // The callback holds a reference to the counter, so the token stays in a block that ends
        // before the counter does.
        const auto token = platform::NotificationCenter::defaultCenter().addObserver(
            QString(SVVisualObject::updateCreditsNotification), nullptr, [&posted](const auto &) { ++posted; });
        layer->setDocument(document);
        // Runs what the attachment put on the main queue. Read before this, the counter could
        // still miss the post.
        testsupport::drainMainQueue();
    }
    EXPECT_EQ(posted, 1);
    for (const auto &effect : layer->effectObjects())
        EXPECT_EQ(effect->document(), document);
    for (const auto &transform : layer->transforms())
        EXPECT_EQ(transform->document(), document);
    EXPECT_EQ(layer->animationEnvelope()->document(), document);
    EXPECT_EQ(layer->opacityEnvelope()->document(), document);
}

// While a batch is open, requests from its thread are only remembered, and the end of the
// outermost batch turns them into a single post. The counters run on through the test, so each
// expected number includes the posts before it.
TEST(VisualObject, CreditsBatchesHoldBackThePostsOfTheirThreadAndPostOnceWhenTheOutermostEnds)
{
    const auto document = documentWithUndo();
    int posted = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QString(SVVisualObject::updateCreditsNotification), nullptr, [&posted](const auto &) { ++posted; });
    // Each call makes three new layers, so every loop below works on layers that have not yet been
    // attached or asked for an update.
    const auto layers = [] {
        std::vector<std::shared_ptr<SVVisualObject>> made;
        for (int index = 0; index < 3; ++index)
            made.push_back(SVModelObject::make<SVVisualObject>(nullptr, nullptr));
        return made;
    };
    {
        const SVCreditsUpdateBatch outer;
        {
            const SVCreditsUpdateBatch inner;
            for (const auto &layer : layers())
                layer->setDocument(document);
            for (const auto &layer : layers())
                layer->updateImageCredits();
        }
        // The inner batch has ended but the outer is still open. Draining here would bring out a
        // post made too early by the inner one.
        testsupport::drainMainQueue();
        EXPECT_EQ(posted, 0) << "an inner batch leaves the post to the outer one";
    }
    // The post is queued when the outer batch is destroyed, so the queue needs another drain after
    // the block.
    testsupport::drainMainQueue();
    EXPECT_EQ(posted, 1);

    // A batch in which nothing asked posts nothing; after it, every request posts again.
    {
        const SVCreditsUpdateBatch idle;
    }
    testsupport::drainMainQueue();
    EXPECT_EQ(posted, 1);
    for (const auto &layer : layers())
        layer->setDocument(document);
    testsupport::drainMainQueue();
    // Without a batch the three attachments post one by one: 1 from before plus 3 makes 4.
    EXPECT_EQ(posted, 4);

    // A slide's layers are attached with one post between them, and so are its audio items.
    int audioPosted = 0;
    const auto audioToken = platform::NotificationCenter::defaultCenter().addObserver(
        QString(SVAudioObject::updateCreditsNotification), nullptr, [&audioPosted](const auto &) { ++audioPosted; });
    const auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    for (const auto &layer : layers())
        slide->insertObjectInVisualObjects(layer, 0);
    for (int index = 0; index < 2; ++index)
        slide->insertObjectInAudioObjects(SVModelObject::make<SVAudioObject>(nullptr, nullptr), 0);
    // The drain must come before the counters are reset. Posts still queued by the insertions
    // would otherwise arrive later and be counted with those of setDocument.
    testsupport::drainMainQueue();
    posted = 0;
    audioPosted = 0;
    // Three layers and two audio items are attached by this one call. Each kind has its own
    // notification and its own counter, so the expected result is one post of each.
    slide->setDocument(document);
    testsupport::drainMainQueue();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(audioPosted, 1);
}

// Each change to the list records a step that restores both the list and the parent link of the
// transform concerned.
TEST(VisualObject, TransformListAccessorsUndo)
{
    const auto document = documentWithUndo();
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    layer->setDocument(document);
    const auto added = std::make_shared<SVTransform>(1, 2, 3, 4);
    // Index 2 equals the count, which is allowed when inserting and appends. For replacing or
    // reading, the same index is out of range.
    layer->insertObjectInTransforms(added, 2);
    ASSERT_EQ(layer->countOfTransforms(), 3);
    EXPECT_EQ(added->parent(), layer);
    document->undoManager()->undo();
    EXPECT_EQ(layer->countOfTransforms(), 2);
    EXPECT_FALSE(added->parent());

    // Held so that the undo can be checked by pointer: the very same transform must return to
    // index 0, not one with equal values.
    const auto first = layer->transforms()[0];
    layer->removeObjectFromTransformsAtIndex(0);
    EXPECT_EQ(layer->countOfTransforms(), 1);
    document->undoManager()->undo();
    EXPECT_EQ(layer->objectInTransformsAtIndex(0), first);
    EXPECT_EQ(first->parent(), layer);

    // Bad indexes and a locked layer change nothing.
    layer->insertObjectInTransforms(added, 5);
    layer->removeObjectFromTransformsAtIndex(-1);
    // With two entries, index 2 is one past the end, so the replacement is dropped; reading there
    // gives null instead of failing.
    layer->replaceObjectInTransformsAtIndex(2, added);
    EXPECT_EQ(layer->countOfTransforms(), 2);
    EXPECT_FALSE(layer->objectInTransformsAtIndex(2));
    layer->setLocked(true);
    // Index 0 is valid, so it is the lock alone that keeps the count at 2.
    layer->removeObjectFromTransformsAtIndex(0);
    EXPECT_EQ(layer->countOfTransforms(), 2);
}

// animationEnvelope() is the first entry of the animations list, so replacing entry 0 through the
// list shows up in it at once, and undo brings the earlier envelope back.
TEST(VisualObject, AnimationEnvelopeListAccessorsUndo)
{
    const auto document = documentWithUndo();
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    layer->setDocument(document);
    const auto envelope = SVModelObject::make<SVEnvelope>(0.0, 0.2, 0.8, 1.0);
    layer->replaceObjectInAnimationsAtIndex(0, envelope);
    EXPECT_EQ(layer->animationEnvelope(), envelope);
    document->undoManager()->undo();
    EXPECT_NE(layer->animationEnvelope(), envelope);

    // Emptied by the accessors, the list takes a new first envelope instead of being read past its end.
    layer->removeObjectFromAnimationsAtIndex(0);
    EXPECT_FALSE(layer->animationEnvelope());
    layer->setAnimationEnvelope(envelope);
    EXPECT_EQ(layer->animationEnvelope(), envelope);
    // The setter links the envelope to the layer even when it has to create the first entry rather
    // than replace one.
    EXPECT_EQ(envelope->parent(), layer);
}

// Gives the other transform of a pair. The search covers the layer's own list and the mask
// effect's list, and a transform found in neither gives null.
TEST(VisualObject, OppositeTransform)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    EXPECT_EQ(layer->oppositeTransform(layer->transforms()[1]), layer->transforms()[0]);
    EXPECT_EQ(layer->oppositeTransform(layer->transforms()[0]), layer->transforms()[1]);
    EXPECT_FALSE(layer->oppositeTransform(std::make_shared<SVTransform>()));
    const auto &mask = layer->effectMask()->transforms();
    ASSERT_EQ(mask.size(), 2u);
    EXPECT_EQ(layer->oppositeTransform(mask[0]), mask[1]);
}

// Covers the zoom figures for new, animated, still and empty layers, and the small differences
// that do not yet count as movement.
TEST(VisualObject, ZoomStatistics)
{
    const auto fresh = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    EXPECT_EQ(fresh->minZoom(), 1.0);
    EXPECT_EQ(fresh->maxZoom(), 1.0);
    EXPECT_EQ(fresh->avgZoom(), 1.0);
    EXPECT_FALSE(fresh->isZoomed());
    EXPECT_FALSE(fresh->isAnimated());
    EXPECT_FALSE(fresh->isZooming());

    struct Case {
        double second;
        bool zooming;
    };
    // The two zooms must differ by about 0.002 to count as zooming: from 1.0 to 1.0019 does not,
    // to 1.002 does. isZoomed() has no such allowance here and is true for both.
    for (const Case c : {Case{1.0019, false}, Case{1.002, true}}) {
        const auto layer = layerWithZooms({1.0, c.second});
        const auto slide = slideHolding(layer, true);
        EXPECT_EQ(layer->isZooming(), c.zooming) << c.second;
        EXPECT_TRUE(layer->isZoomed()) << c.second;
    }

    const auto still = layerWithZooms({2, 1, 3});
    still->transforms()[0]->setX(0.5);
    const auto stillSlide = slideHolding(still, false);
    EXPECT_EQ(still->maxZoom(), 2.0);
    // The average runs over the whole list: (2 + 1 + 3) / 3 = 2.
    EXPECT_EQ(still->avgZoom(), 2.0);
    EXPECT_EQ(still->minZoom(), 1.0);
    // On this slide, which is not animated, the result is the first transform's zoom and position,
    // 2.0 at x 0.5, although minZoom() is 1.0. The extra parentheses keep the macro from splitting
    // the braces at their commas.
    EXPECT_EQ(still->minZoomAndPosition(), (SVVisualObject::ZoomAndPosition{2.0, 0.5, 0.0}));
    EXPECT_TRUE(still->isZoomed());

    // With no transforms the minimum and maximum keep their starting values, 10000000 and 0, and
    // the average is not a number. Callers that divide by or compare these figures must expect
    // that.
    const auto none = layerWithZooms({});
    EXPECT_EQ(none->minZoom(), 10000000.0);
    EXPECT_EQ(none->maxZoom(), 0.0);
    // Needs isnan, because a NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(none->avgZoom()));
    EXPECT_EQ(none->minZoomAndPosition(), (SVVisualObject::ZoomAndPosition{10000000.0, 0.0, 0.0}));

    // Both zooms are 1, so only the position can make this layer animated. A step of 0.0004 in x
    // is too small to count; 0.1 is enough.
    const auto moving = layerWithZooms({1, 1});
    moving->transforms()[0]->setX(0.5);
    moving->transforms()[1]->setX(0.5004);
    const auto movingSlide = slideHolding(moving, true);
    EXPECT_FALSE(moving->isAnimated());
    moving->transforms()[1]->setX(0.6);
    EXPECT_TRUE(moving->isAnimated());
}

TEST(VisualObject, IndexAndDescription)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    EXPECT_FALSE(layer->index());
    EXPECT_TRUE(layer->description().startsWith(QStringLiteral("SVVisualObject (unlinked)\n{\n")));
    // A slide has an index only while it belongs to a document.
    const auto document = std::make_shared<SVDocument>();
    auto slide = SVModelObject::make<SVSlideObject>(document, document);
    slide->setVisualObjects({SVModelObject::make<SVVisualObject>(nullptr, nullptr),
                             SVModelObject::make<SVVisualObject>(nullptr, nullptr), layer});
    EXPECT_EQ(layer->index(), 2);
    // The path needs the slide's cached index as well as the layer's own, and that is empty until
    // updateCachedIndex runs. Then slide 4 and layer 2 give {4, 2}, slide first.
    EXPECT_FALSE(layer->indexPath());
    slide->updateCachedIndex(4);
    EXPECT_EQ(layer->indexPath(), (std::pair<qsizetype, qsizetype>{4, 2}));
}

// A group is stored as a list of uuids in each member and resolved through the document, so the
// members sit on different slides of one document.
TEST(VisualObject, SmartGroupMembers)
{
    const auto document = documentWithUndo();
    std::vector<std::shared_ptr<SVVisualObject>> members;
    QStringList uuids;
    for (int slideIndex = 0; slideIndex < 3; ++slideIndex) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
        slide->setVisualObjects({layer});
        document->slideObjects().push_back(slide);
        layer->setDocument(document);
        members.push_back(layer);
        uuids.append(layer->uuid());
    }
    EXPECT_TRUE(members[1]->smartGroupVisualObjects().empty());
    // The uuids are reversed on purpose of the comparison below: the members must come back in the
    // order of the slides, not in that of the stored list.
    std::reverse(uuids.begin(), uuids.end());
    for (const auto &member : members)
        member->setSmartGroupUUIDs(uuids);
    EXPECT_TRUE(members[1]->isInSmartGroup());
    EXPECT_EQ(members[1]->smartGroupVisualObjects(), members);
    // Clears the steps of the set-up, so that canUndo() answers for the next call alone. Setting
    // an equal list must record nothing.
    document->undoManager()->removeAllActions();
    members[0]->setSmartGroupUUIDs(uuids);
    EXPECT_FALSE(document->undoManager()->canUndo());
    members[0]->setSmartGroupUUIDs({});
    document->undoManager()->undo();
    EXPECT_EQ(members[0]->smartGroupUUIDs(), uuids);
    // The uuids are still stored, as the line above shows, but without a document there is nothing
    // to look them up in and the group is empty.
    members[0]->setDocument(nullptr);
    EXPECT_TRUE(members[0]->smartGroupVisualObjects().empty());
}

TEST(VisualObject, UpgradeReportsAnyChild)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    // Starts at the current model version and only requires that no child throws; what the call
    // returns is not looked at.
    EXPECT_NO_THROW(layer->upgrade(SVModelObject::modelVersion, nullptr));
}

// Sets values that differ from the defaults, for example a replace count of 3 instead of 0, so
// that a field lost on any road shows up.
TEST(VisualObjectCoding, EveryRoadKeepsTheValues)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    layer->setHidden(true);
    layer->setMirrored(true);
    SVVisualObject::PlaceholderValues placeholder = layer->placeholderValues();
    placeholder.isPlaceholder = true;
    // Writes the whole set back, including its old count and size. The single setters must follow
    // it, or this call would overwrite them.
    layer->setPlaceholderValues(placeholder);
    layer->setPlaceholderReplaceCount(3);
    layer->setFileReplaceBehavior(2);
    layer->setInitialPlaceholderSize(QSizeF(640, 480));
    layer->setSmartGroupUUIDs({QStringLiteral("A"), QStringLiteral("B")});
    layer->setMetadata(PlistDictionary{{QStringLiteral("Artist"), PlistValue(QStringLiteral("A"))}});
    layer->insertObjectInTransforms(std::make_shared<SVTransform>(1, 2, 3, 4), 2);
    layer->effectSepia()->setTone(0.75);
    testsupport::drainMainQueue();

    const auto check = [](const SVVisualObject &read) {
        EXPECT_TRUE(read.hidden());
        EXPECT_TRUE(read.mirrored());
        EXPECT_TRUE(read.isPlaceholder());
        EXPECT_EQ(read.placeholderReplaceCount(), 3);
        EXPECT_EQ(read.fileReplaceBehavior(), 2);
        // Read from the stored values, because initialPlaceholderSize() turns to the content size
        // while the stored one is zero, which would blur the check for a lost value.
        EXPECT_EQ(read.placeholderValues().initialPlaceholderSize, QSizeF(640, 480));
        EXPECT_EQ(read.smartGroupUUIDs(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        EXPECT_EQ(read.metadata().size(), 1);
        // An assertion, since the next line reads index 2. It leaves only this lambda, not the
        // test, so the other roads are still checked.
        ASSERT_EQ(read.countOfTransforms(), 3);
        EXPECT_EQ(read.transforms()[2]->zoom(), 3.0);
        EXPECT_EQ(read.effectSepia()->tone(), 0.75);
    };
    {
        SCOPED_TRACE("structured");
        const auto read = fromStructured(structuredTree(*layer));
        ASSERT_TRUE(read);
        check(*read);
    }
    {
        SCOPED_TRACE("property list");
        const auto read = SVModelObject::make<SVVisualObject>(layer->plist(), nullptr, nullptr);
        check(*read);
        // The effects read from a property list must point to the new layer, not be left without a
        // parent.
        EXPECT_EQ(read->effectSepia()->parent(), read);
    }
    {
        SCOPED_TRACE("keyed archive");
        const auto read = throughArchive(layer);
        ASSERT_TRUE(read);
        check(*read);
    }
}

// Reading fills short lists up to two transforms and one envelope, so that code using the first
// two keyframes can rely on them.
TEST(VisualObjectCoding, ShortStoredListsAreCompleted)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    layer->setStoredTransforms({std::make_shared<SVTransform>(0.5, 0, 2)});
    layer->setStoredAnimations({});
    PlistDictionary plist = layer->plist();
    // Only the property list gets an empty list; the other two roads keep the single transform of
    // zoom 2. Both lengths are covered in this way.
    plist.insert(QStringLiteral("transforms"), PlistArray{});

    const auto check = [](const SVVisualObject &read, double secondZoom) {
        ASSERT_EQ(read.countOfTransforms(), 2);
        // With one stored transform the missing second takes its zoom, 2.0. With none, both are
        // defaults and the zoom is 1.0.
        EXPECT_EQ(read.transforms()[1]->zoom(), secondZoom);
        ASSERT_EQ(read.countOfAnimations(), 1);
        EXPECT_TRUE(read.animationEnvelope());
        EXPECT_FALSE(read.isZooming());
        EXPECT_FALSE(read.description().isEmpty());
    };
    {
        SCOPED_TRACE("structured");
        const auto read = fromStructured(structuredTree(*layer));
        ASSERT_TRUE(read);
        check(*read, 2.0);
    }
    {
        SCOPED_TRACE("property list");
        check(*SVModelObject::make<SVVisualObject>(plist, nullptr, nullptr), 1.0);
    }
    {
        SCOPED_TRACE("keyed archive");
        const auto read = throughArchive(layer);
        ASSERT_TRUE(read);
        check(*read, 2.0);
    }
}

// The roads differ on an unknown value: the structured one throws, while the property list falls
// back to the default of 4.
TEST(VisualObjectCoding, StructuredRoadRefusesUnknownFileReplaceBehavior)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    PlistDictionary tree = structuredTree(*layer);
    tree.insert(QStringLiteral("fileReplaceBehavior"), PlistValue(qint64(7)));
    EXPECT_THROW(fromStructured(tree), platform::CodingError);
    PlistDictionary plist = layer->plist();
    plist.insert(QStringLiteral("fileReplaceBehavior"), PlistValue(qint64(7)));
    EXPECT_EQ(SVModelObject::make<SVVisualObject>(plist, nullptr, nullptr)->fileReplaceBehavior(), 4);
    // The bad value goes first, so that the second throw can only come from the missing
    // transforms, a key this road requires.
    tree.remove(QStringLiteral("fileReplaceBehavior"));
    tree.remove(QStringLiteral("transforms"));
    EXPECT_THROW(fromStructured(tree), platform::CodingError);
}

// Older readers find flat keys beside the effect slots. On reading, a flat key is turned into an
// enabled effect, but only where the slot is absent.
TEST(VisualObjectCoding, LegacyKeysAreWrittenAndMappedOnReading)
{
    const auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    layer->effectBlendMode()->setMode(2);
    PlistDictionary plist = layer->plist();
    EXPECT_EQ(plist.value(QStringLiteral("class")).toString(), QStringLiteral("SVVisualItem"));
    EXPECT_EQ(plist.value(QStringLiteral("strokeWidth")).toReal(), 0.0);
    // The effect has mode 2 but was not enabled, and the flat key holds 0.
    EXPECT_EQ(plist.value(QStringLiteral("blendMode")).toInteger(), 0);
    EXPECT_TRUE(structuredTree(*layer).contains(QStringLiteral("shadowOffset")));
    EXPECT_FALSE(
        structuredTree(*layer, SVModelObject::CodingPurpose::deepCopy).contains(QStringLiteral("shadowOffset")));

    // Both slots must go, since a stored effect takes precedence and the flat values inserted
    // below would be ignored.
    for (const QString &slot : {QStringLiteral("effectStroke"), QStringLiteral("effectBlendMode")})
        plist.remove(slot);
    plist.insert(QStringLiteral("strokeWidth"), PlistValue(3.0));
    plist.insert(QStringLiteral("blendMode"), PlistValue(qint64(2)));
    const auto read = SVModelObject::make<SVVisualObject>(plist, nullptr, nullptr);
    EXPECT_TRUE(read->effectStroke()->enabled());
    EXPECT_EQ(read->effectStroke()->width(), 3.0);
    EXPECT_TRUE(read->effectBlendMode()->enabled());
    EXPECT_EQ(read->effectBlendMode()->mode(), 2);

    // A stored effect wins over the flat keys.
    PlistDictionary both = layer->plist();
    // The effectShadow slot is still in this dictionary, so the 99.0 has no effect and the blur
    // radius stays that of the stored effect.
    both.insert(QStringLiteral("shadowBlurRadius"), PlistValue(99.0));
    EXPECT_EQ(SVModelObject::make<SVVisualObject>(both, nullptr, nullptr)->effectShadow()->blurRadius(),
              layer->effectShadow()->blurRadius());
}

} // namespace visual_object_tests
