/*
 * Supplies the rows that edit the properties of transitions: sliders, pop-up choices, a checkbox
 * and a colour with an optional picker. The base row sets up the column and turns change
 * announcements into one deferred refresh; each concrete row adds its control to that column, and
 * its refresh passes on to the control. The choice, checkbox and colour rows bind their controls
 * to property controllers and observe them. Defaults are stored apart from the edit itself, by a
 * callback that runs when the edit ends. The constant tables say which default each slider or
 * choice row stores.
 */
#include "SVMacTransitionInspectorViews.h"

#include "HVMultiValueConversions.h"
#include "HVMultiValueDoubleInspectorView.h"
#include "HVMultiValueInspectors.h"
#include "SVMultiValueColorPickerView.h"
#include "SVOptionsContext.h"

#include "model/SVColor.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVSlider.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

// Every row looks its texts up in the same string table. The key is read as Latin-1, one character
// for each byte, so it must not hold UTF-8 sequences.
QString SVMacTransitionInspectorView::text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacTransitionOptionsView"));
}

// The type may be empty; a row that needs one has to bring its own fallback, as the colour row
// does.
SVMacTransitionInspectorView::SVMacTransitionInspectorView(std::optional<SVTransitionType> type, const QString &name,
                                                           const QString &undoName, QWidget *parent)
    : QWidget(parent), m_type(type)
{
    setObjectName(name);
    SVOptionsContext::setUndoName(this, undoName);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
}

// A row may call this for several controllers: each call adds a subscription, and all of them lead
// to the same scheduled refresh.
void SVMacTransitionInspectorView::observe(SVPropertyControllerBase &controller)
{
    // The controller announces a change before it is made: the row reads the values a turn later.
    m_observers.push_back(controller.objectWillChange().sink([this] { scheduleRefresh(); }));
}

// Joins a burst of changes into one refresh. The first call sets the flag and queues the work;
// further calls return at once until it has run, so two controllers announcing in the same turn
// still cause a single refresh.
void SVMacTransitionInspectorView::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // With the row as context object, Qt discards the queued call if the row is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so that a change announced while refreshing queues
            // another one instead of being lost.
            m_refreshScheduled = false;
            refresh();
        },
        Qt::QueuedConnection);
}

// Sliders.

namespace svtransitionsliders {
// Only a duration that passes the check becomes the default; for any other the stored default
// stays as it was. The type is ignored, so the default duration is not kept per type.
const SVMacTransitionSliderField<double> duration{"duration", "Transition Duration", "duration",
                                                  [](double value, SVTransitionType) {
                                                      if (SVTransitionObject::isAcceptedDefaultDuration(value))
                                                          SVTransitionObject::setDefaultDuration(value);
                                                  },
                                                  true};
const SVMacTransitionSliderField<double> softness{"softness", "Transition Options", "softness",
                                                  &SVTransitionObject::setDefaultSoftness};
const SVMacTransitionSliderField<double> amount{"amount", "Transition Options", "amount",
                                                &SVTransitionObject::setDefaultAmount};
// The one slider over whole numbers; its values need asDoubles to reach the control, which works
// on doubles.
const SVMacTransitionSliderField<qint64> option{"optionSlider", "Transition Options", "option",
                                                &SVTransitionObject::setDefaultOption};
const SVMacTransitionSliderField<double> pageCurlShadow{
    "pageCurlShadow", "Transition Options", "pageCurlShadow",
    [](double value, SVTransitionType) { SVTransitionObject::setDefaultPageCurlShadow(value); }};
} // namespace svtransitionsliders

platform::Binding<std::vector<double>>
SVMacTransitionSliderInspectorView::asDoubles(platform::Binding<std::vector<qint64>> values)
{
    return convertToDoubleSet(std::move(values));
}

// Has to run before setSquared or refresh, as both use m_control without a check.
void SVMacTransitionSliderInspectorView::makeControl(const QString &label,
                                                     platform::Binding<std::vector<double>> values,
                                                     const QString &keyPath,
                                                     const HVMultiValueDoubleInspectorView::Overrides &overrides,
                                                     std::function<void()> onEnded)
{
    m_control = new HVMultiValueDoubleInspectorView(label, std::move(values), SVTransitionObject::staticPropertyTable(),
                                                    keyPath, {}, std::move(onEnded), overrides);
    column()->addWidget(m_control);
}

