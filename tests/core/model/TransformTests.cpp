/*
 * Checks how a transform of x, y, zoom and rotation stores, shares and encodes its values. A
 * setter limits the value and ignores an unchanged one; otherwise it registers undo, tells the
 * owner and, in a synced layer, passes the change on to the sibling transforms. LayerFixture
 * supplies the document, layer and three transforms for these tests and clears the undo history
 * first, so that steps can be counted. The coding tests cover three formats that treat damage
 * differently: structured trees can throw, property lists fall back to defaults, and keyed
 * archives read zero.
 */
#include "ValueObjectsTestSupport.h"

#include "layers/SVTransformsProtocol.h"
#include "layers/SVVisualObject.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"

#include "platform/coding/CodingError.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/NotificationCenter.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace valuetests;
using platform::PlistDictionary;
using platform::PlistValue;
using Purpose = SVModelObject::CodingPurpose;

namespace {

// Owns a transform list the way a mask does, below a layer.
class MaskStandIn : public SVModelObject, public SVTransformsProtocol {
public:
    MaskStandIn() : SVModelObject(nullptr, nullptr) {}
    const std::vector<std::shared_ptr<SVTransform>> &transforms() const override { return m_transforms; }
    // Replaces the list directly, without the generic array setter used by setTransforms.
    void setStoredTransforms(std::vector<std::shared_ptr<SVTransform>> transforms) override
    {
        m_transforms = std::move(transforms);
    }
    // After this call the transforms know the mask as their owner. NoSyncingWithoutALayer depends
    // on that when it expects two siblings.
    void setTransforms(const std::vector<std::shared_ptr<SVTransform>> &transforms)
    {
        genericSetArray(QStringLiteral("transforms"), transforms, m_transforms);
    }

private:
    std::vector<std::shared_ptr<SVTransform>> m_transforms;
};

// The arguments are x, y, zoom and rotation. No two transforms share a value in any position, so a
// test can tell whether each one got back its own old value or that of a sibling.
std::vector<std::shared_ptr<SVTransform>> threeTransforms()
{
    return {std::make_shared<SVTransform>(1, 2, 1, 0), std::make_shared<SVTransform>(3, 4, 2, 10),
            std::make_shared<SVTransform>(5, 6, 3, 20)};
}

struct LayerFixture {
    // Members are initialised in the order of declaration, and the layer needs the document, so
    // the document has to stay first.
    std::shared_ptr<SVDocument> document = documentWithUndo();
    std::shared_ptr<SVVisualObject> layer = SVModelObject::make<SVVisualObject>(document, nullptr);
    std::vector<std::shared_ptr<SVTransform>> transforms = threeTransforms();

    explicit LayerFixture(bool sync)
    {
        layer->setDocument(document);
        // Turning syncing on aligns the layer's keyframes, so it comes before the distinct ones are set.
        layer->setSyncTransforms(sync);
        layer->setTransforms(transforms);
        // Setting up the layer may leave steps behind. Without this the tests that undo until
        // nothing is left would count them and undo the setup as well.
        document->undoManager()->removeAllActions();
    }
};

} // namespace

TEST(Transform, ZoomIsNeverStoredBelowZero)
{
    struct Case {
        double requested;
        double stored;
    };
    // Negative requests end at 0, as -2 does; zero and positive values are stored as given.
    for (const Case c : {Case{-2, 0}, Case{0.5, 0.5}, Case{0, 0}, Case{3, 3}}) {
        SVTransform transform;
        transform.setZoom(c.requested);
        EXPECT_EQ(transform.zoom(), c.stored) << c.requested;
    }
    // NaN is not caught by the limit and is stored as it is. It compares unequal to itself, so it
    // needs isnan rather than a row in the table.
    SVTransform transform;
    transform.setZoom(NAN);
    EXPECT_TRUE(std::isnan(transform.zoom()));
}

