/*
 * Drives SVEnvelope, a list of points that is read both as a curve and as four named corners,
 * through its factories, corner setters, validation, list operations and equality. Envelopes come
 * from the fixture's helpers, and the tests that look at undo use attachedEnvelope, whose edits
 * reach the fixture's undo manager. Counters and recorders are set up before the edit they watch;
 * the checks then compare coordinates, notices and undo step names. The corners are the x
 * positions of the first four points, so much of the behaviour turns on how many points the list
 * holds.
 */
#include "CurveTestFixture.h"

#include <cmath>
#include <limits>

using Kind = platform::KeyValueChange::Kind;
using platform::KVO;

namespace {

using EnvelopeTest = CurveTest;

// Copies the coordinates out, so a result can be compared without regard to which point objects
// hold them and does not follow later edits.
std::vector<SVPoint::Values> shape(const SVEnvelope &envelope)
{
    std::vector<SVPoint::Values> result;
    for (const auto &point : envelope.points())
        result.push_back(point->values());
    return result;
}

using Shape = std::vector<SVPoint::Values>;

} // namespace

TEST_F(EnvelopeTest, StandardShapes)
{
    // Two points share x = 0 and two share x = 1, so the box rises and falls vertically and the
    // order within each pair matters.
    const Shape boxShape{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(shape(SVEnvelope()), boxShape);
    EXPECT_EQ(shape(*SVEnvelope::box()), boxShape);
    EXPECT_EQ(shape(*SVEnvelope::constant()), (Shape{{0, 1}, {1, 1}}));
    // The four arguments are the x positions in corner order; the heights are fixed at 0, 1, 1, 0.
    EXPECT_EQ(shape(SVEnvelope(0.1, 0.2, 0.7, 0.9)), (Shape{{0.1, 0}, {0.2, 1}, {0.7, 1}, {0.9, 0}}));
    // A new envelope on every read.
    EXPECT_NE(SVEnvelope::constant(), SVEnvelope::constant());
    EXPECT_NE(SVEnvelope::box()->points()[0], SVEnvelope::box()->points()[0]);

    const auto box = SVEnvelope::box();
    EXPECT_EQ(box->parent(), nullptr);
    EXPECT_EQ(box->document(), nullptr);
    EXPECT_FALSE(box->requiresPersistentUUID());
    EXPECT_EQ(box->instanceClassName(), QStringLiteral("SVEnvelope"));
}

TEST_F(EnvelopeTest, CornersAndPlateauOfTheFourPointForm)
{
    // The corners read x from points 0 to 3, which for the box gives 0, 0, 1, 1.
    const SVEnvelope standard;
    EXPECT_EQ(standard.start(), 0);
    EXPECT_EQ(standard.easeIn(), 0);
    EXPECT_EQ(standard.easeOut(), 1);
    EXPECT_EQ(standard.finish(), 1);
    EXPECT_EQ(standard.plateau(), 1);

    // A fifth point changes none of the corners: they are taken by index from the front, so finish
    // is 0.9 and not the last point's 1.
    const auto curve = envelope({{0.1, 0}, {0.2, 0.4}, {0.7, 0.8}, {0.9, 0}, {1, 1}});
    EXPECT_EQ(curve->start(), 0.1);
    EXPECT_EQ(curve->easeIn(), 0.2);
    EXPECT_EQ(curve->easeOut(), 0.7);
    EXPECT_EQ(curve->finish(), 0.9);
    // The plateau is the mean of the two inner heights, (0.4 + 0.8) / 2 = 0.6, hence the tolerance
    // for rounding.
    EXPECT_NEAR(curve->plateau(), 0.6, 1e-15);
    // The lanes are floats, so the expected numbers are float literals; 0.1 as a double would not
    // compare equal to 0.1f.
    EXPECT_EQ(curve->xValues(), (std::array<float, 4>{0.1f, 0.2f, 0.7f, 0.9f}));
    EXPECT_DOUBLE_EQ(curve->value(QStringLiteral("easeOut")).toDouble(), 0.7);
}

TEST_F(EnvelopeTest, MissingCornersReadAsTheStandardShape)
{
    // The two expectations differ on purpose: a missing corner reads as 0, 0, 1 or 1 by its place,
    // while a missing lane in xValues is plain 0.
    struct Case {
        std::initializer_list<SVPoint::Values> points;
        std::array<double, 4> corners;
        std::array<float, 4> lanes;
    };
    const Case cases[] = {
        {{}, {0, 0, 1, 1}, {0, 0, 0, 0}},
        {{{0.3, 1}}, {0.3, 0, 1, 1}, {0.3f, 0, 0, 0}},
        {{{0.3, 1}, {0.4, 1}}, {0.3, 0.4, 1, 1}, {0.3f, 0.4f, 0, 0}},
        {{{0.3, 1}, {0.4, 1}, {0.6, 0.5}}, {0.3, 0.4, 0.6, 1}, {0.3f, 0.4f, 0.6f, 0}},
    };
    for (const Case &c : cases) {
        const auto curve = envelope(c.points);
        EXPECT_EQ((std::array<double, 4>{curve->start(), curve->easeIn(), curve->easeOut(), curve->finish()}),
                  c.corners)
            << curve->description().toStdString();
        EXPECT_EQ(curve->xValues(), c.lanes);
        // The plateau needs all four points. With three it stays 1, although the third point of
        // the last case has a height of 0.5.
        EXPECT_EQ(curve->plateau(), 1.0);
        EXPECT_EQ(curve->values().finish(), c.corners[3]);
    }
}

TEST_F(EnvelopeTest, MovingACornerIsOneUndoStepUnderItsName)
{
    // The recorder and the counter must exist before the write, since they see just what is
    // announced while they are attached.
    const auto curve = attachedEnvelope({{0, 0}, {0.3, 1}, {0.7, 1}, {1, 0}});
    WillChangeCounter notices(*curve);
    ChangeRecorder easeIn(curve, QStringLiteral("easeIn"));

    // One user action: the point's step and the envelope's own.
    undoManager->withLocalUndoGroup([&] { curve->setEaseIn(0.4); });
    EXPECT_EQ(curve->easeIn(), 0.4);
    EXPECT_EQ(easeIn.changes.size(), 1u);
    EXPECT_GE(notices.count, 1);
    // The point registers its own x step first and the envelope adds easeIn after it. The group
    // ties both together, so the single undo below takes the corner back to 0.3.
    EXPECT_EQ(undoManager->undoStepNames(), (QStringList{QStringLiteral("x"), QStringLiteral("easeIn")}));
    undoManager->undo();
    EXPECT_EQ(curve->easeIn(), 0.3);
    undoManager->redo();
    EXPECT_EQ(curve->easeIn(), 0.4);

    // These writes go by key and outside a group, so just the last step name is compared; that one
    // belongs to the corner and follows the point's step.
    const std::pair<QString, double> corners[] = {
        {QStringLiteral("start"), 0.05}, {QStringLiteral("easeOut"), 0.6}, {QStringLiteral("finish"), 0.95}};
    for (const auto &[key, value] : corners) {
        curve->setValue(value, key);
        EXPECT_EQ(curve->value(key).toDouble(), value) << key.toStdString();
        EXPECT_EQ(undoManager->undoStepNames().last(), key);
    }
}

TEST_F(EnvelopeTest, WritingACornerWithItsValueIsAnnouncedButNotRegistered)
{
    // The value written is the one already held: observers still get one notice, but no undo step
    // may appear for a change that leaves the curve as it was.
    const auto curve = attachedEnvelope({{0, 0}, {0.3, 1}, {0.7, 1}, {1, 0}});
    WillChangeCounter notices(*curve);
    curve->setEaseIn(0.3);
    EXPECT_EQ(notices.count, 1);
    EXPECT_FALSE(undoManager->canUndo());
}

TEST_F(EnvelopeTest, WritingAMissingCornerChangesNothing)
{
    // With two points there is no third or fourth to move and no full plateau, so the setters
    // return before they announce or register anything.
    const auto curve = attachedEnvelope({{0.2, 1}, {0.5, 1}});
    WillChangeCounter notices(*curve);
    curve->setEaseOut(0.7);
    curve->setFinish(0.9);
    curve->setPlateau(0.5);
    EXPECT_EQ(shape(*curve), (Shape{{0.2, 1}, {0.5, 1}}));
    EXPECT_EQ(notices.count, 0);
    EXPECT_FALSE(undoManager->canUndo());
}

TEST_F(EnvelopeTest, ValidationClampsBetweenTheNeighbouringCorners)
{
    // Each corner may move between its neighbours, with 0 and 1 as the outer limits. Here easeIn
    // is held to 0.1 to 0.6, so 0.9 becomes 0.6 and 0.0 becomes 0.1.
    const auto curve = envelope({{0.1, 0}, {0.3, 1}, {0.6, 1}, {0.9, 0}});
    struct Case {
        const char *key;
        QVariant proposed;
        QVariant expected;
    };
    // An unknown key and a value that is no number come back as they were proposed; validation
    // does not reject or convert them.
    const Case cases[] = {
        {"start", -0.2, 0.0},   {"start", 0.5, 0.3},
        {"start", 0.2, 0.2},    {"easeIn", 0.9, 0.6},
        {"easeIn", 0.0, 0.1},   {"easeOut", 0.2, 0.3},
        {"easeOut", 1.0, 0.9},  {"finish", 1.5, 1.0},
        {"finish", 0.1, 0.6},   {"plateau", 1.7, 1.0},
        {"plateau", -1.0, 0.0}, {"plateau", 0.4, 0.4},
        {"other", 5.0, 5.0},    {"start", QStringLiteral("text"), QStringLiteral("text")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(curve->validateValue(c.proposed, QString::fromLatin1(c.key)), c.expected) << c.key;

    // Too few points: the bounds come from the standard shape's corners.
    EXPECT_EQ(envelope({})->validateValue(0.5, QStringLiteral("easeOut")), QVariant(0.5));
    // In an empty envelope easeIn reads as 0, so start is squeezed between 0 and 0 and the
    // proposed 0.5 becomes 0.
    EXPECT_EQ(envelope({})->validateValue(0.5, QStringLiteral("start")), QVariant(0.0));
}

TEST_F(EnvelopeTest, PlateauSetsBothInnerHeights)
{
    const auto curve = attachedEnvelope({{0, 0}, {0.3, 0.5}, {0.7, 0.5}, {1, 0}});
    // 1.7 is clamped to 1 before it is written to both inner points. Each point registers a y step
    // and the envelope its plateau step, which the group undoes together.
    undoManager->withLocalUndoGroup([&] { curve->setPlateau(1.7); });
    EXPECT_EQ(shape(*curve), (Shape{{0, 0}, {0.3, 1}, {0.7, 1}, {1, 0}}));
    EXPECT_EQ(undoManager->undoStepNames(),
              (QStringList{QStringLiteral("y"), QStringLiteral("y"), QStringLiteral("plateau")}));
    undoManager->undo();
    EXPECT_EQ(shape(*curve), (Shape{{0, 0}, {0.3, 0.5}, {0.7, 0.5}, {1, 0}}));
    undoManager->redo();
    EXPECT_EQ(curve->plateau(), 1.0);

    const auto three = attachedEnvelope({{0, 0}, {0.5, 0.5}, {1, 0}});
    // Both envelopes share one undo manager, so the steps of the first must go before canUndo can
    // speak for the second.
    undoManager->removeAllActions();
    WillChangeCounter notices(*three);
    three->setPlateau(0.2);
    EXPECT_EQ(shape(*three), (Shape{{0, 0}, {0.5, 0.5}, {1, 0}}));
    EXPECT_EQ(notices.count, 0);
    EXPECT_FALSE(undoManager->canUndo());
}

TEST_F(EnvelopeTest, ReplacingPointsReusesTheOwnPointObjects)
{
    const auto curve = attachedEnvelope({{0, 0}, {0.2, 1}, {0.4, 1}, {0.6, 0}, {1, 0}});
    // Keeps the old objects alive and in order, so that identity and parent can still be checked
    // once the envelope has let some of them go.
    const SVEnvelope::PointList before = curve->points();
    // Going from five points to three drops the surplus from the front: objects 2, 3 and 4 stay
    // and take the new coordinates.
    curve->setPoints(pointList({{0, 1}, {0.5, 0.5}, {1, 1}}));

    EXPECT_EQ(shape(*curve), (Shape{{0, 1}, {0.5, 0.5}, {1, 1}}));
    // The first two objects went, the remaining three were rewritten.
    EXPECT_EQ(curve->points()[0], before[2]);
    EXPECT_EQ(curve->points()[2], before[4]);
    EXPECT_EQ(before[0]->parent(), nullptr);
    EXPECT_EQ(before[0]->document(), nullptr);

    // Replacing a list can leave more than one undoable action, so the loop runs until none is
    // left. The removed objects themselves must return, not copies with equal coordinates.
    while (undoManager->canUndo())
        undoManager->undo();
    EXPECT_EQ(shape(*curve), (Shape{{0, 0}, {0.2, 1}, {0.4, 1}, {0.6, 0}, {1, 0}}));
    EXPECT_EQ(curve->points()[0], before[0]);
    EXPECT_EQ(before[0]->parent(), curve);

    // Growing inserts new points at the front.
    curve->setPoints(pointList({{0, 0}, {0.1, 1}, {0.2, 1}, {0.3, 1}, {0.9, 1}, {1, 0}}));
    EXPECT_EQ(curve->countOfPoints(), 6);
    // Six points on top of five need one new object. It goes in at index 0 and moves the first old
    // object to index 1.
    EXPECT_EQ(curve->points()[1], before[0]);
    EXPECT_EQ(curve->points()[0]->parent(), curve);
    EXPECT_EQ(curve->points()[0]->document(), document);
}

TEST_F(EnvelopeTest, ReplacingPointsWithEqualOrAdoptedListsIsSafe)
{
    const auto curve = attachedEnvelope({{0, 0}, {0.5, 1}, {1, 0}});
    WillChangeCounter notices(*curve);
    // A height of 0.0002 counts as equal to 0, so the whole replacement is skipped: no notice and
    // no undo step.
    curve->setPoints(pointList({{0, 0.0002}, {0.5, 1}, {1, 0}}));
    EXPECT_EQ(notices.count, 0);
    EXPECT_FALSE(undoManager->canUndo());

    // The envelope's own points in another order: their coordinates are read before any is written.
    const SVEnvelope::PointList own = curve->points();
    // Writing while reading would fail here: the first point would become (1, 0), and the last
    // would then copy (1, 0) from it instead of (0, 0).
    curve->setPoints({own[2], own[1], own[0]});
    EXPECT_EQ(shape(*curve), (Shape{{1, 0}, {0.5, 1}, {0, 0}}));

    // One null entry makes the envelope refuse the whole list; nothing is applied in part, so the
    // count stays at 3.
    curve->setPoints({own[0], nullptr});
    EXPECT_EQ(curve->countOfPoints(), 3);

    // A locked envelope ignores the replacement, although the new list is valid.
    curve->setLocked(true);
    curve->setPoints(pointList({{0, 1}}));
    EXPECT_EQ(curve->countOfPoints(), 3);
}

TEST_F(EnvelopeTest, ListOperationsAnnounceIndexesAndUndo)
{
    const auto curve = attachedEnvelope({{0, 0}, {1, 0}});
    ChangeRecorder points(curve, QStringLiteral("points"), KVO::Option::newValue | KVO::Option::oldValue);
    const auto middle = std::make_shared<SVPoint>(0.5, 1);

    curve->insertObjectInPoints(middle, 1);
    ASSERT_EQ(points.changes.size(), 1u);
    EXPECT_EQ(points.changes[0].kind, Kind::insertion);
    EXPECT_EQ(points.changes[0].indexes, std::vector<qsizetype>{1});
    EXPECT_EQ(middle->parent(), curve);
    EXPECT_EQ(middle->document(), document);
    EXPECT_EQ(curve->objectInPointsAtIndex(1), middle);

    const auto other = std::make_shared<SVPoint>(0.5, 0.2);
    // The replaced point loses its parent while the new one gains it, so a point outside the list
    // no longer reports to this envelope.
    curve->replaceObjectInPoints(other, 1);
    ASSERT_EQ(points.changes.size(), 2u);
    EXPECT_EQ(points.changes[1].kind, Kind::replacement);
    EXPECT_EQ(points.changes[1].indexes, std::vector<qsizetype>{1});
    EXPECT_EQ(middle->parent(), nullptr);
    EXPECT_EQ(other->parent(), curve);

    curve->removeObjectFromPointsAtIndex(0);
    ASSERT_EQ(points.changes.size(), 3u);
    EXPECT_EQ(points.changes[2].kind, Kind::removal);
    EXPECT_EQ(points.changes[2].indexes, std::vector<qsizetype>{0});

    // The names belong to the next action to be undone. Each list operation is an action of its
    // own, so three undos walk back through removal, replacement and insertion.
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("removeObjectFromPointsAtIndex(_:)")});
    undoManager->undo();
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("replaceObject(_:inPointsAtIndex:)")});
    undoManager->undo();
    EXPECT_EQ(curve->objectInPointsAtIndex(1), middle);
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("insertObject(_:inPointsAtIndex:)")});
    undoManager->undo();
    EXPECT_EQ(shape(*curve), (Shape{{0, 0}, {1, 0}}));
    undoManager->redo();
    EXPECT_EQ(curve->objectInPointsAtIndex(1), middle);
}

