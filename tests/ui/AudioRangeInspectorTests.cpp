/*
 * Edits the in and out points of selected sounds through the range inspector's fields, two-knob
 * slider and jog wheels. A small model clamps, announces and records each change, and a panel ties
 * such models to a selection controller, an undo manager and the view. Tests send key and mouse
 * events or change the model directly, then compare the stored points, the shown text and the undo
 * steps. The last test puts the application's own audio object in place of the small model.
 */
#include "SelectionControlFixtures.h"

#include "optionsviews/SVMacAudioRangeInspector.h"

#include "controllers/SVAudioObjectsController.h"
#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumericTextField.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/widgets/HVRangeSlider.h"
#include "slideshow/SVAudioObject.h"

#include <QApplication>
#include <QFocusEvent>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Neither this nor infinity counts as a known duration, since std::isfinite is false for both.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A trimmed sound of a known length, whose setters hold its points as the model's do: the in point within
// 0 and the out point (the duration without one), an out point above 0 within the in point and the
// duration, one of 0 or less stored as 0 (no out point of its own, which then reads as the duration, or the
// largest real when the duration is not known). Each change registers undo and is announced.
class Clip : public platform::Object {
public:
    // The undo manager is borrowed and must outlive the clip. The points are taken as given; only
    // the setters clamp them.
    Clip(platform::UndoManager *undo, double duration, double inPoint = 0, double outPoint = 0)
        : m_undo(undo), m_duration(duration), m_inPoint(inPoint), m_outPoint(outPoint)
    {
    }

    static const platform::PropertyTable &staticPropertyTable()
    {
        // Built once, on first use, on top of the base class's table. The names of the two
        // writable properties are the same keys that change() announces.
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<Clip>(platform::Object::staticPropertyTable())
                .property(QStringLiteral("inPoint"), &Clip::inPoint, &Clip::setInPoint)
                .property(QStringLiteral("outPoint"), &Clip::outPoint, &Clip::setOutPoint)
                .readOnly(QStringLiteral("duration"), &Clip::duration)
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    double duration() const { return m_duration; }
    bool knowsDuration() const { return std::isfinite(m_duration) && m_duration > 0; }
    double inPoint() const { return m_inPoint; }
    void setInPoint(double value)
    {
        // The bound is above 0 in all three branches, as std::clamp needs a lower end not above
        // the upper one. With an out point of 50, a value of 198 is stored as 50.
        const double upper = m_outPoint > 0 ? m_outPoint : (knowsDuration() ? m_duration : inf);
        change(QStringLiteral("inPoint"), m_inPoint, std::clamp(value, 0.0, upper));
    }
    // The raw value, where 0 means no out point. Tests compare this one because outPoint() reads
    // the same for a stored 200 and for none on a 200 s clip.
    double storedOutPoint() const { return m_outPoint; }
    double outPoint() const
    {
        if (m_outPoint > 0)
            return m_outPoint;
        return knowsDuration() ? m_duration : std::numeric_limits<double>::max();
    }
    void setOutPoint(double value)
    {
        const double upper = knowsDuration() ? m_duration : inf;
        // std::clamp needs the in point to be no greater than the upper bound, which setInPoint
        // keeps by holding it within the duration. For a 200 s clip 300 is stored as 200, while 0
        // goes round the clamp and stores 0 even when the in point is later.
        change(QStringLiteral("outPoint"), m_outPoint, value > 0 ? std::clamp(value, m_inPoint, upper) : 0.0);
    }

private:
    void change(const QString &key, double &stored, double value)
    {
        // Writing the value already held neither announces nor registers anything, so it leaves no
        // undo step that would do nothing.
        if (stored == value)
            return;
        // Copied before the assignment, because stored refers to the member itself and the undo
        // closure needs the earlier value.
        const double old = stored;
        willChangeValue(key);
        stored = value;
        didChangeValue(key);
        // shared_from_this needs the clip to be owned by a shared_ptr; a clip on the stack would
        // throw at its first change.
        const auto self = std::static_pointer_cast<Clip>(shared_from_this());
        // Undo goes back through the public setter, so it is clamped and announced like any other
        // change and registers its own inverse.
        m_undo->registerUndoOperation(self, QStringLiteral("change"), [key, old](Clip &clip) {
            key == QStringLiteral("inPoint") ? clip.setInPoint(old) : clip.setOutPoint(old);
        });
    }

    platform::UndoManager *m_undo;
    double m_duration;
    double m_inPoint;
    double m_outPoint;
};

using Knob = HVRangeSlider::Knob;

struct RangePanel : uitests::SelectionPanel<Clip> {
    SVMacAudioRangeInspector *view = nullptr;

