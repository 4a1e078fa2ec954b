// Every number row of every options section and effect inspector shows the range and formatter of the
// model's traits of the property it edits, or a panel's own values listed here with the reason; every pop-up
// over a property offers its traits' options, and every check box and effect switch is over a shown flag.

#include "UiFixtures.h"
#include "VisibleTexts.h"
#include "authoring/AudioFixtures.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacEffectInspector.h"
#include "optionsviews/SVMacOptionsContainerViewController.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVTransitionObjectsController.h"
#include "controls/SVNumericTextField.h"
#include "effects/SVEffectKindRow.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/PropertyTable.h"
#include "platform/foundation/UserDefaults.h"

#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

using Kind = SVMacOptionsSectionView::Kind;

// One number row as the panel shows it.
struct ShownRow {
    QString section;
    QString label;
    QString keyPath;
    const platform::PropertyTable *table = nullptr;
    double minimum = 0;
    double maximum = 0;
    SVNumberFormatter formatter;
};

// One pop-up over the options of a property as the panel shows it.
struct ShownMenu {
    QString section;
    QString keyPath;
    const platform::PropertyTable *table = nullptr;
    std::vector<int> values;
};

// One check box over a flag as the panel shows it.
struct ShownFlag {
    QString section;
    QString keyPath;
    const platform::PropertyTable *table = nullptr;
};

// The switch of one effect inspector as the panel shows it, beside the flag its kind names: the kind's table
// and switch field, and the key path of that field in the edited objects ("effectBlur.enabled").
struct ShownSwitch {
    QString section;
    QString switched;
    const platform::PropertyTable *table = nullptr;
    QString keyPath;
    const platform::PropertyTable *kindTable = nullptr;
    QString kindField;
};

// The rows, pop-ups and check boxes of one section or of all; the switches of its effect inspectors, and
// the names of their pop-ups over items of their own.
struct Shown {
    std::vector<ShownRow> rows;
    std::vector<ShownMenu> menus;
    std::vector<ShownFlag> flags;
    std::vector<ShownSwitch> switches;
    std::vector<QString> ownEffectMenus;
    void append(const Shown &more)
    {
        rows.insert(rows.end(), more.rows.begin(), more.rows.end());
        menus.insert(menus.end(), more.menus.begin(), more.menus.end());
        flags.insert(flags.end(), more.flags.begin(), more.flags.end());
        switches.insert(switches.end(), more.switches.begin(), more.switches.end());
        ownEffectMenus.insert(ownEffectMenus.end(), more.ownEffectMenus.begin(), more.ownEffectMenus.end());
    }
};

QString sectionName(Kind kind)
{
    return SVMacOptionsSectionView::objectName(kind).section(u'.', 1);
}

// A show of one slide with an image, a text, a movie and a map layer and a sound, everything selected, and
// each section over it in turn, opened all the way.
struct Panels : audiofixtures::AudioShow {
    std::shared_ptr<SVOptionsContext> context = std::make_shared<SVOptionsContext>();

    Panels() : AudioShow({5, 5})
    {
        const auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        text->setTextValues({SVAttributedString(QStringLiteral("Hello"), SVTextAttributes()), std::nullopt});
        const std::vector<std::shared_ptr<SVVisualObject>> layers{
            SVModelObject::make<SVImageObject>(nullptr, nullptr), text,
            SVModelObject::make<SVVideoObject>(nullptr, nullptr), SVModelObject::make<SVMapObject>(nullptr, nullptr)};
        undo().makeChangesWithoutUndoRegistration([&] {
            for (std::size_t i = 0; i < layers.size(); ++i)
                slide(0)->insertObjectInVisualObjects(layers[i], qsizetype(i));
        });
        const auto sound = addAudio(0, 0, 1);
        controller->select({slide(0), slide(1)}, layers, {sound}, false);
        const auto transitions = controller->transitionObjectsController();
        SVMacOptionsContainerViewController::registerTransitionPropertyControllers(transitions);
        transitions->setSelectedObjects({slide(0)->transitionObject(), slide(1)->transitionObject()}, false);
        undo().removeAllActions();

        context->undoManager = document->sharedUndoManager();
        context->settings = document->settings();
        context->useControllersOf(controller);
        context->showsPseudo3D = [] { return true; };
    }

