#pragma once

#include "PreferenceTable.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

class QSettings;

namespace platform {

// The user defaults: values the user stored, kept in a settings file, over a separate layer of registered
// defaults that lives in memory only. Safe to use from any thread.
//
// The file is INI text ("key=value" lines) read and written through QSettings, with each value written so
// that it reads back with its type: integers, reals and Booleans as such, texts quoted, byte arrays and
// everything else (lists, maps, dates) as base64. A line in another form reads as a text, and so does a
// typed value beyond what this store writes: nested deeper than maximumNesting, larger than
// maximumTypedValueBytes in its stream form, or holding a type other than the plain values and the lists
// and maps of them. A line longer than maximumLineBytes is not read at all: its key reads as unset, the log
// says so, and the line goes back into the file as it stands.
class UserDefaults {
public:
    // Lists and maps within one value. Ours nest a few levels, a server's property list at most 64.
    static constexpr int maximumNesting = 64;
    // The stream form of one typed value (list, map, point, date...). Ours take kilobytes; the bound keeps
    // a damaged or hostile file from costing the start many times its size in memory.
    static constexpr qsizetype maximumTypedValueBytes = qsizetype(16) << 20;
    // One "key=value" line of the file. Room for the largest typed value (a third more in base64); a
    // longer line is kept as its bytes, which costs its size once, where a text read from it would cost
    // three times that.
    static constexpr qsizetype maximumLineBytes = qsizetype(32) << 20;

    class Error : public std::runtime_error {
    public:
        enum class Code { valueNotStorable, duplicateKey };
        Error(Code code, const QString &message);
        Code code() const { return code_; }

    private:
        Code code_;
    };

    using Observer = std::function<void(const QString &key, const QVariant &newValue)>;

    // Holds one observation; destroying or cancelling it ends the observation. Outliving the store is fine.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation &&other) noexcept;
        Observation &operator=(Observation &&other) noexcept;
        Observation(const Observation &) = delete;
        Observation &operator=(const Observation &) = delete;
        ~Observation();
        void cancel();

    private:
        friend class UserDefaults;
        struct Observers;
        Observation(std::weak_ptr<Observers> observers, quint64 id);
        std::weak_ptr<Observers> observers_;
        quint64 id_ = 0;
    };

    // The user's own file: QStandardPaths::GenericConfigLocation + "/Slidovia/Slidovia.ini".
    UserDefaults();
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    static QString defaultFilePath();
    QString filePath() const;

    // Later registrations replace earlier ones for the same key; stored values are never touched.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const;
    // Registers the defaults of the table's registered rows; registering a table again registers the same
    // values again. Throws Error::duplicateKey, and registers nothing, when the table declares a key twice
    // or declares a key that another table registered here declares.
    void registerDefaults(const PreferenceTable &table);

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant value(const QString &key) const;
    // An invalid value removes the stored one, and any value replaces a line kept unread. Throws
    // Error::valueNotStorable for a value that cannot be written to the file or would not read back from it
    // (see the bounds above); nothing is changed then.
    void setValue(const QString &key, const QVariant &value);
    // Removes the stored value, or the line kept unread, from the file.
    void removeObject(const QString &key);
    // Whether the user has stored a value (registered defaults and lines kept unread do not count).
    bool contains(const QString &key) const;

    // Typed reads of value(); a missing or unconvertible value gives false, 0, 0.0 or nothing.
    bool boolValue(const QString &key) const;
    qint64 integerValue(const QString &key) const;
    double doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;

    // Writes pending changes to the file now (QSettings also does so on its own, and on destruction).
    void sync();

    // Called, on the thread that made the change, whenever value(key) changes.
    [[nodiscard]] Observation observe(const QString &key, Observer observer);

    // The same under a row's key (a row of one key; a pattern row's keys come from PreferenceRow::keyFor).
    QVariant value(const PreferenceRow &row) const { return value(keyOf(row)); }
    void setValue(const PreferenceRow &row, const QVariant &value) { setValue(keyOf(row), value); }
    void removeObject(const PreferenceRow &row) { removeObject(keyOf(row)); }
    bool contains(const PreferenceRow &row) const { return contains(keyOf(row)); }
    bool boolValue(const PreferenceRow &row) const { return boolValue(keyOf(row)); }
    // The stored value, else the row's default (for a fallback row, what nothing stored means).
    QVariant valueOrDefault(const PreferenceRow &row) const
    {
        const QVariant stored = value(row);
        return stored.isValid() ? stored : row.defaultValue;
    }
    // The value as the row's kind of value allows it: a flag, a whole number among the row's options, or a
    // finite number; anything else that is stored (a text where a number belongs, a direction no menu offers,
    // a NaN) reads as the row's default. Bounds are the editors' to keep: a number beyond them reads as it is.
    // Other kinds of rows answer valueOrDefault(). For preferences that may have been edited outside the
    // program.
    QVariant checkedValue(const PreferenceRow &row) const;
    qint64 integerValue(const PreferenceRow &row) const { return integerValue(keyOf(row)); }
    double doubleValue(const PreferenceRow &row) const { return doubleValue(keyOf(row)); }
    std::optional<QString> stringValue(const PreferenceRow &row) const { return stringValue(keyOf(row)); }
    std::optional<QByteArray> dataValue(const PreferenceRow &row) const { return dataValue(keyOf(row)); }
    [[nodiscard]] Observation observe(const PreferenceRow &row, Observer observer)
    {
        return observe(keyOf(row), std::move(observer));
    }

private:
    static const QString &keyOf(const PreferenceRow &row);
    void notifyChanges(const QStringList &keys, const QVariantMap &oldValues);
    QVariant valueLocked(const QString &key) const;
    QVariant storedLocked(const QString &key) const;

    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
    QVariantMap registered_;
    // The keys of the tables registered here, each with the table that declares it.
    struct TableKey {
        const PreferenceTable *table;
        QString tableName;
    };
    std::map<QString, TableKey> tableKeys_;
    std::shared_ptr<Observation::Observers> observers_;
};

// SlidoviaCore's user-defaults store: the user's file, opened on first use and kept.
UserDefaults &prefs();

} // namespace platform
