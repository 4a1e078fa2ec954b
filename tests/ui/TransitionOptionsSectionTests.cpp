/*
 * Drives the transition section of the options panel as a user would and checks what it shows,
 * what it writes, how that is undone and which values become defaults for new transitions. A
 * fixture builds a three-slide show, selects the first few transitions and hosts the section in a
 * visible panel; helpers type into fields, work pop-up menus and turn rows or transitions into
 * comparable text. Rows and stored defaults catch up through the main queue, so tests drain it
 * between an edit and a check. The defaults live in shared preferences, which the fixture clears
 * at both ends of its life.
 */
#include "UiFixtures.h"
#include "VisibleTexts.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/HVMultiValueCircularSlider.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueGridColorPickerView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/HVMultiValueTextField.h"
#include "optionsviews/SVMacConstrainedAngleView.h"
#include "optionsviews/SVMacLockButton.h"
#include "optionsviews/SVMacOptionsContainerViewController.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVMacTransitionAngleInspectorViews.h"
#include "optionsviews/SVMacTransitionInspectorViews.h"
#include "optionsviews/SVMacTransitionOptionsView.h"
#include "optionsviews/SVMacTransitionTypeInspectorView.h"
#include "optionsviews/SVMultiValueColorPickerView.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVTransitionObjectsController.h"
#include "controls/SVNumericTextField.h"
#include "model/SVColor.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"
#include "platform/widgets/HVSlider.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Type = SVTransitionType;
using Prepare = std::function<void(SVTransitionObject &, int)>;

// The defaults of new transitions as the preferences hold them, removed so that each test starts from the
// built-in ones.
void clearTransitionDefaults()
{
    // The list has to cover each default that the tests below can store. One left out would
    // outlast its test and change the starting values of the next.
    for (const char *name : {"type", "duration", "angle", "softness", "amount", "direction", "option", "color",
                             "pageCurlAngle", "pageCurlShadow"})
        platform::prefs().removeObject(QStringLiteral("SVTransitionObject-") + QString::fromLatin1(name));
}

// A show of three slides whose transitions are made ready by `prepare` (without undo), the first `selected`
// of them selected, and the transition section over them as the options panel hosts it, expanded.
struct TransitionSection : authoringfixtures::Show {
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    // The section's binding reads and writes this flag through the captured this, so the fixture
    // must stay at its address while the section lives.
    bool expanded = true;

    explicit TransitionSection(int selected, const Prepare &prepare = {})
    {
        // Building a second section in the same test also wipes what edits in the first one
        // stored, so defaults must be checked before the next section is made.
        clearTransitionDefaults();
        build({0, 0, 0});
        // The preparation stays off the undo stack. Otherwise it would count as a step of its own
        // when a test undoes its edit.
        undo().makeChangesWithoutUndoRegistration([&] {
            for (int i = 0; i < 3; ++i) {
                slide(i)->setDuration(20.0);
                if (prepare)
                    prepare(*transition(i), i);
            }
        });
        const auto transitions = controller->transitionObjectsController();
        SVMacOptionsContainerViewController::registerTransitionPropertyControllers(transitions);
        platform::ObjectList chosen;
        // Selection takes the transitions from the front, so with 2 selected, transition 2 stays
        // outside and shows whether an edit reaches too far.
        for (int i = 0; i < selected; ++i)
            chosen.push_back(transition(i));
        transitions->setSelectedObjects(chosen, false);
        // Empties whatever the build left behind, so undoAll() and canUndo() speak only of the
        // test's own edits.
        undo().removeAllActions();

        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->transitionObjectsController = transitions;
        // The section's constructor receives neither the undo manager nor the controller. Both are
        // put on the panel the section is placed in.
        SVOptionsContext::install(&panel, context);
        section = new SVMacOptionsSectionView(
            SVMacOptionsSectionView::Kind::transition,
            platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; }));
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(section);
        panel.resize(320, 700);
        panel.show();
        // Lets queued work from the build and the selection finish, so a test starts from settled
        // rows.
        testsupport::drainMainQueue();
    }
    // Clears the preferences again, so edits of the last section in a test do not reach code that
    // runs afterwards.
    ~TransitionSection() { clearTransitionDefaults(); }

    std::shared_ptr<SVTransitionObject> transition(int i) const { return slide(i)->transitionObject(); }
    SVMacTransitionOptionsView &view() const { return *section->transitionOptions(); }
    // Returns nullptr both when no row has the name and when the row with that name is of another
    // class. Tests that use the result at once count on the chosen type showing that row.
    template <class Row> Row *row(const char *name) const
    {
        for (SVMacTransitionInspectorView *row : view().optionRows()) {
            if (row->objectName() == QLatin1String(name))
                return dynamic_cast<Row *>(row);
        }
        return nullptr;
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (SVMacTransitionInspectorView *row : view().optionRows())
            names << row->objectName();
        return names;
    }
};

// Replaces what the field shows by the text and presses Return, as a user enters a number.
void enter(QLineEdit *field, const QString &text)
{
    field->selectAll();
    uitests::typeIn(field, text);
}

