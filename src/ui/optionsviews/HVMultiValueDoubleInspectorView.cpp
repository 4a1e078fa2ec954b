/*
 * Keeps a slider and a number field on one binding of numbers. Both public constructors reduce
 * their range and formatter to a Shown and delegate to the private constructor, which builds the
 * controls. Both controls read through shownValue() and write through write(), which holds the
 * value to the range. The state of m_drag decides whether a slider write joins a running step or
 * forms its own. refresh() reloads the controls first and then lays the mixed or empty state over
 * the field.
 */
#include "HVMultiValueDoubleInspectorView.h"

#include "HVMultiValueInspectors.h"
#include "SVOptionsEditStep.h"

#include "controls/SVNumericTextField.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

HVMultiValueDoubleInspectorView::HVMultiValueDoubleInspectorView(const QString &label, platform::Binding<Values> values,
                                                                 double minimum, double maximum,
                                                                 const SVNumberFormatter &formatter,
                                                                 std::function<void()> onBegan,
                                                                 std::function<void()> onEnded, QWidget *parent)
    : HVMultiValueDoubleInspectorView(label, std::move(values), Shown{minimum, maximum, formatter}, std::move(onBegan),
                                      std::move(onEnded), parent)
{
}

// shownFor() runs while the arguments of the delegated constructor are evaluated, so a bad key
// path throws before any widget is built.
HVMultiValueDoubleInspectorView::HVMultiValueDoubleInspectorView(const QString &label, platform::Binding<Values> values,
                                                                 const platform::PropertyTable &table,
                                                                 const QString &keyPath, std::function<void()> onBegan,
                                                                 std::function<void()> onEnded,
                                                                 const Overrides &overrides, QWidget *parent)
    : HVMultiValueDoubleInspectorView(label, std::move(values), shownFor(table, keyPath, overrides), std::move(onBegan),
                                      std::move(onEnded), parent)
{
    // Only the address is kept, so the table has to outlive every use of table().
    m_table = &table;
    m_keyPath = keyPath;
}

HVMultiValueDoubleInspectorView::Shown HVMultiValueDoubleInspectorView::shownFor(const platform::PropertyTable &table,
                                                                                 const QString &keyPath,
                                                                                 const Overrides &overrides)
{
    // Integer properties are accepted beside real ones because the row works in doubles
    // throughout. A missing, differently typed or hidden property throws here.
    const platform::PropertyTraits &traits =
        shownTraits(table, keyPath, {platform::PropertyValueType::real, platform::PropertyValueType::integer});
    // Each bound is overridden on its own: traits of 0 to 100 with only a maximum of 50 given
    // yield 0 to 50.
    const std::optional<double> minimum = overrides.minimum ? overrides.minimum : traits.minimum;
    const std::optional<double> maximum = overrides.maximum ? overrides.maximum : traits.maximum;
    // The slider and the clamp in write() need both ends. A property with an open range still
    // passes when the overrides supply the missing bound.
    if (!minimum || !maximum)
        throw std::invalid_argument("the number at the key path " + keyPath.toStdString() + " has an open range");
    return {*minimum, *maximum, overrides.formatter.value_or(SVNumberFormatter::of(traits))};
}