TEST(Transform, ZoomMappedOntoTheStoredValueRegistersNothing)
{
    LayerFixture fixture(false);
    // Brings the stored zoom from 1 to 0, and the step this registers is cleared away. The request
    // for -5 is then limited to 0, which equals the stored value, so no new step may appear.
    // Comparing before limiting would register one.
    fixture.transforms[0]->setZoom(0);
    fixture.document->undoManager()->removeAllActions();
    fixture.transforms[0]->setZoom(-5);
    EXPECT_FALSE(fixture.document->undoManager()->canUndo());
}

TEST(Transform, SyncedLayerCopiesEveryChangeToItsSiblings)
{
    LayerFixture fixture(true);
    fixture.transforms[0]->setX(100);
    for (const auto &transform : fixture.transforms)
        EXPECT_EQ(transform->x(), 100);
    // The name list has one entry although each of the three transforms has a step of its own, as
    // the next test counts.
    EXPECT_EQ(fixture.document->undoManager()->undoStepNames().size(), 1);

    // Each transform undoes and redoes its own step, without syncing again: the siblings get their own
    // old values back, not the one of the transform that started the change.
    platform::UndoManager &undo = *fixture.document->undoManager();
    while (undo.canUndo())
        undo.undo();
    EXPECT_EQ(fixture.transforms[0]->x(), 1);
    EXPECT_EQ(fixture.transforms[1]->x(), 3);
    EXPECT_EQ(fixture.transforms[2]->x(), 5);
    while (undo.canRedo())
        undo.redo();
    for (const auto &transform : fixture.transforms)
        EXPECT_EQ(transform->x(), 100);
}