TEST_F(EnvelopeTest, IndexesOutsideTheListAreClippedOrIgnored)
{
    const auto curve = attachedEnvelope({{0, 0}, {1, 0}});
    // Index 99 is clipped to the end and -5 to the front. Undo must use the clipped index, since
    // there is nothing to remove at 99.
    curve->insertObjectInPoints(std::make_shared<SVPoint>(2, 2), 99);
    curve->insertObjectInPoints(std::make_shared<SVPoint>(-1, -1), -5);
    EXPECT_EQ(shape(*curve), (Shape{{-1, -1}, {0, 0}, {1, 0}, {2, 2}}));
    // The undo removes at the index used.
    undoManager->undo();
    undoManager->undo();
    EXPECT_EQ(shape(*curve), (Shape{{0, 0}, {1, 0}}));

    undoManager->removeAllActions();
    // Removal and replacement do not clip: index 2 equals the count and is ignored, as is -1. A
    // null point is not inserted, and none of these calls leaves an undo step.
    curve->removeObjectFromPointsAtIndex(2);
    curve->removeObjectFromPointsAtIndex(-1);
    curve->replaceObjectInPoints(std::make_shared<SVPoint>(), 2);
    curve->insertObjectInPoints(nullptr, 0);
    EXPECT_EQ(curve->objectInPointsAtIndex(2), nullptr);
    EXPECT_EQ(curve->objectInPointsAtIndex(-1), nullptr);
    EXPECT_EQ(curve->countOfPoints(), 2);
    EXPECT_FALSE(undoManager->canUndo());
}

