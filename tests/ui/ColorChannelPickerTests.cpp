/*
 * Checks colour channel editing on two levels: the channel arithmetic by itself, and the rows of
 * sliders and fields that use it. Channels joins a panel, a document and one view on a single undo
 * manager, and its drag and type helpers act on a row as a user would. Edits travel from a row
 * through the binding into the list of edited colours, which the tests read back together with the
 * counts of begun and ended edits. A last test renders the colour patch into an image and reads
 * its pixels.
 */
#include "ColourControlFixtures.h"

#include "optionsviews/HVColorChannels.h"
#include "optionsviews/HVMultiValueColorChannelsView.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/SVColorPatchView.h"

#include "controls/SVNumericTextField.h"
#include "document/SVDocument.h"
#include "model/SVColor.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVSlider.h"

#include <QImage>
#include <QLabel>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

// This file's own names, apart from those of the test files compiled with it.
namespace color_channel_picker_tests {

namespace {

using Channel = HVColorChannel;
using Values = HVMultiValueColorChannelsView::Values;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Makes a colour that belongs to no document; tests that undo changes made in place use
// Channels::owned instead.
std::shared_ptr<SVColor> colour(double r, double g, double b, double a = 1.0)
{
    return std::make_shared<SVColor>(r, g, b, a);
}

// The tolerance absorbs rounding from the way through hue, saturation and lightness and back. A
// NaN on either side fails the check, because no comparison with it holds.
void expectValues(const SVColor::Values &got, const SVColor::Values &want)
{
    EXPECT_NEAR(got.r, want.r, 1e-9);
    EXPECT_NEAR(got.g, want.g, 1e-9);
    EXPECT_NEAR(got.b, want.b, 1e-9);
    EXPECT_NEAR(got.a, want.a, 1e-9);
}

// The size check stops this helper before the loop could read past the shorter list; the calling
// test still goes on. Values are compared in order.
void expectNumbers(const std::vector<double> &got, const std::vector<double> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "value " << i;
}

// The panel with a document whose undo manager is the panel's, so that colours changed in place through
// their setters are undone too.
struct Channels : uitests::ColourControlPanel {
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    HVMultiValueColorChannelsView *view = nullptr;

