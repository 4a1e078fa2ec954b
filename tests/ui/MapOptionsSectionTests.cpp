// The map section of the options panel over real map layers of an opened show: its groups, their
// summaries, what takes edits when, and how each control writes the selected layers.

#include "OptionsPanelFixtures.h"
#include "UiFixtures.h"
#include "VisibleTexts.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/HVMultiValueTextField.h"
#include "optionsviews/SVMacAnimationInspector.h"
#include "optionsviews/SVMacEffectInspector.h"
#include "optionsviews/SVMacLockButton.h"
#include "optionsviews/SVMacMapOptionsView.h"
#include "optionsviews/SVMacOpacityInspector.h"
#include "optionsviews/SVMacOptionsGroupView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVMacRouteRangeInspector.h"
#include "optionsviews/SVMultiValueColorPickerView.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVMapObjectsController.h"
#include "controls/SVNumericTextField.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVBlendModeEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "layers/SVMapObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVIndentationView.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Map = std::shared_ptr<SVMapObject>;
using Kind = SVMacOptionsSectionView::Kind;

// A slide of three map layers, the first two selected, and the map section over them, expanded.
struct MapSection : authoringfixtures::Show {
    // The section is placed inside this widget, and the isVisibleTo and isEnabledTo checks are
    // made relative to it, so they cover the parents between a control and the panel.
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;
    std::vector<Map> maps;
    // Maps handed to the window's editMap action, in call order, so a test can check how often it
    // ran as well as which layer it got.
    std::vector<std::shared_ptr<SVMapObject>> edited;

    // Builds from the model outwards: layers into a slide, slide into the document, then the
    // values from prepare, the selection, and the section last. The section therefore meets
    // prepared and selected layers when it is created. prepare gets the index 0 to 2 along with
    // each layer, which lets a test give the two selected layers different values; an empty
    // function leaves the defaults in place.
    explicit MapSection(const std::function<void(SVMapObject &, int)> &prepare = {})
    {
        auto slide = SVModelObject::make<SVSlideObject>();
        for (int i = 0; i < 3; ++i) {
            maps.push_back(SVModelObject::make<SVMapObject>(nullptr, nullptr));
            slide->insertObjectInVisualObjects(maps.back(), i);
        }
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        undo().makeChangesWithoutUndoRegistration([&] {
            for (int i = 0; i < 3; ++i) {
                if (prepare)
                    prepare(*maps[i], i);
            }
        });
        select({0, 1});
        // Building the show may leave steps behind, so the stack is emptied once the layers are
        // ready. What a test finds there afterwards comes from its own edits.
        undo().removeAllActions();

        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->mapObjectsController = controller->mapObjectsController();
        context->slideObjectsController = controller->slideObjectsController();
        // The action keeps a pointer to this fixture, so the fixture has to stay where it was
        // constructed and must not be copied or moved.
        context->windowActions.editMap = [this](const std::shared_ptr<SVMapObject> &map) { edited.push_back(map); };
        section = uitests::placeSection(panel, context, Kind::map, expanded);
    }
    // Replaces the selection with the layers at these positions in maps; an empty list selects
    // nothing. Positions are not range checked, so they must lie between 0 and 2. The constructor
    // calls this before the section exists, so it may use the controller but not view().
    void select(const std::vector<int> &indexes)
    {
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (const int i : indexes)
            layers.push_back(maps[i]);
        controller->select({}, layers, {}, false);
        // Work posted to the main queue by the selection change has to run before a test reads the
        // controls.
        testsupport::drainMainQueue();
    }
    SVMacMapOptionsView &view() const { return *section->mapOptions(); }
    // A click toggles the group, so one that is already open is left alone; opening it twice does
    // not close it again.
    void open(SVMacOptionsGroupView *group)
    {
        if (!group->isExpanded())
            uitests::click(group->disclosureButton());
        testsupport::drainMainQueue();
    }
    // Opens the four groups of the layers' own values. The effects group is not among them, so a
    // test that needs its rows opens it separately.
    void openAll()
    {
        for (SVMacOptionsGroupView *group : {view().routeSectionGroup(), view().routeHeadGroup(),
                                             view().routeDesignGroup(), view().waypointDesignGroup()})
            open(group);
    }
};