    // The number rows and option pop-ups of the section of the kind, opened all the way, hidden ones included.
    Shown shown(Kind kind, const QString &section)
    {
        QWidget panel;
        SVOptionsContext::install(&panel, context);
        bool expanded = true;
        auto *view =
            new SVMacOptionsSectionView(kind, platform::Binding<bool>([&expanded] { return expanded; },
                                                                      [&expanded](const bool &on) { expanded = on; }));
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(view);
        panel.resize(320, 900);
        panel.show();
        testsupport::drainMainQueue();
        uitests::discloseAll(*view, [] { testsupport::drainMainQueue(); });
        Shown found;
        // The rows have no meta-object of their own: they are told by their C++ type.
        for (QWidget *widget : view->findChildren<QWidget *>()) {
            if (const auto *row = dynamic_cast<const HVMultiValueDoubleInspectorView *>(widget))
                found.rows.push_back({section, row->label(), row->keyPath(), row->table(), row->minimum(),
                                      row->maximum(), row->field()->formatter()});
            if (const auto *menu = dynamic_cast<const HVMultiValueIntInspectorView *>(widget);
                menu && !menu->keyPath().isEmpty()) {
                std::vector<int> values;
                for (const HVMenuItemSpec &item : menu->items())
                    values.push_back(item.value);
                found.menus.push_back({section, menu->keyPath(), menu->table(), values});
            }
            if (const auto *flag = dynamic_cast<const HVMultiValueBoolInspectorView *>(widget);
                flag && !flag->keyPath().isEmpty())
                found.flags.push_back({section, flag->keyPath(), flag->table()});
            if (const auto *inspector = dynamic_cast<const SVMacEffectInspector *>(widget)) {
                const SVEffectInspectorKind &kind = inspector->kind();
                const HVMultiValueBoolInspectorView *toggle = inspector->enableToggle();
                found.switches.push_back({section, inspector->keyPath(kind.switchField), toggle->table(),
                                          toggle->keyPath(), kind.properties ? &kind.properties() : nullptr,
                                          QString::fromLatin1(kind.switchField)});
                for (QWidget *row : inspector->otherRows()) {
                    if (const auto *menu = dynamic_cast<const HVMultiValueIntInspectorView *>(row);
                        menu && menu->keyPath().isEmpty())
                        found.ownEffectMenus.push_back(menu->objectName());
                }
            }
        }
        return found;
    }
};

// Each row of every section: the transition section once for each kind of transition.
Shown everyRow()
{
    for (const char *name : {"type", "duration", "angle", "softness", "amount", "direction", "option", "color",
                             "pageCurlAngle", "pageCurlShadow"})
        platform::prefs().removeObject(QStringLiteral("SVTransitionObject-") + QString::fromLatin1(name));
    Panels panels;
    Shown all;
    for (const Kind kind : SVMacOptionsSectionView::allKinds) {
        if (kind != Kind::transition)
            all.append(panels.shown(kind, sectionName(kind)));
    }
    for (const SVTransitionType type : SVTransitionType::allTypes()) {
        panels.undo().makeChangesWithoutUndoRegistration([&] {
            panels.slide(0)->transitionObject()->setType(type);
            panels.slide(1)->transitionObject()->setType(type);
        });
        all.append(panels.shown(Kind::transition, QStringLiteral("transition.") + type.name()));
    }
    return all;
}

// A number row of a panel's own range and formatter, for a value that is no property of its own.
struct OwnRow {
    const char *label;
    const char *reason;
};
const OwnRow ownRows[] = {
    {"Distance", "the shadow's distance is the length of its offset point, which is a point"},
    {"Opacity", "the opacity of a colour picker is a channel of the picked colour, not a property"},
    {"Size", "the text size is the font size inside the styled text, not a property"},
};

