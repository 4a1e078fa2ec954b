#include "HVPicker.h"

#include <QSignalBlocker>
#include <QStandardItemModel>

HVPicker::HVPicker(platform::Binding<int> binding, const HVMenuItemSpecs &items, std::function<void()> onBegan,
                   std::function<void()> onEnded, QWidget *parent)
    : QComboBox(parent), m_binding(std::move(binding)), m_onBegan(std::move(onBegan)), m_onEnded(std::move(onEnded))
{
    for (const HVMenuItemSpec &item : items) {
        if (item.isSeparator) {
            insertSeparator(count());
        } else if (item.isRegular()) {
            addItem(item.image, item.title, item.value);
            if (!item.enabled()) {
                if (auto *entries = qobject_cast<QStandardItemModel *>(model()))
                    entries->item(count() - 1)->setEnabled(false);
            }
        }
    }
    connect(this, &QComboBox::activated, this, [this](int index) { chooseIndex(index); });
    refresh();
}

std::vector<std::optional<int>> HVPicker::itemValues() const
{
    std::vector<std::optional<int>> values;
    for (int index = 0; index < count(); ++index) {
        const QVariant value = itemData(index);
        values.push_back(value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt);
    }
    return values;
}

std::optional<int> HVPicker::shownValue() const
{
    const QVariant value = currentData();
    return value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt;
}

void HVPicker::refresh()
{
    if (!m_binding)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(findData(m_binding->value()));
}

bool HVPicker::choose(int value)
{
    const int index = findData(value);
    const auto *entries = qobject_cast<const QStandardItemModel *>(model());
    if (index < 0 || (entries && !entries->item(index)->isEnabled()))
        return false;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
    chooseIndex(index);
    return true;
}

void HVPicker::chooseIndex(int index)
{
    const QVariant value = itemData(index);
    if (!m_binding || !value.isValid())
        return;
    if (m_onBegan)
        m_onBegan();
    m_binding->setValue(value.toInt());
    if (m_onEnded)
        m_onEnded();
    // The binding may keep another value than the one chosen.
    refresh();
}

void HVPicker::unbind()
{
    m_binding.reset();
}
