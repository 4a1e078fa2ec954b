#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

// The stored fields of one effect kind's record, in key order, and the coding of the record on every road
// from that one list: "type" first, then "enabled" and "amount", then the kind's own fields.
//
//     static const SVEffectFields<Values> fields{{toString(Key::tone), &Values::tone}};
//
// Readers start from the record as it stands (the kind's starting values) and replace what the stored form
// holds; a missing or malformed entry keeps the starting value on every road.
template <class Values> class SVEffectFields {
    static_assert(std::is_base_of_v<EffectValuesProtocol, Values>, "an effect record derives from the protocol");

public:
    using Member =
        std::variant<bool Values::*, double Values::*, qint64 Values::*, std::shared_ptr<SVEnvelope> Values::*,
                     std::shared_ptr<SVColor> Values::*, std::shared_ptr<SVPoint> Values::*>;

    struct Field {
        QString key;
        Member member;
        // An integer field whose absence means this value rather than the starting one (older layouts).
        std::optional<qint64> whenAbsent = std::nullopt;
    };

    explicit SVEffectFields(std::vector<Field> ownFields)
    {
        m_fields.push_back({QStringLiteral("enabled"), static_cast<bool Values::*>(&Values::enabled)});
        m_fields.push_back(
            {QStringLiteral("amount"), static_cast<std::shared_ptr<SVEnvelope> Values::*>(&Values::amount)});
        m_fields.insert(m_fields.end(), ownFields.begin(), ownFields.end());
    }

    static QString typeKey() { return QStringLiteral("type"); }

    // The stored keys but "type", in key order.
    QStringList observableKeys() const
    {
        QStringList keys;
        for (const Field &field : m_fields)
            keys.append(field.key);
        return keys;
    }

    std::vector<std::shared_ptr<SVModelObject>> children(const Values &values) const
    {
        std::vector<std::shared_ptr<SVModelObject>> objects;
        forEach(values, [&](const Field &, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (isChild<V>) {
                if (value)
                    objects.push_back(value);
            }
        });
        return objects;
    }

    std::vector<SVEffectObject::DescriptionLine> descriptionLines(const Values &values) const
    {
        std::vector<SVEffectObject::DescriptionLine> lines;
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            QString text;
            if constexpr (std::is_same_v<V, bool>)
                text = value ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<V, double>)
                text = SVEffectObject::decimalText(value);
            else if constexpr (std::is_same_v<V, qint64>)
                text = QString::number(value);
            else
                text = value ? value->description() : QStringLiteral("nil");
            lines.emplace_back(field.key, text);
        });
        return lines;
    }

    // Structured road.

    void encode(const SVEffectObject &effect, platform::KeyedEncodingContainer &container, const Values &values) const
    {
        container.encode(typeKey(), effect.type().rawValue());
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (isChild<V>)
                container.encodeIfPresent(field.key, value);
            else
                container.encode(field.key, value);
        });
    }

    // Throws the decoder's errors: a mistyped entry, or a "type" that names no kind (corrupted data).
    void decode(SVEffectObject &effect, const platform::KeyedDecodingContainer &container, Values &values) const
    {
        if (const std::optional<QString> raw = container.decodeIfPresent<QString>(typeKey())) {
            const std::optional<SVEffectType> type = SVEffectType::fromRawValue(*raw);
            if (!type) {
                QStringList path = container.codingPath();
                path.append(typeKey());
                throw platform::CodingError(
                    platform::CodingError::Kind::dataCorrupted,
                    QStringLiteral("Cannot initialize SVEffectType from invalid String value %1").arg(*raw), path);
            }
            effect.setType(*type);
        }
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if (std::optional<V> decoded = container.decodeIfPresent<V>(field.key))
                value = std::move(*decoded);
            else if constexpr (std::is_same_v<V, qint64>)
                value = field.whenAbsent.value_or(value);
        });
    }

    // Property-list road.

    void write(const SVEffectObject &effect, platform::PlistDictionary &plist, const Values &values) const
    {
        plist.insert(typeKey(), effect.type().rawValue());
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (isChild<V>) {
                if (value)
                    plist.insert(field.key, platform::PlistValue(value->plist()));
            } else {
                plist.insert(field.key, platform::PlistValue(value));
            }
        });
    }

    // Never fails. Children read here get the document when the effect's document is set and the effect as
    // parent once the effect is shared (make<T>() or the owner setting the effect's parent).
    void read(SVEffectObject &effect, const platform::PlistDictionary &plist, Values &values,
              const std::shared_ptr<SVDocument> &document) const
    {
        if (const std::optional<QString> type = plist.decodeIfPresent<QString>(typeKey()))
            effect.setType(SVEffectType::create(*type));
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, double>) {
                value = plist.decodeIfPresent<V>(field.key).value_or(value);
            } else if constexpr (std::is_same_v<V, qint64>) {
                value = plist.decodeIfPresent<V>(field.key).value_or(field.whenAbsent.value_or(value));
            } else {
                using Child = typename V::element_type;
                if (const platform::PlistDictionary *dictionary = plist.dictionaryIfPresent(field.key))
                    value = SVModelObject::make<Child>(*dictionary, document, std::shared_ptr<platform::Object>());
            }
        });
    }

    // Keyed-archive road.

    void archive(const SVEffectObject &effect, platform::KeyedArchiver &archiver, const Values &values) const
    {
        archiver.encode(typeKey(), effect.type().rawValue());
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (isChild<V>) {
                if (value)
                    archiver.encode(field.key, value);
            } else {
                archiver.encode(field.key, value);
            }
        });
    }

    // Never fails. A missing or mistyped number keeps the starting value, as on the other roads (older
    // archives lacking a key would otherwise draw a zero-width stroke or an unblurred shadow); a missing
    // "enabled" reads false; a child entry that is not an object of the child's class is ignored.
    void unarchive(SVEffectObject &effect, platform::KeyedUnarchiver &coder, Values &values) const
    {
        if (const std::optional<QString> type = coder.decodeIfPresent<QString>(typeKey()))
            effect.setType(SVEffectType::create(*type));
        forEach(values, [&](const Field &field, auto &value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<V, bool>) {
                value = coder.decodeIfPresent<bool>(field.key).value_or(false);
            } else if constexpr (std::is_same_v<V, double>) {
                value = coder.decodeIfPresent<double>(field.key).value_or(value);
            } else if constexpr (std::is_same_v<V, qint64>) {
                value = coder.decodeIfPresent<qint64>(field.key).value_or(field.whenAbsent.value_or(value));
            } else {
                using Child = typename V::element_type;
                if constexpr (std::is_same_v<Child, SVColor>)
                    SVColor::registerArchiveClass();
                const QString className = archiveClassName<Child>();
                const auto child = std::dynamic_pointer_cast<Child>(
                    platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(field.key, {className})));
                if (child)
                    value = child;
            }
        });
    }

private:
    // Calls visit(field, value) for each field, with the value's own type, in key order.
    template <class Record, class Visit> void forEach(Record &values, Visit &&visit) const
    {
        for (const Field &field : m_fields)
            std::visit([&](auto member) { visit(field, values.*member); }, field.member);
    }

    template <class V>
    static constexpr bool isChild =
        std::is_same_v<V, std::shared_ptr<SVEnvelope>> || std::is_same_v<V, std::shared_ptr<SVColor>> ||
        std::is_same_v<V, std::shared_ptr<SVPoint>>;

    template <class Child> static QString archiveClassName()
    {
        if constexpr (std::is_same_v<Child, SVEnvelope>)
            return QStringLiteral("SVEnvelope");
        else if constexpr (std::is_same_v<Child, SVColor>)
            return QStringLiteral("SVColor");
        else
            return QStringLiteral("SVPoint");
    }

    std::vector<Field> m_fields;
};
