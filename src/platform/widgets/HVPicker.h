#pragma once

#include "HVBindable.h"
#include "HVMenuItemSpec.h"

#include "platform/foundation/Binding.h"

#include <QComboBox>
#include <functional>
#include <optional>

// A pop-up menu over an integer that lives elsewhere: its entries are menu item descriptions, each regular
// entry standing for its value, separators between groups. It shows the entry whose value the binding reads
// (none when no entry has that value) and writes the value of the entry the user chooses. The owner calls
// refresh() when the value may have changed by other means.
class HVPicker : public QComboBox, public HVBindable {
public:
    HVPicker(platform::Binding<int> binding, const HVMenuItemSpecs &items, std::function<void()> onBegan = {},
             std::function<void()> onEnded = {}, QWidget *parent = nullptr);

    // The value of each entry in menu order; none for a separator.
    std::vector<std::optional<int>> itemValues() const;
    // The value of the entry shown; none when the bound value matches no entry.
    std::optional<int> shownValue() const;
    // Shows the entry of the value the binding reads now, without writing it back.
    void refresh();
    // As if the user had chosen the entry of `value`: writes it through the binding. False, writing nothing,
    // when no enabled entry has the value.
    bool choose(int value);

    // Shows what it shows and writes nowhere any more.
    void unbind() override;

private:
    void chooseIndex(int index);

    std::optional<platform::Binding<int>> m_binding;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
};
