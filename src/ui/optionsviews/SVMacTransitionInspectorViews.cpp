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

QString SVMacTransitionInspectorView::text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacTransitionOptionsView"));
}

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

void SVMacTransitionInspectorView::observe(SVPropertyControllerBase &controller)
{
    // The controller announces a change before it is made: the row reads the values a turn later.
    m_observers.push_back(controller.objectWillChange().sink([this] { scheduleRefresh(); }));
}

void SVMacTransitionInspectorView::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshScheduled = false;
            refresh();
        },
        Qt::QueuedConnection);
}

// Sliders.

SVMacTransitionSliderInspectorView::SVMacTransitionSliderInspectorView(
    std::optional<SVTransitionType> type, const QString &name, const QString &undoName, const QString &label,
    platform::Binding<std::vector<double>> values, const QString &keyPath,
    const HVMultiValueDoubleInspectorView::Overrides &overrides, std::function<void()> onEnded, QWidget *parent)
    : SVMacTransitionInspectorView(type, name, undoName, parent)
{
    m_control = new HVMultiValueDoubleInspectorView(label, std::move(values), SVTransitionObject::staticPropertyTable(),
                                                    keyPath, {}, std::move(onEnded), overrides);
    column()->addWidget(m_control);
}

void SVMacTransitionSliderInspectorView::refresh()
{
    m_control->refresh();
}

SVMacTransitionDurationInspectorView::SVMacTransitionDurationInspectorView(
    std::shared_ptr<SVPropertyController<double>> propertyController, QWidget *parent)
    : SVMacTransitionSliderInspectorView(
          std::nullopt, QStringLiteral("duration"), text("Transition Duration"), text("Duration"),
          liveBinding(propertyController), QStringLiteral("duration"), {},
          [propertyController] {
              storeCommonValueLater<double>(propertyController, [](const double &duration) {
                  if (SVTransitionObject::isAcceptedDefaultDuration(duration))
                      SVTransitionObject::setDefaultDuration(duration);
              });
          },
          parent)
{
    control()->slider()->setResponse(HVSlider::Response::squared);
    if (propertyController)
        observe(*propertyController);
}

SVMacTransitionSoftnessInspectorView::SVMacTransitionSoftnessInspectorView(
    std::shared_ptr<SVPropertyController<double>> propertyController, SVTransitionType type, const QString &label,
    QWidget *parent)
    : SVMacTransitionSliderInspectorView(
          type, QStringLiteral("softness"), text("Transition Options"), label, liveBinding(propertyController),
          QStringLiteral("softness"), {},
          [propertyController, type] {
              storeCommonValueLater<double>(propertyController, [type](const double &softness) {
                  SVTransitionObject::setDefaultSoftness(softness, type);
              });
          },
          parent)
{
    if (propertyController)
        observe(*propertyController);
}

SVMacTransitionAmountSliderInspectorView::SVMacTransitionAmountSliderInspectorView(
    std::shared_ptr<SVPropertyController<double>> propertyController, SVTransitionType type, const QString &label,
    double minimum, double maximum, const SVNumberFormatter &formatter, QWidget *parent)
    : SVMacTransitionSliderInspectorView(
          type, QStringLiteral("amount"), text("Transition Options"), label, liveBinding(propertyController),
          QStringLiteral("amount"), {minimum, maximum, formatter},
          [propertyController, type] {
              storeCommonValueLater<double>(propertyController, [type](const double &amount) {
                  SVTransitionObject::setDefaultAmount(amount, type);
              });
          },
          parent)
{
    if (propertyController)
        observe(*propertyController);
}

SVMacTransitionOptionSliderInspectorView::SVMacTransitionOptionSliderInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> propertyController, SVTransitionType type, const QString &label,
    double minimum, double maximum, const SVNumberFormatter &formatter, QWidget *parent)
    : SVMacTransitionSliderInspectorView(
          type, QStringLiteral("optionSlider"), text("Transition Options"), label,
          convertToDoubleSet(liveBinding(propertyController)), QStringLiteral("option"), {minimum, maximum, formatter},
          [propertyController, type] {
              storeCommonValueLater<qint64>(propertyController, [type](const qint64 &option) {
                  SVTransitionObject::setDefaultOption(option, type);
              });
          },
          parent)
{
    if (propertyController)
        observe(*propertyController);
}

SVMacTransitionPageCurlShadowSliderInspectorView::SVMacTransitionPageCurlShadowSliderInspectorView(
    std::shared_ptr<SVPropertyController<double>> propertyController, SVTransitionType type, const QString &label,
    QWidget *parent)
    : SVMacTransitionSliderInspectorView(
          type, QStringLiteral("pageCurlShadow"), text("Transition Options"), label, liveBinding(propertyController),
          QStringLiteral("pageCurlShadow"), {},
          [propertyController] {
              storeCommonValueLater<double>(propertyController, [](const double &shadow) {
                  SVTransitionObject::setDefaultPageCurlShadow(shadow);
              });
          },
          parent)
{
    if (propertyController)
        observe(*propertyController);
}

// Choices.