// A number row whose section offers another range or formatter than the model's traits.
struct Override {
    const char *section;
    const char *keyPath;
    const char *label;
    double minimum;
    double maximum;
    SVNumberFormatter formatter;
    const char *reason;
};
const char *const byType = "the range and unit of a transition's amount and option depend on its type";
const Override overrides[] = {
    {"text", "cornerRadius", "Radius", 20, 200, SVNumberFormatter::pixels(),
     "the thought bubble's radius is the shared corner radius, offered in a narrower range"},
    {"text", "cornerRadius", "Spike width", 20, 200, SVNumberFormatter::pixels(),
     "the action bubble's spike width is the shared corner radius, offered in a narrower range"},
    {"transition.blinds", "amount", "Stripes", 2, 30, SVNumberFormatter::integer(), byType},
    {"transition.blur", "amount", "Size", 100, 500, SVNumberFormatter::pixels(), byType},
    {"transition.pixelate", "amount", "Factor", 10, 1000, SVNumberFormatter::factor(), byType},
    {"transition.zoom", "amount", "Factor", 2, 1000, SVNumberFormatter::factor(), byType},
    {"transition.flip", "option", "Stripes", 1, 10, SVNumberFormatter::integer(), byType},
};

// A pop-up of an effect inspector over items of its own rather than the options of its field's traits.
struct OwnMenu {
    const char *name;
    const char *reason;
};
const OwnMenu ownEffectMenus[] = {
    {"SVMacEffectMaskInspector.type",
     "the mask's shapes count a mask of no shape as a rectangle and offer the image only while not every "
     "selected layer removes its background"},
};

// What the field shows of a value carries the unit of the traits, and a bare number without one.
void expectUnitOf(const platform::PropertyTraits &traits, const SVNumberFormatter &formatter, double value)
{
    const QString shown = formatter.string(value);
    if (traits.percent) {
        EXPECT_EQ(shown, QString::number(qRound(value * 100)) + QStringLiteral(" %"));
    } else if (!traits.unit.isEmpty()) {
        EXPECT_TRUE(shown.endsWith(traits.unit)) << shown.toStdString();
    } else {
        bool isNumber = false;
        shown.toDouble(&isNumber);
        EXPECT_TRUE(isNumber) << shown.toStdString();
    }
}

} // namespace

