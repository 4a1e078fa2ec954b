/*
 * Drives the table that lists an envelope's points and the dot whose popover edits a single point,
 * and checks what reaches the model, the display and the undo history. Table and Dot each build a
 * fresh panel around a curve, so the cases of a loop do not affect one another. Input goes through
 * fields, controls and bindings. After an edit the main queue is drained before the table's rows
 * are counted or clicked again.
 */
#include "EnvelopeFixtures.h"
#include "UiFixtures.h"

#include "optionsviews/SVEnvelopeEditorView.h"
#include "optionsviews/SVPointView.h"

#include "controls/SVNumericTextField.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace {

using envelopetests::EnvelopePanel;
using envelopetests::Points;
using envelopetests::pointsOf;

// The table of the first layer's curve in the panel, shown.
struct Table : EnvelopePanel {
    SVEnvelopeEditorView *view = nullptr;

    explicit Table(const Points &curve = {{0, 0}, {0.2, 1}, {0.8, 1}, {1, 0}},
                   std::optional<double> duration = std::nullopt, bool allowNegativeY = false)
        : EnvelopePanel(1, curve)
    {
        view = place(new SVEnvelopeEditorView(envelope(), QStringLiteral("x:"), QStringLiteral("y:"), allowNegativeY,
                                              duration, 0),
                     QSize(260, 200));
    }
    // Follows the order of a user's edit: focus, text, then commit, which carries the value to the
    // envelope. Draining afterwards lets queued updates finish, so callers can check the result at
    // once.
    void type(SVNumericTextField *field, const QString &text)
    {
        field->setFocus();
        field->setText(text);
        field->commit();
        testsupport::drainMainQueue();
    }
};

TEST(EnvelopeEditorView, ShowsOneRowPerPointInPercentOrSeconds)
{
    Table table({{0, 0}, {0.5, 0.25}, {1, 1}}, 10.0);
    ASSERT_EQ(table.view->rowCount(), 3);
    // Shown with a duration: seconds from the start.
    EXPECT_EQ(table.view->mode(), 1);
    // x is stored as a fraction of the duration, so 0.5 of 10 seconds reads 5.00, while y stays a
    // percentage.
    EXPECT_EQ(table.view->xField(1)->text(), QStringLiteral("5.00"));
    EXPECT_EQ(table.view->yField(1)->text(), QStringLiteral("25 %"));
    table.view->setMode(0);
    EXPECT_EQ(table.view->xField(1)->text(), QStringLiteral("50 %"));
    // Switching the mode changes the display only; the stored x is still the fraction.
    EXPECT_DOUBLE_EQ(table.envelope()->points()[1]->x(), 0.5);

    Table empty(Points{});
    EXPECT_EQ(empty.view->rowCount(), 0);
    EXPECT_EQ(empty.view->mode(), 0);
}

TEST(EnvelopeEditorView, TheSecondsModeNeedsADurationAndScalesOnlyAPositiveOne)
{
    struct Case {
        const char *what;
        std::optional<double> duration;
        bool secondsEnabled;
        int modeOnAppear;
        double factor;
    };
    // A duration that is present, even 0, negative or NaN, enables the seconds entry and makes it
    // the initial mode. Only the positive one scales x; the others fall back to a factor of 1, so
    // x cannot collapse to 0, change sign or become NaN.
    for (const Case &c : {Case{"no duration", std::nullopt, false, 0, 1.0}, Case{"ten seconds", 10.0, true, 1, 10.0},
                          Case{"zero", 0.0, true, 1, 1.0}, Case{"negative", -3.0, true, 1, 1.0},
                          Case{"not a number", std::numeric_limits<double>::quiet_NaN(), true, 1, 1.0}}) {
        Table table({{0, 0}, {1, 1}}, c.duration);
        EXPECT_EQ(table.view->mode(), c.modeOnAppear) << c.what;
        EXPECT_DOUBLE_EQ(table.view->xFactor(), c.factor) << c.what;
        bool enabled = false;
        // Stands in for running the popup, so nothing waits for a user. Entry 1 is seconds and
        // entry 0 percent. The lambda refers to a local of this iteration and is therefore removed
        // right after the click.
        hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
            enabled = menu.actions().at(1)->isEnabled();
            menu.actions().at(0)->trigger();
        });
        uitests::click(table.view->modeMenuTitle());
        hvpopupmenu::setExec({});
        EXPECT_EQ(enabled, c.secondsEnabled) << c.what;
        EXPECT_EQ(table.view->mode(), 0) << c.what << ": Percent chosen";
    }
}