    explicit RangePanel(std::initializer_list<double> durations) : SelectionPanel(QStringLiteral("Audio"))
    {
        // The clips are added before the view is built, so the view starts on them; an empty list
        // gives a view with nothing selected.
        for (const double duration : durations)
            add(duration);
        view = new SVMacAudioRangeInspector(controller);
        place(view, QSize(260, 60));
        // The shown window gives the first field the keyboard; nothing is being typed yet.
        panel.setFocusPolicy(Qt::StrongFocus);
        panel.setFocus();
        testsupport::drainMainQueue();
    }
    std::vector<double> inPoints() const
    {
        std::vector<double> points;
        for (const auto &clip : objects)
            points.push_back(clip->inPoint());
        return points;
    }
    std::vector<double> storedOutPoints() const
    {
        std::vector<double> points;
        for (const auto &clip : objects)
            points.push_back(clip->storedOutPoint());
        return points;
    }
    // Plays a whole edit: focus, text, Return, loss of focus. FocusIn is sent by hand because Qt
    // delivers one from setFocus only when the window is active, which a test run can't count on.
    void type(SVNumericTextField *field, const QString &text)
    {
        field->setFocus();
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(field, &in);
        field->setText(text);
        uitests::sendKey(field, Qt::Key_Return);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
        testsupport::drainMainQueue();
    }
    // Both points are in the control's own coordinates. The extra move halfway makes the gesture
    // change the value more than once, so a test can tell that a drag still gives a single undo
    // step.
    void drag(QWidget *control, QPointF from, QPointF to)
    {
        uitests::sendMouse(control, QEvent::MouseButtonPress, from);
        uitests::sendMouse(control, QEvent::MouseMove, (from + to) / 2);
        uitests::sendMouse(control, QEvent::MouseMove, to);
        uitests::sendMouse(control, QEvent::MouseButtonRelease, to);
        testsupport::drainMainQueue();
    }
};

TEST(AudioRangeInspector, OneSoundShowsItsPointsAndTheSliderSpansItsDuration)
{
    RangePanel panel({200});
    EXPECT_EQ(panel.view->inField()->text(), QStringLiteral("0:00:00.00"));
    // No out point is stored, so the field shows the duration: 200 s is 3 min 20 s.
    EXPECT_EQ(panel.view->outField()->text(), QStringLiteral("0:03:20.00"));
    HVRangeSlider *slider = panel.view->rangeSlider();
    EXPECT_EQ(slider->maximumValue(), 200.0);
    EXPECT_TRUE(slider->isUniqueValue());
    // A knob's centre stays half a knob inside the edge, so 0 and the maximum are not at the very
    // ends of the widget.
    EXPECT_EQ(slider->knobCentre(Knob::lower).x(), HVRangeSlider::defaultKnobSize / 2);
    EXPECT_EQ(slider->knobCentre(Knob::upper).x(), slider->width() - HVRangeSlider::defaultKnobSize / 2);
    EXPECT_EQ(panel.view->inJogwheel()->size(), QSize(80, 10));
}

TEST(AudioRangeInspector, ATypedPointIsOneStepNamedAfterItsFieldAndTheModelHoldsIt)
{
    RangePanel panel({200});
    struct Case {
        const char *typed;
        double storedOut;
        const char *shown;
    };
    // "2:30" is 150 s. "0:05:00" is 300 s and is held to 200. "0" removes the out point, so the
    // field shows the duration again: the last two cases look alike but store 200 and 0. Each case
    // changes the stored value, so each registers an undo.
    for (const Case &c :
         {Case{"2:30", 150, "0:02:30.00"}, Case{"0:05:00", 200, "0:03:20.00"}, Case{"0", 0, "0:03:20.00"}}) {
        SCOPED_TRACE(c.typed);
        panel.type(panel.view->outField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(panel.objects[0]->storedOutPoint(), c.storedOut);
        EXPECT_EQ(panel.view->outField()->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(panel.undo->undoActionName(), QStringLiteral("Out Point"));
    }
    // A number without colons is read as seconds and may have a fraction.
    panel.type(panel.view->inField(), QStringLiteral("12.5"));
    EXPECT_EQ(panel.inPoints(), std::vector<double>{12.5});
    EXPECT_EQ(panel.undo->undoActionName(), QStringLiteral("In Point"));
    panel.undo->undo();
    EXPECT_EQ(panel.inPoints(), std::vector<double>{0});
    EXPECT_EQ(panel.view->inField()->text(), QStringLiteral("0:00:00.00"));
}

TEST(AudioRangeInspector, TextThatIsNoTimeChangesNothing)
{
    RangePanel panel({200});
    panel.objects[0]->setInPoint(10);
    // Setting the point directly registered an undo. With that cleared, canUndo below answers only
    // for what the typing did.
    panel.undo->removeAllActions();
    // Covers values that are not finite, exponents, blanks, letters, hexadecimal, a negative part,
    // too many parts as in "1:2:3:4", a part of 60 as in "1:60", and an hour count far too large.
    for (const char *typed : {"nan", "inf", "-inf", "1e400", "1e3", "", "  ", "99:99:99:99", "1:60", "1:2:3:4", "abc",
                              "12s", "0x10", "1:-5", "99999999999999999999:00:00"}) {
        SCOPED_TRACE(typed);
        panel.type(panel.view->inField(), QString::fromLatin1(typed));
        panel.type(panel.view->outField(), QString::fromLatin1(typed));
        EXPECT_EQ(panel.inPoints(), std::vector<double>{10});
        // It must stay 0 and not become 200: refused text may not write the shown duration back as
        // a point of its own.
        EXPECT_EQ(panel.storedOutPoints(), std::vector<double>{0});
        EXPECT_FALSE(panel.undo->canUndo());
        EXPECT_EQ(panel.view->inField()->text(), QStringLiteral("0:00:10.00"));
    }
}

TEST(AudioRangeInspector, SoundsOfDifferentLengthsSpanTheLongestAndShowTheirOutPointsMixed)
{
    RangePanel panel({100, 200});
    HVRangeSlider *slider = panel.view->rangeSlider();
    EXPECT_EQ(slider->maximumValue(), 200.0);
    // Neither clip stores an out point, so they read as their durations, 100 and 200, and the
    // slider has no single value to show.
    EXPECT_FALSE(slider->isUniqueValue());
    EXPECT_TRUE(panel.view->isOutPointMixed());
    // A mixed value is shown by an empty text with a placeholder in its place; both are checked,
    // as a blank field alone would look like a missing value.
    EXPECT_TRUE(panel.view->outField()->text().isEmpty());
    EXPECT_FALSE(panel.view->outField()->placeholderText().isEmpty());
    EXPECT_FALSE(panel.view->isInPointMixed());
    EXPECT_EQ(panel.view->inField()->text(), QStringLiteral("0:00:00.00"));

    // The upper knob to three quarters of the span: 150 s for both, which the shorter one holds to its length.
    const double travel = slider->width() - HVRangeSlider::defaultKnobSize;
    const QPointF upper = slider->knobCentre(Knob::upper);
    // Centres run from half a knob at the left over the travel, so the offset is added before
    // scaling: 0.75 of 200 is 150.
    panel.drag(slider, upper, QPointF(HVRangeSlider::defaultKnobSize / 2 + travel * 0.75, upper.y()));
    EXPECT_EQ(panel.storedOutPoints(), (std::vector<double>{100, 150}));
    EXPECT_EQ(panel.undo->undoActionName(), QStringLiteral("In/Out Point"));
    // Two clips changed over several mouse moves, yet all of it has to come back with one undo.
    EXPECT_EQ(panel.undoSteps(), 1);
    panel.undo->undo();
    // Undo returns to no stored out point, not to the 100 and 200 that the clips read as.
    EXPECT_EQ(panel.storedOutPoints(), (std::vector<double>{0, 0}));

    // Typed over the mixed state, also the time that the first of them holds is written to all.
    panel.type(panel.view->outField(), QStringLiteral("1:40"));
    // 1:40 is 100 s, which the first clip already read from its duration while storing 0. Skipping
    // the write because the shown value matches would leave that 0 in place.
    EXPECT_EQ(panel.storedOutPoints(), (std::vector<double>{100, 100}));
    EXPECT_FALSE(panel.view->isOutPointMixed());
    EXPECT_EQ(panel.view->outField()->text(), QStringLiteral("0:01:40.00"));
    EXPECT_TRUE(panel.view->outField()->placeholderText().isEmpty());
}

TEST(AudioRangeInspector, DraggingTheLowerKnobPastTheUpperStopsAtTheOutPoint)
{
    RangePanel panel({200});
    panel.objects[0]->setOutPoint(50);
    panel.undo->removeAllActions();
    // Lets the view take up the new out point before the knob positions are read from it.
    testsupport::drainMainQueue();
    HVRangeSlider *slider = panel.view->rangeSlider();
    const QPointF lower = slider->knobCentre(Knob::lower);
    // The drag ends close to 200 s on the slider, but the in point may not pass the out point, so
    // it is held at 50 and the two knobs meet.
    panel.drag(slider, lower, QPointF(slider->width() - 2.0, lower.y()));
    EXPECT_EQ(panel.inPoints(), std::vector<double>{50});
    EXPECT_EQ(slider->knobCentre(Knob::lower), slider->knobCentre(Knob::upper));
}

TEST(AudioRangeInspector, DurationsThatAreNoLengthSpanOneSecondAndNeverHandOnAHugeOutPoint)
{
    // For each of these the clip's out point reads as the largest double. The view has to replace
    // it with the end of a one second span.
    for (const double duration : {0.0, -5.0, nan, inf}) {
        SCOPED_TRACE(duration);
        RangePanel panel({duration});
        HVRangeSlider *slider = panel.view->rangeSlider();
        EXPECT_EQ(slider->maximumValue(), 1.0);
        EXPECT_EQ(panel.view->outPoint(), 1.0);
        EXPECT_EQ(panel.view->outField()->text(), QStringLiteral("0:00:01.00"));
        EXPECT_EQ(slider->shownValue(Knob::upper), 1.0);
        const QPointF upper = slider->knobCentre(Knob::upper);
        panel.drag(slider, upper, QPointF(slider->width() * 0.5, upper.y()));
        // With no known duration the clip's setter has no upper limit, so staying within 1 here
        // depends on the value that the slider hands on.
        EXPECT_LE(panel.objects[0]->storedOutPoint(), 1.0);
        EXPECT_GT(panel.objects[0]->storedOutPoint(), 0.0);
    }
}

TEST(AudioRangeInspector, NothingSelectedShowsZeroToOneSecond)
{
    RangePanel panel({});
    EXPECT_EQ(panel.view->inField()->text(), QStringLiteral("0:00:00.00"));
    EXPECT_EQ(panel.view->outField()->text(), QStringLiteral("0:00:01.00"));
    EXPECT_EQ(panel.view->rangeSlider()->maximumValue(), 1.0);
    // With no sound selected there is no common value, although the fields still show the default
    // span of 0 to 1 s.
    EXPECT_FALSE(panel.view->rangeSlider()->isUniqueValue());
}

TEST(AudioRangeInspector, AJogWheelTurnIsOneStepNamedAfterItsPointForEverySound)
{
    RangePanel panel({100, 200});
    // 50 px to the right add 0.5 s, which is 0.01 s a pixel, and the amount goes to both sounds.
    panel.drag(panel.view->inJogwheel(), {10, 5}, {60, 5});
    EXPECT_EQ(panel.inPoints(), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(panel.undo->undoActionName(), QStringLiteral("In Point"));
    EXPECT_EQ(panel.undoSteps(), 1);
    EXPECT_EQ(panel.view->inField()->text(), QStringLiteral("0:00:00.50"));
    panel.drag(panel.view->outJogwheel(), {10, 5}, {0, 5});
    EXPECT_EQ(panel.undo->undoActionName(), QStringLiteral("Out Point"));
    // Each wheel turn is one step, so the first undo takes back the out points and the second the
    // in points, for both clips.
    panel.undo->undo();
    panel.undo->undo();
    EXPECT_EQ(panel.inPoints(), (std::vector<double>{0, 0}));
    EXPECT_EQ(panel.storedOutPoints(), (std::vector<double>{0, 0}));
}

TEST(AudioRangeInspector, ChangesMadeElsewhereAndANewSelectionShowAtOnce)
{
    RangePanel panel({200});
    // Changed on the model and not through the view. The queue is not drained before the checks,
    // so the field has to follow within the call.
    panel.objects[0]->setInPoint(30);
    EXPECT_FALSE(panel.view->inField()->isEditing());
    EXPECT_EQ(panel.view->inField()->text(), QStringLiteral("0:00:30.00"));
    // This clip is not among the panel's own objects, so the inspector can learn of it only
    // through the controller's selection.
    auto other = std::make_shared<Clip>(panel.undo.get(), 50);
    panel.controller->setSelectedObjects({other}, false);
    EXPECT_EQ(panel.view->rangeSlider()->maximumValue(), 50.0);
    EXPECT_EQ(panel.view->outField()->text(), QStringLiteral("0:00:50.00"));
}

TEST(AudioRangeInspector, AnAudioItemWhoseFileIsNotKnownSpansOneSecondAndShowsNoHugeOutPoint)
{
    uitests::OptionsPanel panel(QStringLiteral("Audio"));
    auto controller = std::make_shared<SVAudioObjectsController>(panel.undo);
    auto item = std::make_shared<SVAudioObject>(nullptr, nullptr);
    // The rest of the test means something only if the model really gives a huge out point, so it
    // ends here otherwise.
    ASSERT_GT(item->outPoint(), 1e300) << "the model's out point without a known duration";
    controller->setSelectedObjects({item}, false);
    auto *view = new SVMacAudioRangeInspector(controller);
    panel.place(view, QSize(260, 60));
    EXPECT_EQ(view->rangeSlider()->maximumValue(), 1.0);
    // The upper knob has to rest at the end of the one second span, not at the model's huge value.
    EXPECT_EQ(view->rangeSlider()->shownValue(Knob::upper), 1.0);
    EXPECT_EQ(view->outPoint(), 1.0);
    EXPECT_EQ(view->outField()->text(), QStringLiteral("0:00:01.00"));
}

} // namespace
