#pragma once

#include "controls/SVNumberFormatter.h"

#include "platform/foundation/Binding.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class SVJogWheelStrip;
class SVNumericTextField;

// One wheel of the stage's control bar: its caption and a number field in a row above a jog-wheel strip.
// The strip and the field have bindings of their own that lead to the same model value, so each shows the
// other's changes once refreshed. The strip's drag calls onBegan, onChanged after each write and onEnded.
class SVStageJogWheel : public QWidget {
public:
    static constexpr int wheelWidth = 100;
    static constexpr int fieldWidth = 44;
    // Value per pixel the strip is dragged.
    static constexpr double speed = 0.01;

    SVStageJogWheel(const QString &label, platform::Binding<double> jogWheelValue,
                    platform::Binding<double> textFieldValue, std::optional<SVNumberFormatter> formatter,
                    std::function<void()> onBegan = {}, std::function<void(double, double)> onChanged = {},
                    std::function<void()> onEnded = {}, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    SVNumericTextField *textField() const { return m_textField; }
    SVJogWheelStrip *strip() const { return m_strip; }
    // The strip and the field show the bound values again (a field being edited keeps its text).
    void refresh();
    // Widens the field to show each of the values whole in its font (no narrower than fieldWidth), and the
    // wheel to hold its caption and that field.
    void fitFieldTo(std::initializer_list<double> values);

    // The field is emphasized while it is enabled and edited or under the mouse: only then does it draw its
    // faint background and its thin light border.
    static void rolloverTextFieldStatusHandler(SVNumericTextField &textfield, bool isEnabled, bool isFirstResponder,
                                               bool isHovering);

private:
    QLabel *m_label = nullptr;
    SVNumericTextField *m_textField = nullptr;
    SVJogWheelStrip *m_strip = nullptr;
};