// Every number row of every section and effect inspector reads the traits of the property it edits: its
// range is the traits' (or an override listed with its reason) and its field writes the traits' unit. A row
// of its own range is one of the few over values that are no property. A pop-up over options the model
// offers shows those options (an effect inspector's choice rows among them), and a check box over a property,
// each effect inspector's switch among them, is over a flag panels show.
TEST(PanelRowTraits, EveryNumberRowShowsItsPropertysTraitsOrAListedOverride)
{
    std::set<const void *> met;
    const Shown shown = everyRow();
    const std::vector<ShownRow> &rows = shown.rows;
    for (const ShownRow &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1: %2 (%3)").arg(row.section, row.label, row.keyPath).toStdString());
        if (row.keyPath.isEmpty()) {
            const auto own = std::find_if(std::begin(ownRows), std::end(ownRows),
                                          [&](const OwnRow &o) { return row.label == QLatin1String(o.label); });
            EXPECT_NE(own, std::end(ownRows)) << "a row set by hand over a property";
            if (own != std::end(ownRows))
                met.insert(own);
            continue;
        }
        ASSERT_NE(row.table, nullptr);
        const platform::PropertyTraits *traits = row.table->traits(row.keyPath);
        ASSERT_NE(traits, nullptr);
        const auto listed = std::find_if(std::begin(overrides), std::end(overrides), [&](const Override &o) {
            return row.section == QLatin1String(o.section) && row.keyPath == QLatin1String(o.keyPath) &&
                   row.label == QLatin1String(o.label);
        });
        if (listed != std::end(overrides)) {
            met.insert(listed);
            EXPECT_EQ(row.minimum, listed->minimum) << listed->reason;
            EXPECT_EQ(row.maximum, listed->maximum) << listed->reason;
            EXPECT_EQ(row.formatter, listed->formatter) << listed->reason;
            continue;
        }
        EXPECT_EQ(std::optional<double>(row.minimum), traits->minimum);
        EXPECT_EQ(std::optional<double>(row.maximum), traits->maximum);
        expectUnitOf(*traits, row.formatter, row.maximum);
    }
    for (const OwnRow &own : ownRows)
        EXPECT_TRUE(met.count(&own)) << "no row is " << own.label;
    for (const Override &o : overrides)
        EXPECT_TRUE(met.count(&o)) << "no row overrides " << o.section << " " << o.label;
    // A pop-up over a property's options offers them all, in their order.
    for (const ShownMenu &menu : shown.menus) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(menu.section, menu.keyPath).toStdString());
        ASSERT_NE(menu.table, nullptr);
        const platform::PropertyTraits *traits = menu.table->traits(menu.keyPath);
        ASSERT_NE(traits, nullptr);
        std::vector<int> offered;
        for (const auto &option : traits->options)
            offered.push_back(int(option.first));
        EXPECT_EQ(menu.values, offered);
    }
    // The sections' pop-ups, the animation group's deflicker mode and the effect inspectors' choice rows among
    // them.
    for (const char *keyPath :
         {"continueType", "lineStyle", "deflickerMode", "placement", "debug", "shape", "mode", "quality"}) {
        EXPECT_TRUE(std::any_of(shown.menus.begin(), shown.menus.end(), [&](const ShownMenu &menu) {
            return menu.keyPath == QLatin1String(keyPath);
        })) << keyPath;
    }
    // An effect inspector's pop-up over items of its own is one listed with its reason.
    for (const QString &name : shown.ownEffectMenus) {
        EXPECT_TRUE(std::any_of(std::begin(ownEffectMenus), std::end(ownEffectMenus),
                                [&](const OwnMenu &own) { return name == QLatin1String(own.name); }))
            << "a pop-up of an effect inspector set by hand: " << name.toStdString();
    }
    for (const OwnMenu &own : ownEffectMenus) {
        EXPECT_TRUE(std::count(shown.ownEffectMenus.begin(), shown.ownEffectMenus.end(), QLatin1String(own.name)))
            << "no pop-up is " << own.name;
    }
    // A check box over a property is over a flag that panels show.
    for (const ShownFlag &flag : shown.flags) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(flag.section, flag.keyPath).toStdString());
        ASSERT_NE(flag.table, nullptr);
        const platform::PropertyTraits *traits = flag.table->traits(flag.keyPath);
        ASSERT_NE(traits, nullptr);
        EXPECT_EQ(traits->valueType, platform::PropertyValueType::boolean);
        EXPECT_FALSE(traits->hidden);
    }
    for (const char *keyPath :
         {"animated", "loops", "duckingEnabled", "fadeinAutomatic", "renderBeforeInPoint", "routeHeadTinted"}) {
        EXPECT_TRUE(std::any_of(shown.flags.begin(), shown.flags.end(), [&](const ShownFlag &flag) {
            return flag.keyPath == QLatin1String(keyPath);
        })) << keyPath;
    }
    // The switch of every effect inspector is the check box of the flag its kind names, in its kind's table
    // (and so one of the flags checked above).
    for (const ShownSwitch &shownSwitch : shown.switches) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(shownSwitch.section, shownSwitch.switched).toStdString());
        ASSERT_NE(shownSwitch.kindTable, nullptr);
        EXPECT_EQ(shownSwitch.table, shownSwitch.kindTable);
        EXPECT_EQ(shownSwitch.keyPath.toStdString(), shownSwitch.kindField.toStdString());
    }
    // Every effect's switch is met, and the layers' pseudo-3D flag.
    QStringList switches{QStringLiteral("pseudo3DLayer")};
    for (const SVEffectKindRow &row : SVEffectKindRow::all())
        switches.append(row.slotKey + QStringLiteral(".enabled"));
    for (const QString &switched : switches) {
        EXPECT_TRUE(std::any_of(shown.switches.begin(), shown.switches.end(), [&](const ShownSwitch &met) {
            return met.switched == switched;
        })) << switched.toStdString();
    }
    // The sections reach every inspector: the bubbles' rows, the mask's and the pseudo-3D factor among them.
    // The map section's head, line and waypoint rows among them.
    for (const char *keyPath : {"spikeJitter", "feather", "pseudo3DFactor", "effectiveDeflickerBlur", "duration",
                                "routeHeadSize", "lineWidth", "waypointWidth", "waypointStrokeWidth"}) {
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const ShownRow &row) {
            return row.keyPath == QLatin1String(keyPath);
        })) << keyPath;
    }
}