// Opens the pop-up of the button and chooses the entry with the title, as a user does.
bool choose(QPushButton *button, const QString &title)
{
    bool found = false;
    // The hook takes the place of running the menu, so the click below returns instead of waiting
    // for the user. It captures found and title by reference and must be removed before this
    // function returns.
    hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions()) {
            // Headings are separators that carry a text, so they are skipped even when their title
            // matches. Testing found first means that only the first matching entry is triggered.
            if (!found && !action->isSeparator() && action->text() == title) {
                found = true;
                action->trigger();
            }
        }
    });
    uitests::click(button);
    hvpopupmenu::setExec({});
    // False means that no entry had the title; nothing was triggered then.
    return found;
}

// The entries of the pop-up of the button as they show: "-" for a separator, "# title" for a heading.
QStringList menuEntries(QPushButton *button)
{
    QStringList entries;
    // Reads the entries without triggering one, so the value behind the button stays as it was.
    hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions())
            entries << (action->isSeparator() ? (action->text().isEmpty() ? QStringLiteral("-") : "# " + action->text())
                                              : action->text());
    });
    uitests::click(button);
    hvpopupmenu::setExec({});
    return entries;
}

// What a row shows of its arguments, as one line: its name, then its label, check box, items or geometry.
QString describe(SVMacTransitionInspectorView *row)
{
    QString line = row->objectName();
    if (auto *slider = dynamic_cast<SVMacTransitionSliderInspectorView *>(row))
        line += QStringLiteral(" %1 %2-%3")
                    .arg(slider->control()->label())
                    .arg(slider->control()->slider()->minimumValue())
                    .arg(slider->control()->slider()->maximumValue());
    if (auto *choice = dynamic_cast<SVMacTransitionChoiceInspectorView *>(row)) {
        QStringList titles;
        for (const HVMenuItemSpec &item : choice->control()->items())
            titles << QStringLiteral("%1=%2").arg(item.title).arg(item.value);
        line += QLatin1Char(' ') + titles.join(QLatin1Char(','));
    }
    if (auto *box = dynamic_cast<SVMacTransitionOptionCheckboxInspectorView *>(row))
        line += QLatin1Char(' ') + box->control()->findChild<QLabel *>()->text() + QLatin1Char('/') +
                box->control()->checkBox()->text();
    if (auto *angle = dynamic_cast<SVMacTransitionAngleRowView *>(row))
        line += QStringLiteral(" %1/%2").arg(angle->rowHeight()).arg(angle->labelOffset());
    return line;
}

// Always gives three entries in slide order. A transition without a colour gets a default-made
// entry, so the indices still match the slides.
std::vector<SVColor::Values> colors(const TransitionSection &s)
{
    std::vector<SVColor::Values> values;
    for (int i = 0; i < 3; ++i)
        values.push_back(s.transition(i)->color() ? s.transition(i)->color()->values() : SVColor::Values{});
    return values;
}

// Everything a transition holds that the section edits, as one comparable line.
QString state(const SVTransitionObject &t)
{
    const SVTransitionObject::Values &v = t.values();
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
        .arg(v.type.rawValue())
        .arg(v.duration)
        .arg(v.angle)
        .arg(v.softness)
        .arg(v.amount)
        .arg(v.direction)
        .arg(v.option)
        .arg(v.pageCurlAngle)
        .arg(v.pageCurlShadow)
        .arg(v.color ? v.color->description() : QString())
        .arg(t.locked());
}

// Opened all the way, the section's texts and tool tips are words: none is a key of the string tables.
TEST(TransitionOptionsSection, OpenedWhollyItShowsNoKey)
{
    TransitionSection s(2);
    // Opening one part may queue work that brings further parts, so the queue is drained through
    // the callback while the section is being opened.
    uitests::discloseAll(*s.section, [] { testsupport::drainMainQueue(); });
    // Comparing the joined keys with an empty text, instead of testing for emptiness, makes a
    // failure print the keys that showed up.
    EXPECT_EQ(uitests::keysAmong(uitests::visibleTexts(*s.section)).join(u'|').toStdString(), "");
}

// Comparing whole lists of descriptions catches a missing row, an extra one, a wrong order, a
// wrong label and wrong limits at the same time. A cut has no option rows at all, yet the type
// row, which is kept apart from them, must still be there.
TEST(TransitionOptionsSection, EachTypeShowsItsRowsInOrder)
{
    struct Case {
        Type type;
        QStringList rows;
    };
    const QString duration = QStringLiteral("duration Duration 0-60");
    const QString softness = QStringLiteral("softness Softness 0-100");
    const std::vector<Case> cases{
        {Type::cut, {}},
        {Type::fade, {"color", duration}},
        {Type::dissolve, {duration}},
        {Type::linearWipe, {duration, softness, "angle 28/-7"}},
        {Type::slide, {duration, "optionCheckbox Options/Shadow", "discreteAngle 30/-2"}},
        {Type::push, {duration, "optionCheckbox Options/3D", "discreteAngle 30/-2"}},
        {Type::flip, {duration, "optionSlider Stripes 1-10", "discreteAngle 28/-7"}},
        {Type::cube, {duration, "discreteAngle 28/-8"}},
        {Type::circularWipe, {"directionInwardOutward Inward=0,Outward=1", duration, softness}},
        {Type::angularWipe, {"directionClockwise Left=0,Right=1", duration}},
        {Type::twirl, {"directionClockwise Left=0,Right=1", duration}},
        {Type::zoom, {"directionOutIn Out=0,In=1", duration, "amount Factor 2-1000"}},
        {Type::aperture, {duration}},
        {Type::shuffle, {duration, "optionCheckbox Options/Shadow", "discreteAngle 28/0"}},
        {Type::topple, {duration}},
        {Type::thumbThrough, {"directionLeftRight Left=0,Right=1", duration, "optionCheckbox Options/Shadow"}},
        {Type::flash, {duration}},
        {Type::pixelate, {duration, "amount Factor 10-1000"}},
        {Type::blinds, {duration, "amount Stripes 2-30"}},
        {Type::brokenTube, {duration}},
        {Type::barnDoor, {"optionStyle Swinging=0,Sliding=1", duration}},
        {Type::blur, {duration, "amount Size 100-500"}},
        {Type::pageCurl, {duration, "pageCurlShadow Shadow 0-1", "pageCurlAngle 28/-7"}},
    };
    for (const Case &c : cases) {
        // Both selected transitions get the same type, since differing types would show no option
        // rows.
        TransitionSection s(2, [&](SVTransitionObject &t, int) { t.setType(c.type); });
        QStringList shown;
        for (SVMacTransitionInspectorView *row : s.view().optionRows())
            shown << describe(row);
        EXPECT_EQ(shown, c.rows) << c.type.name().toStdString();
        ASSERT_NE(s.view().typeRow(), nullptr);
        EXPECT_EQ(s.view().typeRow()->objectName(), QStringLiteral("SVMacTransitionOptionsView.type"));
    }
}

