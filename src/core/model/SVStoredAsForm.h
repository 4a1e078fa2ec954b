#pragma once

#include "SVFieldForm.h"

#include "platform/coding/CodingError.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// A value stored as a whole number or a text on every road: an enumeration as its raw value, a size as its
// text form. A reader takes a stored value only when it gives a value back; one that gives none keeps the
// value as it stands, or, where the row says so, fails the structured reader with the decoder's
// corrupted-data error.
//
//     SVStoredAsForm<Placement, qint64>(rawValue, placementFromRaw).rejectedAs(QStringLiteral("Placement"))
template <class V, class S> class SVStoredAsForm : public SVFieldForm<V> {
    static_assert(std::is_same_v<S, qint64> || std::is_same_v<S, QString>, "stored as a whole number or a text");

public:
    using ToStored = std::function<S(const V &)>;
    using FromStored = std::function<std::optional<V>(const S &)>;

    SVStoredAsForm(ToStored toStored, FromStored fromStored)
        : m_toStored(std::move(toStored)), m_fromStored(std::move(fromStored))
    {
    }

    // On the structured road a stored value that gives none is an error: "Cannot initialize <typeName>
    // from invalid <storedName> value <stored>".
    SVStoredAsForm &&rejectedAs(QString typeName, QString storedName = QStringLiteral("Int")) &&
    {
        m_rejectedTypeName = std::move(typeName);
        m_rejectedStoredName = std::move(storedName);
        return std::move(*this);
    }
    // A property list's real is taken too, cut toward zero: older layouts wrote whole numbers as reals.
    SVStoredAsForm &&readingRealsToo() &&
    {
        m_readsReals = true;
        return std::move(*this);
    }
    // The value's text in its owner's description; the stored value's by default.
    SVStoredAsForm &&describedAs(std::function<QString(const V &)> text) &&
    {
        m_description = std::move(text);
        return std::move(*this);
    }

    void encode(platform::KeyedEncodingContainer &container, const QString &key, const V &value) const override
    {
        container.encode(key, m_toStored(value));
    }
    void decode(const platform::KeyedDecodingContainer &container, const QString &key, V &value) const override
    {
        const std::optional<S> stored = container.decodeIfPresent<S>(key);
        if (!stored)
            return;
        if (const std::optional<V> taken = m_fromStored(*stored)) {
            value = *taken;
        } else if (m_rejectedTypeName) {
            QStringList path = container.codingPath();
            path.append(key);
            throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                        QStringLiteral("Cannot initialize %1 from invalid %2 value %3")
                                            .arg(*m_rejectedTypeName, m_rejectedStoredName, storedText(*stored)),
                                        path);
        }
    }

    void write(platform::PlistDictionary &plist, const QString &key, const V &value) const override
    {
        plist.insert(key, platform::PlistValue(m_toStored(value)));
    }
    void read(const platform::PlistDictionary &plist, const QString &key, V &value) const override
    {
        if constexpr (std::is_same_v<S, qint64>)
            take(m_readsReals ? plist.decodeNumberIfPresent<qint64>(key) : plist.decodeIfPresent<qint64>(key), value);
        else
            take(plist.decodeIfPresent<S>(key), value);
    }

    void archive(platform::KeyedArchiver &archiver, const QString &key, const V &value) const override
    {
        archiver.encode(key, m_toStored(value));
    }
    void unarchive(platform::KeyedUnarchiver &coder, const QString &key, V &value) const override
    {
        take(coder.decodeIfPresent<S>(key), value);
    }

    QString description(const V &value) const override
    {
        return m_description ? m_description(value) : storedText(m_toStored(value));
    }

private:
    void take(const std::optional<S> &stored, V &value) const
    {
        if (!stored)
            return;
        if (const std::optional<V> taken = m_fromStored(*stored))
            value = *taken;
    }

    static QString storedText(const S &stored)
    {
        if constexpr (std::is_same_v<S, qint64>)
            return QString::number(stored);
        else
            return stored;
    }

    ToStored m_toStored;
    FromStored m_fromStored;
    std::optional<QString> m_rejectedTypeName;
    QString m_rejectedStoredName;
    bool m_readsReals = false;
    std::function<QString(const V &)> m_description;
};
