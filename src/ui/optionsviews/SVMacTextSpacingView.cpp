/*
 * Pairs a number field with a jog wheel over two separate bindings to the same spacing; since
 * neither control knows of the other, every wheel change and the end of a drag refresh the field
 * from here.
 */
#include "SVMacTextSpacingView.h"

#include "HVMultiValueTextField.h"
#include "SVThemeLabel.h"

#include "controls/SVJogWheelStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SVMacTextSpacingView::SVMacTextSpacingView(const QString &label, platform::Binding<double> value,
                                           platform::Binding<std::vector<double>> values, double speed, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *line = new QHBoxLayout;
    m_label = new SVThemeLabel(label, this);
    line->addWidget(m_label);
    line->addStretch();
    m_field = new HVMultiValueTextField(std::move(values), SVNumberFormatter::points(), {}, {}, this);
    m_field->setFixedWidth(60);
    m_field->setAlignment(Qt::AlignRight);
    line->addWidget(m_field);
    column->addLayout(line);
    m_wheel = new SVJogWheelStrip(this);
    m_wheel->setBinding(std::move(value));
    m_wheel->setSpeed(speed);
    m_wheel->setFixedHeight(wheelHeight);
    // The same m_drag and widget serve begin and end, so the two must stay a pair.
    m_wheel->onBegan = [this] { m_drag.begin(this, {}); };
    m_wheel->onChanged = [this](double, double) { m_field->refresh(); };
    // The gesture is closed first, so the refresh shows the values left once the edit is complete.
    m_wheel->onEnded = [this] {
        m_drag.end(this, {});
        refresh();
    };
    column->addWidget(m_wheel);
}

QString SVMacTextSpacingView::label() const
{
    return m_label->text();
}

void SVMacTextSpacingView::refresh()
{
    m_field->refresh();
    m_wheel->update();
}