TEST(EnvelopeEditorView, TypedValuesAreHeldBetweenNeighboursAndEachIsOneNamedStep)
{
    struct Case {
        const char *what;
        int row;
        bool x;
        QString typed;
        std::optional<double> duration;
        double stored;
    };
    const Points curve{{0.1, 0.5}, {0.4, 0.5}, {0.7, 0.5}};
    // The middle x is held by its neighbours: 90 % gives 0.7 and 5 % gives 0.1. The first point
    // can go down to 0 and the last up to 1, so 12 of 10 seconds, or 1.2, becomes 1.0. Without
    // negative levels y has a floor of 0 but no ceiling at 1: 150 % is stored as 1.5.
    for (const Case &c : {
             Case{"inside", 1, true, "50", std::nullopt, 0.5},
             Case{"past the right neighbour", 1, true, "90", std::nullopt, 0.7},
             Case{"past the left neighbour", 1, true, "5", std::nullopt, 0.1},
             Case{"first below 0", 0, true, "-20", std::nullopt, 0.0},
             Case{"last above 100 %", 2, true, "150", std::nullopt, 1.0},
             Case{"seconds", 1, true, "2.5", 10.0, 0.25},
             Case{"last beyond the duration", 2, true, "12", 10.0, 1.0},
             Case{"y negative", 1, false, "-30", std::nullopt, 0.0},
             Case{"y above 100 %", 1, false, "150", std::nullopt, 1.5},
         }) {
        Table table(curve, c.duration);
        table.view->setMode(c.duration ? 1 : 0);
        SVNumericTextField *field = c.x ? table.view->xField(c.row) : table.view->yField(c.row);
        table.type(field, c.typed);
        const auto point = table.envelope()->points()[static_cast<std::size_t>(c.row)];
        EXPECT_NEAR(c.x ? point->x() : point->y(), c.stored, 1e-12) << c.what;
        EXPECT_EQ(table.undo().undoActionName(), QStringLiteral("Opacity")) << c.what;
        // One undo must restore the whole curve and empty the history; a second entry for the same
        // commit would show up in canUndo.
        table.undo().undo();
        EXPECT_EQ(pointsOf(*table.envelope()), curve) << c.what << ": undone in one step";
        EXPECT_FALSE(table.undo().canUndo()) << c.what;
    }
}

TEST(EnvelopeEditorView, TextThatIsNoFiniteNumberChangesNothing)
{
    // Such text has to be refused before the limits apply, or an infinite x could end up as the
    // neighbour's 0.7. 1e400 is a well-formed number but too large for a double.
    const Points curve{{0.1, 0.5}, {0.4, 0.5}, {0.7, 0.5}};
    for (const QString &typed :
         {QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("1e400"), QString(), QStringLiteral("abc")}) {
        Table table(curve);
        table.type(table.view->xField(1), typed);
        table.type(table.view->yField(1), typed);
        EXPECT_EQ(pointsOf(*table.envelope()), curve) << typed.toStdString();
        EXPECT_FALSE(table.undo().canUndo()) << typed.toStdString();
    }
}

TEST(EnvelopeEditorView, NegativeLevelsAreKeptOnlyWhereAllowed)
{
    // The third argument permits negative levels; without it the -30 typed in the test of typed
    // values is stored as 0.
    Table table({{0, 0.5}, {1, 0.5}}, std::nullopt, true);
    table.type(table.view->yField(0), QStringLiteral("-40"));
    EXPECT_DOUBLE_EQ(table.envelope()->points()[0]->y(), -0.4);
}