TEST_F(EnvelopeTest, SortedInsertGoesAfterEqualPositions)
{
    struct Case {
        std::initializer_list<SVPoint::Values> points;
        SVPoint::Values inserted;
        qsizetype index;
    };
    // The index is the one after the last point whose x is not greater: 0.5 goes behind the
    // existing 0.5 to index 2, and 1 goes to the end at index 3.
    const Case cases[] = {
        {{{0, 0}, {0.5, 1}, {1, 0}}, {0.5, 0.3}, 2},
        {{{0, 0}, {0.5, 1}, {1, 0}}, {0.2, 0.3}, 1},
        {{{0, 0}, {0.5, 1}, {1, 0}}, {-1, 0.3}, 0},
        {{{0, 0}, {0.5, 1}, {1, 0}}, {1, 0.3}, 3},
        {{}, {0.4, 0.4}, 0},
    };
    for (const Case &c : cases) {
        const auto curve = envelope(c.points);
        const auto point = std::make_shared<SVPoint>(c.inserted);
        EXPECT_EQ(curve->sortedInsert(point), c.index);
        EXPECT_EQ(curve->objectInPointsAtIndex(c.index), point);
    }
}

TEST_F(EnvelopeTest, EqualityHashAndDescription)
{
    const auto a = envelope({{0, 0}, {0.5, 1}});
    // A difference of 0.0001 is within the tolerance, so both envelopes are equal and must also
    // give the same hash; 0.9 against 1 is outside it.
    const auto b = envelope({{0, 0.0001}, {0.5, 1}});
    const auto c = envelope({{0, 0}, {0.5, 0.9}});
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*c));
    EXPECT_FALSE(a->isEqual(*envelope({{0, 0}})));
    EXPECT_TRUE(a->values() == b->values());
    EXPECT_EQ(a->description(), QStringLiteral("(0.0,0.0) (0.5,1.0)"));
    EXPECT_EQ(envelope({})->description(), QString());
}

