/*
 * Tests a strip of alignment buttons from stored value to pixel and from click back to stored
 * value. AlignmentPanel keeps the alignments in swatch objects and binds the view to them through
 * the selection controller, so a click changes the objects and registers an undo step. Button
 * positions and alignment values are different numbers: position 1 stands for value 2 and position
 * 2 for value 1. Geometry and selection state are queried from the view, while drawn colours are
 * read from a grab of it after the scheme has been set.
 */
#include "SelectionControlFixtures.h"

#include "optionsviews/SVTextAlignmentView.h"

#include "platform/widgets/HVColorTheme.h"
#include "theme/SVColorTheme.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Values = SVTextAlignmentView::Values;

// An alignment strip over texts whose alignment is kept in the swatches' integer property.
struct AlignmentPanel : uitests::SelectionPanel<uitests::Swatch> {
    SVTextAlignmentView *view = nullptr;

    explicit AlignmentPanel(std::vector<qint64> alignments, double height = SVTextAlignmentView::defaultHeight)
        : SelectionPanel(QStringLiteral("Alignment"))
    {
        for (const qint64 alignment : alignments)
            add()->setQuality(alignment);
        // Discards what the setup may have registered, so that undoSteps counts only what a test
        // does.
        undo->removeAllActions();
        view = new SVTextAlignmentView(controller->binding<qint64>(QStringLiteral("quality")), height);
        // Of the 122 points one is left free at either side, which makes four buttons of 30.
        place(view, QSize(122, 30));
    }
    std::vector<qint64> alignments() const
    {
        std::vector<qint64> all;
        for (const auto &text : objects)
            all.push_back(text->quality());
        return all;
    }
    // A pixel of the button's background, clear of its image.
    QColor background(const QImage &image, int position) const
    {
        const QRectF cell = view->itemRect(position);
        // Three points in from the left edge at mid-height; for position 0 that is x = 4.
        return image.pixelColor(QPointF(cell.left() + 3, cell.center().y()).toPoint());
    }
    std::vector<bool> selected() const
    {
        std::vector<bool> shown;
        // Walks the items in strip order, so the result is indexed by position and not by
        // alignment value.
        for (const auto &item : SVTextAlignmentView::items)
            shown.push_back(view->isSelected(item.value));
        return shown;
    }
};

// A colour as drawn over the panel's background.
QColor over(const QColor &color)
{
    // Plain alpha blending over an opaque background: alpha 0 gives the background and alpha 1 the
    // colour itself. It is needed because a grab holds the blended result, not the translucent
    // theme colour.
    const QColor bg = uitests::SelectionPanel<uitests::Swatch>::background;
    const double a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + bg.redF() * (1 - a), color.greenF() * a + bg.greenF() * (1 - a),
                            color.blueF() * a + bg.blueF() * (1 - a));
}

TEST(TextAlignment, EveryAlignmentOfTheSelectionLightsItsButton)
{
    struct Case {
        const char *what;
        std::vector<qint64> alignments;
        std::vector<bool> selected;
    };
    // The flags are in strip order. Values 0, 1, 0 light positions 0 and 2, and a repeated value
    // changes nothing; an empty selection lights no button.
    for (const Case &c : {Case{"nothing selected", {}, {false, false, false, false}},
                          Case{"left and right", {0, 1, 0}, {true, false, true, false}},
                          Case{"all centred", {2, 2}, {false, true, false, false}},
                          Case{"justified", {3}, {false, false, false, true}}}) {
        SCOPED_TRACE(c.what);
        AlignmentPanel panel(c.alignments);
        EXPECT_EQ(panel.selected(), c.selected);
        const HVColorTheme theme = HVColorTheme::of(panel.view);
        // In the dark scheme a selected button has no blue.
        for (const auto &[scheme, lit] :
             {std::pair{HVColorScheme::light, Color::svblue()},
              std::pair{HVColorScheme::dark, theme.fillColor(HVColorScheme::dark, true, 1.6)}}) {
            // Has to come before the grab, which draws with the scheme in force at that moment.
            HVColorTheme::setColorScheme(&panel.panel, scheme);
            const QColor unlit = theme.fillColor(scheme, true, 0.8);
            const QImage image = panel.view->grab().toImage();
            for (int position = 0; position < 4; ++position) {
                const QColor want = over(c.selected[position] ? lit : unlit);
                const QColor got = panel.background(image, position);
                // One step of tolerance per channel covers rounding to 8 bits during blending.
                EXPECT_NEAR(got.red(), want.red(), 1) << position;
                EXPECT_NEAR(got.green(), want.green(), 1) << position;
                EXPECT_NEAR(got.blue(), want.blue(), 1) << position;
            }
        }
    }
}