// Makes a reference to a path without writing a file there. The tests here use it for which file a
// layer names, not for its pixels.
std::shared_ptr<SVMediaFileRef> headFile(const char *name)
{
    return SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/tmp/") + QString::fromLatin1(name)));
}

// Puts into one string the nine properties that the edit cases below change, for comparing a layer
// before an edit and after its undo. A new edit case on another property needs that property here
// too, or its undo is not compared. Numbers are formatted with QString's default of six
// significant digits, so smaller differences do not show.
QString state(const SVMapObject &map)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(map.inPoint())
        .arg(map.outPoint())
        .arg(map.renderBeforeInPoint())
        .arg(map.routeHeadSize())
        .arg(map.routeHeadRotates())
        .arg(map.lineStyle())
        .arg(map.lineWidth())
        .arg(map.waypointWidth())
        .arg(map.locked());
}

// Both variants have the same two points, and only the name on the last one differs. A test that
// switches the flag therefore shows that the name, not the number of points, makes a waypoint.
SVMapObject::RoutePoints routeWithWaypoint(bool waypoint)
{
    SVMapObject::RoutePoints points{SVMapObject::RoutePoint::polar(48.1, 11.5),
                                    SVMapObject::RoutePoint::polar(48.2, 11.6)};
    if (waypoint)
        points.back().waypointName = QStringLiteral("Hut");
    return points;
}

TEST(MapOptionsSection, OpenedWhollyItShowsNoKey)
{
    MapSection s;
    uitests::discloseAll(*s.section, [] { testsupport::drainMainQueue(); });
    // Comparing the joined texts with an empty string makes a failure print the keys that were
    // found, where a test for emptiness would only say that there were some.
    EXPECT_EQ(uitests::keysAmong(uitests::visibleTexts(*s.section)).join(u'|').toStdString(), "");
}

TEST(MapOptionsSection, TheGroupsStandInOrderWithTheLayersGroupsBeforeTheEffects)
{
    MapSection s;
    auto *column = s.view().layout();
    std::vector<QWidget *> order;
    for (int i = 0; i < column->count(); ++i)
        order.push_back(column->itemAt(i)->widget());
    // Has to stop the test on a mismatch, because the checks below index the vector up to 6. A
    // spacer in the layout would count as well, as an entry with a null widget.
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order[0], s.view().editButton());
    EXPECT_EQ(order[1], s.view().routeSectionGroup());
    EXPECT_EQ(order[2], s.view().routeHeadGroup());
    EXPECT_EQ(order[3], s.view().routeDesignGroup());
    EXPECT_EQ(order[4], s.view().waypointDesignGroup());
    // The opacity and animation inspectors share one container, which is recognised by what it
    // contains. Both have to sit in the same sixth entry, between the waypoint and effects groups.
    EXPECT_TRUE(order[5]->isAncestorOf(s.section->opacityInspector()));
    EXPECT_TRUE(order[5]->isAncestorOf(s.section->animationInspector()));
    EXPECT_EQ(order[6], s.view().effectsGroup());
    // The groups are titled from the map section's table; the effects from the shared one.
    EXPECT_EQ(s.view().routeSectionGroup()->label(), QStringLiteral("Route Section"));
    EXPECT_EQ(s.view().effectsGroup()->label(), QStringLiteral("Effects"));
    ASSERT_NE(s.section->lockButton(), nullptr);
    EXPECT_TRUE(s.section->lockButton()->isVisibleTo(&s.panel));
    s.open(s.view().effectsGroup());
    // Fourteen effect inspectors: the eleven of the menu and film, video and blend mode.
    // The inspectors have no meta-object of their own: they are told by their C++ type.
    int inspectors = 0;
    for (QWidget *widget : s.view().effectsGroup()->findChildren<QWidget *>())
        inspectors += dynamic_cast<SVMacEffectInspector *>(widget) ? 1 : 0;
    EXPECT_EQ(inspectors, 14);
}

