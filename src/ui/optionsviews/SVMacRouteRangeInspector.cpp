#include "SVMacRouteRangeInspector.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "SVDimmingCaption.h"
#include "SVOptionsEditStep.h"

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumberFormatter.h"
#include "controls/SVNumericTextField.h"
#include "layers/SVMapObject.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/widgets/HVRangeSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString inPointKey = QStringLiteral("inPoint");
const QString outPointKey = QStringLiteral("outPoint");

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacMapOptionsView"));
}

const platform::PropertyTraits &traitsOf(const QString &key)
{
    return *SVMapObject::staticPropertyTable().traits(key);
}

} // namespace

SVMacRouteRangeInspector::SVMacRouteRangeInspector(Selection selection, QWidget *parent)
    : QWidget(parent), m_selection(std::move(selection))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);

    auto *fields = new QWidget(this);
    auto *fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(6);
    const auto makeField = [this, fields](const QString &key, Qt::Alignment alignment, const char *undoName) {
        auto *field = new SVNumericTextField(fields);
        field->setFormatter(SVNumberFormatter::of(traitsOf(key)));
        field->setAlignment(alignment | Qt::AlignVCenter);
        field->setStatusHandler(&HVMultiValueDoubleInspectorView::slimRollover);
        field->setFixedWidth(std::max(fieldWidth, field->widthShowing({1.0})));
        SVOptionsContext::setUndoName(field, text(undoName));
        field->setBinding(platform::Binding<double>(
            [this, key] { return shown(key, key == outPointKey ? 1.0 : 0.0); },
            [this, field, key](double value) { performEditStep(field, {}, [&] { write(key, value); }, {}); }));
        return field;
    };
    fieldRow->addWidget(new SVDimmingCaption(text("Range.start"), fields));
    m_inField = makeField(inPointKey, Qt::AlignLeft, "Range.start");
    fieldRow->addWidget(m_inField);
    fieldRow->addStretch(1);
    m_outField = makeField(outPointKey, Qt::AlignRight, "Range.end");
    fieldRow->addWidget(m_outField);
    fieldRow->addWidget(new SVDimmingCaption(text("Range.end"), fields));
    fields->setToolTip(text("Range.tooltip"));
    column->addWidget(fields);

    m_slider = new HVRangeSlider(
        platform::Binding<double>([this] { return inPoint(); }, [this](double value) { write(inPointKey, value); }),
        platform::Binding<double>([this] { return outPoint(); }, [this](double value) { write(outPointKey, value); }),
        0.0, 1.0, knobSize, trackWidth, isSingleSelection(), {}, {}, this);
    m_slider->onBegan = [this] { m_sliderGesture.begin(m_slider, {}); };
    m_slider->onEnded = [this] {
        m_sliderGesture.end(m_slider, {});
        refresh();
    };
    SVOptionsContext::setUndoName(m_slider, text("Range.start/end"));
    m_slider->setToolTip(text("Range.tooltip"));
    column->addWidget(m_slider);

    auto *wheels = new QWidget(this);
    auto *wheelRow = new QHBoxLayout(wheels);
    wheelRow->setContentsMargins(0, 4, 0, 0);
    m_inJogwheel = new SVJogWheelStrip(wheels);
    attachJogwheel(m_inJogwheel, inPointKey, text("Range.start"));
    wheelRow->addWidget(m_inJogwheel, 0, Qt::AlignVCenter);
    wheelRow->addStretch(1);
    m_outJogwheel = new SVJogWheelStrip(wheels);
    attachJogwheel(m_outJogwheel, outPointKey, text("Range.end"));
    wheelRow->addWidget(m_outJogwheel, 0, Qt::AlignVCenter);
    column->addWidget(wheels);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

void SVMacRouteRangeInspector::attachJogwheel(SVJogWheelStrip *wheel, const QString &key, const QString &undoName)
{
    wheel->setFixedSize(jogwheelWidth, jogwheelHeight);
    wheel->setSpeed(jogwheelSpeed);
    wheel->setToolTip(text("Range.jogwheel.tooltip"));
    SVOptionsContext::setUndoName(wheel, undoName);
    wheel->setBinding(platform::Binding<double>([this, key] { return shown(key, key == outPointKey ? 1.0 : 0.0); },
                                                [this, key](double value) { write(key, value); }));
    wheel->onBegan = [this, wheel] { m_jogwheelGesture.begin(wheel, {}); };
    wheel->onEnded = [this, wheel] {
        m_jogwheelGesture.end(wheel, {});
        refresh();
    };
}

bool SVMacRouteRangeInspector::isSingleSelection() const
{
    const auto selection = m_selection();
    return selection && selection->selectedObjectCount() == 1;
}

double SVMacRouteRangeInspector::shown(const QString &key, double empty) const
{
    const auto selection = m_selection();
    const std::vector<double> all = selection ? selection->values<double>(key) : std::vector<double>();
    const double first = all.empty() ? empty : all.front();
    // A broken stored value shows as the end of the route it stands for.
    return std::isfinite(first) ? first : empty;
}

double SVMacRouteRangeInspector::inPoint() const
{
    return shown(inPointKey, 0.0);
}

double SVMacRouteRangeInspector::outPoint() const
{
    return shown(outPointKey, 1.0);
}

void SVMacRouteRangeInspector::setInPoint(double value)
{
    performEditStep(m_inField, {}, [&] { write(inPointKey, value); }, {});
}

void SVMacRouteRangeInspector::setOutPoint(double value)
{
    performEditStep(m_outField, {}, [&] { write(outPointKey, value); }, {});
}

void SVMacRouteRangeInspector::write(const QString &key, double value)
{
    if (!std::isfinite(value))
        return;
    const platform::PropertyTraits &traits = traitsOf(key);
    value = std::clamp(value, traits.minimum.value_or(0.0), traits.maximum.value_or(1.0));
    if (const auto selection = m_selection())
        selection->setValues(std::vector<double>{value}, key);
}

void SVMacRouteRangeInspector::refresh()
{
    m_inField->refresh();
    m_outField->refresh();
    m_slider->setUniqueValue(isSingleSelection());
    m_slider->update();
    m_inJogwheel->update();
    m_outJogwheel->update();
}
