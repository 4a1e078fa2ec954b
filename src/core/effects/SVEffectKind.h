#pragma once

#include "SVEffectFields.h"
#include "SVEffectObject.h"

#include "platform/foundation/PropertyTable.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>
#include <vector>

// Registers an effect class for keyed archives before any archive is read (an unarchiver knows only the
// classes registered before it was made): its constructors name it, so that no class is left out.
// A kind whose children are of classes that may not be registered otherwise names them in its
// `registerChildArchiveClasses()`.
template <class Self> struct SVEffectArchiveClass {
    static bool registerClasses()
    {
        SVModelObject::registerArchiveClass<Self>(Self::archiveClassChainOf(SVModelObject::bareTypeName(typeid(Self))));
        if constexpr (requires { Self::registerChildArchiveClasses(); })
            Self::registerChildArchiveClasses();
        return true;
    }
    static inline const bool registered = registerClasses();
};

// What an effect kind does the same way as every other: it holds its record, reads and writes it on every
// road through its table of stored fields, lists the table's children and description lines, sets the
// switch and the strength, registers its class for keyed archives and decodes its own class. `Self` is the
// kind; it provides
//
//     static constexpr SVEffectType effectType = SVEffectType::...; // the kind's type, a new effect's
//     static const SVEffectFields<Values> &fields();               // the stored fields in key order
//
// and, where they are not the defaults below, its own
//
//     static const platform::PropertyTable &staticPropertyTable(); // started from propertyTableBuilder()
//     static constexpr SVUpdateOptions valueUpdates{...};          // what a change of a value asks for
//
// Every stored key of a kind is a row of its table: a value the table does not code by its type (an
// enumeration checked on reading, an older key read into a newer field) names its form in its row.
template <class Self, class V> class SVEffectKind : public SVEffectObject {
public:
    using Values = V;

    // New previews and thumbnail, unless the kind asks for more.
    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                  SVUpdateOptions::thumbnailImage};

    // A new effect of the kind, with its starting values.
    explicit SVEffectKind(const std::shared_ptr<SVDocument> &document = {},
                          const std::shared_ptr<platform::Object> &parent = {})
        : SVEffectObject(Self::effectType, document, parent)
    {
        noteArchiveClass();
    }

    // The table of the kind's stored fields, unless the kind declares its own.
    static const platform::PropertyTable &staticPropertyTable()
    {
        static const platform::PropertyTable table = propertyTableFromFields().build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return Self::staticPropertyTable(); }
    // "enabled", "amount", then the kind's own stored keys.
    static QStringList allObservableKeys() { return Self::fields().observableKeys(); }

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled) { setField(QStringLiteral("enabled"), enabled, m_values.enabled); }
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount)
    {
        setChildField(QStringLiteral("amount"), amount, m_values.amount);
    }

    std::vector<std::shared_ptr<SVModelObject>> childObjects() const override
    {
        return Self::fields().children(m_values);
    }
    QString description() const override { return effectDescription(Self::fields().descriptionLines(m_values)); }

    void encode(platform::StructuredEncoder &encoder) const override
    {
        SVEffectObject::encode(encoder);
        Self::fields().encode(*this, encoder.container(), m_values);
    }
    platform::PlistDictionary plist() const override
    {
        platform::PlistDictionary dictionary = SVEffectObject::plist();
        Self::fields().write(*this, dictionary, m_values);
        return dictionary;
    }
    void encodeWith(platform::KeyedArchiver &archiver) const override
    {
        SVEffectObject::encodeWith(archiver);
        Self::fields().archive(*this, archiver, m_values);
    }

    // The readers of the three roads: the base's, then the kind's table. A kind that stores nothing else
    // takes them over with `using SVEffectKind::SVEffectKind;`.
    explicit SVEffectKind(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
    {
        noteArchiveClass();
        Self::fields().decode(*this, decoder.container(), m_values);
    }
    SVEffectKind(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                 const std::shared_ptr<platform::Object> &parent)
        : SVEffectObject(plist, document, parent)
    {
        noteArchiveClass();
        Self::fields().read(*this, plist, m_values, document);
    }
    explicit SVEffectKind(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
    {
        noteArchiveClass();
        Self::fields().unarchive(*this, coder, m_values);
    }

protected:
    // For a base shared by several kinds, each of which passes its own type.
    SVEffectKind(SVEffectType type, const std::shared_ptr<SVDocument> &document,
                 const std::shared_ptr<platform::Object> &parent)
        : SVEffectObject(type, document, parent)
    {
    }

    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override
    {
        return std::make_shared<Self>(decoder);
    }

    // The kind's table: the base's properties, then "enabled" and "amount"; the kind adds its own and builds.
    static platform::PropertyTable::Builder<Self> propertyTableBuilder()
    {
        auto builder = platform::PropertyTable::derived<Self>(SVEffectObject::staticPropertyTable());
        builder.property(QStringLiteral("enabled"), &Self::enabled, &Self::setEnabled)
            .property(QStringLiteral("amount"), &Self::amount, &Self::setAmount)
            .animated();
        return builder;
    }

    // The kind's table from its stored fields: the base's properties, then one for each field ("enabled",
    // "amount", then the kind's own, in key order) that sets through the generic setter, a child object
    // through the child setter. A kind whose setter checks the value declares that property again, which
    // keeps its place; a kind whose properties differ from its stored fields starts from
    // propertyTableBuilder() and declares its own.
    static platform::PropertyTable::Builder<Self> propertyTableFromFields()
    {
        auto builder = platform::PropertyTable::derived<Self>(SVEffectObject::staticPropertyTable());
        Self::fields().table().addProperties(builder, static_cast<Values Self::*>(&SVEffectKind::m_values),
                                             [](Self &effect, const auto &field, auto &storage, const auto &value) {
                                                 SVEffectKind &kind = effect;
                                                 using Value = std::remove_cvref_t<decltype(value)>;
                                                 if constexpr (requires { typename Value::element_type; })
                                                     kind.setChildField(field.key, value, storage);
                                                 else
                                                     kind.setField(field.key, value, storage);
                                             });
        return builder;
    }

    // The generic setter with the kind's updates.
    template <class T> void setField(const QString &key, const T &value, T &storage)
    {
        genericSet(key, value, storage, Self::valueUpdates);
    }
    // The same for a child object, which is replaced as a whole; an empty one is ignored.
    template <class T>
    void setChildField(const QString &key, const std::shared_ptr<T> &value, std::shared_ptr<T> &storage)
    {
        if (value)
            setField(key, value, storage);
    }
    // Both for a field of the kind's table, named by its member: the key is the table's.
    template <class T> void setField(T Values::*member, const T &value)
    {
        setField(Self::fields().keyOf(member), value, m_values.*member);
    }
    template <class T> void setChildField(std::shared_ptr<T> Values::*member, const std::shared_ptr<T> &value)
    {
        setChildField(Self::fields().keyOf(member), value, m_values.*member);
    }

    Values m_values;

private:
    // A base shared by several kinds is not a class of its own in archives: each kind registers itself.
    static void noteArchiveClass()
    {
        if constexpr (requires { Self::effectType; })
            Q_UNUSED(SVEffectArchiveClass<Self>::registered);
    }
};