TEST(EnvelopeEditorView, InsertPutsAPointHalfwayAndOnTheLastRowACopyOfTheLastPoint)
{
    Table table({{0.2, 0.4}, {0.6, 0.8}});
    // The control of row 0 fills the gap to row 1 with the mean of both points: x = (0.2 + 0.6) /
    // 2 = 0.4 and y = (0.4 + 0.8) / 2 = 0.6.
    uitests::click(table.view->insertControl(0));
    EXPECT_EQ(pointsOf(*table.envelope()), (Points{{0.2, 0.4}, {0.4, 0.6}, {0.6, 0.8}}));
    EXPECT_EQ(table.undo().undoActionName(), QStringLiteral("Opacity"));
    testsupport::drainMainQueue();
    ASSERT_EQ(table.view->rowCount(), 3);
    // No right neighbour is left to average with, so the new point repeats (0.6, 0.8); two points
    // may share an x.
    uitests::click(table.view->insertControl(2));
    EXPECT_EQ(pointsOf(*table.envelope()), (Points{{0.2, 0.4}, {0.4, 0.6}, {0.6, 0.8}, {0.6, 0.8}}));
    testsupport::drainMainQueue();
    EXPECT_EQ(table.view->rowCount(), 4);

    table.undo().undo();
    table.undo().undo();
    EXPECT_EQ(pointsOf(*table.envelope()), (Points{{0.2, 0.4}, {0.6, 0.8}}));
    testsupport::drainMainQueue();
    EXPECT_EQ(table.view->rowCount(), 2);

    // With two points, -1 and 3 are out of range and are ignored, not moved to the nearest valid
    // place.
    table.view->insertPoint(-1);
    table.view->insertPoint(3);
    EXPECT_EQ(table.envelope()->countOfPoints(), 2);
    // Before the first point: halfway from (0, 0).
    table.view->insertPoint(0);
    // insertPoint(0) goes in front of the first point, whereas the control of row 0 inserts behind
    // it. The means are (0 + 0.2) / 2 = 0.1 and (0 + 0.4) / 2 = 0.2.
    EXPECT_EQ(pointsOf(*table.envelope()).front(), (SVPoint::Values{0.1, 0.2}));
}

TEST(EnvelopeEditorView, DeletingKeepsTheLastPoint)
{
    Table table({{0.2, 0.4}, {0.6, 0.8}, {0.9, 0.1}});
    uitests::click(table.view->deleteControl(1));
    EXPECT_EQ(pointsOf(*table.envelope()), (Points{{0.2, 0.4}, {0.9, 0.1}}));
    EXPECT_EQ(table.undo().undoActionName(), QStringLiteral("Opacity"));
    testsupport::drainMainQueue();
    uitests::click(table.view->deleteControl(0));
    testsupport::drainMainQueue();
    ASSERT_EQ(table.view->rowCount(), 1);
    // This click is ignored and leaves no undo entry: three clicks were made, yet the two undos
    // below bring back all three points.
    uitests::click(table.view->deleteControl(0));
    EXPECT_EQ(pointsOf(*table.envelope()), (Points{{0.9, 0.1}}));
    testsupport::drainMainQueue();
    EXPECT_EQ(table.view->rowCount(), 1);
    table.undo().undo();
    table.undo().undo();
    EXPECT_EQ(pointsOf(*table.envelope()), (Points{{0.2, 0.4}, {0.6, 0.8}, {0.9, 0.1}}));
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    // A widget gets its entry with its first paint, so size() is the number of different widgets
    // painted.
    std::map<QObject *, int> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning false passes the event on, so the watched field still paints.
        return false;
    }
};

TEST(EnvelopeEditorView, OneChangedValueRedrawsOnlyItsOwnField)
{
    Table table({{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}, {0.4, 0.4}, {0.5, 0.5}});
    PaintCounter counter;
    for (qsizetype row = 0; row < table.view->rowCount(); ++row) {
        table.view->xField(row)->installEventFilter(&counter);
        table.view->yField(row)->installEventFilter(&counter);
    }
    // The initial paint is forced here and then forgotten, so later counts come from the change
    // alone.
    table.panel.repaint();
    testsupport::drainMainQueue();
    counter.paints.clear();

    table.envelope()->points()[3]->setY(0.9);
    testsupport::drainMainQueue();
    // Qt posts pending repaints as UpdateRequest events; sending them now makes the paints happen
    // before the counts are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    EXPECT_EQ(table.view->yField(3)->text(), QStringLiteral("90 %"));
    EXPECT_EQ(counter.paints.size(), 1u);
    EXPECT_EQ(counter.paints.count(table.view->yField(3)), 1u);
}

// The dot of the second point of a three-point curve, its popover opened in the panel.
struct Dot : EnvelopePanel {
    QWidget *host = nullptr;
    std::unique_ptr<SVPointView> view;

    Dot() : EnvelopePanel(1, {{0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}})
    {
        host = place(new QWidget, QSize(200, 100));
        // The range matches the x of the two neighbours. The view has no parent and belongs to
        // this struct, so it is destroyed before the panel that holds host.
        view = std::make_unique<SVPointView>(envelope()->points()[1], svenvelope::Range{0.2, 0.8},
                                             QStringLiteral("Time"), QStringLiteral("Opacity"));
    }
    void open()
    {
        view->openEditor(host, [] { return std::optional<QPointF>(QPointF(100, 50)); });
    }
};

