/*
 * Builds the options section of one effect from a description of its kind: a header with a switch
 * and a menu, an optional amount curve, and rows of controls. The controls read and write key
 * paths on m_selection, which stays null until follow() takes it from the provider and subscribes
 * to those paths. A change reported there goes through scheduleUpdate() to updateValues(), which
 * reloads the widgets. Edits started by the section itself call follow() first, so that they reach
 * the current selection, and then performStep(), which names the undo step and reloads at once.
 */
#include "SVMacEffectInspector.h"

#include "HVMultiValueCircularSlider.h"
#include "HVMultiValueDoubleInspectorView.h"
#include "HVMultiValueInspectors.h"
#include "HVMultiValueTextField.h"
#include "SVEnvelopeEditing.h"
#include "SVMultiValueColorPickerView.h"
#include "SVMultiValueEnvelopeInspectorView.h"
#include "SVMultiValueEnvelopeView.h"
#include "SVOptionsContext.h"
#include "SVOptionsEditStep.h"
#include "SVOptionsInspectorFrame.h"

#include "controllers/SVVisualObjectsController.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "theme/SVMacActionPopup.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/HVUndoGroupingHelper.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/VariantConverter.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVIndentationView.h"
#include "platform/widgets/HVSlider.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int rowSpacing = 12;
constexpr int indentation = 17;

// Looks up the texts shared by all effects, in one fixed table; text() does the same in the table
// of the kind. Without an English text the fallback passed on is empty.
QString optionsText(const char *key, const char *english = nullptr)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"), QStringLiteral("-custom"),
                               QString(), english ? QString::fromUtf8(english) : QString());
}

} // namespace

platform::Binding<bool> SVEffectInspectorExpansion::binding(const QString &slot)
{
    // The state is looked up by slot at each call, so sections given the same slot share it. Both
    // functions hold this object by pointer, so it must outlive the bindings.
    return platform::Binding<bool>([this, slot] { return m_expanded[slot]; },
                                   [this, slot](const bool &on) { m_expanded[slot] = on; });
}

// Gives the smart group code its two inputs on behalf of the section. It asks the provider for the
// selection directly instead of using m_selection, so its result does not depend on an earlier
// follow(). Either input may be null.
class SVMacEffectInspector::SmartGroups : public SVEffectSmartGroupMixin {
public:
    explicit SmartGroups(const SVMacEffectInspector &owner) : m_owner(owner) {}

    std::shared_ptr<SVSlideshowSmartGroupCommands> smartGroupCommands() const override
    {
        const auto context = SVOptionsContext::of(&m_owner);
        return context ? context->smartGroupCommands() : nullptr;
    }
    std::shared_ptr<HVSelectionController> selectionController() const override
    {
        return m_owner.m_selectionProvider ? m_owner.m_selectionProvider() : nullptr;
    }

private:
    // A plain reference is enough because the section owns this object. During construction it is
    // only stored, not used.
    const SVMacEffectInspector &m_owner;
};

