/*
 * Exercises SVPoint as a plain value, as an undoable model object and as a child of an envelope.
 * Tests of values build detached points directly, while tests of undo take points or envelopes
 * from the fixture and read the result from the shared undoManager. Writes go through setters or
 * key-value access, and the notices they cause are counted by recorders that must exist before the
 * write. The order of writes matters, because the undo and redo assertions look at the step that
 * is next in turn.
 */
#include "CurveTestFixture.h"

#include <cmath>
#include <limits>

using platform::KVO;

namespace {

using PointTest = CurveTest;

struct AngleCase {
    double x;
    double y;
    double angle;
    double length;
};

} // namespace

TEST_F(PointTest, AngleIsMeasuredFromPositiveYTowardsPositiveX)
{
    // The angle runs clockwise from positive y, so it matches atan2(x, y) in degrees: (3, 4) gives
    // 36.87, where the usual atan2(y, x) would give 53.13. Results stay in the range from 0 up to
    // 360, which is why (-1, 0) expects 270 and not -90.
    const AngleCase cases[] = {
        {0, 0, 0, 0},
        {0, 1, 0, 1},
        {1, 0, 90, 1},
        {0, -1, 180, 1},
        {-1, 0, 270, 1},
        {3, 4, 36.869897645844, 5},
        {1, 1, 45, std::sqrt(2.0)},
        {-1, -1, 225, std::sqrt(2.0)},
    };
    for (const AngleCase &c : cases) {
        const SVPoint point(c.x, c.y);
        EXPECT_NEAR(point.angle(), c.angle, 1e-9) << c.x << ", " << c.y;
        EXPECT_NEAR(point.length(), c.length, 1e-12) << c.x << ", " << c.y;
    }
}

TEST_F(PointTest, SettingAngleKeepsLengthInOneUndoStepNamedXY)
{
    // The point (0, 2) has angle 0 and length 2, so turning it to 90 must give (2, 0). The
    // comparisons are loose because the sine and cosine of an angle in radians leave tiny
    // residues.
    const auto point = attachedPoint(0, 2);
    point->setAngle(90);
    EXPECT_NEAR(point->x(), 2, 1e-12);
    EXPECT_NEAR(point->y(), 0, 1e-12);
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("xy")});

    undoManager->undo();
    // Undo is compared exactly: the old pair has to be put back, not computed again from an angle.
    EXPECT_EQ(point->x(), 0);
    EXPECT_EQ(point->y(), 2);
    EXPECT_EQ(undoManager->redoStepNames(), QStringList{QStringLiteral("xy")});

    undoManager->redo();
    EXPECT_NEAR(point->x(), 2, 1e-12);
    EXPECT_NEAR(point->y(), 0, 1e-12);
}

TEST_F(PointTest, SettingLengthKeepsAngle)
{
    // An unchanged length (in thousandths) registers nothing.
    const auto sameLength = attachedPoint(3, 4);
    sameLength->setLength(5);
    // Exact comparison shows that the coordinates were left alone and not rebuilt from angle and
    // length, which could shift the last digits.
    EXPECT_EQ(sameLength->x(), 3);
    EXPECT_EQ(sameLength->y(), 4);
    EXPECT_FALSE(undoManager->canUndo());

    // The zero vector has lost its direction: a length points it along y.
    const auto zero = attachedPoint(0, 0);
    zero->setLength(5);
    EXPECT_NEAR(zero->x(), 0, 1e-12);
    EXPECT_NEAR(zero->y(), 5, 1e-12);
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("xy")});
    undoManager->undo();
    EXPECT_EQ(zero->values(), (SVPoint::Values{0, 0}));
}

TEST_F(PointTest, SettingPointCopiesCoordinatesInOneStep)
{
    const auto point = attachedPoint(1, 2);
    const auto source = std::make_shared<SVPoint>(5, 6);
    point->setPoint(source);
    EXPECT_EQ(point->values(), (SVPoint::Values{5, 6}));
    // Only the numbers are taken over; the source object must not become a child of the point.
    EXPECT_EQ(source->parent(), nullptr);
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("xy")});
    undoManager->undo();
    EXPECT_EQ(point->values(), (SVPoint::Values{1, 2}));

    // The read is a detached copy.
    const auto copy = point->point();
    EXPECT_NE(copy.get(), point.get());
    EXPECT_EQ(copy->values(), point->values());
    EXPECT_EQ(copy->document(), nullptr);
}

TEST_F(PointTest, CoordinateSettersUndoThroughTheirOwnKey)
{
    const auto point = attachedPoint(1, 2);
    point->setX(7);
    point->setY(8);
    // The list names only the step next in turn, so the earlier "x" step shows up once "y" is
    // undone.
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("y")});
    undoManager->undo();
    EXPECT_EQ(point->y(), 2);
    EXPECT_EQ(undoManager->undoStepNames(), QStringList{QStringLiteral("x")});
    undoManager->undo();
    EXPECT_EQ(point->x(), 1);
    // Two undos have emptied the history back to (1, 2), so redo starts with the oldest write, the
    // one of x.
    undoManager->redo();
    EXPECT_EQ(point->x(), 7);
}

