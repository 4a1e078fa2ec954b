/*
 * Adapts a single-number field to a list of values: the base field reads the first value and
 * writes back a one-value list, and refresh() then blanks the text unless the list holds exactly
 * one.
 */
#include "HVMultiValueTextField.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "SVOptionsEditStep.h"

#include "platform/foundation/Localization.h"

#include <QTimer>
#include <cmath>

HVMultiValueTextField::HVMultiValueTextField(platform::Binding<Values> values, const SVNumberFormatter &formatter,
                                             std::function<void()> onBegan, std::function<void()> onEnded,
                                             QWidget *parent)
    : SVNumericTextField(parent), m_values(std::move(values)), m_onBegan(std::move(onBegan)),
      m_onEnded(std::move(onEnded))
{
    setFormatter(formatter);
    setStatusHandler(&HVMultiValueDoubleInspectorView::slimRollover);
    setBinding(platform::Binding<double>(
        [this] {
            const Values shown = m_values.value();
            return shown.empty() ? 0.0 : shown.front();
        },
        [this](double value) {
            // Leaving before performEditStep() means that NaN or infinity runs neither callback.
            if (!std::isfinite(value))
                return;
            performEditStep(
                this, m_onBegan, [&] { m_values.setValue({value}); }, m_onEnded);
        }));
    // The field puts the first value back after a commit; the mixed state returns once it is done.
    connect(this, &QLineEdit::editingFinished, this, [this] { QTimer::singleShot(0, this, [this] { refresh(); }); });
    refresh();
}

void HVMultiValueTextField::refresh()
{
    // The base class must go first, as it puts the first value in the field: for 2 and 5 it shows
    // 2, which is cleared below.
    SVNumericTextField::refresh();
    // Text still being typed is not wiped by a change from outside.
    if (isEditing())
        return;
    const std::size_t count = m_values.value().size();
    if (count != 1)
        setText(QString());
    setPlaceholderText(
        count > 1 ? platform::localized(QStringLiteral("Mixed"), QStringLiteral("HVMultiValueDoubleInspectorView"))
                  : QString());
}