TEST(TransitionOptionsSection, ADifferingOrNamelessTypeShowsTheTypeRowAlone)
{
    // The two types differ, so there is no single set of rows that would suit both.
    TransitionSection apart(
        2, [](SVTransitionObject &t, int i) { t.setType(i == 0 ? Type::linearWipe : Type::circularWipe); });
    EXPECT_TRUE(apart.view().optionRows().empty());
    EXPECT_EQ(apart.view().typeRow()->control()->button()->text(), QStringLiteral("Multiple"));
    // Choosing one type for both brings its rows at once, and the type becomes that of new transitions.
    ASSERT_TRUE(choose(apart.view().typeRow()->control()->button(), Type(Type::dissolve).displayName()));
    // The transitions hold the new type as soon as the entry is triggered; the rows are checked
    // only after the queue has turned.
    EXPECT_EQ(apart.transition(0)->type(), Type::dissolve);
    EXPECT_EQ(apart.transition(1)->type(), Type::dissolve);
    testsupport::drainMainQueue();
    EXPECT_EQ(apart.rowNames(), QStringList{"duration"});
    // Has to be checked here, because building the next section clears the stored defaults.
    EXPECT_EQ(SVTransitionObject::defaultType(), Type::dissolve);

    // A stored number that names no type, read from a document, shows the bare number and no rows.
    TransitionSection odd(1);
    // A copy of the values, taken before the type is changed to fade, which gives the row a known
    // state to leave again.
    auto values = odd.transition(0)->values();
    odd.undo().makeChangesWithoutUndoRegistration([&] { odd.transition(0)->setTypeValue(Type::fade); });
    testsupport::drainMainQueue();
    EXPECT_EQ(odd.rowNames(), (QStringList{"color", "duration"}));
    // Type::count stands for no transition a user could choose, so it serves as the number without
    // a name. It goes in with the whole set of values, and the view is then refreshed directly.
    values.type = Type::count;
    odd.transition(0)->setValues(values);
    odd.view().refresh();
    EXPECT_TRUE(odd.view().optionRows().empty());

    // With nothing selected the section has no rows, is disabled and draws its header at the
    // opacity meant for an empty selection.
    TransitionSection empty(0);
    EXPECT_TRUE(empty.view().optionRows().empty());
    EXPECT_FALSE(empty.view().isEnabled());
    EXPECT_EQ(empty.section->headerButton()->contentOpacity(), SVMacOptionsSectionView::emptySelectionOpacity);
}

