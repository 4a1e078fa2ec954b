#pragma once

#include "PropertyTraits.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <deque>

namespace platform {

// One preference of the user defaults: the key it is stored under, its default, and what an editor of
// it needs to know.
struct PreferenceRow {
    // Whether the default is registered with the user defaults, or only what readers take when nothing
    // is stored (for a preference whose absence means something of its own).
    enum class Default { registered, fallback };

    // For a row of many keys, one per item, a pattern whose "%1" the item's name fills in.
    QString key;
    // Invalid where readers have no one value to fall back on.
    QVariant defaultValue;
    PropertyTraits traits;
    Default kind = Default::fallback;

    bool isRegistered() const { return kind == Default::registered; }
    bool isPattern() const { return key.contains(QStringLiteral("%1")); }
    // The key of one item of a pattern row.
    QString keyFor(const QString &item) const { return key.arg(item); }
};

// The preferences of one layer of the program, each declared once, as a member naming its row:
//
//     struct SVModelPreferences : platform::PreferenceTable {
//         const platform::PreferenceRow &masterVolume =
//             add("masterVolume", 1.0, platform::PropertyValueType::real).range(0.0, 1.0).inPercent().registered();
//     };
//
// Readers and writers pass the row to the user defaults (UserDefaults::value(row) and its siblings); the
// table registers the defaults of its registered rows (UserDefaults::registerDefaults(table)).
class PreferenceTable {
public:
    using Default = PreferenceRow::Default;

    explicit PreferenceTable(QString name) : m_name(std::move(name)) {}
    PreferenceTable(const PreferenceTable &) = delete;
    PreferenceTable &operator=(const PreferenceTable &) = delete;
    virtual ~PreferenceTable() = default;

    const QString &name() const { return m_name; }
    // In declaration order.
    const std::deque<PreferenceRow> &rows() const { return m_rows; }
    // The defaults the table registers: its registered rows with a valid default.
    QVariantMap registeredDefaults() const;

protected:
    // The rest of a row's declaration, after its key, default and value type; a fallback row until
    // registered() is said.
    class RowDeclaration {
    public:
        explicit RowDeclaration(PreferenceRow &row) : m_row(row) {}
        RowDeclaration &range(double minimum, double maximum)
        {
            m_row.traits.minimum = minimum;
            m_row.traits.maximum = maximum;
            return *this;
        }
        RowDeclaration &unit(QString unit)
        {
            m_row.traits.unit = std::move(unit);
            return *this;
        }
        RowDeclaration &inPercent()
        {
            m_row.traits.percent = true;
            return *this;
        }
        RowDeclaration &options(std::vector<std::pair<qint64, QString>> options)
        {
            m_row.traits.options = std::move(options);
            return *this;
        }
        RowDeclaration &hidden()
        {
            m_row.traits.hidden = true;
            return *this;
        }
        RowDeclaration &registered()
        {
            m_row.kind = Default::registered;
            return *this;
        }
        operator const PreferenceRow &() const { return m_row; }

    private:
        PreferenceRow &m_row;
    };

    // The row stays where it is for the table's life.
    RowDeclaration add(QString key, QVariant defaultValue, PropertyValueType valueType);

private:
    QString m_name;
    std::deque<PreferenceRow> m_rows;
};

} // namespace platform