TEST(MapOptionsSection, TheSummariesOfTheCollapsedGroups)
{
    const auto name = [](const char *text) { return std::optional<QString>(QString::fromLatin1(text)); };
    const auto shared = headFile("shared.png");
    const auto other = headFile("other.png");
    struct Case {
        const char *what;
        // Runs for all three layers, selected or not; the list below then decides which of them
        // the summaries speak for.
        std::function<void(SVMapObject &, int)> prepare;
        std::vector<int> selected;
        const char *section;
        const char *head;
        const char *design;
        const char *waypoint;
        const char *effects;
    };
    const std::vector<Case> cases{
        {"nothing selected", {}, {}, "None", "None", "None", "None", "None"},
        {"one layer",
         [&](SVMapObject &m, int) {
             // The width 4.6 is expected as 4px, so the fraction is cut; rounding would give 5px.
             // Points are shown as percentages, 0.25 and 0.8 becoming 25% - 80%. The blend mode is
             // switched on as well, yet the effects summary is expected to name only the mask and
             // the shadow.
             m.setOutPoint(0.8);
             m.setInPoint(0.25);
             m.setLineWidth(4.6);
             m.setLineStyle(2);
             m.setWaypointWidth(40);
             m.setRouteHeadName(name("Bus"));
             m.setRouteHeadFileRef(shared);
             m.setRouteHeadSize(48);
             m.effectMask()->setEnabled(true);
             m.effectShadow()->setEnabled(true);
             m.effectBlendMode()->setEnabled(true);
         },
         {0},
         "25% - 80%",
         "Bus, 48px",
         "4px Dashed",
         "40px",
         "Mask, Shadow"},
        {"two layers of one head file and size",
         [&](SVMapObject &m, int i) {
             // Both layers keep the default route section and line, and those groups still read
             // Multiple: with two layers, equal values are not merged there. The head is the
             // exception, since name, file and size agree. Effects are gathered over the
             // selection, so a shadow on the second layer alone is enough to be listed.
             m.setRouteHeadName(name("Bus"));
             m.setRouteHeadFileRef(shared);
             m.setRouteHeadSize(48);
             if (i == 1)
                 m.effectShadow()->setEnabled(true);
         },
         {0, 1},
         "Multiple",
         "Bus, 48px",
         "Multiple",
         "Multiple",
         "Shadow"},
        {"two layers of different head files",
         [&](SVMapObject &m, int i) {
             // The shared name is still shown, but the size is dropped because the files differ,
             // even though both layers have the same default size. In the next case the names
             // differ as well, and the head reads Multiple.
             m.setRouteHeadName(name("Bus"));
             m.setRouteHeadFileRef(i == 0 ? shared : other);
         },
         {0, 1},
         "Multiple",
         "Bus",
         "Multiple",
         "Multiple",
         "None"},
        {"two head names",
         [&](SVMapObject &m, int i) { m.setRouteHeadName(name(i == 0 ? "Bus" : "Car")); },
         {0, 1},
         "Multiple",
         "Multiple",
         "Multiple",
         "Multiple",
         "None"},
        {"a head file without a name, a solid line",
         [&](SVMapObject &m, int) {
             // A file without a name gives None but keeps the size, with 33.9 cut to 33px. The
             // rest shows the defaults: the whole route, a solid line and waypoints of 40px.
             m.setRouteHeadFileRef(shared);
             m.setRouteHeadSize(33.9);
             m.setLineWidth(18);
         },
         {0},
         "0% - 100%",
         "None, 33px",
         "18px Solid",
         "40px",
         "None"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh show for each case keeps values and selection from leaking into the next. The
        // constructor has already selected two layers, so the select that follows also checks that
        // the summaries follow a change of selection.
        MapSection s(c.prepare);
        s.select(c.selected);
        EXPECT_EQ(s.view().routeSectionSummary(), QString::fromLatin1(c.section));
        EXPECT_EQ(s.view().routeHeadSummary(), QString::fromLatin1(c.head));
        EXPECT_EQ(s.view().routeDesignSummary(), QString::fromLatin1(c.design));
        EXPECT_EQ(s.view().waypointDesignSummary(), QString::fromLatin1(c.waypoint));
        EXPECT_EQ(s.view().effectsSummary(), QString::fromLatin1(c.effects));
        // The collapsed header shows it.
        EXPECT_EQ(s.view().routeSectionGroup()->summaryLabel()->toolTip(), QString::fromLatin1(c.section));
    }
}

// Values a broken document stored show as numbers, the section stays usable.
TEST(MapOptionsSection, BrokenStoredValuesShowWithoutFault)
{
    // NaN and 1e300 have no int value, and converting them to int is undefined in C++. The
    // summaries must catch both before they cut the fraction, and 0px is what they are expected to
    // show.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    MapSection s([&](SVMapObject &m, int) {
        m.setInPoint(nan);
        m.setRouteHeadSize(nan);
        m.setLineWidth(1e300);
        m.setRouteHeadFileRef(headFile("broken.png"));
    });
    s.select({0});
    s.openAll();
    EXPECT_EQ(s.view().routeDesignSummary(), QStringLiteral("0px Solid"));
    EXPECT_EQ(s.view().routeHeadSummary(), QStringLiteral("None, 0px"));
    // NaN compares unequal to everything, so this check fails if the stored value comes through as
    // it is.
    EXPECT_EQ(s.view().rangeInspector()->inPoint(), 0.0);
    EXPECT_FALSE(s.view().rangeInspector()->inField()->text().contains(QStringLiteral("nan"), Qt::CaseInsensitive));
}

