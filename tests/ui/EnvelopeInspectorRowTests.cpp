// The labelled row of a keyframe curve: its defaults, every setting and callback handed to the curve
// unchanged, the caption beside or above the curve, and an edit through it changing the model's envelopes.
#include "EnvelopeFixtures.h"

#include "optionsviews/SVMultiValueEnvelopeInspectorView.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using envelopetests::EnvelopePanel;
using envelopetests::pointsOf;
using Row = SVMultiValueEnvelopeInspectorView;

// The constructor selects both layers, so a row placed in this panel starts over two envelopes; a
// test that needs a single one narrows the selection itself.
struct RowPanel : EnvelopePanel {
    RowPanel() : EnvelopePanel(2) { selectAll(); }
    // The binding gets a function that asks for the controller instead of the controller itself.
    // The function holds this panel's address, so the panel has to outlive the calls the row makes
    // through the binding.
    platform::Binding<Row::Values> opacity()
    {
        return Row::selectionValues(
            [this] { return std::shared_ptr<HVSelectionController>(controller->imageObjectsController()); },
            QStringLiteral("opacityEnvelope"));
    }
};

} // namespace

TEST(EnvelopeInspectorRow, ARowOfAxisLabelsAndValuesOnlyTakesTheCurvesDefaults)
{
    RowPanel panel;
    SVMultiValueEnvelopeOptions options;
    options.xAxisLabel = QStringLiteral("Time");
    options.yAxisLabel = QStringLiteral("Opacity");
    Row *row = panel.place(new Row(QString(), panel.opacity(), options), QSize(200, 16));
    const auto &given = row->envelopeView()->options();
    EXPECT_EQ(given.xAxisLabel, QStringLiteral("Time"));
    EXPECT_EQ(given.yAxisLabel, QStringLiteral("Opacity"));
    EXPECT_TRUE(given.allowAddingPoints);
    EXPECT_TRUE(given.allowMovingVertically);
    EXPECT_FALSE(given.allowNegativeValues);
    // The three are optionals, so the joined condition is false only if none of them was given a
    // value.
    EXPECT_FALSE(given.duration || given.lowerWarning || given.upperWarning);
    EXPECT_FALSE(given.onBegan || given.onEnded);
    // The empty caption takes no room: the curve has the whole width.
    EXPECT_TRUE(row->caption()->isHidden());
    EXPECT_EQ(row->envelopeView()->geometry(), QRect(0, 0, 200, Row::curveHeight));
    EXPECT_EQ(row->envelopeView()->uniqueEnvelope(), nullptr) << "two layers selected";
}

TEST(EnvelopeInspectorRow, EverySettingAndCallbackGoesToTheCurveAndTheCaptionStandsWhereItIsTold)
{
    const struct {
        Row::CaptionPlacement placement;
        bool beside;
    } placements[] = {{Row::CaptionPlacement::beside, true}, {Row::CaptionPlacement::above, false}};
    for (const auto &p : placements) {
        RowPanel panel;
        SVMultiValueEnvelopeOptions options;
        options.allowAddingPoints = false;
        options.allowMovingVertically = false;
        options.duration = 6.0;
        options.lowerWarning = 1.0;
        options.upperWarning = 2.0;
        options.onBegan = panel.countBegan();
        Row *row = panel.place(new Row(QStringLiteral("Amount"), panel.opacity(), options, {p.placement, 4, {}}),
                               QSize(240, 60));
        const auto &given = row->envelopeView()->options();
        EXPECT_FALSE(given.allowAddingPoints);
        EXPECT_FALSE(given.allowMovingVertically);
        EXPECT_EQ(given.duration, std::optional<double>(6.0));
        EXPECT_EQ(given.lowerWarning, std::optional<double>(1.0));
        EXPECT_EQ(given.upperWarning, std::optional<double>(2.0));
        ASSERT_TRUE(given.onBegan);
        EXPECT_FALSE(given.onEnded) << "only the callback given";
        EXPECT_EQ(row->caption()->text(), QStringLiteral("Amount"));
        EXPECT_FALSE(row->caption()->isHidden());
        const QRect caption = row->caption()->geometry();
        const QRect curve = row->envelopeView()->geometry();
        EXPECT_EQ(curve.height(), Row::curveHeight);
        if (p.beside) {
            // QRect::right() is the last pixel inside the rectangle, so right() + 1 is the first
            // one past the caption; 4 is the gap handed to the row above. A caption 50 pixels wide
            // at x 0 has right() 49, and the curve then starts at 54.
            EXPECT_EQ(curve.left(), caption.right() + 1 + 4);
            // The row is 240 wide and its pixels run from 0 to 239, so the curve ends exactly at
            // the row's edge.
            EXPECT_EQ(curve.right(), 239) << "the curve takes the rest of the width";
        } else {
            EXPECT_EQ(curve.top(), caption.bottom() + 1 + 4);
            EXPECT_EQ(curve.width(), 240);
        }
    }
}

TEST(EnvelopeInspectorRow, ADragOnTheCurveEditsTheModelsEnvelopeBetweenTheGivenCallbacks)
{
    RowPanel panel;
    // One layer has to be selected before the row is made: with two, uniqueEnvelope() is null, as
    // the first test shows, and there would be no single envelope to compare with the model's.
    panel.controller->select({}, {panel.selectedLayers().front()}, {}, false);
    // With the stack emptied here, canUndo() below can only be true because of the drag.
    panel.undo().removeAllActions();
    SVMultiValueEnvelopeOptions options;
    options.onBegan = panel.countBegan();
    Row *row = panel.place(new Row(QStringLiteral("Opacity"), panel.opacity(), options), QSize(300, 16));
    SVMultiValueEnvelopeView *curve = row->envelopeView();
    ASSERT_EQ(curve->uniqueEnvelope(), panel.envelope(0));
    const auto before = pointsOf(*panel.envelope(0));
    const QPointF dot = curve->pointCentre(1);
    // The pointer goes right by 20 and then by 30 pixels at the same height, so the point is moved
    // in two steps of one drag.
    envelopetests::drag(curve, {dot, dot + QPointF(20, 0), dot + QPointF(30, 0)});
    EXPECT_NE(pointsOf(*panel.envelope(0)), before);
    EXPECT_EQ(panel.began, 1);
    // The row was given no callback for the end, so the panel's counter stays at 0 although the
    // drag has finished.
    EXPECT_EQ(panel.ended, 0);
    EXPECT_TRUE(panel.undo().canUndo());
    // A single undo has to bring the old points back, so both moves of the drag must lie in the
    // same step.
    panel.undo().undo();
    EXPECT_EQ(pointsOf(*panel.envelope(0)), before);
}
