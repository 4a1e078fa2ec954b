/*
 * Builds the column of fields, slider and jog wheels and ties each control to a point by its key
 * path. The bindings keep no value: they read and write through the functions in m_setup, which
 * the deriving inspector supplies. A field wraps each write in an edit step, while the slider and
 * the wheels begin a gesture on press, end it on release and then run afterGesture.
 */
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

void SVPointRangeInspector::buildControls(Setup setup)
{
    // Stored before any control is made, because makeField(), makeJogwheel() and the bindings read
    // m_setup, not the parameter, which is moved from here.
    m_setup = std::move(setup);
    if (!m_setup.fieldValue)
        m_setup.fieldValue = m_setup.value;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);

    auto *fields = new QWidget(this);
    auto *fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(6);
    fieldRow->addWidget(new SVDimmingCaption(m_setup.inCaption, fields));
    m_inField = makeField(fields, m_setup.inKey, Qt::AlignLeft, m_setup.inUndoName);
    fieldRow->addWidget(m_inField);
    fieldRow->addStretch(1);
    // This test and the one below exclude each other: the row ends in caption, field when
    // outCaptionLast is false, and in field, caption when it is true.
    if (!m_setup.outCaptionLast)
        fieldRow->addWidget(new SVDimmingCaption(m_setup.outCaption, fields));
    m_outField = makeField(fields, m_setup.outKey, Qt::AlignRight, m_setup.outUndoName);
    fieldRow->addWidget(m_outField);
    if (m_setup.outCaptionLast)
        fieldRow->addWidget(new SVDimmingCaption(m_setup.outCaption, fields));
    fields->setToolTip(m_setup.tooltip);
    column->addWidget(fields);

    const auto point = [this](const QString &key) {
        return platform::Binding<double>([this, key] { return m_setup.value(key); },
                                         [this, key](double value) { m_setup.write(key, value); });
    };
    // isSingleSelection is called here without a test, so it must be set and able to answer while
    // the deriving constructor still runs. The slider starts with the answer of this moment.
    m_slider = new HVRangeSlider(point(m_setup.inKey), point(m_setup.outKey), 0.0, m_setup.spanEnd, knobSize,
                                 trackWidth, m_setup.isSingleSelection(), {}, {}, this);
    m_slider->onBegan = [this] { m_sliderGesture.begin(m_slider, {}); };
    m_slider->onEnded = [this] {
        // The gesture ends first, so afterGesture runs outside it; it must be set, as it is called
        // without a test.
        m_sliderGesture.end(m_slider, {});
        m_setup.afterGesture();
    };
    SVOptionsContext::setUndoName(m_slider, m_setup.sliderUndoName);
    m_slider->setToolTip(m_setup.tooltip);
    column->addWidget(m_slider);

    auto *wheels = new QWidget(this);
    auto *wheelRow = new QHBoxLayout(wheels);
    wheelRow->setContentsMargins(0, 4, 0, 0);
    m_inJogwheel = makeJogwheel(wheels, m_setup.inKey, m_setup.inUndoName);
    wheelRow->addWidget(m_inJogwheel, 0, Qt::AlignVCenter);
    wheelRow->addStretch(1);
    m_outJogwheel = makeJogwheel(wheels, m_setup.outKey, m_setup.outUndoName);
    wheelRow->addWidget(m_outJogwheel, 0, Qt::AlignVCenter);
    column->addWidget(wheels);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

SVNumericTextField *SVPointRangeInspector::makeField(QWidget *row, const QString &key, Qt::Alignment alignment,
                                                     const QString &undoName)
{
    auto *field = new SVNumericTextField(row);
    field->setFormatter(m_setup.formatter);
    field->setAlignment(alignment | Qt::AlignVCenter);
    field->setStatusHandler(&HVMultiValueDoubleInspectorView::slimRollover);
    // Measured after setFormatter(), as the width is that of the formatted value. With a
    // fieldWidth of 40, a widest value that needs 52 makes the field 52 wide, and one that needs
    // 30 leaves it at 40.
    field->setFixedWidth(m_setup.widestFieldValue
                             ? std::max(m_setup.fieldWidth, field->widthShowing({*m_setup.widestFieldValue}))
                             : m_setup.fieldWidth);
    SVOptionsContext::setUndoName(field, undoName);
    field->setBinding(platform::Binding<double>(
        [this, key] { return m_setup.fieldValue(key); },
        [this, field, key](double value) { performEditStep(field, {}, [&] { m_setup.write(key, value); }, {}); }));
    return field;
}

SVJogWheelStrip *SVPointRangeInspector::makeJogwheel(QWidget *row, const QString &key, const QString &undoName)
{
    auto *wheel = new SVJogWheelStrip(row);
    wheel->setFixedSize(jogwheelWidth, jogwheelHeight);
    wheel->setSpeed(m_setup.jogwheelSpeed);
    wheel->setToolTip(m_setup.jogwheelTooltip);
    SVOptionsContext::setUndoName(wheel, undoName);
    // Unlike a field's binding, this one writes without a step of its own; the gesture begun and
    // ended below spans the whole turn.
    wheel->setBinding(platform::Binding<double>([this, key] { return m_setup.value(key); },
                                                [this, key](double value) { m_setup.write(key, value); }));
    // Both wheels use the one m_jogwheelGesture, so each passes itself to begin() and end().
    wheel->onBegan = [this, wheel] { m_jogwheelGesture.begin(wheel, {}); };
    wheel->onEnded = [this, wheel] {
        m_jogwheelGesture.end(wheel, {});
        m_setup.afterGesture();
    };
    return wheel;
}