TEST(EnvelopePointView, TheEditorHoldsXToTheAllowedRangeAndWritesYAsTyped)
{
    struct Case {
        const char *what;
        bool x;
        double typed;
        double stored;
    };
    // x is held to 0.2 to 0.8, so 0.05 becomes 0.2 and 0.95 becomes 0.8. The binding passes y on
    // unchanged, even below 0.
    for (const Case &c :
         {Case{"x below", true, 0.05, 0.2}, Case{"x above", true, 0.95, 0.8}, Case{"x inside", true, 0.3, 0.3},
          Case{"y negative", false, -0.4, -0.4}, Case{"y above 1", false, 2.5, 2.5}}) {
        Dot dot;
        (c.x ? dot.view->xBinding() : dot.view->yBinding()).setValue(c.typed);
        const auto point = dot.envelope()->points()[1];
        EXPECT_DOUBLE_EQ(c.x ? point->x() : point->y(), c.stored) << c.what;
    }
}

TEST(EnvelopePointView, TheRowsAreTheAxisNamesWithAColon)
{
    Dot dot;
    dot.open();
    ASSERT_TRUE(dot.view->isEditPopoverVisible());
    EXPECT_EQ(dot.view->editor()->xLabel()->text(), QStringLiteral("Time:"));
    EXPECT_EQ(dot.view->editor()->yLabel()->text(), QStringLiteral("Opacity:"));
    EXPECT_EQ(dot.view->editor()->xField()->text(), QStringLiteral("50 %"));
}

TEST(EnvelopePointView, ACommittedValueClosesThePopoverAndOpensItAgainShortlyAfter)
{
    Dot dot;
    dot.open();
    SVNumericTextField *field = dot.view->editor()->xField();
    field->setFocus();
    field->setText(QStringLiteral("30"));
    field->commit();
    // The popover is already closed when commit returns and comes back only later, so spinUntil
    // has to wait for it.
    EXPECT_FALSE(dot.view->isEditPopoverVisible());
    EXPECT_DOUBLE_EQ(dot.envelope()->points()[1]->x(), 0.3);
    EXPECT_EQ(dot.undo().undoActionName(), QStringLiteral("Opacity"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return dot.view->isEditPopoverVisible(); }));
    EXPECT_EQ(dot.view->editor()->xField()->text(), QStringLiteral("30 %"));

    // An undo moves the point too.
    dot.undo().undo();
    EXPECT_FALSE(dot.view->isEditPopoverVisible());
    EXPECT_TRUE(testsupport::spinUntil([&] { return dot.view->isEditPopoverVisible(); }));
    EXPECT_EQ(dot.view->editor()->xField()->text(), QStringLiteral("50 %"));
}

TEST(EnvelopePointView, TheMouseHitsTheDotUpToTwoPointsOutside)
{
    const QPointF centre(50, 20);
    struct Case {
        QPointF at;
        bool hit;
    };
    // The dot reaches 3 from its centre and the hit area 5, here x 45 to 55 and y 15 to 25. (45.1,
    // 24.9) counts as a hit although it is almost 7 from the centre, because the area is a square,
    // not a circle.
    for (const Case &c : {Case{{50, 20}, true}, Case{{54.9, 20}, true}, Case{{45.1, 24.9}, true},
                          Case{{55.1, 20}, false}, Case{{50, 14.9}, false}}) {
        EXPECT_EQ(SVPointView::hitArea(centre).contains(c.at), c.hit) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(SVPointView::frame(centre), QRectF(47, 17, 6, 6));
}

TEST(EnvelopePointView, TheDotTakesTheContentColourOfTheEnabledState)
{
    QWidget host;
    HVColorTheme theme = HVColorTheme::defaultTheme();
    // Two distinct colours reveal which value of the full flag dotColor passed for the host's
    // state.
    theme.contentColor = [](HVColorScheme, bool full, double) { return full ? QColor(Qt::red) : QColor(Qt::blue); };
    HVColorTheme::install(&host, theme);
    EXPECT_EQ(SVPointView::dotColor(&host), QColor(Qt::red));
    host.setEnabled(false);
    EXPECT_EQ(SVPointView::dotColor(&host), QColor(Qt::blue));
}

} // namespace