TEST(Transform, EveryTransformOfASyncedLayerRegistersItsOwnUndoStep)
{
    LayerFixture fixture(true);
    int steps = 0;
    // The change starts at the middle transform, so syncing has to reach siblings on both sides.
    // 45 differs from the old rotations 0, 10 and 20, which means that all three really change and
    // register.
    fixture.transforms[1]->setRotation(45);
    while (fixture.document->undoManager()->canUndo()) {
        fixture.document->undoManager()->undo();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(fixture.transforms[0]->rotation(), 0);
    EXPECT_EQ(fixture.transforms[1]->rotation(), 10);
    EXPECT_EQ(fixture.transforms[2]->rotation(), 20);
}

// The same change as in the synced test, but with the flag off, so the siblings must keep their 3
// and 5.
TEST(Transform, UnsyncedLayerChangesOnlyTheTransformSet)
{
    LayerFixture fixture(false);
    fixture.transforms[0]->setX(100);
    EXPECT_EQ(fixture.transforms[0]->x(), 100);
    EXPECT_EQ(fixture.transforms[1]->x(), 3);
    EXPECT_EQ(fixture.transforms[2]->x(), 5);
}

TEST(Transform, SyncingPassesTheRequestedZoomToEachSiblingsValidator)
{
    LayerFixture fixture(true);
    // The siblings start with zooms 1 and 2 and must end at 0 as well: a negative request may not
    // get into storage by way of syncing.
    fixture.transforms[2]->setZoom(-1);
    for (const auto &transform : fixture.transforms)
        EXPECT_EQ(transform->zoom(), 0);
}

TEST(Transform, MaskTransformsFollowTheFlagOfTheLayerCarryingTheMask)
{
    for (const bool sync : {true, false}) {
        auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
        auto mask = std::make_shared<MaskStandIn>();
        // The transforms belong to the mask, not to the layer, so the flag has to be found by
        // going from the transform to the mask and on to its parent.
        mask->setParent(layer);
        const auto transforms = threeTransforms();
        mask->setTransforms(transforms);
        layer->setSyncTransforms(sync);

        EXPECT_EQ(transforms[1]->needsSyncing(), sync);
        // -7 is none of the starting values 2, 4 and 6, so a sibling can have it only through
        // syncing. The comparisons with sync below cover both directions: the value must arrive
        // when the flag is on and must not when it is off.
        transforms[1]->setY(-7);
        EXPECT_EQ(transforms[0]->y() == -7, sync);
        EXPECT_EQ(transforms[2]->y() == -7, sync);
    }
}

TEST(Transform, NoSyncingWithoutALayer)
{
    auto mask = std::make_shared<MaskStandIn>();
    const auto transforms = threeTransforms();
    mask->setTransforms(transforms);
    // Finding siblings needs only an owner with a list, while syncing also needs a layer above it.
    // The mask without a parent has the first but not the second.
    EXPECT_FALSE(transforms[0]->needsSyncing());
    EXPECT_EQ(transforms[0]->siblingTransforms().size(), 2u);
    EXPECT_FALSE(SVTransform().needsSyncing());
    EXPECT_TRUE(SVTransform().siblingTransforms().empty());
}

TEST(Transform, SiblingsGoByIdentityNotByValue)
{
    auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    // Both transforms hold the same values. If the list left out everything equal to a, it would
    // drop b too and come back empty.
    auto a = std::make_shared<SVTransform>(1, 1, 1, 1);
    auto b = std::make_shared<SVTransform>(1, 1, 1, 1);
    layer->setTransforms({a, b});
    const auto siblings = a->siblingTransforms();
    ASSERT_EQ(siblings.size(), 1u);
    EXPECT_EQ(siblings[0], b);
}

TEST(Transform, LockedTreeIgnoresWritesAndSyncsNothing)
{
    LayerFixture fixture(true);
    // The lock is set on the layer, yet it has to stop the setters of the transforms below it.
    fixture.layer->setLocked(true);
    // Clears whatever locking registered, so that the check further down sees only steps made by
    // the two setters.
    fixture.document->undoManager()->removeAllActions();
    fixture.transforms[0]->setX(100);
    fixture.transforms[1]->setZoom(9);
    EXPECT_EQ(fixture.transforms[0]->x(), 1);
    EXPECT_EQ(fixture.transforms[1]->zoom(), 2);
    EXPECT_EQ(fixture.transforms[2]->x(), 5);
    EXPECT_FALSE(fixture.document->undoManager()->canUndo());

    // The record and the rotation offset still change.
    fixture.transforms[0]->adjustRotation(90);
    // The first transform still has rotation 0, so an offset of 90 gives 90.
    EXPECT_EQ(fixture.transforms[0]->rotation(), 90);
    // Replaces all four values at once and is not held back by the lock, unlike setX above.
    fixture.transforms[0]->setValues({7, 8, 9, 10});
    EXPECT_EQ(fixture.transforms[0]->x(), 7);
}

TEST(Transform, UndoAndRedoGoThroughTheSetter)
{
    LayerFixture fixture(false);
    platform::UndoManager &undo = *fixture.document->undoManager();
    fixture.transforms[1]->setY(42);
    EXPECT_EQ(undo.undoStepNames(), QStringList{QStringLiteral("y")});
    undo.undo();
    EXPECT_EQ(fixture.transforms[1]->y(), 4);
    // Undoing has to leave a redo step behind. The assertion ends the test here if there is none,
    // before redo is tried.
    ASSERT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_EQ(fixture.transforms[1]->y(), 42);
}

TEST(Transform, ChangesOfAPseudo3DLayerTransformPostTheStackUpdate)
{
    for (const bool pseudo3D : {true, false}) {
        LayerFixture fixture(false);
        // The flag alone decides whether the layer is told to update: the same five calls must
        // post four times with it and not at all without it.
        fixture.layer->setPseudo3DLayer(pseudo3D);
        int posted = 0;
        // Observing is limited to this layer, so notifications posted for other objects do not
        // count.
        const auto token = platform::NotificationCenter::defaultCenter().addObserver(
            QString(SVVisualObject::updatePseudo3DStackNotification), fixture.layer.get(),
            [&posted](const platform::Notification &) { ++posted; });
        fixture.transforms[0]->setX(11);
        fixture.transforms[0]->setY(12);
        fixture.transforms[0]->setZoom(2);
        fixture.transforms[0]->setRotation(13);
        fixture.transforms[0]->setRotation(13); // unchanged: no change handler
        EXPECT_EQ(posted, pseudo3D ? 4 : 0);
    }
}

TEST(Transform, ZoomChangeIsAnnouncedOnTheOwner)
{
    LayerFixture fixture(false);
    int notices = 0;
    // The observer sits on the layer, not on the transform: a new zoom of a transform is reported
    // as a change of the key zoom of its owner. The change of x must not arrive under that key,
    // hence one notice for two setters.
    const platform::KVO observation(fixture.layer, QStringLiteral("zoom"), {},
                                    [&notices](platform::Object &, const platform::KeyValueChange &) { ++notices; });
    fixture.transforms[0]->setZoom(4);
    fixture.transforms[0]->setX(4);
    EXPECT_EQ(notices, 1);
}

TEST(Transform, ChangeIsAnnouncedOnTheOwnersPublisher)
{
    LayerFixture fixture(false);
    int layerNotices = 0;
    auto subscription = fixture.layer->objectWillChange().sink([&layerNotices] { ++layerNotices; });
    fixture.transforms[0]->setX(50);
    EXPECT_EQ(layerNotices, 1);
}

TEST(Transform, CopySetsEachValueThroughTheSetters)
{
    LayerFixture fixture(false);
    // The source comes first. It holds 5, 6, 3, 20 and the target 1, 2, 1, 0, so all four setters
    // see a change and each registers a step.
    SVTransform::copy(*fixture.transforms[2], *fixture.transforms[0]);
    EXPECT_EQ(fixture.transforms[0]->values(), fixture.transforms[2]->values());
    EXPECT_EQ(fixture.document->undoManager()->undoStepNames().size(), 1);
    int steps = 0;
    while (fixture.document->undoManager()->canUndo()) {
        fixture.document->undoManager()->undo();
        ++steps;
    }
    EXPECT_EQ(steps, 4);
}

TEST(Transform, Initializers)
{
    const auto point = std::make_shared<SVPoint>(3, 4);
    EXPECT_EQ(SVTransform(point, 2, 30).values(), (SVTransform::Values{3, 4, 2, 30}));
    // The typed null pointer selects the constructor that takes a point. A missing point gives the
    // default values, in which zoom is 1 and not 0.
    EXPECT_EQ(SVTransform(std::shared_ptr<const SVPoint>()).values(), SVTransform::Values());
    EXPECT_EQ(SVTransform().values(), (SVTransform::Values{0, 0, 1, 0}));
    const SVTransform original(1, 2, 3, 4);
    // Only the values are taken over. The new transform gets its own uuid and belongs to no owner.
    const auto copy = SVTransform::withTransform(original);
    EXPECT_EQ(copy->values(), original.values());
    EXPECT_NE(copy->uuid(), original.uuid());
    EXPECT_FALSE(copy->parent());
}

TEST(Transform, EnclosingBounds)
{
    struct Case {
        SVTransform::Values transform;
        QSizeF size;
        QRectF bounds;
    };
    // The position is the centre of the rectangle, and zoom scales it before rotation in degrees.
    // In the first row a 100 by 50 rectangle turned by 90 becomes 50 by 100, so its corner lies at
    // 10 - 25 = -15 and 20 - 50 = -30. In the third row zoom 2 makes 10 by 20 into 20 by 40, and a
    // half turn keeps that size. A square of side 2 turned by 45 reaches the square root of 2 from
    // its centre.
    const Case cases[] = {
        {{10, 20, 1, 90}, {100, 50}, {-15, -30, 50, 100}},
        {{0, 0, 1, 0}, {100, 50}, {-50, -25, 100, 50}},
        {{5, -5, 2, 180}, {10, 20}, {-5, -25, 20, 40}},
        {{0, 0, 1, 45}, {2, 2}, {-std::sqrt(2.0), -std::sqrt(2.0), 2 * std::sqrt(2.0), 2 * std::sqrt(2.0)}},
    };
    for (const Case &c : cases) {
        const QRectF bounds = SVTransform(c.transform).enclosingBounds(c.size);
        // Sine and cosine give rounded results, so the edges are compared with a small tolerance
        // instead of exactly.
        EXPECT_NEAR(bounds.x(), c.bounds.x(), 1e-9);
        EXPECT_NEAR(bounds.y(), c.bounds.y(), 1e-9);
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 1e-9);
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 1e-9);
    }
}

