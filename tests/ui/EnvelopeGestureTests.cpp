/*
 * Sends synthetic mouse and context-menu events to the curve control and checks the points, undo
 * history, callbacks, snap sound, popovers and cursors that result. Gesture selects the layers,
 * binds the view to their opacity envelopes and turns curve coordinates into widget positions. The
 * view works out from a position whether a dot, a segment or empty space was hit, so the tests
 * depend on the fixed size of 200 × 100. A press and its release call onBegan and onEnded once
 * each, and what they change is taken back by a single undo.
 */
#include "EnvelopeFixtures.h"

#include "optionsviews/SVEnvelopeEditorView.h"
#include "optionsviews/SVMultiValueEnvelopeView.h"

#include "platform/widgets/HVPopupMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using envelopetests::click;
using envelopetests::drag;
using envelopetests::EnvelopePanel;
using envelopetests::Points;
using envelopetests::pointsOf;
using Options = SVMultiValueEnvelopeView::Options;

// On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier,
// which is why control is not Qt::ControlModifier here.
constexpr Qt::KeyboardModifiers command = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers option = Qt::AltModifier;
constexpr Qt::KeyboardModifiers control = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;

// The curve control over the opacity curves of the selected layers, 200 × 100 points: a drag to (x · 200,
// (1 − y) · 100) asks for the point (x, y). Counts onBegan, onEnded and the snap sound.
struct Gesture : EnvelopePanel {
    SVMultiValueEnvelopeView *view = nullptr;
    int sounds = 0;

    explicit Gesture(const Points &curve, Options options = {}, int layers = 1) : EnvelopePanel(layers, curve)
    {
        // The binding made below works on the controller's selection, so the layers are selected
        // first. selectAll also clears the undo history, which lets tests expect canUndo to be
        // false after undoing their own step.
        selectAll();
        options.onBegan = countBegan();
        options.onEnded = countEnded();
        view = place(
            new SVMultiValueEnvelopeView(SVMultiValueEnvelopeView::selectionBinding(
                                             controller->imageObjectsController(), QStringLiteral("opacityEnvelope")),
                                         std::move(options)),
            QSize(200, 100));
        // The handler is shared by all views, not kept per view: while two fixtures are alive, the
        // one built last counts the sounds.
        SVMultiValueEnvelopeView::snapSound() = [this] { ++sounds; };
    }
    // The shared handler captures this, so it must not outlive the fixture.
    ~Gesture() { SVMultiValueEnvelopeView::snapSound() = {}; }

    // Widget y grows downwards and curve y upwards: at(0.25, 0.8) is the position (50, 20).
    static QPointF at(double x, double y) { return {x * 200, (1 - y) * 100}; }
    // The centre of the shown point's dot.
    QPointF dot(qsizetype index) const { return view->pointCentre(index); }
    // Reads the first layer's curve only, also when several layers are selected.
    Points points() const { return pointsOf(*envelope()); }
    // Chooses the first entry of the point's context menu; answers whether it was enabled.
    bool deleteFromMenu(qsizetype index)
    {
        bool enabled = false;
        // Has to be in place before the event is sent, since the menu runs while the event is
        // handled. A disabled entry is reported but not triggered. The lambda refers to a local,
        // so it is removed before the function returns.
        hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
            enabled = menu.actions().at(0)->isEnabled();
            if (enabled)
                menu.actions().at(0)->trigger();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, dot(index).toPoint(),
                                view->mapToGlobal(dot(index).toPoint()));
        QApplication::sendEvent(view, &event);
        hvpopupmenu::setExec({});
        testsupport::drainMainQueue();
        return enabled;
    }
};

TEST(EnvelopeGesture, ACommandClickAddsAPointAtTheMouseAsOneNamedStep)
{
    Gesture gesture({{0.1, 0.5}, {0.9, 0.5}});
    click(gesture.view, Gesture::at(0.25, 0.8), command);
    // The new point takes its place by x, between its neighbours, not at the end of the list.
    EXPECT_EQ(gesture.points(), (Points{{0.1, 0.5}, {0.25, 0.8}, {0.9, 0.5}}));
    EXPECT_EQ(gesture.began, 1);
    EXPECT_EQ(gesture.ended, 1);
    EXPECT_EQ(gesture.undo().undoActionName(), QStringLiteral("Opacity"));
    gesture.undo().undo();
    EXPECT_EQ(gesture.points(), (Points{{0.1, 0.5}, {0.9, 0.5}}));
    EXPECT_FALSE(gesture.undo().canUndo());
}