void SVMacTransitionSliderInspectorView::setSquared()
{
    m_control->slider()->setResponse(HVSlider::Response::squared);
}

void SVMacTransitionSliderInspectorView::refresh()
{
    m_control->refresh();
}

// Choices.

namespace svtransitionchoices {
// The order of the titles is part of the data: a title's position in the menu is the value
// written, here 0 for Left and 1 for Right. Swapping them would change the meaning of values
// already stored.
const SVMacTransitionChoiceField directionLeftRight{"directionLeftRight",
                                                    "Transition Direction",
                                                    "Direction",
                                                    {"Left", "Right"},
                                                    &SVTransitionObject::setDefaultDirection};
// Differs from directionLeftRight only in its name, which becomes the object name of the row.
const SVMacTransitionChoiceField directionClockwise{"directionClockwise",
                                                    "Transition Direction",
                                                    "Direction",
                                                    {"Left", "Right"},
                                                    &SVTransitionObject::setDefaultDirection};
const SVMacTransitionChoiceField directionInwardOutward{"directionInwardOutward",
                                                        "Transition Direction",
                                                        "Direction",
                                                        {"Inward", "Outward"},
                                                        &SVTransitionObject::setDefaultDirection};
const SVMacTransitionChoiceField directionOutIn{
    "directionOutIn", "Transition Direction", "Direction", {"Out", "In"}, &SVTransitionObject::setDefaultDirection};
// Null titles are skipped when the menu is built, so this field relies on the titles handed to the
// row.
const SVMacTransitionChoiceField optionStyle{
    "optionStyle", "Transition Options", "Style", {nullptr, nullptr}, &SVTransitionObject::setDefaultOption};
} // namespace svtransitionchoices

SVMacTransitionChoiceInspectorView::SVMacTransitionChoiceInspectorView(
    const SVMacTransitionChoiceField &field, std::shared_ptr<SVPropertyController<qint64>> propertyController,
    SVTransitionType type, const QStringList &titles, QWidget *parent)
    : SVMacTransitionInspectorView(type, QString::fromLatin1(field.name), text(field.undoName), parent)
{
    // The titles handed in come first and the field's own follow, so one extra title before Left
    // and Right would move their values from 0 and 1 to 1 and 2. Titles handed in are shown as
    // they are; only the field's own go through text().
    QStringList shownTitles = titles;
    for (const char *title : field.titles) {
        if (title)
            shownTitles.push_back(text(title));
    }
    HVMenuItemSpecs items;
    for (int index = 0; index < shownTitles.size(); ++index) {
        HVMenuItemSpec item;
        item.title = shownTitles[index];
        item.value = index;
        items.push_back(item);
    }
    // The callback copies the store function out of the field, because it outlives the
    // constructor's reference to it.
    m_control = new HVMultiValueIntInspectorView(
        text(field.label), liveBinding(propertyController), items, {},
        [propertyController, store = field.storeDefault, type] {
            storeCommonValueLater<qint64>(propertyController, [store, type](const qint64 &v) { store(v, type); });
        });
    column()->addWidget(m_control);
    if (propertyController)
        observe(*propertyController);
}

void SVMacTransitionChoiceInspectorView::refresh()
{
    m_control->refresh();
}

SVMacTransitionOptionCheckboxInspectorView::SVMacTransitionOptionCheckboxInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> propertyController, SVTransitionType type, const QString &label,
    const QString &checkboxName, QWidget *parent)
    : SVMacTransitionInspectorView(type, QStringLiteral("optionCheckbox"), text("Transition Options"), parent)
{
    // The checkbox sees the option as a yes or no, but the default is stored from the controller's
    // whole number and not from the check state.
    m_control = new HVMultiValueBoolInspectorView(
        label, checkboxName, convertToBoolSet(liveBinding(propertyController)), {}, [propertyController, type] {
            storeCommonValueLater<qint64>(propertyController, [type](const qint64 &option) {
                SVTransitionObject::setDefaultOption(option, type);
            });
        });
    column()->addWidget(m_control);
    if (propertyController)
        observe(*propertyController);
}

void SVMacTransitionOptionCheckboxInspectorView::refresh()
{
    m_control->refresh();
}

