#pragma once

#include "SVOptionsContext.h"

#include "controls/SVNumericTextField.h"
#include "platform/foundation/Binding.h"

#include <functional>
#include <vector>

// A number field over the distinct values of one number across everything being edited, without a label or
// a range: one value shows as itself, several as an empty field with "Mixed" greyed in it, none as an empty
// field. A committed number is written as one undo step named after the section, between onBegan and
// onEnded; text that is no finite number changes nothing. The owner calls refresh() when the values may
// have changed.
class HVMultiValueTextField : public SVNumericTextField {
public:
    using Values = std::vector<double>;

    HVMultiValueTextField(platform::Binding<Values> values, const SVNumberFormatter &formatter,
                          std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                          QWidget *parent = nullptr);

    bool isMixed() const { return m_values.value().size() > 1; }
    void refresh();

private:
    platform::Binding<Values> m_values;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
};