TEST(TextAlignment, AClickCentresEveryTextAsOneNamedStepThatUndoRestores)
{
    AlignmentPanel panel({0, 1});
    // Position 1 carries value 2, which is then written to both texts although they differed.
    uitests::click(panel.view, panel.view->itemRect(1).center());
    EXPECT_EQ(panel.alignments(), (std::vector<qint64>{2, 2}));
    EXPECT_EQ(panel.selected(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(panel.undo->undoActionName(), QStringLiteral("Alignment"));
    EXPECT_EQ(panel.undoSteps(), 1);
    panel.undo->undo();
    EXPECT_EQ(panel.alignments(), (std::vector<qint64>{0, 1}));
}

TEST(TextAlignment, AClickOnTheOnlySelectedButtonWritesItAgainAndAnEmptySelectionStillGetsTheValue)
{
    std::vector<Values> written;
    // Both variables are captured by reference and declared before the view, so they outlive it.
    Values shown{3};
    SVTextAlignmentView view(platform::Binding<Values>([&] { return shown; },
                                                       [&](const Values &values) {
                                                           written.push_back(values);
                                                           shown = values;
                                                       }));
    // The view has no layout here, so it needs a size before item rectangles are asked for.
    view.resize(122, 16);
    // The value shown is already {3}; the click must still write it instead of being dropped as no
    // change.
    uitests::click(&view, view.itemRect(3).center());
    // Empties the source behind the binding, so the next click starts from no value at all and
    // must write {0}.
    shown.clear();
    uitests::click(&view, view.itemRect(0).center());
    EXPECT_EQ(written, (std::vector<Values>{{3}, {0}}));
    uitests::sendMouse(&view, QEvent::MouseButtonPress, view.itemRect(0).center());
    // Pressed on position 0 and released over position 2: neither button's value may be written.
    uitests::sendMouse(&view, QEvent::MouseButtonRelease, view.itemRect(2).center());
    EXPECT_EQ(written.size(), 2u) << "a press that leaves its button sets nothing";
}

TEST(TextAlignment, TheHeightSetsTheStripAndEveryButtonIsAQuarterOfItsWidth)
{
    // Both heights are below the 30 points given to the view, so the strip's height must come from
    // the argument and not from the widget.
    for (const double height : {16.0, 20.0}) {
        AlignmentPanel panel({0}, height);
        EXPECT_EQ(panel.view->stripRect().height(), height);
        EXPECT_EQ(panel.view->stripRect().left(), 1.0);
        EXPECT_EQ(panel.view->stripRect().right(), panel.view->width() - 1.0);
        for (int position = 0; position < 4; ++position) {
            EXPECT_EQ(panel.view->itemRect(position).height(), height);
            // Widths come from a division and are compared with a tolerance; the heights are
            // passed through and must match exactly.
            EXPECT_DOUBLE_EQ(panel.view->itemRect(position).width(), panel.view->stripRect().width() / 4);
        }
    }
}

TEST(TextAlignment, ButtonColoursFollowTheirStateAndTheScheme)
{
    AlignmentPanel panel({0});
    const HVColorTheme theme = HVColorTheme::of(panel.view);
    struct Case {
        HVColorScheme scheme;
        qint64 value;
        QColor content, fill;
    };
    using S = HVColorScheme;
    // The panel holds value 0, so value 0 is the selected state and value 1 the unselected one.
    // Only the selected button in the light scheme uses fixed colours; the others come from the
    // theme, with a fill factor of 1.6 when selected and 0.8 when not.
    for (const Case &c : {
             Case{S::light, 0, Qt::white, Color::svblue()},
             Case{S::dark, 0, theme.contentColor(S::dark, true, 1.0), theme.fillColor(S::dark, true, 1.6)},
             Case{S::light, 1, theme.contentColor(S::light, true, 1.0), theme.fillColor(S::light, true, 0.8)},
             Case{S::dark, 1, theme.contentColor(S::dark, true, 1.0), theme.fillColor(S::dark, true, 0.8)},
         }) {
        // Packs the case into one number for the failure message: the units are the value and the
        // tens the scheme.
        SCOPED_TRACE(int(c.scheme) * 10 + c.value);
        HVColorTheme::setColorScheme(&panel.panel, c.scheme);
        EXPECT_EQ(panel.view->contentColor(c.value), c.content);
        EXPECT_EQ(panel.view->fillColor(c.value), c.fill);
    }
}

TEST(TextAlignment, ADisabledStripIsDrawnAtAThirdOfItsOpacity)
{
    AlignmentPanel panel({0});
    HVColorTheme::setColorScheme(&panel.panel, HVColorScheme::light);
    // Disabling a parent widget disables its children, so the strip is reached through the panel.
    panel.panel.setEnabled(false);
    const QColor drawn = panel.background(panel.view->grab().toImage(), 0);
    const QColor bg = uitests::SelectionPanel<uitests::Swatch>::background;
    const QColor blue = Color::svblue();
    // The selected fill is mixed at 0.33 over the background: a channel of 200 over 100 would give
    // 133. The wider tolerance of 2 leaves room for rounding of the opacity as well as of the
    // blend.
    EXPECT_NEAR(drawn.red(), bg.red() + (blue.red() - bg.red()) * 0.33, 2);
    EXPECT_NEAR(drawn.green(), bg.green() + (blue.green() - bg.green()) * 0.33, 2);
    EXPECT_NEAR(drawn.blue(), bg.blue() + (blue.blue() - bg.blue()) * 0.33, 2);
}

} // namespace