TEST(MapOptionsSection, WhatTakesEditsFollowsTheSelection)
{
    MapSection s;
    // Nothing selected: the title dims, the body takes nothing.
    s.select({});
    EXPECT_FALSE(s.view().isEnabled());
    EXPECT_FALSE(s.view().isEditEnabled());
    // Several: the body, but not the assistant.
    s.select({0, 1});
    EXPECT_TRUE(s.view().isEnabled());
    EXPECT_FALSE(s.view().editButton()->isEnabled());
    s.select({1});
    EXPECT_TRUE(s.view().editButton()->isEnabled());
    s.view().editButton()->click();
    // Stops the test if the click did not reach the action, as front() on an empty vector is
    // undefined.
    ASSERT_EQ(s.edited.size(), 1u);
    EXPECT_EQ(s.edited.front(), s.maps[1]);
    // One locked layer among the selected: the body is shut, the lock still opens it.
    s.undo().makeChangesWithoutUndoRegistration([&] { s.maps[0]->setLocked(true); });
    // The lock was set behind the section without an undo step; selecting again makes the section
    // judge the new pair, of which only the first layer is locked.
    s.select({0, 1});
    EXPECT_FALSE(s.view().isEnabled());
    EXPECT_TRUE(s.section->lockButton()->isEnabled());
}