// Builds the header, then the rows, then the frame that takes both. The lambdas made here read
// m_selection when they are called, so the widgets need no rebuilding when the selection changes.
SVMacEffectInspector::SVMacEffectInspector(SVEffectInspectorKind kind, SelectionProvider selectionController,
                                           platform::Binding<bool> isExpanded, QWidget *parent)
    : QWidget(parent), m_kind(std::move(kind)), m_selectionProvider(std::move(selectionController)),
      m_smartGroups(std::make_unique<SmartGroups>(*this))
{
    const bool exclusive = !m_kind.competitors.isEmpty();
    const QString enabledKey = keyPath(m_kind.switchField);
    const QString switchTitle =
        m_kind.switchLabel ? text(QString::fromLatin1(m_kind.switchLabel), m_kind.title) : title();
    // Reading gives one flag per selected object, so a mixed selection remains visible to the
    // check box. Writing takes the first value and gives it to the whole selection.
    auto switchValues = platform::Binding<std::vector<bool>>(
        [this, enabledKey] { return m_selection ? m_selection->values<bool>(enabledKey) : std::vector<bool>{}; },
        [this, enabledKey](const std::vector<bool> &values) {
            if (!values.empty())
                writeToAll(enabledKey, QVariant(values.front()));
        });
    // A click on the switch of an exclusive effect switches its rivals off whatever state it gave; the smart
    // groups then follow the whole change.
    auto switchEnded = [this, exclusive] {
        // A handler of the kind replaces the default reaction entirely: neither the rivals nor the
        // smart groups are touched here unless that handler does it.
        if (m_kind.switchEnded) {
            m_kind.switchEnded(*this);
            return;
        }
        if (exclusive)
            disableCompetingEffects();
        if (m_kind.syncsSmartGroups)
            syncSmartGroupEffects();
    };
    // The switch is the check box of the kind's flag; a kind without a table switches values of its own.
    m_toggle =
        m_kind.properties
            ? new HVMultiValueBoolInspectorView(QString(), switchTitle, std::move(switchValues), m_kind.properties(),
                                                QString::fromLatin1(m_kind.switchField), {}, std::move(switchEnded))
            : new HVMultiValueBoolInspectorView(QString(), switchTitle, std::move(switchValues), {},
                                                std::move(switchEnded));
    std::vector<QWidget *> headerWidgets{m_toggle};
    if (m_kind.headerMark)
        headerWidgets.push_back(m_kind.headerMark());
    // A kind with a choice marks the selection's common value in the menu (0 for none).
    std::optional<platform::Binding<int>> chosen;
    if (m_kind.choice) {
        const QString choiceKey = keyPath(m_kind.choice->field);
        chosen = platform::Binding<int>(
            [this, choiceKey] {
                // A selection without a common value reads as 0, just like an absent selection, so
                // no entry with a nonzero value is marked for it.
                const auto value = m_selection ? m_selection->uniqueValue<qint64>(choiceKey) : std::nullopt;
                return value ? int(*value) : 0;
            },
            [this, choiceKey](const int &value) {
                follow();
                performStep([&] { writeToAll(choiceKey, QVariant(qint64(value))); });
            });
    }
    auto *rows = new QWidget;
    auto *stack = new QVBoxLayout(rows);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(rowSpacing);
    // Clamped to the rows that exist: -1 counts as 0, and 5 with three rows as 3. The loops before
    // and after the amount curve therefore add each row once, in order, for any setting.
    const auto before = std::min<std::size_t>(std::size_t(std::max(0, m_kind.rowsBeforeAmount)), m_kind.rows.size());
    for (std::size_t i = 0; i < before; ++i)
        stack->addWidget(makeRow(m_kind.rows[i]));
    if (m_kind.hasAmount) {
        SVMultiValueEnvelopeView::Options options;
        options.xAxisLabel = optionsText("Label.effect.time", "Time");
        options.yAxisLabel = optionsText("Label.effect.amount", "Amount");
        // Starting to edit the curve switches the effect on, along with whatever else autoEnable()
        // does for the kind.
        options.onBegan = [this] { autoEnable(); };
        if (m_kind.syncsAfterAmount)
            options.onEnded = [this] { syncSmartGroupEffects(); };
        auto *amountRow = new SVMultiValueEnvelopeInspectorView(
            optionsText("Label.effect.amount", "Amount"),
            SVMultiValueEnvelopeInspectorView::selectionValues([this] { return m_selection; }, keyPath("amount")),
            std::move(options), {SVMultiValueEnvelopeInspectorView::CaptionPlacement::beside, -1, {0, 0, 0, 4}});
        // Stays null for a kind without an amount, which updateValues() checks before using it.
        m_amountView = amountRow->envelopeView();
        m_amountView->setToolTip(
            optionsText("Tooltip.effect.amount", "How strongly the effect applies over the time of the slide"));
        stack->addWidget(amountRow);
    }
    for (std::size_t i = before; i < m_kind.rows.size(); ++i)
        stack->addWidget(makeRow(m_kind.rows[i]));
    if (m_kind.customRows) {
        // These makers, like those called from makeRow(), run before m_frame is set below. They
        // must not yet call members that go through it, such as isExpanded() or
        // selectionController().
        for (const SVEffectInspectorKind::CustomRow &row : m_kind.customRows(*this)) {
            m_customRows.push_back(row);
            stack->addWidget(row.widget);
        }
    }
    auto *indented = new HVIndentationView(indentation, 1.0, QColor::fromRgbF(1, 1, 1, 0.1f), 0);
    indented->contentLayout()->addWidget(rows);
    m_frame = std::make_unique<SVOptionsInspectorFrame>(
        this, std::move(isExpanded), QString(), std::move(headerWidgets), [this] { return actionMenuItems(); },
        std::move(chosen), indented, [this] { refresh(); });
    // A section without a menu keeps the pop-up hidden for good.
    m_frame->popup()->setEnabled(m_kind.hasActionMenu);
    // Every edit inside the section is named after the effect.
    SVOptionsContext::setUndoName(this, title());
}

