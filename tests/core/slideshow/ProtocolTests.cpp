/*
 * Pins down the behaviour that model objects inherit from their protocol base classes, first
 * through static assertions and then through GoogleTest cases. A minimal keyframed object supplies
 * little more than storage for its transform list, so inserting, removing, replacing, reversing
 * and interpolating run the inherited code. The fixture reaches an undo manager through a document
 * and starts with three keyframes and an empty undo stack, so a test sees only its own edits. The
 * later tests follow change messages from child to parent and from selection controller to
 * listener, then cover list linking, mixed arrays, clamping and index lookup.
 */
#include "support/TestSupport.h"

#include "document/SVDocument.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTransformsProtocol.h"
#include "model/SVAudioMarker.h"
#include "model/SVColor.h"
#include "model/SVModelFileIOProtocol.h"
#include "model/SVModelIdentityProtocol.h"
#include "model/SVModelInfoProtocol.h"
#include "model/SVModelObjectGraphProtocol.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/coding/HeterogeneousArray.h"
#include "platform/foundation/ClosedRange.h"
#include "platform/foundation/HVDoubleLinkedListElement.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

// A chapter that stops meeting one of these requirements breaks the build here instead of failing
// a test at run time.
static_assert(SVModelObjectGraphProtocol<SVChapterObject> && SVModelIdentityProtocol<SVChapterObject> &&
              SVModelFileIOProtocol<SVChapterObject>);
static_assert(SVModelObjectGraphProtocol<SVMapObject> && SVModelFileIOProtocol<SVMapObject>);

namespace {

// The fold over && is true only if each listed class derives from SVModelInfoProtocol, so a single
// class that drops the base stops the build. is_base_of also accepts a private or ambiguous base;
// the dynamic_cast in the last test of this group proves that the base can really be reached.
template <class... Classes> constexpr bool reportTheirPlace = (std::is_base_of_v<SVModelInfoProtocol, Classes> && ...);
static_assert(reportTheirPlace<SVSlideObject, SVChapterObject, SVTransitionObject, SVAudioObject, SVVisualObject,
                               SVAudioMarker, SVSettings>);

using Values = SVTransform::Values;

// A model object placed by keyframes that takes every default accessor.
class Keyframed : public SVModelObject, public SVTransformsProtocol {
public:
    Keyframed() : SVModelObject(nullptr, nullptr) {}
    const TransformList &transforms() const override { return m_transforms; }
    // A bare store: no parent link, no notification, no undo step. The attaching and undoing seen
    // in the tests therefore comes from the inherited accessors, which call this to save their
    // result.
    void setStoredTransforms(TransformList transforms) override { m_transforms = std::move(transforms); }

private:
    TransformList m_transforms;
};

// Holds keyframes at x = 0, 5 and 10. The object gets no undo manager of its own; it finds this
// one through the document, so both have to be connected before an edit can be undone.
struct KeyframedFixture {
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    std::shared_ptr<Keyframed> object = std::make_shared<Keyframed>();

    KeyframedFixture()
    {
        // Edits and undo calls follow each other directly in these tests, with no event loop turn
        // between them that could close a group.
        undo->setGroupsByEvent(false);
        document->setUndoManager(undo);
        object->setDocument(document);
        // Inserting at the current count (0, then 1, then 2) appends, so the end position is a
        // valid insert index.
        for (double x : {0.0, 5.0, 10.0})
            object->insertObjectInTransforms(std::make_shared<SVTransform>(x, 0.0, 1.0, 0.0),
                                             object->countOfTransforms());
        // The three inserts above went through the undoable accessor. Dropping their steps makes
        // canUndo() speak only for what a test does itself.
        undo->removeAllActions();
    }
    // Reduces the list to its x values, which differ for the three starting keyframes and so show
    // both order and membership.
    std::vector<double> xs() const
    {
        std::vector<double> result;
        for (const Values &values : object->transformValues())
            result.push_back(values.x);
        return result;
    }
};

// Compares field by field so that a failure names the component. EXPECT_DOUBLE_EQ tolerates four
// units in the last place, enough for the rounding of an interpolation.
void expectValues(const Values &actual, const Values &expected)
{
    EXPECT_DOUBLE_EQ(actual.x, expected.x);
    EXPECT_DOUBLE_EQ(actual.y, expected.y);
    EXPECT_DOUBLE_EQ(actual.zoom, expected.zoom);
    EXPECT_DOUBLE_EQ(actual.rotation, expected.rotation);
}

// Adds nothing to the inherited links. The base takes the derived type as its argument, so prev()
// and succ() lead to Element objects.
struct Element : HVDoubleLinkedListElement<Element> {};

} // namespace