TEST_F(EnvelopeTest, DocumentAndParentReachThePoints)
{
    const auto curve = envelope({{0, 0}, {1, 1}});
    // Setting the document on the envelope passes it on to the points, and their identifiers enter
    // the document's registry.
    curve->setDocument(document);
    for (const auto &point : curve->points()) {
        EXPECT_EQ(point->document(), document);
        EXPECT_TRUE(document->uuidValidationRegistry().contains(point->uuid()))
            << point->uuid().toStdString() << " " << document->uuidValidationRegistry().keys().join(u' ').toStdString();
    }
    const auto owner = std::make_shared<SVModelObject>(nullptr, nullptr);
    // Giving the envelope an owner must not touch its points, whose parent stays the envelope; the
    // notice below climbs through that chain.
    curve->setParent(owner);
    EXPECT_EQ(curve->points()[1]->parent(), curve);

    // A change of a point climbs to the envelope's owner.
    WillChangeCounter ownerNotices(*owner);
    curve->points()[1]->setY(0.5);
    EXPECT_EQ(ownerNotices.count, 1);

    // Clearing the document has to take the identifiers out again, or the registry would keep
    // entries for points that have left.
    curve->setDocument(nullptr);
    EXPECT_EQ(curve->points()[0]->document(), nullptr);
    EXPECT_TRUE(document->uuidValidationRegistry().isEmpty());
}