TEST_F(PointTest, KeyValueAccessGoesThroughTheSetters)
{
    const auto point = attachedPoint(0, 2);
    point->setValue(90.0, QStringLiteral("angle"));
    EXPECT_NEAR(point->x(), 2, 1e-12);
    // The variant carries the general object pointer, not a pointer to SVPoint, so the "point" key
    // must find the concrete class itself.
    point->setValue(QVariant::fromValue(platform::ObjectPointer(std::make_shared<SVPoint>(4, 4))),
                    QStringLiteral("point"));
    EXPECT_EQ(point->values(), (SVPoint::Values{4, 4}));
    EXPECT_DOUBLE_EQ(point->value(QStringLiteral("point.x")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(point->value(QStringLiteral("length")).toDouble(), std::sqrt(32.0));
}

TEST_F(PointTest, DependentKeysAreAnnounced)
{
    const auto point = std::make_shared<SVPoint>(0, 2);
    ChangeRecorder angle(point, QStringLiteral("angle"));
    ChangeRecorder x(point, QStringLiteral("x"));
    ChangeRecorder whole(point, QStringLiteral("point"));

    point->setX(1);
    EXPECT_EQ(angle.changes.size(), 1u);
    EXPECT_EQ(whole.changes.size(), 1u);
    // The length of (1, 2) is about 2.24, so 4 is a real change. It must add exactly one notice
    // for x and one for the whole point, although both coordinates move.
    point->setLength(4);
    EXPECT_EQ(x.changes.size(), 2u);
    EXPECT_EQ(whole.changes.size(), 2u);
}

TEST_F(PointTest, UnchangedOrLockedWritesDoNothing)
{
    const auto envelope = attachedEnvelope({{0.5, 1}});
    const auto point = envelope->points().front();
    WillChangeCounter pointNotices(*point);
    WillChangeCounter envelopeNotices(*envelope);
    ChangeRecorder points(envelope, QStringLiteral("points"));

    point->setX(0.5);
    // In thousandths, 0.5004 and 1.0009 cut down to 500 and 1000, the same as the stored (0.5, 1),
    // so this counts as no change.
    point->setPoint(std::make_shared<SVPoint>(0.5004, 1.0009));
    EXPECT_EQ(pointNotices.count, 0);
    EXPECT_EQ(envelopeNotices.count, 0);
    EXPECT_TRUE(points.changes.empty());
    EXPECT_FALSE(undoManager->canUndo());

    point->setLocked(true);
    // Clears whatever is registered so far, so that canUndo below speaks only for the writes to
    // the locked point.
    undoManager->removeAllActions();
    point->setX(3);
    point->setAngle(45);
    point->setPoint(std::make_shared<SVPoint>(9, 9));
    EXPECT_EQ(point->values(), (SVPoint::Values{0.5, 1}));
    EXPECT_FALSE(undoManager->canUndo());
}

TEST_F(PointTest, CoordinateChangeReachesTheParentEnvelope)
{
    const auto envelope = attachedEnvelope({{0, 0}, {1, 1}});
    // The envelope hands out its own point object, so a write through this pointer has to reach
    // the envelope.
    const auto point = envelope->points()[1];
    WillChangeCounter envelopeNotices(*envelope);
    ChangeRecorder points(envelope, QStringLiteral("points"));

    point->setX(0.8);
    EXPECT_EQ(envelopeNotices.count, 1);
    ASSERT_EQ(points.changes.size(), 1u);
    // Moving one point is reported as a new value for the whole list, not as an insertion or
    // replacement at an index.
    EXPECT_EQ(points.changes[0].kind, platform::KeyValueChange::Kind::setting);

    // Polar writes announce the change upwards but send no list notice.
    point->setAngle(10);
    EXPECT_EQ(envelopeNotices.count, 2);
    EXPECT_EQ(points.changes.size(), 1u);
}

TEST_F(PointTest, EqualityAndHashWorkInThousandths)
{
    struct Case {
        SVPoint::Values a;
        SVPoint::Values b;
        bool equal;
    };
    // Values are cut, not rounded: 0.0009999 gives 0 and 0.0010001 gives 1, so these two differ
    // although they are only 0.0000002 apart, while 1 and 1.0009 both give 1000.
    const Case cases[] = {
        {{0.1, 0.2}, {0.102, 0.2}, false},
        {{0.1, 0.2}, {0.1000001, 0.2000001}, true},
        {{0.5, 1}, {0.5004, 1.0009}, true},
        // A thousandth boundary between the two values.
        {{0.0009999, 0}, {0.0010001, 0}, false},
        {{1, 2}, {2, 1}, false},
    };
    for (const Case &c : cases) {
        const SVPoint a(c.a);
        const SVPoint b(c.b);
        EXPECT_EQ(a.isEqual(b), c.equal) << a.description().toStdString() << " " << b.description().toStdString();
        // Equal points must share a hash; unequal ones may collide, so nothing is asked of them.
        if (c.equal) {
            EXPECT_EQ(a.hash(), b.hash());
        }
    }
    EXPECT_FALSE(SVPoint(0, 0).isEqual(SVEnvelope(SVEnvelope::PointList{})));

    const auto p = [](double x, double y) { return std::make_shared<SVPoint>(x, y); };
    EXPECT_TRUE(SVPoint::areArraysEqual({}, {}));
    EXPECT_TRUE(SVPoint::areArraysEqual({p(0, 0), p(1, 1)}, {p(0, 0), p(1, 1.0001)}));
    EXPECT_FALSE(SVPoint::areArraysEqual({p(0, 0)}, {p(0, 0), p(1, 1)}));
    EXPECT_FALSE(SVPoint::areArraysEqual({p(0, 0), p(1, 1)}, {p(1, 1), p(0, 0)}));
}

TEST_F(PointTest, NonFiniteCoordinatesCompareByTheFallback)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN has no integer form and falls back to 0, which makes a NaN coordinate equal to zero in
    // the next check.
    EXPECT_EQ((SVPoint::Values{nan, 1}).intValues(), (std::array<std::int64_t, 2>{0, 1000}));
    EXPECT_TRUE(SVPoint(nan, 0).isEqual(SVPoint(0, 0)));
}

TEST_F(PointTest, DescriptionShowsAtLeastOneDecimal)
{
    const std::pair<SVPoint::Values, const char *> cases[] = {
        {{0.5, 1}, "(0.5,1.0)"},
        {{0, 0}, "(0.0,0.0)"},
        {{-2, 0.125}, "(-2.0,0.125)"},
        {{0.1, 100}, "(0.1,100.0)"},
    };
    for (const auto &[values, text] : cases)
        EXPECT_EQ(SVPoint(values).description(), QString::fromLatin1(text));
}

TEST_F(PointTest, NormalizedGivesUnitVectorAndKeepsZeroVector)
{
    const auto unit = SVPoint(3, 4).normalized();
    EXPECT_DOUBLE_EQ(unit->x(), 0.6);
    EXPECT_DOUBLE_EQ(unit->y(), 0.8);
    EXPECT_EQ(unit->parent(), nullptr);

    // Dividing by a length of 0 would give NaN, which would fail both comparisons below.
    const auto zero = SVPoint(0, 0).normalized();
    EXPECT_EQ(zero->x(), 0.0);
    EXPECT_EQ(zero->y(), 0.0);
}

TEST_F(PointTest, PolarToCartesianIgnoresThePoint)
{
    // Same convention as angle(): x is length times sine and y is length times cosine, so 90 and 2
    // give (2, 0).
    const QPointF a = SVPoint::polar2carthesian(90, 2);
    EXPECT_NEAR(a.x(), 2, 1e-12);
    EXPECT_NEAR(a.y(), 0, 1e-12);
    const QPointF b = SVPoint::polar2carthesian(180, 1);
    EXPECT_NEAR(b.x(), 0, 1e-12);
    EXPECT_NEAR(b.y(), -1, 1e-12);
}

TEST_F(PointTest, TextFormReadsBackExactly)
{
    // A value as small as 1e-300 would vanish in text with a fixed number of decimals, so the
    // exact comparison demands a form that keeps every double.
    const SVPoint point(0.1, -1e-300);
    EXPECT_EQ(point.cgPoint(), QPointF(0.1, -1e-300));
    const auto back = SVPoint::withString(point.string());
    EXPECT_EQ(back->x(), 0.1);
    EXPECT_EQ(back->y(), -1e-300);
    EXPECT_EQ(SVPoint::withString(QStringLiteral("{3, 4}"))->values(), (SVPoint::Values{3, 4}));
    // Unreadable text gives a zero point, not a null pointer.
    EXPECT_EQ(SVPoint::withString(QStringLiteral("nonsense"))->values(), (SVPoint::Values{0, 0}));
}

TEST_F(PointTest, ConstructorsMakeDetachedPointsWithFreshIdentities)
{
    // The original belongs to a document, so the null document of the copy shows that the link is
    // not copied with the values.
    const auto original = attachedPoint(1, 2);
    const auto copy = SVPoint::withPoint(*original);
    EXPECT_EQ(copy->values(), original->values());
    EXPECT_NE(copy->uuid(), original->uuid());
    EXPECT_EQ(copy->document(), nullptr);
    EXPECT_FALSE(copy->requiresPersistentUUID());
    EXPECT_EQ(SVPoint().values(), (SVPoint::Values{0, 0}));
    EXPECT_EQ(copy->instanceClassName(), QStringLiteral("SVPoint"));
}