TEST(TransformsProtocol, WithoutKeyframesEveryTransformIsTheIdentity)
{
    Keyframed object;
    // 2.0 lies beyond the end: an empty list must be answered before a first and last keyframe are
    // looked up for extrapolation.
    for (double fraction : {0.0, 0.5, 2.0}) {
        expectValues(object.transform(fraction), Values{});
    }
    expectValues(object.startTransform(), Values{});
    expectValues(object.finishTransform(), Values{});
}

TEST(TransformsProtocol, InBetweenRunsStraightFromFirstToLastAndExtrapolates)
{
    Keyframed object;
    // The middle keyframe lies off the straight line on purpose (y 5, zoom 3). If it took part,
    // the transform at 0.5 would show those values instead of y 0 and zoom 1.5.
    object.setStoredTransforms({std::make_shared<SVTransform>(0, 0, 1, 0), std::make_shared<SVTransform>(5, 5, 3, 90),
                                std::make_shared<SVTransform>(10, 0, 2, 180)});
    struct Case {
        double fraction;
        Values expected;
    };
    // Each component is first + fraction * (last - first). At 0.5 zoom is 1 + 0.5 * 1 = 1.5 and
    // rotation 90; at 1.5 x is 15 and rotation 270, so fractions above 1 are neither clamped nor
    // wrapped.
    for (const Case &c : {Case{0.5, {5, 0, 1.5, 90}}, Case{1.5, {15, 0, 2.5, 270}}, Case{0.0, {0, 0, 1, 0}}}) {
        SCOPED_TRACE(c.fraction);
        expectValues(object.transform(c.fraction), c.expected);
    }
    // Half time means fraction 0.5 of the line, not the middle entry of the list.
    expectValues(object.halfTimeTransform(), Values{5, 0, 1.5, 90});
}

TEST(TransformsProtocol, IndexesOutsideTheListAreIgnored)
{
    KeyframedFixture fixture;
    EXPECT_FALSE(fixture.object->objectInTransformsAtIndex(-1));
    EXPECT_FALSE(fixture.object->objectInTransformsAtIndex(3));
    fixture.object->removeObjectFromTransformsAtIndex(3);
    fixture.object->replaceObjectInTransformsAtIndex(-1, std::make_shared<SVTransform>());
    // With three keyframes index 3 would still append; 4 is the first insert index that is
    // refused.
    fixture.object->insertObjectInTransforms(std::make_shared<SVTransform>(), 4);
    EXPECT_EQ(fixture.xs(), (std::vector<double>{0, 5, 10}));
    // A refused call must not leave an empty undo step behind either.
    EXPECT_FALSE(fixture.undo->canUndo());
}

TEST(TransformsProtocol, LockedObjectChangesNothing)
{
    KeyframedFixture fixture;
    fixture.object->setLocked(true);
    // Emptied after the lock is set, so that canUndo() at the end reports on the three refused
    // edits alone.
    fixture.undo->removeAllActions();
    // Index 0 is valid for all three calls, which leaves the lock as the only reason to refuse
    // them.
    fixture.object->insertObjectInTransforms(std::make_shared<SVTransform>(7, 0, 1, 0), 0);
    fixture.object->removeObjectFromTransformsAtIndex(0);
    fixture.object->replaceObjectInTransformsAtIndex(0, std::make_shared<SVTransform>(7, 0, 1, 0));
    EXPECT_EQ(fixture.xs(), (std::vector<double>{0, 5, 10}));
    EXPECT_FALSE(fixture.undo->canUndo());
}