// Colour.

SVMacTransitionColorInspectorView::SVMacTransitionColorInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> optionPropertyController,
    std::shared_ptr<SVPropertyController<std::shared_ptr<SVColor>>> colorPropertyController, SVTransitionType type,
    const QString &label, QWidget *parent)
    : SVMacTransitionInspectorView(type, QStringLiteral("color"), text("Transition Color"), parent),
      m_option(std::move(optionPropertyController)), m_color(std::move(colorPropertyController))
{
    HVMenuItemSpecs items;
    const std::pair<const char *, qint64> choices[] = {
        {"Stage Color", 0}, {"Black", 1}, {"White", 2}, {"Custom", customOption}};
    for (const auto &[title, value] : choices) {
        HVMenuItemSpec item;
        item.title = text(title);
        // The menu value is an int while the option has 64 bits, so each choice must fit an int.
        item.value = static_cast<int>(value);
        items.push_back(item);
    }
    // Choosing in the pop-up stores no default.
    m_control = new HVMultiValueIntInspectorView(label, liveBinding(m_option), items);
    column()->addWidget(m_control);
    // Both controllers are watched: the option decides whether there is a picker, the colour what
    // it shows.
    if (m_option)
        observe(*m_option);
    if (m_color)
        observe(*m_color);
    // Makes the picker at once when the option is custom from the start, since no change would
    // announce it.
    refresh();
}

SVMacTransitionColorInspectorView::~SVMacTransitionColorInspectorView() = default;

// An empty optional never equals customOption, so a missing controller, or one without a unique
// value, counts as not custom.
bool SVMacTransitionColorInspectorView::isCustom() const
{
    const std::optional<qint64> option = m_option ? m_option->uniqueValue() : std::nullopt;
    return option == customOption;
}

// Also decides whether the picker exists: it is made on the first refresh with the custom option,
// refreshed while that option stays, and deleted once it is gone.
void SVMacTransitionColorInspectorView::refresh()
{
    m_control->refresh();
    if (!isCustom()) {
        // Deleting a null pointer does nothing, so repeated refreshes without the custom option
        // are harmless. The pointer must be reset, or the next refresh and applyPickerOpacity
        // would use a deleted widget.
        delete m_picker;
        m_picker = nullptr;
        return;
    }
    if (m_picker) {
        m_picker->refresh();
        return;
    }
    // Local copies let the callback hold the controllers themselves instead of the row.
    const auto option = m_option;
    const auto color = m_color;
    const SVTransitionType shownType = type().value_or(SVTransitionType::fade);
    // The end of a picker edit stores the option along with the colour. As the pop-up stores
    // nothing, this row makes the custom option a default only after a colour has been edited.
    m_picker = new SVMultiValueColorPicker(liveBinding(m_color), false, true, {}, [option, color, shownType] {
        // The option and the colour are stored each on its own, when the selection shares it.
        storeCommonValueLater<qint64>(
            option, [shownType](const qint64 &value) { SVTransitionObject::setDefaultOption(value, shownType); });
        storeCommonValueLater<std::shared_ptr<SVColor>>(color, [shownType](const std::shared_ptr<SVColor> &value) {
            SVTransitionObject::setDefaultColor(value, shownType);
        });
    });
    m_picker->setObjectName(QStringLiteral("colorPicker"));
    column()->addWidget(m_picker);
    // The row may already be disabled when the picker is made, and then no EnabledChange follows
    // to fade it.
    applyPickerOpacity();
}

// Qt sends EnabledChange also when a parent is enabled or disabled, so the picker follows the
// state of the whole section.
void SVMacTransitionColorInspectorView::changeEvent(QEvent *event)
{
    SVMacTransitionInspectorView::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        applyPickerOpacity();
}

void SVMacTransitionColorInspectorView::applyPickerOpacity()
{
    if (!m_picker)
        return;
    // A disabled row draws its picker faded.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_picker->graphicsEffect());
    // The effect is made once for each picker and then reused; it belongs to the picker and goes
    // with it.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_picker);
        m_picker->setGraphicsEffect(effect);
    }
    // An enabled row keeps the effect at full opacity instead of removing it, so switching back
    // and forth only changes a number.
    effect->setOpacity(isEnabled() ? 1.0 : disabledOpacity);
}
