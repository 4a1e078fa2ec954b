/*
 * Stores declared preference rows and collects the defaults of the registered ones, a later row
 * replacing an earlier one with the same key.
 */
#include "PreferenceTable.h"

namespace platform {

QVariantMap PreferenceTable::registeredDefaults() const
{
    QVariantMap defaults;
    for (const PreferenceRow &row : m_rows) {
        if (row.isRegistered() && row.defaultValue.isValid())
            defaults.insert(row.key, row.defaultValue);
    }
    return defaults;
}

PreferenceTable::RowDeclaration PreferenceTable::add(QString key, QVariant defaultValue, PropertyValueType valueType)
{
    // Growing a deque at its end leaves references to earlier rows valid.
    PreferenceRow &row = m_rows.emplace_back();
    row.key = std::move(key);
    row.defaultValue = std::move(defaultValue);
    row.traits.valueType = valueType;
    return RowDeclaration(row);
}

} // namespace platform
