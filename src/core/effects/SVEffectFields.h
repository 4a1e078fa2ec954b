#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include "model/SVFields.h"

#include "platform/coding/CodingError.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>
#include <vector>

// The stored fields of one effect kind's record, in key order, and the coding of the record on every road
// from that one list: "type" first, then "enabled" and "amount", then the kind's own fields.
//
//     static const SVEffectFields<Values> fields{{QStringLiteral("tone"), &Values::tone}};
//
// A record with members of other types than SVStoredFieldTypes names them, SVEffectFields<Values,
// SVStoredFieldTypesAnd<std::shared_ptr<SVTint>>>; a kind that keeps stored values beside its record names
// their records after the types and hands the roads one of each.
//
// Readers start from the record as it stands (the kind's starting values) and replace what the stored form
// holds; a missing or malformed entry keeps the starting value on every road, but for the archived switch:
// older archives without "enabled" read it as off.
template <class Values, class Types = SVStoredFieldTypes, class... More> class SVEffectFields {
    static_assert(std::is_base_of_v<EffectValuesProtocol, Values>, "an effect record derives from the protocol");

public:
    using Table = SVFieldTable<Types, Values, More...>;
    using Member = typename Table::Member;
    using Field = typename Table::Field;

    // How "type" is stored: as the effect's kind on every road, or, for a class that is always one kind,
    // written on the structured and archive roads and read back from archives only (older archives may
    // name another).
    enum class TypeKey { ofTheKind, ofTheClass };

    explicit SVEffectFields(std::vector<Field> ownFields, TypeKey typeKey = TypeKey::ofTheKind)
        : m_table(withSharedFields(std::move(ownFields)), layout()), m_typeKey(typeKey)
    {
    }

    static QString typeKey() { return QStringLiteral("type"); }

    const Table &table() const { return m_table; }

    // The stored keys but "type", in key order.
    QStringList observableKeys() const { return m_table.keys(); }

    // The key of the field that `member` is coded from; a setter names only the table's own.
    template <class T, class R> const QString &keyOf(T R::*member) const { return m_table.keyOf(member); }

    std::vector<std::shared_ptr<SVModelObject>> children(const Values &values, const More &...more) const
    {
        return m_table.children(values, more...);
    }

    // A list of child objects, as "(first, second)".
    template <class List> static QString listDescription(const List &children)
    {
        QStringList texts;
        for (const auto &child : children)
            texts.append(child ? child->description() : QStringLiteral("nil"));
        return QStringLiteral("(%1)").arg(texts.join(QStringLiteral(", ")));
    }

    std::vector<SVEffectObject::DescriptionLine> descriptionLines(const Values &values, const More &...more) const
    {
        std::vector<SVEffectObject::DescriptionLine> lines;
        m_table.forEachDescribed(
            [&](const Field &field, const auto &value) {
                using V = std::remove_cvref_t<decltype(value)>;
                QString text;
                if constexpr (std::is_same_v<V, bool>)
                    text = value ? QStringLiteral("true") : QStringLiteral("false");
                else if constexpr (std::is_same_v<V, double>)
                    text = SVEffectObject::decimalText(value);
                else if constexpr (std::is_same_v<V, qint64>)
                    text = QString::number(value);
                else if constexpr (requires { value->description(); })
                    text = value ? value->description() : QStringLiteral("nil");
                else
                    text = listDescription(value);
                lines.emplace_back(field.key, text);
            },
            [&](const Field &field, const QString &text) { lines.emplace_back(field.key, text); }, values, more...);
        return lines;
    }

    // Structured road.

    void encode(const SVEffectObject &effect, platform::KeyedEncodingContainer &container, const Values &values,
                const More &...more) const
    {
        container.encode(typeKey(), effect.type().rawValue());
        m_table.encode(container, values, more...);
    }

    // Throws the decoder's errors: a mistyped entry, or a "type" that names no kind (corrupted data).
    void decode(SVEffectObject &effect, const platform::KeyedDecodingContainer &container, Values &values,
                More &...more) const
    {
        if (m_typeKey == TypeKey::ofTheClass) {
            m_table.decode(container, values, more...);
            return;
        }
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
        m_table.decode(container, values, more...);
    }

    // Property-list road.

    void write(const SVEffectObject &effect, platform::PlistDictionary &plist, const Values &values,
               const More &...more) const
    {
        if (m_typeKey == TypeKey::ofTheKind)
            plist.insert(typeKey(), effect.type().rawValue());
        m_table.write(plist, values, more...);
    }

    // Never fails. Children read here get the document when the effect's document is set and the effect as
    // parent once the effect is shared (make<T>() or the owner setting the effect's parent).
    void read(SVEffectObject &effect, const platform::PlistDictionary &plist, Values &values, More &...more,
              const std::shared_ptr<SVDocument> &document) const
    {
        if (m_typeKey == TypeKey::ofTheKind) {
            if (const std::optional<QString> type = plist.decodeIfPresent<QString>(typeKey()))
                effect.setType(SVEffectType::create(*type));
        }
        m_table.read(plist, values, more..., document);
    }

    // Keyed-archive road.

    void archive(const SVEffectObject &effect, platform::KeyedArchiver &archiver, const Values &values,
                 const More &...more) const
    {
        archiver.encode(typeKey(), effect.type().rawValue());
        m_table.archive(archiver, values, more...);
    }

    // Never fails. A missing or mistyped number keeps the starting value, as on the other roads (older
    // archives lacking a key would otherwise draw a zero-width stroke or an unblurred shadow); a missing
    // "enabled" reads false; a child entry that is not an object of the child's class is ignored.
    void unarchive(SVEffectObject &effect, platform::KeyedUnarchiver &coder, Values &values, More &...more) const
    {
        if (const std::optional<QString> type = coder.decodeIfPresent<QString>(typeKey()))
            effect.setType(SVEffectType::create(*type));
        m_table.unarchive(coder, values, more...);
    }

private:
    static std::vector<Field> withSharedFields(std::vector<Field> ownFields)
    {
        std::vector<Field> fields;
        fields.reserve(ownFields.size() + 2);
        fields.push_back({QStringLiteral("enabled"), static_cast<bool Values::*>(&Values::enabled)});
        fields.push_back(
            {QStringLiteral("amount"), static_cast<std::shared_ptr<SVEnvelope> Values::*>(&Values::amount)});
        for (Field &field : ownFields)
            fields.push_back(std::move(field));
        return fields;
    }

    static typename Table::Layout layout()
    {
        return {Table::ArchivedScalars::inlined, Table::MissingArchivedFlag::readsFalse};
    }

    Table m_table;
    TypeKey m_typeKey;
};
