#pragma once

#include "SVOptionsContext.h"

#include "controls/SVNumberFormatter.h"
#include "platform/foundation/Binding.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class PropertyTable;
}

class HVSlider;
class QLabel;
class SVNumericTextField;

// A labelled slider with a number field over the distinct values of one number across everything being
// edited: one value shows as itself, several as the mixed state (the knob at the first, the field empty
// with "Mixed" greyed in it), none as an empty field. Each slider movement and each typed value writes a
// one-value set, held to the range; a drag of the knob is one undo step from press to release, a typed
// value or a keyboard step one of its own, each between onBegan and onEnded and named after the section.
// Text that is no finite number changes nothing. The owner calls refresh() when the values may have changed.
class HVMultiValueDoubleInspectorView : public QWidget {
public:
    using Values = std::vector<double>;
    // What a panel shows other than the traits of its number, where it offers other values than the model.
    struct Overrides {
        std::optional<double> minimum;
        std::optional<double> maximum;
        std::optional<SVNumberFormatter> formatter;
    };

    // A row of the panel's own range and formatter, for a number that is no property of its own.
    HVMultiValueDoubleInspectorView(const QString &label, platform::Binding<Values> values, double minimum,
                                    double maximum, const SVNumberFormatter &formatter,
                                    std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                    QWidget *parent = nullptr);
    // The row of the number at `keyPath` of the objects `table` describes: its range and formatter (unit,
    // percent, the decimals of its step) are the property's traits, but for what `overrides` gives. Throws
    // std::invalid_argument for a key path that leads to no number with both bounds.
    HVMultiValueDoubleInspectorView(const QString &label, platform::Binding<Values> values,
                                    const platform::PropertyTable &table, const QString &keyPath,
                                    std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                    const Overrides &overrides = {}, QWidget *parent = nullptr);

    QString label() const;
    // The table and key path whose traits the row shows; none for a row of the panel's own range.
    const platform::PropertyTable *table() const { return m_table; }
    const QString &keyPath() const { return m_keyPath; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    QLabel *labelView() const { return m_label; }
    HVSlider *slider() const { return m_slider; }
    SVNumericTextField *field() const { return m_field; }
    // Whether several values are shown as the mixed state.
    bool isMixed() const;
    void refresh();

    // The field's look in the options column: the theme's background and a one-point theme border only
    // while it is enabled and being edited or under the pointer.
    static void slimRollover(SVNumericTextField &field, bool isEnabled, bool isEditing, bool isHovering);

private:
    struct Shown {
        double minimum;
        double maximum;
        SVNumberFormatter formatter;
    };
    static Shown shownFor(const platform::PropertyTable &table, const QString &keyPath, const Overrides &overrides);
    HVMultiValueDoubleInspectorView(const QString &label, platform::Binding<Values> values, const Shown &shown,
                                    std::function<void()> onBegan, std::function<void()> onEnded, QWidget *parent);

    void write(double value);
    double shownValue() const;

    platform::Binding<Values> m_values;
    const platform::PropertyTable *m_table = nullptr;
    QString m_keyPath;
    double m_minimum;
    double m_maximum;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    QLabel *m_label = nullptr;
    HVSlider *m_slider = nullptr;
    SVNumericTextField *m_field = nullptr;
    SVOptionsEditGesture m_drag;
};