// Defined here because destroying the unique_ptr to SmartGroups needs the complete class, which
// exists only in this source.
SVMacEffectInspector::~SVMacEffectInspector() = default;

// The zero range and the integer formatter merely fill the constructor's parameters; makeRow()
// does not read them for a choice and takes the entries from the property table instead.
SVEffectInspectorKind::Row SVEffectInspectorKind::Row::choice(const char *field, const char *label, const char *tooltip)
{
    Row row(field, 0.0, 0.0, SVNumberFormatter::integer(), label, tooltip);
    row.control = Control::choice;
    return row;
}

SVEffectInspectorKind::Row SVEffectInspectorKind::Row::colour(const char *field, const char *label, const char *tooltip,
                                                              bool opacity)
{
    Row row(field, 0.0, 0.0, SVNumberFormatter::integer(), label, tooltip);
    row.control = Control::colour;
    row.opacity = opacity;
    return row;
}

// The value comes from the two functions rather than from a key path: numbers() prefers read
// whenever it is set. The formatter must be present, since makeRow() dereferences it for the text
// field without a test.
SVEffectInspectorKind::Row SVEffectInspectorKind::Row::angle(const char *labelField, const char *label,
                                                             const char *tooltip, Read read, Write write,
                                                             std::function<bool(const HVSelectionController &)> usable)
{
    Row row(labelField, 0.0, 360.0, SVNumberFormatter::degrees(), label, tooltip);
    row.control = Control::angle;
    row.read = std::move(read);
    row.write = std::move(write);
    row.usable = std::move(usable);
    return row;
}

// The background function is asked again at each update, so the curve can show colours that depend
// on the selection. With timed set, the curve also receives the common duration of the selected
// objects.
SVEffectInspectorKind::Row
SVEffectInspectorKind::Row::envelope(const char *field, const char *label, const char *tooltip,
                                     std::function<std::vector<QColor>(const HVSelectionController &)> background,
                                     bool timed)
{
    Row row(field, 0.0, 1.0, SVNumberFormatter::percent(), label, tooltip);
    row.control = Control::envelope;
    row.background = std::move(background);
    row.timed = timed;
    return row;
}

// makeRow() calls the maker once, with the section and the localized label, and keeps the widget
// and refresh function it returns.
SVEffectInspectorKind::Row SVEffectInspectorKind::Row::custom(const char *field, const char *label, const char *tooltip,
                                                              Make make)
{
    Row row(field, 0.0, 0.0, SVNumberFormatter::integer(), label, tooltip);
    row.control = Control::custom;
    row.make = std::move(make);
    return row;
}

QString SVMacEffectInspector::text(const QString &key, const char *english) const
{
    return platform::localized(key, m_kind.table, QStringLiteral("-custom"), QString(),
                               english ? QString::fromUtf8(english) : QString());
}

