#include "SVPointRangeInspector.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "SVDimmingCaption.h"
#include "SVOptionsEditStep.h"

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumericTextField.h"
#include "platform/widgets/HVRangeSlider.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

void SVPointRangeInspector::buildControls(Spec spec)
{
    m_spec = std::move(spec);
    if (!m_spec.fieldValue)
        m_spec.fieldValue = m_spec.value;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);

    auto *fields = new QWidget(this);
    auto *fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(6);
    fieldRow->addWidget(new SVDimmingCaption(m_spec.inCaption, fields));
    m_inField = makeField(fields, m_spec.inKey, Qt::AlignLeft, m_spec.inUndoName);
    fieldRow->addWidget(m_inField);
    fieldRow->addStretch(1);
    if (!m_spec.outCaptionLast)
        fieldRow->addWidget(new SVDimmingCaption(m_spec.outCaption, fields));
    m_outField = makeField(fields, m_spec.outKey, Qt::AlignRight, m_spec.outUndoName);
    fieldRow->addWidget(m_outField);
    if (m_spec.outCaptionLast)
        fieldRow->addWidget(new SVDimmingCaption(m_spec.outCaption, fields));
    fields->setToolTip(m_spec.tooltip);
    column->addWidget(fields);

    const auto point = [this](const QString &key) {
        return platform::Binding<double>([this, key] { return m_spec.value(key); },
                                         [this, key](double value) { m_spec.write(key, value); });
    };
    m_slider = new HVRangeSlider(point(m_spec.inKey), point(m_spec.outKey), 0.0, m_spec.spanEnd, knobSize, trackWidth,
                                 m_spec.isSingleSelection(), {}, {}, this);
    m_slider->onBegan = [this] { m_sliderGesture.begin(m_slider, {}); };
    m_slider->onEnded = [this] {
        m_sliderGesture.end(m_slider, {});
        m_spec.afterGesture();
    };
    SVOptionsContext::setUndoName(m_slider, m_spec.sliderUndoName);
    m_slider->setToolTip(m_spec.tooltip);
    column->addWidget(m_slider);

    auto *wheels = new QWidget(this);
    auto *wheelRow = new QHBoxLayout(wheels);
    wheelRow->setContentsMargins(0, 4, 0, 0);
    m_inJogwheel = makeJogwheel(wheels, m_spec.inKey, m_spec.inUndoName);
    wheelRow->addWidget(m_inJogwheel, 0, Qt::AlignVCenter);
    wheelRow->addStretch(1);
    m_outJogwheel = makeJogwheel(wheels, m_spec.outKey, m_spec.outUndoName);
    wheelRow->addWidget(m_outJogwheel, 0, Qt::AlignVCenter);
    column->addWidget(wheels);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

SVNumericTextField *SVPointRangeInspector::makeField(QWidget *row, const QString &key, Qt::Alignment alignment,
                                                     const QString &undoName)
{
    auto *field = new SVNumericTextField(row);
    field->setFormatter(m_spec.formatter);
    field->setAlignment(alignment | Qt::AlignVCenter);
    field->setStatusHandler(&HVMultiValueDoubleInspectorView::slimRollover);
    field->setFixedWidth(m_spec.widestFieldValue
                             ? std::max(m_spec.fieldWidth, field->widthShowing({*m_spec.widestFieldValue}))
                             : m_spec.fieldWidth);
    SVOptionsContext::setUndoName(field, undoName);
    field->setBinding(platform::Binding<double>(
        [this, key] { return m_spec.fieldValue(key); },
        [this, field, key](double value) { performEditStep(field, {}, [&] { m_spec.write(key, value); }, {}); }));
    return field;
}

SVJogWheelStrip *SVPointRangeInspector::makeJogwheel(QWidget *row, const QString &key, const QString &undoName)
{
    auto *wheel = new SVJogWheelStrip(row);
    wheel->setFixedSize(jogwheelWidth, jogwheelHeight);
    wheel->setSpeed(m_spec.jogwheelSpeed);
    wheel->setToolTip(m_spec.jogwheelTooltip);
    SVOptionsContext::setUndoName(wheel, undoName);
    wheel->setBinding(platform::Binding<double>([this, key] { return m_spec.value(key); },
                                                [this, key](double value) { m_spec.write(key, value); }));
    wheel->onBegan = [this, wheel] { m_jogwheelGesture.begin(wheel, {}); };
    wheel->onEnded = [this, wheel] {
        m_jogwheelGesture.end(wheel, {});
        m_spec.afterGesture();
    };
    return wheel;
}