// Each case names a type that shows the row, an edit made through that row's control, the expected
// name of the undo step and a condition on the result. The loop requires that the edit reaches
// both selected transitions, spares the third, and that a single undo step restores the earlier
// values of all three.
TEST(TransitionOptionsSection, EachEditWritesEverySelectedTransitionAsOneNamedStepThatUndoRestores)
{
    struct Case {
        const char *what;
        Type type;
        const char *undoName;
        std::function<void(TransitionSection &)> edit;
        std::function<bool(const SVTransitionObject &)> holds;
    };
    // These two functions build edits for the table. The returned closures keep their arguments by
    // value, since they run only after the table is complete. ASSERT_NE leaves the closure alone,
    // not the test, so the loop goes on and reports the failed case by its name.
    const auto typeInRow = [](const char *row, const QString &text) {
        return [row, text](TransitionSection &s) {
            auto *slider = s.row<SVMacTransitionSliderInspectorView>(row);
            ASSERT_NE(slider, nullptr) << row;
            enter(slider->control()->field(), text);
        };
    };
    const auto chooseInRow = [](const char *row, const char *title) {
        return [row, title](TransitionSection &s) {
            auto *choice = s.row<SVMacTransitionChoiceInspectorView>(row);
            ASSERT_NE(choice, nullptr) << row;
            EXPECT_TRUE(choose(choice->control()->button(), QString::fromLatin1(title)));
        };
    };
    // What is typed is not always what is stored. The stripes of a flip are whole numbers, so 4.6
    // is stored as 5, and the page-curl shadow is entered in percent, so 25 is stored as 0.25.
    const std::vector<Case> cases{
        {"duration", Type::dissolve, "Transition Duration", typeInRow("duration", "1.5"),
         [](const SVTransitionObject &t) { return t.duration() == 1.5; }},
        {"softness", Type::linearWipe, "Transition Options", typeInRow("softness", "37"),
         [](const SVTransitionObject &t) { return t.softness() == 37.0; }},
        {"amount", Type::blinds, "Transition Options", typeInRow("amount", "6"),
         [](const SVTransitionObject &t) { return t.amount() == 6.0; }},
        {"stripes of a flip", Type::flip, "Transition Options", typeInRow("optionSlider", "4.6"),
         [](const SVTransitionObject &t) { return t.option() == 5; }},
        {"page-curl shadow", Type::pageCurl, "Transition Options", typeInRow("pageCurlShadow", "25"),
         [](const SVTransitionObject &t) { return t.pageCurlShadow() == 0.25; }},
        {"direction", Type::circularWipe, "Transition Direction", chooseInRow("directionInwardOutward", "Inward"),
         [](const SVTransitionObject &t) { return t.direction() == 0; }},
        {"style", Type::barnDoor, "Transition Options", chooseInRow("optionStyle", "Sliding"),
         [](const SVTransitionObject &t) { return t.option() == 1; }},
        {"check box", Type::push, "Transition Options",
         [](TransitionSection &s) {
             // The two options start as 0 and 3, so the box is mixed; one click has to switch both
             // transitions to 1.
             s.row<SVMacTransitionOptionCheckboxInspectorView>("optionCheckbox")->control()->checkBox()->click();
         },
         [](const SVTransitionObject &t) { return t.option() == 1; }},
        {"colour source", Type::fade, "Transition Color",
         [](TransitionSection &s) {
             EXPECT_TRUE(choose(s.row<SVMacTransitionColorInspectorView>("color")->control()->button(), "White"));
         },
         [](const SVTransitionObject &t) { return t.option() == 2; }},
        {"typed angle", Type::linearWipe, "Transition Angle",
         [](TransitionSection &s) {
             enter(s.row<SVMacTransitionContinuousAngleInspectorView>("angle")->field(), "120");
         },
         [](const SVTransitionObject &t) { return t.angle() == 120.0; }},
        {"dial drag", Type::linearWipe, "Transition Angle",
         [](TransitionSection &s) {
             // The pointer goes from above the centre by way of its right to straight below it.
             // The last place decides, and below the centre means 180 degrees. The three events
             // must together count as one undo step.
             HVMultiValueCircularSlider *dial = s.row<SVMacTransitionContinuousAngleInspectorView>("angle")->dial();
             const QPointF centre = QRectF(dial->rect()).center();
             uitests::sendMouse(dial, QEvent::MouseButtonPress, centre + QPointF(0, -10));
             uitests::sendMouse(dial, QEvent::MouseMove, centre + QPointF(10, 0));
             uitests::sendMouse(dial, QEvent::MouseButtonRelease, centre + QPointF(0, 10));
         },
         [](const SVTransitionObject &t) { return std::abs(t.angle() - 180.0) < 1e-9; }},
        {"page-curl angle", Type::pageCurl, "Transition Angle",
         [](TransitionSection &s) {
             enter(s.row<SVMacTransitionPageCurlAngleInspectorView>("pageCurlAngle")->field(), "300");
         },
         [](const SVTransitionObject &t) { return t.pageCurlAngle() == 300.0; }},
        {"four directions", Type::cube, "Transition Direction",
         [](TransitionSection &s) {
             // Cells are a quarter turn apart and count from 0, so cell 2 stands for 180 degrees.
             s.row<SVMacTransitionDiscreteAngleInspectorView>("discreteAngle")->dial()->select(2);
         },
         [](const SVTransitionObject &t) { return t.angle() == 180.0; }},
        {"type", Type::cube, "Transition Type",
         [](TransitionSection &s) {
             EXPECT_TRUE(choose(s.view().typeRow()->control()->button(), Type(Type::zoom).displayName()));
         },
         [](const SVTransitionObject &t) { return t.type() == Type::zoom; }},
        {"lock", Type::cube, "Locked", [](TransitionSection &s) { uitests::click(s.section->lockButton()); },
         [](const SVTransitionObject &t) { return t.locked(); }},
    };
    for (const Case &c : cases) {
        // The two selected transitions start apart in every value the rows edit, so each row is mixed first.
        TransitionSection s(2, [&](SVTransitionObject &t, int i) {
            // The index also runs to 2, so the unselected transition gets values of its own. For i
            // = 0 and 1 the durations are 1 and 2, the directions 1 and 0, and the options 0 and
            // 3.
            t.setType(c.type);
            t.setDuration(1.0 + i);
            t.setSoftness(10.0 * i);
            t.setAmount(8.0 + i);
            t.setDirection(1 - i);
            t.setOption(i == 0 ? 0 : 3);
            t.setAngle(90.0 * i);
            t.setPageCurlAngle(200.0 + i);
            t.setPageCurlShadow(0.5 + 0.1 * i);
        });
        // Taken before the edit as text, so the comparison after undo does not depend on the
        // objects, which change in place.
        const QString before[] = {state(*s.transition(0)), state(*s.transition(1)), state(*s.transition(2))};
        c.edit(s);
        testsupport::drainMainQueue();
        EXPECT_TRUE(c.holds(*s.transition(0)) && c.holds(*s.transition(1)))
            << c.what << ": " << state(*s.transition(0)).toStdString() << " / "
            << state(*s.transition(1)).toStdString();
        EXPECT_EQ(state(*s.transition(2)), before[2]) << c.what << ": the unselected transition is left alone";
        EXPECT_EQ(s.undo().undoActionName(), QString::fromLatin1(c.undoName)) << c.what;
        // One step for two transitions: the writes to both have to be grouped, or a user would
        // have to undo twice.
        EXPECT_EQ(s.undoAll(), 1) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(state(*s.transition(i)), before[i]) << c.what << " transition " << i;
    }
}