HVMultiValueDoubleInspectorView::HVMultiValueDoubleInspectorView(const QString &label, platform::Binding<Values> values,
                                                                 const Shown &shown, std::function<void()> onBegan,
                                                                 std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_minimum(shown.minimum), m_maximum(shown.maximum),
      m_onBegan(std::move(onBegan)), m_onEnded(std::move(onEnded))
{
    const double minimum = shown.minimum;
    const double maximum = shown.maximum;
    const SVNumberFormatter &formatter = shown.formatter;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(label, this);
    m_label->setMinimumWidth(60);
    layout->addWidget(m_label);

    // The slider's own writes: inside a drag they join its step, otherwise (keys, a click on the track)
    // each is an edit of its own.
    m_slider = new HVSlider(
        platform::Binding<double>([this] { return shownValue(); },
                                  [this](double value) {
                                      // During a drag the step was opened by m_drag.begin(), so
                                      // the value is written bare. Wrapping it here as well would
                                      // turn each movement of the knob into a step of its own.
                                      if (m_drag.isActive())
                                          write(value);
                                      else
                                          performEditStep(
                                              this, m_onBegan, [&] { write(value); }, m_onEnded);
                                  }),
        minimum, maximum, HVSlider::Response::linear, [this] { m_drag.begin(this, m_onBegan); },
        [this] {
            // The gesture is ended before the refresh because refresh() passes over the slider
            // while m_drag is active.
            m_drag.end(this, m_onEnded);
            refresh();
        },
        this);
    layout->addWidget(m_slider, 1);

    m_field = new SVNumericTextField(this);
    m_field->setFormatter(formatter);
    m_field->fitWidthTo({minimum, maximum});
    m_field->setStatusHandler(&HVMultiValueDoubleInspectorView::slimRollover);
    // Unlike the slider, the field has no gesture to join, so each write is wrapped in its own
    // step. A typed number beyond the range is not refused but clamped by write().
    m_field->setBinding(platform::Binding<double>([this] { return shownValue(); },
                                                  [this](double value) {
                                                      performEditStep(
                                                          this, m_onBegan, [&] { write(value); }, m_onEnded);
                                                  }));
    layout->addWidget(m_field);
    // The field puts the first value back after a commit; the mixed state returns once it is done.
    connect(m_field, &QLineEdit::editingFinished, this, [this] { QTimer::singleShot(0, this, [this] { refresh(); }); });
    // Runs at once, without the timer. If the field still counts as being edited, refresh()
    // returns before it blanks the text or sets the placeholder.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { refresh(); });
    refresh();
}

QString HVMultiValueDoubleInspectorView::label() const
{
    return m_label->text();
}

bool HVMultiValueDoubleInspectorView::isMixed() const
{
    return m_values.value().size() > 1;
}

double HVMultiValueDoubleInspectorView::shownValue() const
{
    const Values values = m_values.value();
    return values.empty() ? m_minimum : values.front();
}

void HVMultiValueDoubleInspectorView::write(double value)
{
    // This test has to precede the clamp: NaN compares false with both bounds and would pass
    // through std::clamp unchanged, and an infinity would be written as a bound.
    if (!std::isfinite(value))
        return;
    // The whole set is replaced by one value: with a range of 0 to 10, writing 12 over {3, 7}
    // leaves {10}. std::clamp requires that the minimum not exceed the maximum.
    m_values.setValue({std::clamp(value, m_minimum, m_maximum)});
}

void HVMultiValueDoubleInspectorView::refresh()
{
    // The knob is left to the pointer during a drag; the refresh at its end catches up.
    if (!m_drag.isActive())
        m_slider->refresh();
    // This reloads the field from shownValue(), the first value even when there are several, so
    // the blanking below must come after it. While the user is typing, the method stops here and
    // keeps the mixed state off the text.
    m_field->refresh();
    if (m_field->isEditing())
        return;
    // Two or more values blank the field and show the placeholder, none blanks it without one, and
    // exactly one keeps the number just loaded.
    const std::size_t count = m_values.value().size();
    if (count != 1)
        m_field->setText(QString());
    m_field->setPlaceholderText(
        count > 1 ? platform::localized(QStringLiteral("Mixed"), QStringLiteral("HVMultiValueDoubleInspectorView"))
                  : QString());
}

void HVMultiValueDoubleInspectorView::slimRollover(SVNumericTextField &field, bool isEnabled, bool isEditing,
                                                   bool isHovering)
{
    // A disabled field stays bare even under the pointer. The theme and scheme are looked up on
    // each call, so a change of either shows the next time the field reports its state.
    const bool shown = isEnabled && (isEditing || isHovering);
    const HVColorTheme theme = HVColorTheme::of(&field);
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(&field);
    field.setDrawsBackground(shown);
    field.setBackgroundColor(shown ? theme.backgroundColor(scheme) : QColor(Qt::transparent));
    field.setBorderWidth(shown ? 1.0 : 0.0);
    field.setBorderColor(shown ? theme.strokeColor(scheme, true, 1.0) : QColor(Qt::transparent));
}
