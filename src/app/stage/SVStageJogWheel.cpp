/*
 * Builds a control wheel from a caption, a number field and a strip, and hands the field and the
 * strip a binding each. The constructor does all the wiring; later calls only resize the layout
 * through fitFieldTo() or show the bound values again through refresh(). The look of the field
 * comes from a static handler that works from its arguments alone, so it needs no wheel.
 */
#include "SVStageJogWheel.h"

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumericTextField.h"

#include "platform/widgets/HVColorTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

SVStageJogWheel::SVStageJogWheel(const QString &label, platform::Binding<double> jogWheelValue,
                                 platform::Binding<double> textFieldValue, std::optional<SVNumberFormatter> formatter,
                                 std::function<void()> onBegan, std::function<void(double, double)> onChanged,
                                 std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(wheelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_label = new QLabel(label, this);
    // The caption keeps its whole width; the field has its own.
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    // The stretch pushes the field to the right edge. At the default widths 100 - 44 leaves 56
    // pixels for the caption; a wider one needs fitFieldTo().
    row->addStretch(1);
    m_textField = new SVNumericTextField(this);
    m_textField->setFixedWidth(fieldWidth);
    // Taken by a click only: Tab through the window passes the bar by.
    m_textField->setFocusPolicy(Qt::ClickFocus);
    if (formatter)
        m_textField->setFormatter(*formatter);
    m_textField->setBinding(std::move(textFieldValue));
    m_textField->setStatusHandler(&SVStageJogWheel::rolloverTextFieldStatusHandler);
    row->addWidget(m_textField, 0, Qt::AlignVCenter);
    column->addLayout(row);
    m_strip = new SVJogWheelStrip(this);
    m_strip->setSpeed(speed);
    m_strip->setBinding(std::move(jogWheelValue));
    m_strip->onBegan = std::move(onBegan);
    m_strip->onChanged = std::move(onChanged);
    m_strip->onEnded = std::move(onEnded);
    column->addWidget(m_strip);
}

void SVStageJogWheel::fitFieldTo(std::initializer_list<double> values)
{
    const int field = std::max(fieldWidth, m_textField->widthShowing(values));
    m_textField->setFixedWidth(field);
    // With a field of 60 and a caption of 55 the wheel becomes 115 wide; with 44 and 40 the sum is
    // 84, so it stays at 100.
    setFixedWidth(std::max(wheelWidth, m_label->sizeHint().width() + field));
}

void SVStageJogWheel::refresh()
{
    m_strip->update();
    m_textField->refresh();
}

void SVStageJogWheel::rolloverTextFieldStatusHandler(SVNumericTextField &textfield, bool isEnabled,
                                                     bool isFirstResponder, bool isHovering)
{
    // A disabled field is never emphasized, even under the mouse.
    const bool emphasized = isEnabled && (isFirstResponder || isHovering);
    // A faint tint of the bar's text colour, white on the dark appearance and near-black on the light one.
    const HVColorTheme theme = HVColorTheme::of(&textfield);
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(&textfield);
    textfield.setDrawsBackground(emphasized);
    // The colours are set in both states; the background switch and the zero border width hide
    // them when not emphasized.
    textfield.setBackgroundColor(theme.contentColor(scheme, true, 0.07));
    textfield.setBorderWidth(emphasized ? 0.5 : 0.0);
    textfield.setBorderColor(theme.contentColor(scheme, true, 0.33));
    textfield.update();
}