SVMacTransitionChoiceInspectorView::SVMacTransitionChoiceInspectorView(
    std::optional<SVTransitionType> type, const QString &name, const QString &undoName, const QString &label,
    const QStringList &titles, std::shared_ptr<SVPropertyController<qint64>> propertyController,
    std::function<void(qint64, SVTransitionType)> storeDefault, QWidget *parent)
    : SVMacTransitionInspectorView(type, name, undoName, parent)
{
    HVMenuItemSpecs items;
    for (int index = 0; index < titles.size(); ++index) {
        HVMenuItemSpec item;
        item.title = titles[index];
        item.value = index;
        items.push_back(item);
    }
    const SVTransitionType shownType = type.value_or(SVTransitionType::dissolve);
    m_control = new HVMultiValueIntInspectorView(
        label, liveBinding(propertyController), items, {}, [propertyController, storeDefault, shownType] {
            storeCommonValueLater<qint64>(propertyController,
                                          [storeDefault, shownType](const qint64 &v) { storeDefault(v, shownType); });
        });
    column()->addWidget(m_control);
    if (propertyController)
        observe(*propertyController);
}

void SVMacTransitionChoiceInspectorView::refresh()
{
    m_control->refresh();
}

SVMacTransitionDirectionLeftRightInspectorView::SVMacTransitionDirectionLeftRightInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> propertyController, SVTransitionType type, QWidget *parent)
    : SVMacTransitionChoiceInspectorView(type, QStringLiteral("directionLeftRight"), text("Transition Direction"),
                                         text("Direction"), {text("Left"), text("Right")},
                                         std::move(propertyController), &SVTransitionObject::setDefaultDirection,
                                         parent)
{
}

SVMacTransitionDirectionClockwiseInspectorView::SVMacTransitionDirectionClockwiseInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> propertyController, SVTransitionType type, QWidget *parent)
    : SVMacTransitionChoiceInspectorView(type, QStringLiteral("directionClockwise"), text("Transition Direction"),
                                         text("Direction"), {text("Left"), text("Right")},
                                         std::move(propertyController), &SVTransitionObject::setDefaultDirection,
                                         parent)
{
}

SVMacTransitionDirectionInwardOutwardInspectorView::SVMacTransitionDirectionInwardOutwardInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> propertyController, SVTransitionType type, QWidget *parent)
    : SVMacTransitionChoiceInspectorView(type, QStringLiteral("directionInwardOutward"), text("Transition Direction"),
                                         text("Direction"), {text("Inward"), text("Outward")},
                                         std::move(propertyController), &SVTransitionObject::setDefaultDirection,
                                         parent)
{
}

SVMacTransitionDirectionOutInInspectorView::SVMacTransitionDirectionOutInInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> propertyController, SVTransitionType type, QWidget *parent)
    : SVMacTransitionChoiceInspectorView(type, QStringLiteral("directionOutIn"), text("Transition Direction"),
                                         text("Direction"), {text("Out"), text("In")}, std::move(propertyController),
                                         &SVTransitionObject::setDefaultDirection, parent)
{
}

SVMacTransitionOptionStyleInspectorView::SVMacTransitionOptionStyleInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> propertyController, SVTransitionType type,
    const QStringList &styleNames, QWidget *parent)
    : SVMacTransitionChoiceInspectorView(type, QStringLiteral("optionStyle"), text("Transition Options"), text("Style"),
                                         styleNames, std::move(propertyController),
                                         &SVTransitionObject::setDefaultOption, parent)
{
}

SVMacTransitionOptionCheckboxInspectorView::SVMacTransitionOptionCheckboxInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> propertyController, SVTransitionType type, const QString &label,
    const QString &checkboxName, QWidget *parent)
    : SVMacTransitionInspectorView(type, QStringLiteral("optionCheckbox"), text("Transition Options"), parent)
{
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
        item.value = static_cast<int>(value);
        items.push_back(item);
    }
    // Choosing in the pop-up stores no default.
    m_control = new HVMultiValueIntInspectorView(label, liveBinding(m_option), items);
    column()->addWidget(m_control);
    if (m_option)
        observe(*m_option);
    if (m_color)
        observe(*m_color);
    refresh();
}

SVMacTransitionColorInspectorView::~SVMacTransitionColorInspectorView() = default;

bool SVMacTransitionColorInspectorView::isCustom() const
{
    const std::optional<qint64> option = m_option ? m_option->uniqueValue() : std::nullopt;
    return option == customOption;
}

void SVMacTransitionColorInspectorView::refresh()
{
    m_control->refresh();
    if (!isCustom()) {
        delete m_picker;
        m_picker = nullptr;
        return;
    }
    if (m_picker) {
        m_picker->refresh();
        return;
    }
    const auto option = m_option;
    const auto color = m_color;
    const SVTransitionType shownType = type().value_or(SVTransitionType::fade);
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
    applyPickerOpacity();
}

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
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_picker);
        m_picker->setGraphicsEffect(effect);
    }
    effect->setOpacity(isEnabled() ? 1.0 : disabledOpacity);
}