TEST(Transform, IsAnimated)
{
    using V = SVTransform::Values;
    struct Case {
        std::vector<V> list;
        bool animated;
    };
    // A list with fewer than two entries is never animated. Differences below a thousandth do not
    // count, while 0.001 does. The fourth row leaves the start and returns to it and still counts
    // as not animated, so a different entry in the middle is not enough.
    const Case cases[] = {
        {{}, false},
        {{V{1, 2, 3, 4}}, false},
        {{V{0, 0, 1, 0}, V{0.0004, 0.0009, 1.0005, 0.0001}}, false},
        {{V{0, 0, 1, 0}, V{5, 5, 5, 5}, V{0, 0, 1, 0}}, false},
        {{V{0, 0, 1, 0}, V{0, 0, 1, 0.001}}, true},
        {{V{0, 0, 1, 0}, V{1, 0, 1, 0}}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SVTransform::isAnimated(c.list), c.animated) << c.list.size();
}

TEST(Transform, EqualityAndHashAreTolerant)
{
    struct Case {
        SVTransform::Values a;
        SVTransform::Values b;
        bool equal;
    };
    // The limit lies at a thousandth: a zoom of 1.0009 still equals 1, but 0.001 no longer equals
    // 0. Rounding to three decimals before comparing would turn 1.0009 into 1.001 and fail the
    // second row.
    const Case cases[] = {
        {{10, 0, 1, 0}, {10.0004, 0, 1, 0}, true},   {{0, 0, 1, 0}, {0, 0, 1.0009, 0}, true},
        {{0, 0, 1, 0}, {0.001, 0, 1, 0}, false},     {{0, 0, 1, 90}, {0, 0, 1, 90.002}, false},
        {{NAN, 0, 1, 0}, {INFINITY, 0, 1, 0}, true}, // both fall back to 0
    };
    for (const Case &c : cases) {
        const SVTransform a(c.a);
        const SVTransform b(c.b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a.isEqual(b), c.equal);
        // Equal transforms must have equal hashes, or hashed containers would miss them. Unequal
        // ones may still collide, so nothing is checked for them.
        if (c.equal) {
            EXPECT_EQ(a.hash(), b.hash());
        }
    }
    // Two null pointers count as equal, a null and an object do not, and an object of another
    // class is never equal.
    EXPECT_TRUE(SVTransform::areEqual(nullptr, nullptr));
    EXPECT_FALSE(SVTransform::areEqual(std::make_shared<SVTransform>(), nullptr));
    EXPECT_FALSE(SVTransform().isEqual(SVPoint()));
}

TEST(Transform, Description)
{
    // Whole numbers are printed without decimals, so zoom appears as 1.
    EXPECT_EQ(SVTransform(1.5, -2, 1, 0.25).description(), QStringLiteral("position=(1.5,-2) zoom=1 rotation=0.25"));
}

TEST(Transform, Keys)
{
    // position is a key of its own beside x and y, because the encoded forms can carry both
    // numbers in one string.
    EXPECT_EQ(toString(SVTransform::Key::position), QStringLiteral("position"));
    EXPECT_EQ(SVTransform::keyFromString(QStringLiteral("rotation")), SVTransform::Key::rotation);
    EXPECT_FALSE(SVTransform::keyFromString(QStringLiteral("scale")));
}

TEST(Transform, PropertyTableReachesEveryValue)
{
    SVTransform transform;
    // Writing by name has to obey the same limit as the setter: -3 arrives unchanged in x, y and
    // rotation but ends as 0 in zoom.
    for (const char *key : {"x", "y", "zoom", "rotation"}) {
        transform.setValue(QVariant(-3.0), QString::fromLatin1(key));
        EXPECT_EQ(transform.value(QString::fromLatin1(key)).toDouble(), QLatin1String(key) == "zoom" ? 0.0 : -3.0)
            << key;
    }
}

// Coding

TEST(TransformCoding, StructuredRoadWritesPositionOnlyForFileIO)
{
    const SVTransform transform(1.5, -2, 3, 45);
    struct Case {
        platform::CodingUserInfo userInfo;
        bool position;
    };
    // Without a stated purpose the tree is written as for a file. Only the deep copy leaves out
    // the position string, which repeats x and y.
    const Case cases[] = {{{}, true}, {purpose(Purpose::fileIO), true}, {purpose(Purpose::deepCopy), false}};
    for (const Case &c : cases) {
        const PlistDictionary tree = structuredTree(transform, c.userInfo);
        QStringList expected{QStringLiteral("className"), QStringLiteral("uuid"),    QStringLiteral("version"),
                             QStringLiteral("locked"),    QStringLiteral("x"),       QStringLiteral("y"),
                             QStringLiteral("zoom"),      QStringLiteral("rotation")};
        if (c.position)
            expected << QStringLiteral("position");
        EXPECT_EQ(tree.keys(), expected);
        EXPECT_EQ(tree.value(QStringLiteral("className")).toString(), QStringLiteral("SVTransform"));
        if (c.position) {
            EXPECT_EQ(tree.value(QStringLiteral("position")).toString(), QStringLiteral("{1.5, -2}"));
        }
    }
}

TEST(TransformCoding, StructuredRoundTrip)
{
    // The values test exactness: a very small y must not become 0, and a rotation of 370 must not
    // be reduced to 10.
    const SVTransform transform(0.1, -1e-9, 2.5, 370);
    const auto read = decodeStructured<SVTransform>(structuredTree(transform));
    EXPECT_EQ(read->x(), 0.1);
    EXPECT_EQ(read->y(), -1e-9);
    EXPECT_EQ(read->zoom(), 2.5);
    EXPECT_EQ(read->rotation(), 370);
    // A structured tree carries the identity along, whereas a keyed archive and a deep copy
    // produce a new uuid.
    EXPECT_EQ(read->uuid(), transform.uuid());
}

TEST(TransformCoding, StructuredReadingOfPositionAndPairs)
{
    const PlistDictionary full = structuredTree(SVTransform(1, 2, 3, 4));
    struct Case {
        const char *name;
        PlistDictionary tree;
        platform::CodingUserInfo userInfo;
        SVTransform::Values expected;
    };
    // An empty value removes the entry. The position string {1, 2} from the full tree is still
    // there, which is why the row with position only expects 1 and 2.
    const PlistDictionary noXY = with(with(full, QStringLiteral("x"), {}), QStringLiteral("y"), {});
    // x and y count only as a pair. With both present they win over position; with one missing,
    // position is used, and without it the result is 0, 0 even if x was there. A y without x is
    // not even looked at, so its wrong type does no harm. For a deep copy position is ignored,
    // whatever its type. A missing, infinite or NaN zoom becomes 1.
    const Case cases[] = {
        {"x and y override position",
         with(full, QStringLiteral("position"), QStringLiteral("{7, 8}")),
         {},
         {1, 2, 3, 4}},
        {"x without y keeps position", with(full, QStringLiteral("y"), {}), {}, {1, 2, 3, 4}},
        {"lone x, other position",
         with(with(full, QStringLiteral("y"), {}), QStringLiteral("position"), QStringLiteral("{7, 8}")),
         {},
         {7, 8, 3, 4}},
        {"lone x, no position",
         with(with(full, QStringLiteral("y"), {}), QStringLiteral("position"), {}),
         {},
         {0, 0, 3, 4}},
        {"y without x is not read",
         with(with(noXY, QStringLiteral("y"), QStringLiteral("not a number")), QStringLiteral("position"),
              QStringLiteral("{5, 6}")),
         {},
         {5, 6, 3, 4}},
        {"position only", noXY, {}, {1, 2, 3, 4}},
        {"deep copy ignores position",
         with(noXY, QStringLiteral("position"), 17),
         purpose(Purpose::deepCopy),
         {0, 0, 3, 4}},
        {"unreadable position", with(noXY, QStringLiteral("position"), QStringLiteral("nowhere")), {}, {0, 0, 3, 4}},
        {"no zoom", with(full, QStringLiteral("zoom"), {}), {}, {1, 2, 1, 4}},
        {"infinite zoom", with(full, QStringLiteral("zoom"), INFINITY), {}, {1, 2, 1, 4}},
        {"NaN zoom", with(full, QStringLiteral("zoom"), NAN), {}, {1, 2, 1, 4}},
    };
    for (const Case &c : cases) {
        const auto read = decodeStructured<SVTransform>(c.tree, c.userInfo);
        EXPECT_EQ(read->values(), c.expected) << c.name;
        EXPECT_EQ(read->x(), c.expected.x) << c.name;
        EXPECT_EQ(read->y(), c.expected.y) << c.name;
    }
}

TEST(TransformCoding, StructuredReadingFailsWithoutRotationOrOnWrongTypes)
{
    const PlistDictionary full = structuredTree(SVTransform(1, 2, 3, 4));
    struct Case {
        PlistDictionary tree;
        platform::CodingError::Kind kind;
    };
    // Rotation has no fallback, so leaving it out is an error, unlike leaving out zoom or the
    // coordinates. Numbers are not converted from strings or booleans. A position that is no
    // string at all throws, while a string that cannot be parsed only gave 0, 0 in the test
    // before.
    const Case cases[] = {
        {with(full, QStringLiteral("rotation"), {}), platform::CodingError::Kind::keyNotFound},
        {with(full, QStringLiteral("rotation"), QStringLiteral("90")), platform::CodingError::Kind::typeMismatch},
        {with(full, QStringLiteral("x"), true), platform::CodingError::Kind::typeMismatch},
        {with(full, QStringLiteral("y"), QStringLiteral("2")), platform::CodingError::Kind::typeMismatch},
        {with(full, QStringLiteral("zoom"), platform::PlistArray{}), platform::CodingError::Kind::typeMismatch},
        {with(full, QStringLiteral("position"), 12), platform::CodingError::Kind::typeMismatch},
        {with(full, QStringLiteral("version"), QStringLiteral("six")), platform::CodingError::Kind::typeMismatch},
    };
    for (const Case &c : cases) {
        try {
            decodeStructured<SVTransform>(c.tree);
            // Reached only if decoding did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "decoded";
        } catch (const platform::CodingError &error) {
            EXPECT_EQ(error.kind(), c.kind) << error.what();
        }
    }
}

TEST(TransformCoding, PropertyListAlwaysCarriesPosition)
{
    // This road takes no purpose, so position is written every time, after the four numbers.
    const PlistDictionary plist = SVTransform(-1, 0.5, 2, 3).plist();
    EXPECT_EQ(plist.keys(),
              (QStringList{"className", "uuid", "version", "locked", "x", "y", "zoom", "rotation", "position"}));
    EXPECT_EQ(plist.value(QStringLiteral("position")).toString(), QStringLiteral("{-1, 0.5}"));
    EXPECT_EQ(plist.value(QStringLiteral("zoom")).toReal(), 2);
}

TEST(TransformCoding, PropertyListReading)
{
    struct Case {
        const char *name;
        PlistDictionary plist;
        SVTransform::Values expected;
    };
    // Unlike on the structured road, each number stands alone: x = 1 beside position {12.5, -3}
    // gives 1, -3. Nothing throws: a missing rotation is 0, and mistyped entries are treated as
    // absent. Zoom falls back to 1, also when it is infinite.
    const Case cases[] = {
        {"old form", {{"position", "{12.5, -3}"}, {"zoom", 2}, {"rotation", 90}}, {12.5, -3, 2, 90}},
        {"numbers override position", {{"position", "{12.5, -3}"}, {"x", 1}, {"rotation", 1}}, {1, -3, 1, 1}},
        {"no rotation", {{"x", 1}, {"y", 2}, {"zoom", 3}}, {1, 2, 3, 0}},
        {"mistyped entries",
         {{"x", "1"}, {"y", true}, {"zoom", "big"}, {"rotation", PlistValue(platform::PlistArray{})}, {"position", 4}},
         {0, 0, 1, 0}},
        {"infinite zoom", {{"zoom", INFINITY}}, {0, 0, 1, 0}},
        {"empty", {}, {0, 0, 1, 0}},
    };
    for (const Case &c : cases) {
        const SVTransform read(c.plist, nullptr, nullptr);
        EXPECT_EQ(read.values(), c.expected) << c.name;
        EXPECT_EQ(read.x(), c.expected.x) << c.name;
    }
}

TEST(TransformCoding, PropertyListRoundTripKeepsParentNotDocument)
{
    auto document = std::make_shared<SVDocument>();
    auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    const SVTransform transform(1.25, 2, 3, 4);
    // Of the two objects passed in, only the layer is kept, as parent. The document is not taken
    // over, so callers have to attach it themselves if they need it.
    const SVTransform read(transform.plist(), document, layer);
    EXPECT_EQ(read.values(), transform.values());
    EXPECT_EQ(read.x(), 1.25);
    EXPECT_EQ(read.parent(), layer);
    EXPECT_FALSE(read.document());
}

TEST(TransformCoding, KeyedArchive)
{
    const auto transform = std::make_shared<SVTransform>(1.5, 2, 0.75, -30);
    const QByteArray data = archived(transform);
    const PlistDictionary fields = archivedRootFields(data);
    // Whole numbers such as 2 and -30 must be stored as reals too, not as integers.
    for (const char *key : {"x", "y", "zoom", "rotation"})
        EXPECT_EQ(fields.value(QString::fromLatin1(key)).type(), PlistValue::Type::real) << key;
    EXPECT_FALSE(fields.contains(QStringLiteral("position")));

    const auto read = unarchived<SVTransform>(data, QStringLiteral("SVTransform"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->x(), 1.5);
    EXPECT_EQ(read->zoom(), 0.75);
    EXPECT_EQ(read->rotation(), -30);
    EXPECT_NE(read->uuid(), transform->uuid());
}

TEST(TransformCoding, KeyedArchiveMissingOrMistypedValuesReadAsZero)
{
    // The integer 4 is accepted for x, while the string given for y reads as 0. The missing zoom
    // becomes 0 as well, not the 1 that the other two readers fall back to.
    const auto read = unarchived<SVTransform>(
        archiveWithFields(QStringLiteral("SVTransform"), {{"x", 4}, {"y", "five"}}), QStringLiteral("SVTransform"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->values().x, 4);
    EXPECT_EQ(read->values().y, 0);
    EXPECT_EQ(read->values().zoom, 0);
    EXPECT_EQ(read->values().rotation, 0);
}

TEST(TransformCoding, DeepCopy)
{
    auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    const auto transform = std::make_shared<SVTransform>(1, 2, 3, 4);
    // Gives the source a parent, so that the check below shows the copy does not inherit it.
    layer->setTransforms({transform});
    const auto copy = transform->deepCopyAs<SVTransform>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->values(), transform->values());
    EXPECT_NE(copy->uuid(), transform->uuid());
    EXPECT_FALSE(copy->parent());
    // The map leads from the uuid of the source to that of the copy, so references to the old
    // object can be carried over to the new one.
    EXPECT_EQ(SVModelObject::uuidMap().value(transform->uuid()), copy->uuid());
}