// Creates the widget for one row and registers how it is brought up to date: number rows go into
// m_rows, the other controls into m_customRows with a refresh function. A new control type must do
// one of the two, or updateValues() will not reach it.
QWidget *SVMacEffectInspector::makeRow(const SVEffectInspectorKind::Row &value)
{
    const QString path = value.field ? keyPath(value.field) : QString();
    // The label field takes precedence over the field itself, so a row can be named after
    // something other than what it edits. With slot "glow" and field "radius" the label key is
    // "Label.glow.radius"; with neither field set the plain label is used untranslated.
    const QString named =
        value.labelField || value.field ? keyPath(value.labelField ? value.labelField : value.field) : QString();
    const QString label = named.isEmpty() ? QString::fromUtf8(value.label ? value.label : "")
                                          : text(QStringLiteral("Label.") + named, value.label);
    // Left empty unless both the row and the kind ask for it, so that editing such a row does not
    // switch the effect on.
    const auto began = value.switchesOn && m_kind.editsSwitchOn ? std::function<void()>([this] { autoEnable(); })
                                                                : std::function<void()>();
    // The end of an edit brings the smart groups along and shows every row's values of that moment.
    const auto ended = std::function<void()>([this] {
        if (m_kind.syncsSmartGroups)
            syncSmartGroupEffects();
        updateValues();
    });
    QWidget *row = nullptr;
    switch (value.control) {
    case SVEffectInspectorKind::Row::Control::number: {
        // Without its own formatter the row depends on the property table, so the mistake is
        // reported while the section is being built rather than at the first edit.
        if (!value.formatter && !m_kind.properties)
            throw std::invalid_argument("a number row over a field of a kind without a property table");
        // A row with a formatter brings its own range; otherwise the property table is consulted
        // for the field, and the row's overrides are passed along.
        auto *view =
            value.formatter
                ? new HVMultiValueDoubleInspectorView(label, numbers(value), value.minimum, value.maximum,
                                                      *value.formatter, began, ended)
                : new HVMultiValueDoubleInspectorView(label, numbers(value), m_kind.properties(),
                                                      QString::fromLatin1(value.field), began, ended, value.overrides);
        view->slider()->setResponse(value.response);
        if (value.tint)
            view->slider()->setTint(*value.tint);
        m_rows.push_back(view);
        row = view;
        break;
    }
    case SVEffectInspectorKind::Row::Control::envelope: {
        SVMultiValueEnvelopeView::Options options;
        options.xAxisLabel = optionsText("Label.effect.time", "Time");
        options.yAxisLabel = label;
        // The curve's heights are fixed and no points can be added, unlike the amount curve, which
        // keeps the defaults of its options.
        options.allowAddingPoints = false;
        options.allowMovingVertically = false;
        options.onBegan = began;
        options.onEnded = ended;
        auto *curveRow = new SVMultiValueEnvelopeInspectorView(
            label, SVMultiValueEnvelopeInspectorView::selectionValues([this] { return m_selection; }, path),
            std::move(options));
        row = curveRow;
        SVMultiValueEnvelopeView *curve = curveRow->envelopeView();
        // Background and timing are copied into the function, so it does not hold on to the row
        // passed in. Span and background are set before the curve is refreshed.
        m_customRows.push_back({row, [this, curve, background = value.background, timed = value.timed] {
                                    const auto *visuals =
                                        dynamic_cast<const SVVisualObjectsController *>(m_selection.get());
                                    // No span is set when the row is not timed or when the
                                    // selection is not a controller of visual objects, in which
                                    // case the cast gives null.
                                    curve->setSpan(timed && visuals ? visuals->uniqueDuration() : std::nullopt,
                                                   std::nullopt, std::nullopt);
                                    if (background && m_selection)
                                        curve->setBackground(background(*m_selection));
                                    curve->refresh();
                                }});
        break;
    }
    case SVEffectInspectorKind::Row::Control::angle: {
        row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new QLabel(label));
        line->addStretch();
        // Dial and text field get separate bindings to the same value, so the refresh function
        // below has to reload both to keep them in agreement.
        auto *dial = new HVMultiValueCircularSlider(numbers(value), value.minimum, value.maximum, 20.0);
        line->addWidget(dial);
        line->addStretch();
        auto *field = new HVMultiValueTextField(numbers(value), *value.formatter);
        field->setFixedWidth(60);
        line->addWidget(field);
        row->setMinimumHeight(28);
        m_customRows.push_back({row, [this, row, dial, field, usable = value.usable] {
                                    // A row without a condition stays enabled. With one it is
                                    // disabled while nothing is selected, and the short circuit
                                    // keeps the condition from being called on a null selection.
                                    row->setEnabled(!usable || (m_selection && usable(*m_selection)));
                                    dial->refresh();
                                    field->refresh();
                                }});
        break;
    }
    case SVEffectInspectorKind::Row::Control::choice: {
        // The entries of the choice come from the property table, so this row has no fallback
        // without one.
        if (!m_kind.properties)
            throw std::invalid_argument("a choice row over a field of a kind without a property table");
        auto *view = new HVMultiValueIntInspectorView(
            label,
            platform::Binding<std::vector<qint64>>(
                [this, path] { return m_selection ? m_selection->values<qint64>(path) : std::vector<qint64>{}; },
                [this, path](const std::vector<qint64> &values) {
                    // The first value is written to the whole selection; an empty list, which
                    // carries no value, writes nothing.
                    if (!values.empty())
                        writeToAll(path, QVariant(values.front()));
                }),
            m_kind.properties(), QString::fromLatin1(value.field), [this](const QString &key) { return text(key); },
            began, ended);
        m_customRows.push_back({view, [view] { view->refresh(); }});
        row = view;
        break;
    }
    case SVEffectInspectorKind::Row::Control::custom: {
        // The refresh function of the returned row may be empty, for a widget that needs no
        // updating; updateValues() tests for that.
        const SVEffectInspectorKind::CustomRow made = value.make(*this, label);
        m_customRows.push_back(made);
        row = made.widget;
        break;
    }
    case SVEffectInspectorKind::Row::Control::colour: {
        using Colours = SVMultiValueColorPickerView::Values;
        auto *view = new SVMultiValueColorPickerView(
            label,
            platform::Binding<Colours>(
                [this, path] { return m_selection ? m_selection->values<std::shared_ptr<SVColor>>(path) : Colours{}; },
                [this, path](const Colours &values) {
                    // Passes on the whole list instead of its first element, so the picker can
                    // hand different colours to different objects.
                    if (m_selection && !values.empty())
                        m_selection->setValues(values, path);
                }),
            value.opacity, began, ended);
        m_customRows.push_back({view, [view] { view->refresh(); }});
        row = view;
        break;
    }
    }
    // Only registered here; updateValues() evaluates the condition and shows or hides the row.
    if (value.shownWhen)
        m_conditionalRows.emplace_back(row, value.shownWhen);
    // The tooltip has its own optional field and otherwise shares the name used for the label. A
    // row with no name at all gets no tooltip.
    const QString tipNamed = value.tooltipField ? keyPath(value.tooltipField) : named;
    if (!tipNamed.isEmpty())
        row->setToolTip(text(QStringLiteral("Tooltip.") + tipNamed, value.tooltip));
    return row;
}

