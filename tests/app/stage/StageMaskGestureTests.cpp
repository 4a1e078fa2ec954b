/*
 * Drags the handles and the inside of a layer's mask in mask mode and checks the mask's size, its
 * keyframes, the layer and the undo stack. MaskStage prepares one mask of known geometry, and the
 * expected numbers follow from it. Width and height belong to the effect and are shared by both
 * keyframes, so a resize also has to shift the finish keyframe's centre.
 */
#include "StageDragFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

using stagefixtures::DragStage;

// The top photo's mask, 200 x 100 around (500, 0) on the start stage (handles at 400 and 600 across, -50
// and 50 down) and at (100, 50) zoom 2 on the finish stage, edited in mask mode with the top photo as
// the target.
struct MaskStage : DragStage {
    std::shared_ptr<SVMaskEffectObject> effect = top->effectMask();
    std::shared_ptr<SVTransform> mask = effect->objectInTransformsAtIndex(0);
    std::shared_ptr<SVTransform> other = effect->objectInTransformsAtIndex(1);

    // The undo stack is cleared after the last change and the queued work is run, so a test starts
    // with nothing to undo.
    MaskStage()
    {
        effect->setWidth(200);
        effect->setHeight(100);
        effect->setEnabled(true);
        mask->setX(500);
        other->setX(100);
        other->setY(50);
        other->setZoom(2);
        selectTop();
        container()->setIsEditingMask(true);
        undo()->removeAllActions();
        testsupport::drainMainQueue();
    }
};

// In the corner row the handle opposite (600, 50) is (400, -50) and stays put. Releasing at (650,
// 80) gives 250 x 130 around (525, 15). The centre moved by (25, 15) in mask units, which the
// finish keyframe's zoom of 2 turns into (50, 30), hence (150, 80).
TEST(StageMaskGesture, AHandleResizesTheMaskAboutItsOppositeHandleOnBothKeyframes)
{
    const struct {
        const char *what;
        double rotation;
        Qt::KeyboardModifiers modifiers;
        QPointF press, release;
        qint64 width, height;
        QPointF centre, otherCentre;
    } cases[] = {
        {"corner", 0, Qt::NoModifier, {600, 50}, {650, 80}, 250, 130, {525, 15}, {150, 80}},
        // A side handle changes only the dimension across its side.
        {"side", 0, Qt::NoModifier, {600, 0}, {650, 80}, 250, 100, {525, 0}, {150, 50}},
        // 99.5 rounds to 100 and 0.4 to 0, which the mask keeps at its smallest size of 1.
        {"rounded", 0, Qt::NoModifier, {600, 50}, {499.5, -49.6}, 100, 1, {449.75, -49.8}, {-0.5, -49.6}},
        {"snapped to the stage edge", 0, Qt::NoModifier, {600, 50}, {1915, 80}, 1520, 130, {1160, 15}, {1420, 80}},
        {"snapping off", 0, Qt::MetaModifier, {600, 50}, {1915, 80}, 1515, 130, {1157.5, 15}, {1415, 80}},
        // Turned a quarter, the mask's right side lies on top and snaps on the stage's y axis.
        {"a quarter turn", 90, Qt::NoModifier, {500, 100}, {520, 1075}, 1180, 100, {500, 490}, {1080, 50}},
    };
    for (const auto &row : cases) {
        MaskStage fixture;
        // In the quarter turn the held side is at (500, -100). The release at y 1075 snaps to
        // 1080, giving a width of 1180 and a centre at y 490. The finish mask is not turned, so
        // the same shift runs along its x: 100 + 2 * 490 = 1080.
        fixture.mask->setRotation(row.rotation);
        fixture.undo()->removeAllActions();
        fixture.drag({row.press, (row.press + row.release) / 2, row.release}, row.modifiers);
        EXPECT_EQ(fixture.effect->width(), row.width) << row.what;
        EXPECT_EQ(fixture.effect->height(), row.height) << row.what;
        // The centre follows the unrounded size: in the rounded row it is (400 + 499.5) / 2 =
        // 449.75, although the width is stored as 100.
        EXPECT_NEAR(fixture.mask->x(), row.centre.x(), 1e-9) << row.what;
        EXPECT_NEAR(fixture.mask->y(), row.centre.y(), 1e-9) << row.what;
        EXPECT_NEAR(fixture.other->x(), row.otherCentre.x(), 1e-9) << row.what;
        EXPECT_NEAR(fixture.other->y(), row.otherCentre.y(), 1e-9) << row.what;
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500) << row.what << ": the layer stays";
        EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Mask")) << row.what;
        fixture.undo()->undo();
        EXPECT_EQ(fixture.effect->width(), 200) << row.what;
        EXPECT_EQ(fixture.effect->height(), 100) << row.what;
        EXPECT_DOUBLE_EQ(fixture.mask->x(), 500) << row.what;
        EXPECT_DOUBLE_EQ(fixture.other->x(), 100) << row.what;
        EXPECT_FALSE(fixture.undo()->canUndo()) << row.what << ": one step";
    }
}