// Each kind of control has its own way to show that the selected transitions disagree: a slider
// reports itself as mixed, an angle field is empty with a placeholder, the dial shows no angle, a
// check box is partially checked and a pop-up reads "Multiple".
TEST(TransitionOptionsSection, DifferingValuesShowAsTheMixedState)
{
    TransitionSection wipes(2, [](SVTransitionObject &t, int i) {
        t.setType(Type::linearWipe);
        t.setSoftness(10.0 + i);
        t.setAngle(30.0 * i);
    });
    EXPECT_TRUE(wipes.row<SVMacTransitionSliderInspectorView>("softness")->control()->isMixed());
    // The durations were not set apart, so this row must not be mixed although its neighbours are.
    EXPECT_FALSE(wipes.row<SVMacTransitionSliderInspectorView>("duration")->control()->isMixed());
    auto *angle = wipes.row<SVMacTransitionContinuousAngleInspectorView>("angle");
    EXPECT_TRUE(angle->field()->text().isEmpty());
    EXPECT_FALSE(angle->field()->placeholderText().isEmpty());
    EXPECT_FALSE(angle->dial()->shownAngle());

    TransitionSection pushes(2, [](SVTransitionObject &t, int i) {
        t.setType(Type::push);
        t.setOption(i);
    });
    EXPECT_EQ(
        pushes.row<SVMacTransitionOptionCheckboxInspectorView>("optionCheckbox")->control()->checkBox()->checkState(),
        Qt::PartiallyChecked);

    // Two of the three agree; a single differing transition is enough for the mixed state.
    TransitionSection wipesApart(3, [](SVTransitionObject &t, int i) {
        t.setType(Type::circularWipe);
        t.setDirection(i == 2 ? 1 : 0);
    });
    EXPECT_EQ(wipesApart.row<SVMacTransitionChoiceInspectorView>("directionInwardOutward")->control()->button()->text(),
              QStringLiteral("Multiple"));

    // A value changed elsewhere shows once announced.
    TransitionSection alike(2, [](SVTransitionObject &t, int) {
        t.setType(Type::linearWipe);
        t.setSoftness(25);
    });
    // The pointer is used again after the change, so the same row has to take up the new value
    // rather than be replaced by another one.
    auto *softness = alike.row<SVMacTransitionSliderInspectorView>("softness");
    EXPECT_EQ(softness->control()->field()->text(), QStringLiteral("25 %"));
    // This change comes neither from the section nor from an undo, so the row can learn of it only
    // by being told.
    alike.undo().makeChangesWithoutUndoRegistration([&] { alike.transition(1)->setSoftness(40); });
    testsupport::drainMainQueue();
    EXPECT_TRUE(softness->control()->isMixed());
}

// The picker belongs to the option 1000, shown as "Custom". It appears only if both fades have
// that option: with 1000 and 1 the row reads "Multiple" and offers no picker, as one colour could
// not speak for both.
TEST(TransitionOptionsSection, TheColourPickerShowsOnlyForACommonCustomColour)
{
    struct Case {
        qint64 first;
        qint64 second;
        const char *shown;
        bool picker;
    };
    for (const Case c : {Case{2, 2, "White", false}, Case{1000, 1, "Multiple", false}, Case{1000, 1000, "Custom", true},
                         Case{0, 0, "Stage Color", false}}) {
        TransitionSection s(2, [&](SVTransitionObject &t, int i) {
            t.setType(Type::fade);
            t.setOption(i == 0 ? c.first : c.second);
        });
        auto *row = s.row<SVMacTransitionColorInspectorView>("color");
        EXPECT_EQ(row->control()->button()->text(), QString::fromLatin1(c.shown)) << c.first << "/" << c.second;
        EXPECT_EQ(row->picker() != nullptr, c.picker) << c.first << "/" << c.second;
    }

    // Choosing Custom brings the picker and stores nothing; a colour chosen in it goes to both fades and,
    // after the edit, the option and the colour become the defaults of new fades.
    TransitionSection s(2, [](SVTransitionObject &t, int) {
        t.setType(Type::fade);
        // Starting from "White" makes the step to "Custom" a visible change of the button.
        t.setOption(2);
    });
    auto *row = s.row<SVMacTransitionColorInspectorView>("color");
    ASSERT_TRUE(choose(row->control()->button(), "Custom"));
    testsupport::drainMainQueue();
    ASSERT_NE(row->picker(), nullptr);
    // The built-in default is still in place, since choosing "Custom" alone has stored nothing
    // yet.
    EXPECT_EQ(SVTransitionObject::defaultOption(Type::fade), 0);
    // The picker can hold different styles; the test needs the grid, whose squares can be hit by
    // row and column.
    auto *grid = dynamic_cast<HVMultiValueGridColorPickerView *>(row->picker()->stylePicker());
    ASSERT_NE(grid, nullptr);
    uitests::click(grid, grid->squareRect(3, 5).center());
    testsupport::drainMainQueue();
    // The test does not fix which colour the square holds. It asks only that both fades received
    // the same one and that the stored default agrees with them.
    const std::vector<SVColor::Values> after = colors(s);
    EXPECT_EQ(after[0], after[1]);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Transition Color"));
    EXPECT_EQ(SVTransitionObject::defaultOption(Type::fade), SVMacTransitionColorInspectorView::customOption);
    EXPECT_EQ(SVTransitionObject::defaultColor(Type::fade)->values(), after[0]);
    // Option and colour defaults are kept by type, so an edit of fades must leave those of pushes
    // alone.
    EXPECT_EQ(SVTransitionObject::defaultOption(Type::push), 0);

    // Disabled, the picker is drawn faded.
    s.view().setEnabled(false);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(row->picker()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.33);
}

