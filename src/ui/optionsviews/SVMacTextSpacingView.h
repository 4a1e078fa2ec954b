#pragma once

#include "SVOptionsContext.h"

#include "platform/foundation/Binding.h"

#include <QString>
#include <QWidget>
#include <vector>

class HVMultiValueTextField;
class QLabel;
class SVJogWheelStrip;

// One spacing control of the text section: a line with the label and a number field in points over the
// distinct values of the current text, and below it a jog wheel 10 points high over one value, turning at
// `speed` per point dragged. A drag of the wheel, from press to release, is one undo step named after the
// control's section; so is a typed value.
class SVMacTextSpacingView : public QWidget {
public:
    static constexpr double defaultSpeed = 0.03;
    static constexpr int wheelHeight = 10;

    SVMacTextSpacingView(const QString &label, platform::Binding<double> value,
                         platform::Binding<std::vector<double>> values, double speed = defaultSpeed,
                         QWidget *parent = nullptr);

    QString label() const;
    HVMultiValueTextField *field() const { return m_field; }
    SVJogWheelStrip *wheel() const { return m_wheel; }
    void refresh();

private:
    QLabel *m_label = nullptr;
    HVMultiValueTextField *m_field = nullptr;
    SVJogWheelStrip *m_wheel = nullptr;
    SVOptionsEditGesture m_drag;
};