TEST(TransformsProtocol, ListChangesAttachAndUndoRestores)
{
    KeyframedFixture fixture;
    const auto added = std::make_shared<SVTransform>(7, 0, 1, 0);
    // The list is now 0, 5, 7, 10. Inserting also hands the keyframe its parent and document.
    fixture.object->insertObjectInTransforms(added, 2);
    EXPECT_EQ(added->parent(), fixture.object);
    EXPECT_EQ(added->document(), fixture.document);
    fixture.undo->undo();
    EXPECT_EQ(fixture.xs(), (std::vector<double>{0, 5, 10}));
    // Undo has to detach the keyframe as well as take it out, or it would still point to an object
    // that no longer lists it.
    EXPECT_FALSE(added->parent());

    // Keeping this pointer allows the check that undo puts back the very same object, with parent
    // and document restored, and not an equal copy.
    const auto old = fixture.object->objectInTransformsAtIndex(1);
    fixture.object->replaceObjectInTransformsAtIndex(1, std::make_shared<SVTransform>(8, 0, 1, 0));
    EXPECT_FALSE(old->parent());
    fixture.undo->undo();
    EXPECT_EQ(fixture.object->objectInTransformsAtIndex(1), old);
    EXPECT_EQ(old->parent(), fixture.object);
    EXPECT_EQ(old->document(), fixture.document);

    fixture.object->removeObjectFromTransformsAtIndex(0);
    fixture.undo->undo();
    // Redo repeats the removal that undo took back, leaving 5 and 10.
    fixture.undo->redo();
    EXPECT_EQ(fixture.xs(), (std::vector<double>{5, 10}));
}

TEST(TransformsProtocol, ReverseIsAnnouncedButNotUndoable)
{
    KeyframedFixture fixture;
    int changes = 0;
    platform::KVO observation(*fixture.object, QStringLiteral("transforms"), {},
                              [&changes](platform::Object &, const platform::KeyValueChange &) { ++changes; });
    // The whole reversal counts as one change of the "transforms" key, not one per moved keyframe.
    fixture.object->reverse();
    EXPECT_EQ(fixture.xs(), (std::vector<double>{10, 5, 0}));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(fixture.undo->canUndo());
}

TEST(ChangePublishing, NothingIsSentWhileTheDocumentOpens)
{
    auto document = std::make_shared<SVDocument>();
    auto colour = SVModelObject::make<SVColor>();
    colour->setDocument(document);
    int sends = 0;
    platform::Cancellable token = colour->objectWillChange().sink([&sends] { ++sends; });
    document->setOpening(true);
    // This send is dropped and not queued for later: after the document has opened, the count
    // reaches 1 and not 2.
    colour->publishObjectWillChange();
    document->setOpening(false);
    colour->publishObjectWillChange();
    EXPECT_EQ(sends, 1) << "on the main thread the send runs at once";
}

TEST(ChangePublishing, ParentIsToldOnlyWhenItIsAModelObject)
{
    auto colour = SVModelObject::make<SVColor>();
    // Without a parent, and then with a document as parent, there is no model object to tell.
    // Nothing is counted here; the calls only have to return normally.
    colour->publishParentObjectWillChange();
    colour->setParent(std::make_shared<SVDocument>());
    colour->publishParentObjectWillChange();

    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    int sends = 0;
    platform::Cancellable token = chapter->objectWillChange().sink([&sends] { ++sends; });
    // The listener is already attached at this point, so a count of 1 also shows that setting the
    // parent sends nothing by itself.
    colour->setParent(chapter);
    colour->publishParentObjectWillChange();
    EXPECT_EQ(sends, 1);
}

TEST(ChangePublishing, SelectionDidChangeHearsReportsAboutItsObjectOnly)
{
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    auto other = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    HVSelectionController controller(nullptr);
    int heard = 0;
    {
        // The token bounds the subscription. Inside the block the report about the other chapter
        // is filtered out, and once the token is gone the last report goes unheard, which leaves
        // exactly one.
        const auto token = chapter->selectionDidChange([&heard](const platform::Notification &) { ++heard; });
        controller.reportObjectDidChange(*chapter);
        controller.reportObjectDidChange(*other);
    }
    controller.reportObjectDidChange(*chapter);
    EXPECT_EQ(heard, 1);
}