// Most settings have a default for each type, and those cases also check that another type keeps
// its built-in value: 6 stripes for blinds must not change the 20 of a zoom. Duration, type and
// page-curl shadow have a single default. Each edit must lead to a value other than the built-in
// one, or the check before the queue turns would fail.
TEST(TransitionOptionsSection, TheCommonValueBecomesTheDefaultOfNewTransitionsOneTurnAfterTheEdit)
{
    struct Case {
        const char *what;
        Type type;
        std::function<void(TransitionSection &)> edit;
        std::function<bool()> stored;
    };
    const std::vector<Case> cases{
        {"duration", Type::dissolve,
         [](TransitionSection &s) {
             enter(s.row<SVMacTransitionSliderInspectorView>("duration")->control()->field(), "3");
         },
         [] { return SVTransitionObject::defaultDuration() == 3.0; }},
        {"softness of linear wipes only", Type::linearWipe,
         [](TransitionSection &s) {
             enter(s.row<SVMacTransitionSliderInspectorView>("softness")->control()->field(), "37");
         },
         [] {
             return SVTransitionObject::defaultSoftness(Type::linearWipe) == 37.0 &&
                    SVTransitionObject::defaultSoftness(Type::circularWipe) == 0.0;
         }},
        {"amount of blinds only", Type::blinds,
         [](TransitionSection &s) {
             enter(s.row<SVMacTransitionSliderInspectorView>("amount")->control()->field(), "6");
         },
         [] {
             return SVTransitionObject::defaultAmount(Type::blinds) == 6.0 &&
                    SVTransitionObject::defaultAmount(Type::zoom) == 20.0;
         }},
        {"direction of zooms only", Type::zoom,
         [](TransitionSection &s) {
             choose(s.row<SVMacTransitionChoiceInspectorView>("directionOutIn")->control()->button(), "Out");
         },
         [] {
             return SVTransitionObject::defaultDirection(Type::zoom) == 0 &&
                    SVTransitionObject::defaultDirection(Type::circularWipe) == 1;
         }},
        {"one page-curl shadow", Type::pageCurl,
         [](TransitionSection &s) {
             enter(s.row<SVMacTransitionSliderInspectorView>("pageCurlShadow")->control()->field(), "25");
         },
         [] { return SVTransitionObject::defaultPageCurlShadow() == 0.25; }},
        {"four directions of pushes only", Type::push,
         [](TransitionSection &s) {
             s.row<SVMacTransitionDiscreteAngleInspectorView>("discreteAngle")->dial()->select(2);
         },
         [] {
             return SVTransitionObject::defaultAngle(Type::push) == 180.0 &&
                    SVTransitionObject::defaultAngle(Type::cube) == 0.0;
         }},
        {"type", Type::fade,
         [](TransitionSection &s) { choose(s.view().typeRow()->control()->button(), Type(Type::cube).displayName()); },
         [] { return SVTransitionObject::defaultType() == Type::cube; }},
        {"check box", Type::slide,
         [](TransitionSection &s) {
             s.row<SVMacTransitionOptionCheckboxInspectorView>("optionCheckbox")->control()->checkBox()->click();
         },
         [] {
             return SVTransitionObject::defaultOption(Type::slide) == 1 &&
                    SVTransitionObject::defaultOption(Type::push) == 0;
         }},
    };
    for (const Case &c : cases) {
        // Durations and angles differ at first, so in those cases a common value exists only
        // because the edit has made one.
        TransitionSection s(2, [&](SVTransitionObject &t, int i) {
            t.setType(c.type);
            t.setDuration(1.0 + i);
            t.setAngle(90.0 * i);
        });
        c.edit(s);
        // The edit itself has already reached the transitions here; only the preference waits for
        // the queue.
        EXPECT_FALSE(c.stored()) << c.what << ": nothing is stored before the main queue turns";
        testsupport::drainMainQueue();
        EXPECT_TRUE(c.stored()) << c.what;
    }
}

