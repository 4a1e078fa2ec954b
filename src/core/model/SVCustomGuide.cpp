/*
 * Keeps one number, stores it under the name "value" in the structured, property-list and keyed
 * forms, and announces each write made through its setter. The property table leads to that same
 * setter, so a write through the table is announced like a direct one. When storing, the base
 * class writes its part first and the number is added to it.
 */
#include "SVCustomGuide.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

QString toString(SVCustomGuide::Key key)
{
    switch (key) {
    case SVCustomGuide::Key::value:
        return QStringLiteral("value");
    }
    return QString();
}

std::optional<SVCustomGuide::Key> SVCustomGuide::keyFromString(const QString &text)
{
    if (text == toString(Key::value))
        return Key::value;
    return std::nullopt;
}

SVCustomGuide::SVCustomGuide(double value) : SVModelObject(nullptr, nullptr), m_value(value)
{
}

SVCustomGuide::SVCustomGuide(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    if (const std::optional<double> value = decoder.container().decodeIfPresent<double>(Key::value))
        m_value = *value;
}

SVCustomGuide::SVCustomGuide(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    // Falls back to the field's initial 0, the same result as the explicit 0.0 of the keyed road.
    m_value = plist.decodeIfPresent<double>(Key::value).value_or(m_value);
}

SVCustomGuide::SVCustomGuide(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    m_value = coder.decodeIfPresent<double>(Key::value).value_or(0.0);
}

const platform::PropertyTable &SVCustomGuide::staticPropertyTable()
{
    // The header also brings in the base class's setValue, so the name alone is ambiguous; the
    // cast picks the overload taking a number.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVCustomGuide>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("value"), &SVCustomGuide::value,
                      static_cast<void (SVCustomGuide::*)(double)>(&SVCustomGuide::setValue))
            .build();
    return table;
}

const platform::PropertyTable &SVCustomGuide::propertyTable() const
{
    return staticPropertyTable();
}

void SVCustomGuide::setValue(double value)
{
    // The owner is told while value() still gives the old number. The store has to stay between
    // willChangeValue and didChangeValue, both with the same key, so that observers see a complete
    // change. Writing 0.5 over 0.5 runs through all of it again.
    publishParentObjectWillChange();
    const QString key = toString(Key::value);
    willChangeValue(key);
    m_value = value;
    didChangeValue(key);
}

void SVCustomGuide::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    encoder.container().encode(Key::value, m_value);
}

platform::PlistDictionary SVCustomGuide::plist() const
{
    platform::PlistDictionary plist = SVModelObject::plist();
    plist.insert(toString(Key::value), m_value);
    return plist;
}

void SVCustomGuide::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    archiver.encode(Key::value, m_value);
}

void SVCustomGuide::registerArchiveClass()
{
    // The initialiser runs once, on the first call; later calls change nothing.
    static const bool registered = (SVModelObject::registerArchiveClass<SVCustomGuide>(), true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVCustomGuide::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVCustomGuide>(decoder);
}