// Supplies the value list behind the number and angle controls. Reading yields an empty list while
// nothing is selected, and writing uses just the first number for all selected objects.
platform::Binding<std::vector<double>> SVMacEffectInspector::numbers(const SVEffectInspectorKind::Row &row)
{
    const QString path = keyPath(row.field);
    if (row.read) {
        // A control that writes no value changes nothing (it is never taken for 0).
        return platform::Binding<std::vector<double>>(
            [this, read = row.read] { return m_selection ? read(*m_selection) : std::vector<double>{}; },
            [this, write = row.write](const std::vector<double> &values) {
                // The finiteness test keeps a NaN or an infinity from reaching the row's write
                // function, and a row without that function is read-only.
                if (m_selection && write && !values.empty() && std::isfinite(values.front()))
                    write(*m_selection, values.front());
            });
    }
    return platform::Binding<std::vector<double>>(
        [this, path] { return m_selection ? m_selection->values<double>(path) : std::vector<double>{}; },
        [this, path](const std::vector<double> &values) {
            if (!values.empty())
                writeToAll(path, QVariant(values.front()));
        });
}

// Serves as the name of the undo steps too, so steps carry the localized name of the effect.
QString SVMacEffectInspector::title() const
{
    return platform::localized(QString::fromLatin1(m_kind.title), m_kind.table);
}

// Prefixes the field with the slot: slot "glow" and field "amount" give "glow.amount". An empty
// slot means that the fields sit directly on the selected objects.
QString SVMacEffectInspector::keyPath(const char *field) const
{
    return m_kind.slot.isEmpty() ? QString::fromLatin1(field) : m_kind.slot + QLatin1Char('.') + QLatin1String(field);
}

// The amount goes from 0 at a tenth of the time to 1 at nine tenths; fadeOut() has the same times
// with the amounts swapped.
std::shared_ptr<SVEnvelope> SVMacEffectInspector::fadeIn()
{
    return svenvelope::curve({{0.1, 0.0}, {0.9, 1.0}});
}

std::shared_ptr<SVEnvelope> SVMacEffectInspector::fadeOut()
{
    return svenvelope::curve({{0.1, 1.0}, {0.9, 0.0}});
}

// This and the next two accessors go through m_frame, which the constructor creates near its end.
HVDisclosureButton *SVMacEffectInspector::disclosureButton() const
{
    return m_frame->button();
}

SVMacActionPopup *SVMacEffectInspector::actionPopup() const
{
    return m_frame->popup();
}

bool SVMacEffectInspector::isExpanded() const
{
    return m_frame->isExpanded();
}