TEST(LinkedList, ElementsAreLinkedInListOrder)
{
    std::vector<std::shared_ptr<Element>> list{std::make_shared<Element>(), std::make_shared<Element>(),
                                               std::make_shared<Element>()};
    // A stale link from the first element back to the last. Linking must clear the outer ends, or
    // a walk along the list would run in a circle.
    list[0]->setPrev(list[2]);
    generateLinkedList(list);
    EXPECT_FALSE(list[0]->prev());
    EXPECT_EQ(list[0]->succ(), list[1]);
    EXPECT_EQ(list[1]->prev(), list[0]);
    EXPECT_EQ(list[1]->succ(), list[2]);
    EXPECT_EQ(list[2]->prev(), list[1]);
    EXPECT_FALSE(list[2]->succ());

    // The two remaining elements still carry links from the old order, so a list has to be linked
    // again after each change of its members.
    list.erase(list.begin() + 1);
    generateLinkedList(list);
    EXPECT_EQ(list[0]->succ(), list[1]);
    EXPECT_EQ(list[1]->prev(), list[0]);
}

TEST(UtilityLibrary, HeterogeneousArrayKeepsTheStoredOrder)
{
    platform::PlistArray stored;
    // The repeated kind shows that elements are neither merged nor grouped by class.
    for (const char *kind : {"SVColor", "SVPoint", "SVColor"}) {
        platform::PlistDictionary entry;
        entry.insert(QStringLiteral("className"), platform::PlistValue(QString::fromLatin1(kind)));
        stored.push_back(platform::PlistValue(std::move(entry)));
    }
    const platform::StructuredDecoder decoder{platform::PlistValue(stored)};
    platform::UnkeyedDecodingContainer elements = decoder.unkeyedContainer();
    const std::vector<QString> kinds =
        platform::decodeHeterogeneousArray(elements, [](const platform::StructuredDecoder &element) {
            return element.container().decode<QString>(QStringLiteral("className"));
        });
    EXPECT_EQ(kinds, (std::vector<QString>{"SVColor", "SVPoint", "SVColor"}));
}

TEST(UtilityLibrary, ClipMovesAValueIntoItsRange)
{
    double value = 7.0;
    // Clipping works in place: 7 is above the range and becomes its upper bound 5, then 5 is below
    // the next range and becomes its lower bound 6.
    platform::clip(value, platform::ClosedRange<double>{0.0, 5.0});
    EXPECT_EQ(value, 5.0);
    platform::clip(value, platform::ClosedRange<double>{6.0, 9.0});
    EXPECT_EQ(value, 6.0);
}

TEST(ModelInfo, DetachedObjectsAndSettingsHaveNoIndex)
{
    const std::vector<std::shared_ptr<SVModelObject>> detached{
        SVModelObject::make<SVSlideObject>(nullptr, nullptr),
        SVModelObject::make<SVChapterObject>(nullptr, nullptr),
        std::make_shared<SVTransitionObject>(),
        SVModelObject::make<SVAudioObject>(nullptr, nullptr),
        SVModelObject::make<SVImageObject>(nullptr, nullptr),
        SVModelObject::make<SVAudioMarker>(),
        SVModelObject::make<SVSettings>(nullptr),
    };
    for (const auto &object : detached) {
        // The vector holds SVModelObject pointers, so the info interface is reached by a checked
        // cast. The ASSERT ends the test before a null result could be dereferenced.
        const auto *info = dynamic_cast<const SVModelInfoProtocol *>(object.get());
        ASSERT_TRUE(info) << object->instanceClassName().toStdString();
        EXPECT_FALSE(info->index()) << object->instanceClassName().toStdString();
        EXPECT_FALSE(info->description().isEmpty()) << object->instanceClassName().toStdString();
    }

    const auto document = std::make_shared<SVDocument>();
    const auto settings = SVModelObject::make<SVSettings>(document);
    // Belonging to a document gives settings no position in a list, so the index stays empty here
    // too.
    document->setSettings(settings);
    const SVModelInfoProtocol &info = *settings;
    EXPECT_FALSE(info.index());
}