TEST(MapOptionsSection, TheGroupsEnableTheirRowsByTheLayersValues)
{
    struct Case {
        const char *what;
        std::function<void(SVMapObject &, int)> prepare;
        // Expected states, each decided by the selected layers together: the render row needs a
        // start above 0, the opacity field also needs drawing before the start, the picker a
        // tinted head, and the waypoint rows a named point. One layer that qualifies is enough.
        bool renderRow;
        bool opacityField;
        bool tintPicker;
        bool waypoints;
    };
    const std::vector<Case> cases{
        {"all start at 0, untinted, no waypoints",
         [](SVMapObject &m, int) {
             m.setRouteHeadTinted(false);
             m.setPoints(routeWithWaypoint(false));
         },
         false, false, false, false},
        {"one starts later and draws before, one tinted, one with a waypoint",
         [](SVMapObject &m, int i) {
             // The conditions are split over the two layers. Layer 0 alone starts at 0.1 and draws
             // before it, layer 1 alone is tinted and has the waypoint, and all four controls must
             // still be available.
             m.setInPoint(i == 0 ? 0.1 : 0.0);
             m.setRenderBeforeInPoint(i == 0);
             m.setRouteHeadTinted(i == 1);
             m.setPoints(routeWithWaypoint(i == 1));
         },
         true, true, true, true},
        {"starts later, draws nothing before",
         [](SVMapObject &m, int) {
             // The tint flag is not touched here and the picker is expected to show, so a new
             // layer's head starts out tinted. The start at 0.3 opens the render row, while the
             // opacity field stays shut because nothing is drawn before the start.
             m.setInPoint(0.3);
             m.setRenderBeforeInPoint(false);
         },
         true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MapSection s(c.prepare);
        s.openAll();
        EXPECT_EQ(s.view().renderBeforeRow()->isEnabled(), c.renderRow);
        EXPECT_EQ(s.view().opacityBeforeField()->isEnabledTo(&s.panel), c.opacityField);
        // isVisibleTo asks whether the picker would show if the panel did, so the answer does not
        // depend on the panel itself being on screen.
        EXPECT_EQ(s.view().tintPicker()->isVisibleTo(&s.panel), c.tintPicker);
        EXPECT_EQ(s.view().waypointContent()->isEnabled(), c.waypoints);
    }
    // The mixed tint flag shows as such.
    MapSection mixed([](SVMapObject &m, int i) { m.setRouteHeadTinted(i == 0); });
    mixed.openAll();
    // The toggles are reached by position: 2 is the tint here, and 0 is the rotation in the edit
    // cases below.
    EXPECT_TRUE(mixed.view().headToggles().at(2)->isMixed());
}

TEST(MapOptionsSection, EachEditWritesEverySelectedLayerAsOneNamedStepThatUndoRestores)
{
    struct Case {
        const char *undoName;
        std::function<void(MapSection &)> edit;
        // Must be false for the prepared layers and true after the edit, or the case would pass
        // without the control writing anything.
        std::function<bool(const SVMapObject &)> holds;
    };
    const std::vector<Case> cases{
        {"Start", [](MapSection &s) { uitests::typeIn(s.view().rangeInspector()->inField(), "30"); },
         [](const SVMapObject &m) { return std::abs(m.inPoint() - 0.3) < 1e-9; }},
        {"End", [](MapSection &s) { uitests::typeIn(s.view().rangeInspector()->outField(), "60"); },
         [](const SVMapObject &m) { return std::abs(m.outPoint() - 0.6) < 1e-9; }},
        {"Route Section", [](MapSection &s) { s.view().renderBeforeToggle()->checkBox()->click(); },
         [](const SVMapObject &m) { return m.renderBeforeInPoint(); }},
        {"Size", [](MapSection &s) { uitests::typeIn(s.view().headSizeRow()->field(), "120"); },
         [](const SVMapObject &m) { return m.routeHeadSize() == 120.0; }},
        {"Rotate", [](MapSection &s) { s.view().headToggles().at(0)->checkBox()->click(); },
         [](const SVMapObject &m) { return !m.routeHeadRotates(); }},
        {"Style", [](MapSection &s) { uitests::chooseFromMenu(s.view().lineStyleMenu()->button(), "Dashed"); },
         [](const SVMapObject &m) { return m.lineStyle() == 2; }},
        {"Width", [](MapSection &s) { uitests::typeIn(s.view().lineWidthRow()->field(), "30"); },
         [](const SVMapObject &m) { return m.lineWidth() == 30.0; }},
        // Above the traits' range: held to it.
        {"Size", [](MapSection &s) { uitests::typeIn(s.view().waypointWidthRow()->field(), "500"); },
         [](const SVMapObject &m) { return m.waypointWidth() == 100.0; }},
        {"Locked", [](MapSection &s) { uitests::click(s.section->lockButton()); },
         [](const SVMapObject &m) { return m.locked(); }},
    };
    for (const Case &c : cases) {
        MapSection s([](SVMapObject &m, int i) {
            m.setOutPoint(0.9);
            // Gives layer 0 a start of 0 and layer 1 a start of 0.1. The later start enables the
            // render row, which the Route Section case clicks. With the end at 0.9, a typed start
            // of 30 becomes 0.3 and is not cut by the end.
            m.setInPoint(0.1 * i);
            m.setPoints(routeWithWaypoint(true));
        });
        s.openAll();
        // The 2 matches the constructor's selection: the first two of the three maps take the
        // edit.
        uitests::expectOneNamedStep<SVMapObject>(
            s.undo(), s.maps, 2, QString::fromLatin1(c.undoName), [&] { c.edit(s); }, c.holds, state);
    }
}

// The range fields show the first value and write what is typed, held to the route; what is no number
// changes nothing.
TEST(MapOptionsSection, TheRangeIsHeldToTheRouteAndRefusesWhatIsNoNumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        std::function<void(SVMacRouteRangeInspector &)> edit;
        // The range expected on both selected layers after the edit, as fractions of the route.
        // Each case starts from 0.2 to 0.7, so a refused edit leaves exactly those numbers.
        double in;
        double out;
    };
    // Typed percentages are divided by 100 and then held: 150 gives 1.5 and ends at 1.0, -20 ends
    // at 0.0, and a start of 90 gives 0.9 and stops at the end, 0.7. The values that are not
    // finite go straight to the inspector's setters, past the text fields.
    const std::vector<Case> cases{
        {"150 % at the end", [](SVMacRouteRangeInspector &r) { uitests::typeIn(r.outField(), "150"); }, 0.2, 1.0},
        {"-20 % at the start", [](SVMacRouteRangeInspector &r) { uitests::typeIn(r.inField(), "-20"); }, 0.0, 0.7},
        {"text", [](SVMacRouteRangeInspector &r) { uitests::typeIn(r.inField(), "abc"); }, 0.2, 0.7},
        {"NaN", [&](SVMacRouteRangeInspector &r) { r.setInPoint(nan); }, 0.2, 0.7},
        {"infinity", [&](SVMacRouteRangeInspector &r) { r.setOutPoint(inf); }, 0.2, 0.7},
        {"-infinity", [&](SVMacRouteRangeInspector &r) { r.setInPoint(-inf); }, 0.2, 0.7},
        // The start typed past the end: the end is not moved to make room.
        {"start past the end", [](SVMacRouteRangeInspector &r) { uitests::typeIn(r.inField(), "90"); }, 0.7, 0.7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MapSection s([](SVMapObject &m, int) {
            m.setOutPoint(0.7);
            m.setInPoint(0.2);
        });
        s.open(s.view().routeSectionGroup());
        c.edit(*s.view().rangeInspector());
        for (const int i : {0, 1}) {
            EXPECT_DOUBLE_EQ(s.maps[i]->inPoint(), c.in) << i;
            EXPECT_DOUBLE_EQ(s.maps[i]->outPoint(), c.out) << i;
        }
    }
}

TEST(MapOptionsSection, TheRangeShowsTheFirstValueAndTheSliderIsUniqueOnlyForOneLayer)
{
    MapSection s([](SVMapObject &m, int i) {
        m.setOutPoint(0.5);
        m.setInPoint(i == 0 ? 0.25 : 0.0);
    });
    s.open(s.view().routeSectionGroup());
    // The reference is used across the selection changes below, so the test relies on the section
    // keeping the same inspector rather than building a new one.
    SVMacRouteRangeInspector &range = *s.view().rangeInspector();
    const double shown = range.inPoint();
    // Either layer may count as the first, so both starts are accepted. The field's text is then
    // checked against whichever value the inspector reports.
    EXPECT_TRUE(shown == 0.25 || shown == 0.0);
    EXPECT_EQ(range.inField()->text(), SVNumberFormatter::percent().string(shown));
    // Equal points of two layers are still two layers.
    EXPECT_EQ(range.outPoint(), 0.5);
    EXPECT_FALSE(range.isSingleSelection());
    s.select({2});
    EXPECT_TRUE(range.isSingleSelection());
    s.select({});
    // With nothing selected the range falls back to the whole route, 0 to 1, and does not keep the
    // last layer's values.
    EXPECT_EQ(range.inPoint(), 0.0);
    EXPECT_EQ(range.outPoint(), 1.0);
}

} // namespace