// Hands a single value to the selection for all its objects. It neither follows the selection nor
// opens an undo step, so callers see to both where they are needed; without a selection it does
// nothing.
void SVMacEffectInspector::writeToAll(const QString &keyPath, const QVariant &value)
{
    if (m_selection)
        m_selection->setValues(QVariantList{value}, keyPath);
}

void SVMacEffectInspector::setPreset(const std::shared_ptr<SVEnvelope> &envelope)
{
    // Must come before the step, because the binding below is made for the controller that
    // m_selection holds at that moment.
    follow();
    performStep(
        [&] { SVMultiValueEnvelopeView::selectionBinding(m_selection, keyPath("amount")).setValue({envelope}); });
}

// Runs when an edit begins, so it opens no step of its own. The effect goes on first, then its
// rivals go off, and the kind's extra action comes last and sees both changes.
void SVMacEffectInspector::autoEnable()
{
    follow();
    writeToAll(keyPath(m_kind.switchField), QVariant(true));
    if (!m_kind.competitors.isEmpty())
        disableCompetingEffects();
    if (m_kind.alsoOnEnable)
        m_kind.alsoOnEnable(*this);
}

void SVMacEffectInspector::disableCompetingEffects()
{
    follow();
    // The entries are slots of other effects, not key paths: "glow" leads to "glow.enabled". That
    // field name is fixed here and does not follow the switchField of this kind.
    for (const QString &slot : m_kind.competitors)
        writeToAll(slot + QStringLiteral(".enabled"), QVariant(false));
}

void SVMacEffectInspector::syncSmartGroupEffects() const
{
    m_smartGroups->syncSmartGroupEffects();
}

// Assembles the menu in a fixed order: copy, paste and reset, then the choice under its heading,
// then the curve presets. Each later group starts with its own separator, so a group that is left
// out leaves no stray line.
HVMenuItemSpecs SVMacEffectInspector::actionMenuItems()
{
    // Paste and Reset are one step each, and only when they changed something; the section shows the values
    // of that moment afterwards. Only the entries of a choice stand for a value of the menu.
    HVMenuItemSpecs items = SVOptionsInspectorFrame::copyPasteResetSteps(*this, [this](const auto &write) {
        follow();
        performStep(write);
    });
    if (m_kind.choice) {
        items.push_back(HVMenuItemSpec::separator());
        items.push_back(HVMenuItemSpec::sectionHeading(
            text(QString::fromLatin1(m_kind.choice->heading), m_kind.choice->headingText)));
        for (const SVEffectInspectorItem &choice : m_kind.choice->items) {
            HVMenuItemSpec item;
            item.title = text(QString::fromLatin1(choice.key), choice.text);
            // This is the number that the menu's binding from the constructor compares with the
            // common value and writes when the entry is picked.
            item.value = choice.value;
            items.push_back(item);
        }
    }
    if (!m_kind.hasAmount || !m_kind.hasPresets)
        return items;
    items.push_back(HVMenuItemSpec::separator());
    // The entry keeps the function and calls it when it is clicked, so the envelope is made for
    // the click and not for the menu.
    const auto preset = [this](const char *title, std::shared_ptr<SVEnvelope> (*make)()) {
        return HVMenuItemSpec::actionItem(QIcon(), optionsText(title), [this, make] { setPreset(make()); });
    };
    items.push_back(preset("Constant", &SVEnvelope::constant));
    items.push_back(preset("Ease in", &SVMacEffectInspector::fadeIn));
    items.push_back(preset("Ease out", &SVMacEffectInspector::fadeOut));
    return items;
}

void SVMacEffectInspector::performStep(const std::function<void()> &write)
{
    performStep(title(), write);
}

// Reloading right after the write also clears the pending flag, so an update queued by the write's
// own notifications finds nothing left to do.
void SVMacEffectInspector::performStep(const QString &name, const std::function<void()> &write)
{
    performNamedStep(this, name, write);
    updateValues();
}

HVSelectionController &SVMacEffectInspector::selectionController() const
{
    return m_frame->selection(m_selection);
}

// A kind without defaults yields an empty list rather than an error.
SVModelPasteboard::KeyPathValues SVMacEffectInspector::defaultValues() const
{
    return m_kind.defaults ? m_kind.defaults() : SVModelPasteboard::KeyPathValues{};
}