// A default is stored only if the selected transitions agree at the time the queued work runs and
// the value can be read back. The test first stores 2 as a known default, then checks that each
// excluded case leaves it alone.
TEST(TransitionOptionsSection, NoDefaultIsStoredForAMixedSelectionAnUndoOrADurationTheReaderRefuses)
{
    TransitionSection s(2, [](SVTransitionObject &t, int) { t.setType(Type::dissolve); });
    auto *duration = s.row<SVMacTransitionSliderInspectorView>("duration");
    enter(duration->control()->field(), "2");
    testsupport::drainMainQueue();
    ASSERT_EQ(SVTransitionObject::defaultDuration(), 2.0);
    // Ten seconds would be read back as one: the earlier default stays, while both transitions take ten.
    enter(duration->control()->field(), "10");
    testsupport::drainMainQueue();
    EXPECT_EQ(s.transition(0)->duration(), 10.0);
    EXPECT_EQ(SVTransitionObject::defaultDuration(), 2.0);

    // Transitions that differ again when the stored value is read store nothing.
    enter(duration->control()->field(), "3");
    // Falls between the edit and the queue turning: the edit set both to 3, but the queued work
    // finds 3 and 4 and has no common value to store.
    s.undo().makeChangesWithoutUndoRegistration([&] { s.transition(1)->setDuration(4.0); });
    testsupport::drainMainQueue();
    EXPECT_EQ(SVTransitionObject::defaultDuration(), 2.0);
    // An undo is no edit in a row.
    s.undo().undo();
    testsupport::drainMainQueue();
    EXPECT_EQ(SVTransitionObject::defaultDuration(), 2.0);

    // One transition locked keeps its value, so the two differ after the edit: nothing is stored.
    TransitionSection blinds(2, [](SVTransitionObject &t, int i) {
        t.setType(Type::blinds);
        // The amounts are 5 and 8, both different from the 7 that the last check expects as the
        // untouched default.
        t.setAmount(5.0 + 3 * i);
    });
    blinds.undo().makeChangesWithoutUndoRegistration([&] { blinds.transition(1)->setLocked(true); });
    // A locked transition in the selection disables the rows, so they are enabled by hand to let
    // the edit through.
    blinds.view().setEnabled(true);
    enter(blinds.row<SVMacTransitionSliderInspectorView>("amount")->control()->field(), "6");
    testsupport::drainMainQueue();
    // The edit changes only the unlocked transition to 6; the other keeps its 8, so the selection
    // stays mixed.
    EXPECT_EQ(blinds.transition(1)->amount(), 8.0);
    EXPECT_EQ(SVTransitionObject::defaultAmount(Type::blinds), 7.0);
}

TEST(TransitionOptionsSection, TheFourDirectionRowShowsWholeDegreesAndNeverFailsOnStrangeAngles)
{
    struct Case {
        double angle;
        QString text;
        std::optional<int> cell;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases{
        {45, "45°", 1},
        {44, "44°", 0},
        {315, "315°", 0},
        {89.9, "89°", 1},
        {-180, "-180°", std::nullopt},
        {-0.5, "0°", 0},
        {270, "270°", 3},
        {nan, "", std::nullopt},
        {infinity, "", std::nullopt},
        {-infinity, "", std::nullopt},
        {1e300, "", std::nullopt},
        {9.3e18, "", 0},
    };
    for (const Case &c : cases) {
        TransitionSection s(1, [&](SVTransitionObject &t, int) {
            t.setType(Type::cube);
            auto values = t.values();
            values.angle = c.angle;
            t.setValues(values);
        });
        auto *row = s.row<SVMacTransitionDiscreteAngleInspectorView>("discreteAngle");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->angleLabel()->text(), c.text) << c.angle;
        EXPECT_EQ(row->dial()->selectedCell(), c.cell) << c.angle;
    }
    // Two angles show one of them, with no mixed state.
    TransitionSection two(2, [](SVTransitionObject &t, int i) {
        t.setType(Type::push);
        t.setAngle(90.0 * i);
    });
    // Either angle is accepted, since the row does not promise which of the selected transitions
    // it shows.
    const QString shown = two.row<SVMacTransitionDiscreteAngleInspectorView>("discreteAngle")->angleLabel()->text();
    EXPECT_TRUE(shown == QStringLiteral("0°") || shown == QStringLiteral("90°")) << shown.toStdString();
}