    // make runs last but one because it receives this object: the base part, the document and its
    // undo manager must be ready when the view asks for the binding and callbacks.
    explicit Channels(std::function<HVMultiValueColorChannelsView *(Channels &)> make)
    {
        // With separate undo managers, colour changes made through the setters would land on
        // another stack than the one the tests undo.
        document->setUndoManager(undo);
        view = make(*this);
        place(view, QSize(300, 120));
    }
    // Colours that belong to the document.
    Values owned(std::initializer_list<SVColor::Values> values)
    {
        // The document is set after the colour has its values, so the starting values are not
        // changes made on behalf of the document.
        Values made;
        for (const auto &v : values) {
            made.push_back(std::make_shared<SVColor>(v));
            made.back()->setDocument(document);
        }
        return made;
    }
    // The index is not checked: it must be from 0 to one less than the number of rows.
    HVMultiValueDoubleInspectorView *row(int index) const { return view->rows()[static_cast<std::size_t>(index)]; }
    // The knob pressed, moved through the values and released, as a user drags it.
    void drag(int index, std::initializer_list<double> path) const
    {
        // Setting the slider down first and releasing it last marks the values between as one
        // gesture, which the drag test expects to be one undo step.
        HVSlider *slider = row(index)->slider();
        slider->setSliderDown(true);
        for (const double value : path)
            slider->setDoubleValue(value);
        slider->setSliderDown(false);
    }
    void type(int index, const QString &text) const
    {
        // Typing replaces the selected text, but typing nothing would leave it there, so empty
        // text needs an explicit deletion.
        SVNumericTextField *field = row(index)->field();
        field->selectAll();
        if (text.isEmpty())
            field->del();
        uitests::typeIn(field, text);
    }
};

// Returns the temporary directly, so it is built in the caller's variable without a copy or move,
// and what the view was given from this object stays valid.
Channels rgb()
{
    return Channels([](Channels &c) {
        return new HVMultiValueRGBColorPickerView(c.binding(), "R", "G", "B", c.onBegan(), c.onEnded());
    });
}

TEST(ColorChannelPicker, EachChannelReadsAsTheDistinctValuesOverTheColours)
{
    // Largest channel 0.6 and smallest 0.2 give lightness 0.4 and saturation 0.4 / 0.8 = 0.5. Blue
    // is largest, so the hue is (4 + (0.2 - 0.4) / 0.4) / 6 = 7/12.
    const Values single = {colour(0.2, 0.4, 0.6, 0.5)};
    // Red and yellow differ in green alone among the RGB channels, so red and blue read as one
    // value, while green gives 0 and 1 and hue gives 0 and 1/6.
    const Values redAndYellow = {colour(1, 0, 0, 1), colour(1, 1, 0, 1)};
    const Values sameAlpha = {colour(1, 0, 0, 0.5), colour(0, 1, 0, 0.5), colour(0, 0, 1, 0.5)};
    // Held to the range from 0 to 1, with NaN as 0, this is pure green (0, 1, 0) with alpha 1,
    // hence the expected hue of 1/3.
    const Values wild = {colour(nan, 2, -1, 1.5)};
    struct Case {
        const char *what;
        Values colours;
        Channel channel;
        std::vector<double> values;
    };
    for (const Case &c :
         {Case{"red", single, Channel::red, {0.2}}, Case{"green", single, Channel::green, {0.4}},
          Case{"blue", single, Channel::blue, {0.6}}, Case{"hue", single, Channel::hue, {7.0 / 12}},
          Case{"saturation", single, Channel::saturation, {0.5}}, Case{"luminance", single, Channel::luminance, {0.4}},
          Case{"alpha", single, Channel::alpha, {0.5}}, Case{"shared red", redAndYellow, Channel::red, {1}},
          Case{"mixed green", redAndYellow, Channel::green, {0, 1}},
          Case{"shared blue", redAndYellow, Channel::blue, {0}},
          Case{"mixed hue", redAndYellow, Channel::hue, {0, 1.0 / 6}},
          Case{"one opacity over three hues", sameAlpha, Channel::alpha, {0.5}},
          Case{"a channel that is no number reads 0", wild, Channel::red, {0}},
          Case{"above 1 reads 1", wild, Channel::green, {1}}, Case{"below 0 reads 0", wild, Channel::blue, {0}},
          Case{"alpha above 1 reads 1", wild, Channel::alpha, {1}},
          Case{"HSL of the held channels", wild, Channel::hue, {1.0 / 3}}, Case{"no colour", {}, Channel::red, {}}}) {
        SCOPED_TRACE(c.what);
        expectNumbers(HVColorChannels::channelValues(c.colours, c.channel), c.values);
    }
}

TEST(ColorChannelPicker, SettingAChannelReplacesOnlyThatChannel)
{
    // Has hue 7/12, saturation 0.5 and lightness 0.4. Lightness 0.8 leaves a spread of 0.5 * (1 -
    // 0.6) = 0.2 around it, so the channels run from 0.7 to 0.9 and green falls halfway, at 0.8.
    const SVColor::Values blueish{0.2, 0.4, 0.6, 0.5};
    // A grey has saturation 0, so a new hue is lost in the conversion back to RGB. Raising its
    // saturation uses hue 0, which is why it turns red.
    const SVColor::Values grey{0.5, 0.5, 0.5, 1};
    struct Case {
        const char *what;
        SVColor::Values colour;
        Channel channel;
        double value;
        SVColor::Values result;
    };
    for (const Case &c :
         {Case{"green, alpha kept", blueish, Channel::green, 1, {0.2, 1, 0.6, 0.5}},
          Case{"alpha, red, green and blue kept", blueish, Channel::alpha, 0.6, {0.2, 0.4, 0.6, 0.6}},
          Case{"hue 0", blueish, Channel::hue, 0, {0.6, 0.2, 0.2, 0.5}},
          Case{"lightness, hue and saturation kept", blueish, Channel::luminance, 0.8, {0.7, 0.8, 0.9, 0.5}},
          Case{"the hue of a grey has no effect", grey, Channel::hue, 0.3, grey},
          Case{"a saturated grey is red", grey, Channel::saturation, 1, {1, 0, 0, 1}},
          Case{"red over nothing", {0, 0, 0, 0}, Channel::red, 0.5, {0.5, 0, 0, 0}}}) {
        SCOPED_TRACE(c.what);
        expectValues(HVColorChannels::withChannel(c.colour, c.channel, c.value), c.result);
    }
}

TEST(ColorChannelPicker, AnEditOverSeveralColoursKeepsEachColoursOtherChannels)
{
    struct Case {
        const char *what;
        Channel channel;
        double value;
        std::vector<SVColor::Values> results;
    };
    // The third colour has saturation 0.5. At lightness 0.25 its channels therefore lie between
    // 0.25 * 0.5 = 0.125 and 0.25 * 1.5 = 0.375, while the fully saturated first two run from 0 to
    // 0.5.
    for (const Case &c : {Case{"blue", Channel::blue, 0.5, {{1, 0, 0.5, 1}, {1, 1, 0.5, 0.4}, {0.2, 0.4, 0.5, 0.5}}},
                          Case{"alpha", Channel::alpha, 0.6, {{1, 0, 0, 0.6}, {1, 1, 0, 0.6}, {0.2, 0.4, 0.6, 0.6}}},
                          Case{"hue", Channel::hue, 2.0 / 3, {{0, 0, 1, 1}, {0, 0, 1, 0.4}, {0.2, 0.2, 0.6, 0.5}}},
                          Case{"luminance",
                               Channel::luminance,
                               0.25,
                               {{0.5, 0, 0, 1}, {0.5, 0.5, 0, 0.4}, {0.125, 0.25, 0.375, 0.5}}}}) {
        SCOPED_TRACE(c.what);
        Channels picker = rgb();
        const Values before = picker.owned({{1, 0, 0, 1}, {1, 1, 0, 0.4}, {0.2, 0.4, 0.6, 0.5}});
        picker.edited = before;
        HVColorChannels::setChannel(picker.binding(), c.channel, c.value);
        // The lists hold shared pointers, so equality here means the same objects in the same
        // order and says nothing of their values.
        ASSERT_EQ(picker.edited, before) << "the colours are changed in place, never made one";
        for (std::size_t i = 0; i < before.size(); ++i)
            expectValues(before[i]->values(), c.results[i]);
        // setChannel is called directly, without a row around it to begin and end an edit, so the
        // loop does not assume how many steps were left.
        while (picker.undo->canUndo())
            picker.undo->undo();
        for (std::size_t i = 0; i < before.size(); ++i)
            expectValues(before[i]->values(),
                         std::vector<SVColor::Values>{{1, 0, 0, 1}, {1, 1, 0, 0.4}, {0.2, 0.4, 0.6, 0.5}}[i]);
    }
}

TEST(ColorChannelPicker, TheRowsShowTheChannelsAsPercentagesOrMixed)
{
    Channels picker = rgb();
    picker.edited = {colour(0.2, 0.4, 0.6, 0.5)};
    // The list was assigned directly, past the binding, so the view has to be told to read it
    // again.
    picker.view->refresh();
    for (const auto &[index, text] : {std::pair{0, "20 %"}, std::pair{1, "40 %"}, std::pair{2, "60 %"}})
        EXPECT_EQ(picker.row(index)->field()->text(), QString::fromUtf8(text));

    picker.edited = {colour(1, 0, 0, 1), colour(1, 1, 0, 1)};
    picker.view->refresh();
    EXPECT_FALSE(picker.row(0)->isMixed());
    EXPECT_TRUE(picker.row(1)->isMixed());
    EXPECT_TRUE(picker.row(1)->field()->text().isEmpty());
    // A mixed row leaves its text empty and uses the placeholder to say so.
    EXPECT_FALSE(picker.row(1)->field()->placeholderText().isEmpty());
    EXPECT_EQ(picker.row(2)->field()->text(), QStringLiteral("0 %"));

    picker.edited.clear();
    picker.view->refresh();
    EXPECT_TRUE(picker.row(0)->field()->text().isEmpty());
    // With no colour to change, the edit creates one from all-zero channels, so the alpha stays 0
    // as well.
    picker.type(0, "50");
    ASSERT_EQ(picker.edited.size(), 1u);
    expectValues(picker.edited.front()->values(), {0.5, 0, 0, 0});
}

TEST(ColorChannelPicker, LabelsDefaultToSingleLetters)
{
    // A binding that reads as no colours and ignores writes is enough here, since labels do not
    // depend on the colours.
    const platform::Binding<Values> none([] { return Values(); }, [](const Values &) {});
    HVMultiValueRGBColorPickerView rgbRows(none);
    HVMultiValueHSLColorPickerView hslRows(none);
    HVMultiValueAlphaPickerView alphaRow(none);
    const auto labels = [](const HVMultiValueColorChannelsView &view) {
        QStringList shown;
        for (const auto *row : view.rows())
            shown << row->label();
        return shown;
    };
    EXPECT_EQ(labels(rgbRows), (QStringList{"R", "G", "B"}));
    EXPECT_EQ(labels(hslRows), (QStringList{"H", "S", "L"}));
    EXPECT_EQ(labels(alphaRow), QStringList{"Opacity"});
}

TEST(ColorChannelPicker, ASliderDragIsOneNamedStepAndUndoRestoresEveryColour)
{
    Channels picker([](Channels &c) {
        return new HVMultiValueHSLColorPickerView(c.binding(), "H", "S", "L", c.onBegan(), c.onEnded());
    });
    const Values before = picker.owned({{1, 0, 0, 1}, {0.2, 0.4, 0.6, 0.5}});
    picker.edited = before;
    picker.view->refresh();
    // Row 2 is the lightness, which starts mixed at 0.5 and 0.4. Passing 0.3 and 0.35 before 0.25
    // shows that values on the way neither add steps nor spoil the other channels.
    picker.drag(2, {0.3, 0.35, 0.25});
    EXPECT_EQ(picker.began, 1);
    EXPECT_EQ(picker.ended, 1);
    EXPECT_EQ(picker.undo->undoActionName(), QStringLiteral("Colour"));
    expectValues(before[0]->values(), {0.5, 0, 0, 1});
    expectValues(before[1]->values(), {0.125, 0.25, 0.375, 0.5});
    EXPECT_FALSE(picker.row(2)->isMixed()) << "both colours now share the lightness";

    picker.undo->undo();
    expectValues(before[0]->values(), {1, 0, 0, 1});
    expectValues(before[1]->values(), {0.2, 0.4, 0.6, 0.5});
    EXPECT_FALSE(picker.undo->canUndo()) << "the whole drag was one step";
}

TEST(ColorChannelPicker, ATypedValueIsOneStepAndTextThatIsNoNumberChangesNothing)
{
    Channels picker = rgb();
    const Values before = picker.owned({{1, 0, 0, 1}, {0.2, 0.4, 0.6, 0.5}});
    picker.edited = before;
    picker.view->refresh();
    // The text 1e400 is a number in form but too large for a double. None of these inputs may even
    // begin an edit, so the count stays 0 and no empty step appears.
    for (const QString &text : {QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("1e400"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        picker.type(1, text);
        EXPECT_EQ(picker.began, 0);
        EXPECT_FALSE(picker.undo->canUndo());
        expectValues(before[0]->values(), {1, 0, 0, 1});
        expectValues(before[1]->values(), {0.2, 0.4, 0.6, 0.5});
    }
    picker.type(1, "30");
    EXPECT_EQ(picker.began, 1);
    EXPECT_EQ(picker.ended, 1);
    expectValues(before[0]->values(), {1, 0.3, 0, 1});
    expectValues(before[1]->values(), {0.2, 0.3, 0.6, 0.5});
    EXPECT_EQ(picker.undo->undoActionName(), QStringLiteral("Colour"));
    picker.undo->undo();
    expectValues(before[0]->values(), {1, 0, 0, 1});
    expectValues(before[1]->values(), {0.2, 0.4, 0.6, 0.5});
}

TEST(ColorChannelPicker, TheOpacityRowSetsTheAlphaOfEveryColourAndNothingElse)
{
    Channels picker(
        [](Channels &c) { return new HVMultiValueAlphaPickerView(c.binding(), "Opacity", c.onBegan(), c.onEnded()); });
    const Values before = picker.owned({{1, 0, 0, 0.2}, {0, 0, 1, 0.8}});
    picker.edited = before;
    picker.view->refresh();
    EXPECT_TRUE(picker.row(0)->isMixed());
    picker.type(0, "60");
    expectValues(before[0]->values(), {1, 0, 0, 0.6});
    expectValues(before[1]->values(), {0, 0, 1, 0.6});
    EXPECT_EQ(picker.row(0)->field()->text(), QStringLiteral("60 %"));

    // Removes the step of the first entry, so that a step found after the second could come from
    // nowhere else.
    picker.undo->removeAllActions();
    picker.type(0, "60");
    EXPECT_FALSE(picker.undo->canUndo()) << "an alpha the colours already have is no step";

    // The list is swapped without a refresh, so the typed value has to reach the colour now behind
    // the binding, not one the view showed before.
    picker.edited = {colour(0.3, 0.3, 0.3, 1)};
    picker.type(0, "40");
    ASSERT_EQ(picker.edited.size(), 1u);
    expectValues(picker.edited.front()->values(), {0.3, 0.3, 0.3, 0.4});
}

TEST(ColorChannelPicker, ThePatchFillsItsAreaWithTheColourHeldToRange)
{
    struct Case {
        const char *what;
        SVColor::Values colour;
        QColor pixel;
    };
    // In the last case 2 is held to 1, -1 to 0 and NaN becomes 0, which paints plain red.
    for (const Case &c :
         {Case{"opaque", {1, 0, 0, 1}, QColor(255, 0, 0)}, Case{"fully transparent", {1, 0, 0, 0}, QColor(0, 0, 0, 0)},
          Case{"out of range and no number", {2, -1, nan, 1}, QColor(255, 0, 0)}}) {
        SCOPED_TRACE(c.what);
        auto shown = std::make_shared<SVColor>(c.colour);
        SVColorPatchView patch(shown);
        patch.resize(20, 10);
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // DrawChildren without the window background flag keeps Qt from filling the image first,
        // so a transparent patch leaves the pixels transparent. Two opposite corners then stand
        // for the whole area.
        patch.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(image.pixelColor(0, 0), c.pixel);
        EXPECT_EQ(image.pixelColor(19, 9), c.pixel);
        // Red is the channel to compare: it is 2 in the out-of-range case, and blue is NaN there,
        // which would not equal even itself.
        EXPECT_EQ(shown->r(), c.colour.r) << "drawing leaves the colour as stored";
    }
}

} // namespace

} // namespace color_channel_picker_tests