// The key is offered only if the kind both has an amount and allows pasting it across effects;
// otherwise there is no value.
std::optional<QString> SVMacEffectInspector::crossPasteEnvelopeKey() const
{
    return m_kind.hasAmount && m_kind.crossPastesAmount ? std::optional<QString>(keyPath("amount")) : std::nullopt;
}

void SVMacEffectInspector::setUndoName()
{
    // Paste and Reset run inside performStep, which names the step only when it holds a change.
}

void SVMacEffectInspector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the section appears it picks up the current selection, since that may have changed
    // while it was hidden.
    refresh();
}

// The selection is followed before the values are read, because the widgets' bindings read
// m_selection. This is the full update; updateValues() alone keeps the present selection.
void SVMacEffectInspector::refresh()
{
    m_frame->sync(m_kind.hasActionMenu);
    follow();
    updateValues();
}

void SVMacEffectInspector::scheduleUpdate()
{
    // A write to many objects tells of each one: the section reads the values of all of them once, on the
    // next turn of the event loop, rather than once per object. Its own edits show at once when they end.
    if (m_updatePending)
        return;
    m_updatePending = true;
    // Passing this as the context makes Qt drop the queued call if the section is destroyed before
    // it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is false when an edit has already reloaded the values in the meantime. If
            // another change then set it again, two calls are queued: the first reloads and clears
            // the flag, the second does nothing.
            if (m_updatePending)
                updateValues();
        },
        Qt::QueuedConnection);
}

// Reloads each widget from the present selection without following it anew.
void SVMacEffectInspector::updateValues()
{
    // Cleared before the widgets are read, so a change reported during the reload schedules
    // another update instead of being lost.
    m_updatePending = false;
    m_toggle->refresh();
    // A kind without this condition leaves the enabled state of the switch alone. With it, the
    // switch is disabled while nothing is selected.
    if (m_kind.switchUsable)
        m_toggle->setEnabled(m_selection && m_kind.switchUsable(*m_selection));
    if (m_amountView) {
        // The time span is updated before the curve is refreshed, so the refresh already works
        // with the new span.
        SVOptionsSelectionFollower::updateSpan(this, *m_amountView);
        m_amountView->refresh();
    }
    for (HVMultiValueDoubleInspectorView *row : m_rows)
        row->refresh();
    for (const SVEffectInspectorKind::CustomRow &row : m_customRows) {
        if (row.refresh)
            row.refresh();
    }
    // Conditional rows are hidden while nothing is selected, and their condition is then not
    // called.
    for (const auto &[row, shown] : m_conditionalRows)
        row->setVisible(m_selection && shown(*m_selection));
}

// Lists the widgets in the order of their creation: the rows other than number rows, then the
// custom rows of the kind. Number rows and the amount curve are not included.
std::vector<QWidget *> SVMacEffectInspector::otherRows() const
{
    std::vector<QWidget *> widgets;
    for (const SVEffectInspectorKind::CustomRow &row : m_customRows)
        widgets.push_back(row.widget);
    return widgets;
}

// Follows first, so the result is the provider's current selection; it may be null.
std::shared_ptr<HVSelectionController> SVMacEffectInspector::selection()
{
    follow();
    return m_selection;
}

// Makes one undo step of its own, named after the effect, and reloads the widgets. It does not
// switch the effect on, which is left to autoEnable().
void SVMacEffectInspector::write(const char *field, const QVariant &value)
{
    follow();
    performStep([&] { writeToAll(keyPath(field), value); });
}

// Takes the current selection from the provider and watches every field that the section shows. A
// custom row is reported to it only through customFields, so a field missing there would not
// update the section when it is changed elsewhere.
void SVMacEffectInspector::follow()
{
    QStringList paths{keyPath(m_kind.switchField)};
    if (m_kind.hasAmount)
        paths.append(keyPath("amount"));
    for (const SVEffectInspectorKind::Row &row : m_kind.rows) {
        // Rows without a field have no path of their own to watch.
        if (row.field)
            paths.append(keyPath(row.field));
    }
    for (const char *field : m_kind.customFields)
        paths.append(keyPath(field));
    // Reported changes are merely scheduled, so a write to many objects costs one reload. The
    // shared pointer stored here is what all bindings of the section read from.
    m_selection = m_follower.follow(this, m_selectionProvider, paths, [this] { scheduleUpdate(); });
}