// The 33 entries are 23 types, five headings, four separators and the random entry, which is an
// action and not a type that could be stored. The first part checks the list of specifications,
// the second the pop-up made from it.
TEST(TransitionOptionsSection, TheTypeMenuHasThirtyThreeEntriesInFiveGroups)
{
    int randomRuns = 0;
    const HVMenuItemSpecs items = svtransitiontypemenu::menuItemSpecs([&] { ++randomRuns; });
    QStringList shown;
    for (const HVMenuItemSpec &item : items) {
        if (item.isSeparator)
            shown << QStringLiteral("-");
        else if (item.isSectionHeading)
            shown << "# " + item.title;
        else if (item.isRegular())
            shown << Type::fromRawValue(item.value)->name();
        else
            shown << "action " + item.title;
    }
    const QStringList expected{"# TRADITIONAL",
                               "cut",
                               "fade",
                               "dissolve",
                               "blur",
                               "-",
                               "# 2D EFFECTS",
                               "linearWipe",
                               "circularWipe",
                               "angularWipe",
                               "slide",
                               "push",
                               "twirl",
                               "-",
                               "# 3D EFFECTS",
                               "flip",
                               "blinds",
                               "cube",
                               "shuffle",
                               "topple",
                               "thumbThrough",
                               "barnDoor",
                               "pageCurl",
                               "-",
                               "# FUN EFFECTS",
                               "zoom",
                               "aperture",
                               "flash",
                               "pixelate",
                               "brokenTube",
                               "-",
                               "# OTHER",
                               "action " + Type(Type::random).displayName()};
    EXPECT_EQ(shown, expected);
    for (const HVMenuItemSpec &item : items) {
        if (!item.isRegular())
            continue;
        EXPECT_EQ(item.title, Type::fromRawValue(item.value)->displayName());
        // An entry may come without an image; one that has an image must offer it at 18 by 18
        // first.
        if (!item.image.isNull()) {
            EXPECT_EQ(item.image.availableSizes().front(), QSize(18, 18)) << item.value;
        }
    }
    // The random entry is the last one, and performing it must call the function handed to
    // menuItemSpecs() exactly once.
    items.back().perform();
    EXPECT_EQ(randomRuns, 1);

    // The row's pop-up is that list; the random entry opens the panel and writes nothing.
    TransitionSection s(2, [](SVTransitionObject &t, int) { t.setType(Type::fade); });
    QPushButton *button = s.view().typeRow()->control()->button();
    EXPECT_EQ(menuEntries(button).size(), 33);
    ASSERT_TRUE(choose(button, Type(Type::random).displayName()));
    // The dialog is searched from the panel's window downwards by its object name. That choose()
    // has returned while the dialog is still visible shows that opening it does not block.
    auto *panel = s.panel.window()->findChild<QDialog *>(QStringLiteral("SVMacRandomTransitionPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isModal());
    EXPECT_EQ(s.transition(0)->type(), Type::fade);
    EXPECT_FALSE(s.undo().canUndo());
    EXPECT_EQ(SVTransitionObject::defaultType(), Type::dissolve);
    // Closes the dialog and lets the queue run out before the section it belongs to is destroyed.
    panel->reject();
    testsupport::drainMainQueue();
}

// One locked transition among three is enough to disable the rows for the whole selection. The
// lock button has to stay usable, or there would be no way to unlock from here.
TEST(TransitionOptionsSection, ALockedTransitionDisablesTheRowsButNotTheLock)
{
    TransitionSection s(3, [](SVTransitionObject &t, int i) {
        t.setType(Type::cube);
        t.setLocked(i == 1);
    });
    EXPECT_FALSE(s.view().isEnabled());
    EXPECT_TRUE(s.section->lockButton()->isEnabled());
    EXPECT_EQ(s.section->lockButton()->state(), SVMacLockButton::State::mixed);
    // Locking all from the mixed state, then unlocking them.
    uitests::click(s.section->lockButton());
    testsupport::drainMainQueue();
    // The first click goes from mixed to locked for all, so only this second one can reach the
    // unlocked state.
    uitests::click(s.section->lockButton());
    testsupport::drainMainQueue();
    EXPECT_EQ(s.section->lockButton()->state(), SVMacLockButton::State::off);
    EXPECT_TRUE(s.view().isEnabled());
    // Folded, the section shows neither the lock nor the rows.
    uitests::click(s.section->headerButton());
    testsupport::drainMainQueue();
    // isVisibleTo() asks whether the widget would show if the panel did, so the result does not
    // depend on the panel itself being on screen.
    EXPECT_FALSE(s.section->lockButton()->isVisibleTo(&s.panel));
    EXPECT_FALSE(s.view().isVisibleTo(&s.panel));
}

// Fills the transitions with values outside what the controls can show and asks only that the
// section survives them and still accepts an edit. The four types were chosen so that, between
// them, the rows for softness, angle, amount, whole-number option and page curl all meet such
// values.
TEST(TransitionOptionsSection, NumbersNoRowCanShowAreShownWithoutFailingAndTypingReplacesThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const Type type : {Type::linearWipe, Type::zoom, Type::pageCurl, Type::flip}) {
        TransitionSection s(2, [&](SVTransitionObject &t, int i) {
            t.setType(type);
            auto values = t.values();
            // The two durations differ in kind, NaN and negative infinity, so the row has to
            // compare such values as well as show them.
            values.duration = i == 0 ? nan : -infinity;
            values.softness = infinity;
            values.angle = nan;
            values.amount = i == 0 ? 1e308 : nan;
            // The smallest 64-bit integer has no positive counterpart and does not fit a narrower
            // integer, which makes it the hardest case for code that converts the option.
            values.option = std::numeric_limits<qint64>::min();
            values.pageCurlAngle = -infinity;
            values.pageCurlShadow = nan;
            t.setValues(values);
        });
        s.view().refresh();
        testsupport::drainMainQueue();
        ASSERT_FALSE(s.view().optionRows().empty()) << type.name().toStdString();
        auto *duration = s.row<SVMacTransitionSliderInspectorView>("duration");
        enter(duration->control()->field(), QStringLiteral("2"));
        testsupport::drainMainQueue();
        // The typed number has to replace both odd values, so neither may block the write.
        EXPECT_EQ(s.transition(0)->duration(), 2.0) << type.name().toStdString();
        EXPECT_EQ(s.transition(1)->duration(), 2.0) << type.name().toStdString();
    }
}

} // namespace