// A row over a key path takes the bounds and formatter of its traits, and a panel's override in their place;
// a key path without a bounded number is a fault of the panel, told at once.
TEST(PanelRowTraits, ARowTakesItsTraitsOrTheOverrideAndRefusesAnUnboundedKeyPath)
{
    const platform::PropertyTable &transitions = SVTransitionObject::staticPropertyTable();
    const auto none = platform::Binding<std::vector<double>>([] { return std::vector<double>{}; },
                                                             [](const std::vector<double> &) {});
    HVMultiValueDoubleInspectorView shadow(QStringLiteral("Shadow"), none, transitions,
                                           QStringLiteral("pageCurlShadow"));
    EXPECT_EQ(shadow.minimum(), 0.0);
    EXPECT_EQ(shadow.maximum(), 1.0);
    EXPECT_EQ(shadow.field()->formatter(), SVNumberFormatter::percent());
    EXPECT_EQ(shadow.keyPath(), QStringLiteral("pageCurlShadow"));

    HVMultiValueDoubleInspectorView narrowed(QStringLiteral("Duration"), none, transitions, QStringLiteral("duration"),
                                             {}, {}, {std::nullopt, 10.0, std::nullopt});
    EXPECT_EQ(narrowed.minimum(), 0.0);
    EXPECT_EQ(narrowed.maximum(), 10.0);
    EXPECT_EQ(narrowed.field()->formatter(), SVNumberFormatter::seconds());

    const QString unbounded = QStringLiteral("amount");
    EXPECT_THROW(HVMultiValueDoubleInspectorView(QString(), none, transitions, unbounded), std::invalid_argument);
    EXPECT_NO_THROW(HVMultiValueDoubleInspectorView(QString(), none, transitions, unbounded, {}, {}, {2.0, 30.0, {}}));
    EXPECT_THROW(HVMultiValueDoubleInspectorView(QString(), none, transitions, QStringLiteral("nothing")),
                 std::invalid_argument);
    EXPECT_THROW(HVMultiValueDoubleInspectorView(QString(), none, transitions, QStringLiteral("color")),
                 std::invalid_argument);
    // A property hidden from panels gets no control.
    const platform::PropertyTable &settings = SVSettings::staticPropertyTable();
    const auto noFlags =
        platform::Binding<std::vector<bool>>([] { return std::vector<bool>{}; }, [](const std::vector<bool> &) {});
    EXPECT_THROW(
        HVMultiValueBoolInspectorView(QString(), QString(), noFlags, settings, QStringLiteral("cameraLayerVisible")),
        std::invalid_argument);
    EXPECT_THROW(HVMultiValueBoolInspectorView(QString(), QString(), noFlags, transitions, QStringLiteral("duration")),
                 std::invalid_argument);
}

TEST(PanelRowTraits, TheFormatterOfTraitsFollowsThePercentTheUnitOrTheStep)
{
    const auto traits = [](const char *unit, bool percent, std::optional<double> step) {
        platform::PropertyTraits made;
        made.valueType = platform::PropertyValueType::real;
        made.unit = QString::fromUtf8(unit);
        made.percent = percent;
        made.step = step;
        return made;
    };
    const struct {
        platform::PropertyTraits traits;
        SVNumberFormatter expected;
    } cases[] = {
        {traits("", true, std::nullopt), SVNumberFormatter::percent()},
        {traits("px", false, std::nullopt), SVNumberFormatter::pixels()},
        {traits("\u00B0", false, std::nullopt), SVNumberFormatter::degrees()},
        {traits("s", false, std::nullopt), SVNumberFormatter::seconds()},
        {traits("%", false, std::nullopt), SVNumberFormatter::wholePercent()},
        {traits("\u00D7", false, std::nullopt), SVNumberFormatter::factor()},
        {traits("", false, std::nullopt), SVNumberFormatter(SVNumberFormatter::Style::plain, 2)},
        {traits("", false, 1.0), SVNumberFormatter::integer()},
        {traits("", false, 0.1), SVNumberFormatter(SVNumberFormatter::Style::plain, 1)},
        {traits("", false, 0.25), SVNumberFormatter(SVNumberFormatter::Style::plain, 2)},
        // A unit no shared formatter writes leaves a bare number.
        {traits("dB", false, std::nullopt), SVNumberFormatter(SVNumberFormatter::Style::plain, 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.traits.unit.toStdString());
        EXPECT_EQ(SVNumberFormatter::of(c.traits), c.expected);
    }
}