TEST(EnvelopeGesture, ACommandPressOnAPointDeletesItAndAddsNone)
{
    Gesture gesture({{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}});
    // After the press has deleted the point, the release falls on empty space with Command still
    // held; it must not add a point there.
    click(gesture.view, gesture.dot(1), command);
    EXPECT_EQ(gesture.points(), (Points{{0.1, 0.5}, {0.9, 0.5}}));
    EXPECT_EQ(gesture.undo().undoActionName(), QStringLiteral("Opacity"));
    EXPECT_EQ(gesture.began, 1);
    EXPECT_EQ(gesture.ended, 1);
    gesture.undo().undo();
    EXPECT_EQ(gesture.points(), (Points{{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}}));
}

TEST(EnvelopeGesture, EachDragMovesWithinItsLimitsAsOneNamedStep)
{
    const Points three{{0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}};
    // Over four seconds the whole seconds lie at multiples of 0.25 in x.
    Options fourSeconds;
    fourSeconds.duration = 4.0;
    Options negative;
    negative.allowNegativeValues = true;
    Options flat;
    flat.allowMovingVertically = false;
    struct Case {
        const char *what;
        Points curve;
        Options options;
        // The press on a dot (its index) or, with -1, at `from`.
        qsizetype dot;
        // Used when dot is -1, for presses on a segment, on the flat stretch before the first
        // point, or for a Shift drag.
        QPointF from;
        QPointF to;
        Qt::KeyboardModifiers modifiers;
        Points after;
    };
    // Limits apply to each point by itself. Shift from x 0.2 to 0.7 adds 0.5 to every x, giving
    // 0.7, 1.0 and 1.3, the last held at 1.0, while y ignores the vertical part. Lifting a segment
    // by 0.3 moves both its ends from 0.5 to 0.8. At x 0.26 of four seconds the mouse is at 1.04
    // s, which snaps to 1 s, or 0.25; Control leaves it at 0.26. Option removes the ceiling at 1,
    // but the floor at 0 goes only when negative values are allowed as well.
    for (const Case &c : {
             Case{"past the left neighbour",
                  three,
                  {},
                  1,
                  {},
                  Gesture::at(0.05, 0.5),
                  {},
                  {{0.2, 0.5}, {0.2, 0.5}, {0.8, 0.5}}},
             Case{"up beyond the top",
                  three,
                  {},
                  1,
                  {},
                  Gesture::at(0.4, 1.6),
                  {},
                  {{0.2, 0.5}, {0.4, 1.0}, {0.8, 0.5}}},
             Case{"Option lifts the top",
                  three,
                  {},
                  1,
                  {},
                  Gesture::at(0.4, 1.6),
                  option,
                  {{0.2, 0.5}, {0.4, 1.6}, {0.8, 0.5}}},
             Case{"Option keeps the bottom",
                  three,
                  {},
                  1,
                  {},
                  Gesture::at(0.4, -0.6),
                  option,
                  {{0.2, 0.5}, {0.4, 0.0}, {0.8, 0.5}}},
             Case{"Option with negative values",
                  three,
                  negative,
                  1,
                  {},
                  Gesture::at(0.4, -0.6),
                  option,
                  {{0.2, 0.5}, {0.4, -0.6}, {0.8, 0.5}}},
             Case{"x snaps to the edge",
                  three,
                  {},
                  0,
                  {},
                  Gesture::at(0.01, 0.4),
                  {},
                  {{0.0, 0.4}, {0.5, 0.5}, {0.8, 0.5}}},
             Case{"y snaps to the top",
                  three,
                  {},
                  1,
                  {},
                  Gesture::at(0.4, 0.99),
                  {},
                  {{0.2, 0.5}, {0.4, 1.0}, {0.8, 0.5}}},
             Case{"x snaps to a second",
                  three,
                  fourSeconds,
                  1,
                  {},
                  Gesture::at(0.26, 0.4),
                  {},
                  {{0.2, 0.5}, {0.25, 0.4}, {0.8, 0.5}}},
             Case{"Control snaps nothing",
                  three,
                  fourSeconds,
                  1,
                  {},
                  Gesture::at(0.26, 0.99),
                  control,
                  {{0.2, 0.5}, {0.26, 0.99}, {0.8, 0.5}}},
             Case{"only sideways", three, flat, 1, {}, Gesture::at(0.4, 0.9), {}, {{0.2, 0.5}, {0.4, 0.5}, {0.8, 0.5}}},
             Case{"Shift moves all sideways",
                  three,
                  {},
                  -1,
                  Gesture::at(0.2, 0.5),
                  Gesture::at(0.7, 0.1),
                  shift,
                  {{0.7, 0.5}, {1.0, 0.5}, {1.0, 0.5}}},
             Case{"a segment is lifted",
                  three,
                  {},
                  -1,
                  Gesture::at(0.35, 0.5),
                  Gesture::at(0.35, 0.8),
                  {},
                  {{0.2, 0.8}, {0.5, 0.8}, {0.8, 0.5}}},
             Case{"the flat stretch moves its end",
                  three,
                  {},
                  -1,
                  Gesture::at(0.1, 0.5),
                  Gesture::at(0.1, 0.2),
                  {},
                  {{0.2, 0.2}, {0.5, 0.5}, {0.8, 0.5}}},
             Case{"no segment without vertical moves",
                  three,
                  flat,
                  -1,
                  Gesture::at(0.35, 0.5),
                  Gesture::at(0.35, 0.8),
                  {},
                  three},
         }) {
        Gesture gesture(c.curve, c.options);
        const QPointF from = c.dot >= 0 ? gesture.dot(c.dot) : c.from;
        // The stop halfway gives the control two separate moves, which must still merge into one
        // undo step.
        drag(gesture.view, {from, (from + c.to) / 2, c.to}, c.modifiers);
        const Points after = gesture.points();
        // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(after.size(), c.after.size()) << c.what;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Positions pass through widget coordinates and back, so a tiny rounding difference is
            // accepted.
            EXPECT_NEAR(after[i].x, c.after[i].x, 1e-9) << c.what << " x of " << i;
            EXPECT_NEAR(after[i].y, c.after[i].y, 1e-9) << c.what << " y of " << i;
        }
        EXPECT_EQ(gesture.began, 1) << c.what;
        EXPECT_EQ(gesture.ended, 1) << c.what;
        // A drag that changed nothing registers no undo step, so there is no name to check and
        // nothing to undo. Its callbacks are still expected.
        if (after != c.curve) {
            EXPECT_EQ(gesture.undo().undoActionName(), QStringLiteral("Opacity")) << c.what;
            gesture.undo().undo();
        }
        EXPECT_EQ(gesture.points(), c.curve) << c.what << ": undone in one step";
        EXPECT_FALSE(gesture.undo().canUndo()) << c.what;
    }
}