// Values are measured from the press at (560, 20). The snapped move has the offset (-495, 4),
// which would put the centre at (5, 4), so it lands on (0, 0). The zoom row goes from (60, 20) to
// (90, 30) off the centre, a ratio of 1.5.
TEST(StageMaskGesture, DragsMoveZoomAndTurnTheMaskFromThePressInOneStep)
{
    const double degrees = std::numbers::pi / 180.0;
    const QPointF press(560, 20);
    const double radius = std::hypot(60, 20), angle = std::atan2(20, 60) / degrees;
    // The release keeps the press's distance from the centre and only adds 30 degrees to its
    // angle.
    const QPointF turned(500 + radius * std::cos((angle + 30) * degrees), radius * std::sin((angle + 30) * degrees));
    const struct {
        const char *what;
        Qt::KeyboardModifiers modifiers;
        QPointF release;
        SVTransform::Values mask;
        QPointF layer;
        QString action;
    } cases[] = {
        {"move", Qt::NoModifier, {590, 40}, {530, 20, 1, 0}, {500, 0}, QStringLiteral("Position")},
        // The mask's centre comes within 10 units of the stage's.
        {"move snapped", Qt::NoModifier, {65, 24}, {0, 0, 1, 0}, {500, 0}, QStringLiteral("Position")},
        {"move with the layer", Qt::ShiftModifier, {590, 40}, {530, 20, 1, 0}, {530, 20}, QStringLiteral("Position")},
        {"zoom", Qt::AltModifier, {590, 30}, {500, 0, 1.5, 0}, {500, 0}, QStringLiteral("Mask")},
        {"zoom onto the centre", Qt::AltModifier, {500, 0}, {500, 0, 0.05, 0}, {500, 0}, QStringLiteral("Mask")},
        {"turn", Qt::ControlModifier, turned, {500, 0, 1, 30}, {500, 0}, QStringLiteral("Rotation")},
    };
    for (const auto &row : cases) {
        MaskStage fixture;
        // Far away first and back again: only the last position counts.
        fixture.drag({press, {900, -300}, row.release}, row.modifiers);
        EXPECT_NEAR(fixture.mask->x(), row.mask.x, 1e-9) << row.what;
        EXPECT_NEAR(fixture.mask->y(), row.mask.y, 1e-9) << row.what;
        EXPECT_NEAR(fixture.mask->zoom(), row.mask.zoom, 1e-9) << row.what;
        EXPECT_NEAR(fixture.mask->rotation(), row.mask.rotation, 1e-9) << row.what;
        EXPECT_NEAR(fixture.transform()->x(), row.layer.x(), 1e-9) << row.what;
        EXPECT_NEAR(fixture.transform()->y(), row.layer.y(), 1e-9) << row.what;
        EXPECT_EQ(fixture.undo()->undoActionName(), row.action) << row.what;
        fixture.undo()->undo();
        EXPECT_DOUBLE_EQ(fixture.mask->x(), 500) << row.what;
        EXPECT_DOUBLE_EQ(fixture.mask->zoom(), 1) << row.what;
        EXPECT_DOUBLE_EQ(fixture.mask->rotation(), 0) << row.what;
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500) << row.what;
        EXPECT_FALSE(fixture.undo()->canUndo()) << row.what << ": one step";
    }
}

// The first three presses lie inside the mask, so only the row's setup can keep it still; the last
// one presses beyond its edge at 600.
TEST(StageMaskGesture, WithoutMaskModeAnEnabledMaskOrAnUnlockedLayerTheMaskStays)
{
    const struct {
        const char *what;
        std::function<void(MaskStage &)> setUp;
        QPointF press;
    } cases[] = {
        {"outside mask mode", [](MaskStage &f) { f.container()->setIsEditingMask(false); }, {560, 20}},
        {"mask disabled", [](MaskStage &f) { f.effect->setEnabled(false); }, {560, 20}},
        {"layer locked", [](MaskStage &f) { f.top->setLocked(true); }, {560, 20}},
        {"outside the mask", [](MaskStage &) {}, {700, 100}},
    };
    for (const auto &row : cases) {
        MaskStage fixture;
        row.setUp(fixture);
        fixture.drag({row.press, row.press + QPointF(30, 20)});
        EXPECT_DOUBLE_EQ(fixture.mask->x(), 500) << row.what;
        EXPECT_DOUBLE_EQ(fixture.mask->y(), 0) << row.what;
        EXPECT_EQ(fixture.effect->width(), 200) << row.what;
    }
}

TEST(StageMaskGesture, BrokenPointsChangeNothing)
{
    MaskStage fixture;
    const double inf = std::numeric_limits<double>::infinity();
    // The first press lies inside the mask and starts a move; the second hits the corner handle
    // and starts a resize. Both use one fixture, which works only because the first pass leaves
    // the mask, and so the handle, in place.
    for (const QPointF &press : {QPointF(560, 20), QPointF(600, 50)}) {
        fixture.send(QEvent::MouseButtonPress, fixture.stage->viewPoint(press));
        fixture.send(QEvent::MouseMove, QPointF(inf, 0));
        fixture.send(QEvent::MouseMove, QPointF(-1e300, 1e300));
        fixture.send(QEvent::MouseButtonRelease, QPointF(std::nan(""), 0));
        testsupport::drainMainQueue();
        EXPECT_DOUBLE_EQ(fixture.mask->x(), 500);
        EXPECT_DOUBLE_EQ(fixture.mask->y(), 0);
        EXPECT_EQ(fixture.effect->width(), 200);
        EXPECT_EQ(fixture.effect->height(), 100);
    }
}

} // namespace