TEST(EnvelopeGesture, TheSnapSoundPlaysWhenSnappingBegins)
{
    Gesture gesture({{0.5, 0.5}});
    const QPointF from = gesture.dot(0);
    // Snapping begins at 0.005 and still holds at 0.01, which is one sound. Moving to 0.3 releases
    // it, so reaching 0.995 plays the second.
    drag(gesture.view, {from, Gesture::at(0.4, 0.5), Gesture::at(0.005, 0.5), Gesture::at(0.01, 0.5),
                        Gesture::at(0.3, 0.5), Gesture::at(0.995, 0.5)});
    EXPECT_EQ(gesture.sounds, 2);
    // With Control held the point goes just as near to the edge, but nothing snaps and the count
    // stays at 2.
    drag(gesture.view, {gesture.dot(0), Gesture::at(0.005, 0.5)}, control);
    EXPECT_EQ(gesture.sounds, 2);
}

TEST(EnvelopeGesture, APlainClickOnEmptySpaceIsAnEmptyGesture)
{
    Gesture gesture({{0.1, 0.1}, {0.9, 0.1}});
    click(gesture.view, Gesture::at(0.5, 0.8));
    EXPECT_EQ(gesture.began, 1);
    EXPECT_EQ(gesture.ended, 1);
    EXPECT_EQ(gesture.points(), (Points{{0.1, 0.1}, {0.9, 0.1}}));
    EXPECT_FALSE(gesture.undo().canUndo());
}

TEST(EnvelopeGesture, WithoutAddingPointsCommandAndTheMenuAddAndDeleteNothing)
{
    Options fixed;
    fixed.allowAddingPoints = false;
    const Points curve{{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}};
    Gesture gesture(curve, fixed);
    click(gesture.view, Gesture::at(0.3, 0.9), command);
    // The press on a dot selects it, and the same press moves it to the mouse.
    drag(gesture.view, {gesture.dot(1)}, command);
    EXPECT_EQ(gesture.points().size(), 3u);
    // The entry stays enabled and can be chosen, yet the number of points does not change.
    EXPECT_TRUE(gesture.deleteFromMenu(1));
    EXPECT_EQ(gesture.points().size(), 3u);
}

TEST(EnvelopeGesture, TheMenuDeletesAPointButNeverTheLast)
{
    // A box: the first and last points are hidden, so the second shown point is the envelope's third.
    Gesture gesture({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    testsupport::drainMainQueue();
    ASSERT_EQ(gesture.view->filteredPoints().size(), 2u);
    // Menu positions count shown points, so index 1 has to be mapped to index 2 of the envelope.
    // Used unmapped, it would delete (0, 1) instead of (1, 1).
    EXPECT_TRUE(gesture.deleteFromMenu(1));
    EXPECT_EQ(gesture.points(), (Points{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(gesture.undo().undoActionName(), QStringLiteral("Opacity"));
    gesture.undo().undo();
    EXPECT_EQ(gesture.points(), (Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));

    Gesture single({{0.5, 0.5}});
    EXPECT_FALSE(single.deleteFromMenu(0));
    // The rule holds in deletePoint itself too, not just in the disabled menu entry.
    single.view->deletePoint(0);
    EXPECT_EQ(single.points(), (Points{{0.5, 0.5}}));
}

TEST(EnvelopeGesture, ADoubleClickOpensTheTableAwayFromTheDotsAndThePointEditorOnOne)
{
    Gesture gesture({{0.2, 0.5}, {0.8, 0.5}});
    const QPointF away = Gesture::at(0.5, 0.9);
    click(gesture.view, away);
    // Qt sends a double-click event in place of the second press, so the full sequence is press,
    // release, double-click, release.
    envelopetests::sendMouse(gesture.view, QEvent::MouseButtonDblClick, away);
    envelopetests::sendMouse(gesture.view, QEvent::MouseButtonRelease, away);
    // The popover's content is read next, so the test stops here if it did not open.
    ASSERT_TRUE(gesture.view->isEditPopoverVisible());
    EXPECT_EQ(gesture.view->editPopoverContent()->rowCount(), 2);
    EXPECT_EQ(gesture.view->editPopoverContent()->mode(), 0);
    EXPECT_FALSE(gesture.view->pointView(0)->isEditPopoverVisible());

    // A single click never opens the point's editor.
    click(gesture.view, gesture.dot(0));
    EXPECT_FALSE(gesture.view->pointView(0)->isEditPopoverVisible());
    const QPointF dot = gesture.dot(0);
    envelopetests::sendMouse(gesture.view, QEvent::MouseButtonDblClick, dot);
    envelopetests::sendMouse(gesture.view, QEvent::MouseButtonRelease, dot);
    EXPECT_TRUE(gesture.view->pointView(0)->isEditPopoverVisible());

    // With two curves selected there is no single list of points for the table, and the
    // double-click opens none.
    Gesture two({{0.2, 0.5}, {0.8, 0.5}}, {}, 2);
    click(two.view, away);
    envelopetests::sendMouse(two.view, QEvent::MouseButtonDblClick, away);
    envelopetests::sendMouse(two.view, QEvent::MouseButtonRelease, away);
    EXPECT_FALSE(two.view->isEditPopoverVisible());
    // A drag over several curves still begins and ends, and changes none.
    EXPECT_EQ(two.began, 2);
    EXPECT_EQ(two.ended, 2);
    EXPECT_FALSE(two.undo().canUndo());
}

TEST(EnvelopeGesture, CommandShowsThePlusCursorAndTheMinusCursorOverADot)
{
    Gesture gesture({{0.2, 0.5}, {0.8, 0.5}});
    // Cursors are compared by the pixels of their images, since both are drawn pixmaps and not
    // standard shapes.
    const auto cursorImage = [&] { return gesture.view->cursor().pixmap().toImage(); };
    EXPECT_EQ(SVMultiValueEnvelopeView::plusCursor().hotSpot(), QPoint(3, 4));
    EXPECT_EQ(SVMultiValueEnvelopeView::minusCursor().hotSpot(), QPoint(3, 4));
    // No press comes first: the modifier and the position under the mouse alone decide the cursor.
    envelopetests::sendMouse(gesture.view, QEvent::MouseMove, Gesture::at(0.5, 0.9), command);
    EXPECT_EQ(cursorImage(), SVMultiValueEnvelopeView::plusCursor().pixmap().toImage());
    envelopetests::sendMouse(gesture.view, QEvent::MouseMove, gesture.dot(0), command);
    EXPECT_EQ(cursorImage(), SVMultiValueEnvelopeView::minusCursor().pixmap().toImage());
    // The same position without Command brings back the arrow, so the minus cursor does not
    // linger.
    envelopetests::sendMouse(gesture.view, QEvent::MouseMove, gesture.dot(0));
    EXPECT_EQ(gesture.view->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
