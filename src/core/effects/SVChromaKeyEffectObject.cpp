#include "SVChromaKeyEffectObject.h"

#include "SVEffectFields.h"

#include <cmath>

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVChromaKeyEffectObject>(
                                         {QStringLiteral("SVChromaKeyEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

const SVUpdateOptions chromaKeyUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                       SVUpdateOptions::thumbnailImage};
// The diagnostic view does not change the thumbnail.
const SVUpdateOptions debugUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

using Self = SVChromaKeyEffectObject;
using Values = Self::Values;
using Key = Self::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({{toString(Key::maskHue), &Values::maskHue},
                                               {toString(Key::maskSat), &Values::maskSat},
                                               {toString(Key::maskLuma), &Values::maskLuma},
                                               {toString(Key::despillColor), &Values::despillColor},
                                               {toString(Key::despillFactor), &Values::despillFactor},
                                               {toString(Key::debug), &Values::debug}});
    return table;
}

} // namespace

QString toString(SVChromaKeyEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::maskHue:
        return QStringLiteral("maskHue");
    case Key::maskSat:
        return QStringLiteral("maskSat");
    case Key::maskLuma:
        return QStringLiteral("maskLuma");
    case Key::despillColor:
        return QStringLiteral("despillColor");
    case Key::despillFactor:
        return QStringLiteral("despillFactor");
    case Key::debug:
        return QStringLiteral("debug");
    }
    return QString();
}

SVChromaKeyEffectObject::SVChromaKeyEffectObject(const std::shared_ptr<SVDocument> &document,
                                                 const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::chromaKey, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVChromaKeyEffectObject::SVChromaKeyEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVChromaKeyEffectObject::SVChromaKeyEffectObject(const platform::PlistDictionary &plist,
                                                 const std::shared_ptr<SVDocument> &document,
                                                 const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
    // A whole number stored as a real is taken as well.
    if (const platform::PlistValue *debug = plist.find(toString(Key::debug));
        debug && debug->type() == platform::PlistValue::Type::real) {
        const double number = debug->toReal();
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e18)
            m_values.debug = static_cast<qint64>(number);
    }
}

SVChromaKeyEffectObject::SVChromaKeyEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVChromaKeyEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<Self>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &Self::enabled, &Self::setEnabled)
            .property(toString(Key::amount), &Self::amount, &Self::setAmount)
            .property(toString(Key::maskHue), &Self::maskHue, &Self::setMaskHue)
            .property(toString(Key::maskSat), &Self::maskSat, &Self::setMaskSat)
            .property(toString(Key::maskLuma), &Self::maskLuma, &Self::setMaskLuma)
            .property(toString(Key::despillColor), &Self::despillColor, &Self::setDespillColor)
            .property(toString(Key::despillFactor), &Self::despillFactor, &Self::setDespillFactor)
            .property(toString(Key::debug), &Self::debug, &Self::setDebug)
            .build();
    return table;
}

const platform::PropertyTable &SVChromaKeyEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVChromaKeyEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVChromaKeyEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, chromaKeyUpdates);
}

void SVChromaKeyEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, chromaKeyUpdates);
}

void SVChromaKeyEffectObject::setMaskHue(const std::shared_ptr<SVEnvelope> &maskHue)
{
    if (maskHue)
        genericSet(toString(Key::maskHue), maskHue, m_values.maskHue, chromaKeyUpdates);
}

void SVChromaKeyEffectObject::setMaskSat(const std::shared_ptr<SVEnvelope> &maskSat)
{
    if (maskSat)
        genericSet(toString(Key::maskSat), maskSat, m_values.maskSat, chromaKeyUpdates);
}

void SVChromaKeyEffectObject::setMaskLuma(const std::shared_ptr<SVEnvelope> &maskLuma)
{
    if (maskLuma)
        genericSet(toString(Key::maskLuma), maskLuma, m_values.maskLuma, chromaKeyUpdates);
}

void SVChromaKeyEffectObject::setDespillColor(const std::shared_ptr<SVColor> &despillColor)
{
    if (despillColor)
        genericSet(toString(Key::despillColor), despillColor, m_values.despillColor, chromaKeyUpdates);
}

void SVChromaKeyEffectObject::setDespillFactor(double despillFactor)
{
    genericSet(toString(Key::despillFactor), despillFactor, m_values.despillFactor, chromaKeyUpdates);
}

void SVChromaKeyEffectObject::setDebug(qint64 debug)
{
    genericSet(toString(Key::debug), debug, m_values.debug, debugUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVChromaKeyEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVChromaKeyEffectObject::description() const
{
    return effectDescription(fields().descriptionLines(m_values));
}

void SVChromaKeyEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVChromaKeyEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVChromaKeyEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

std::shared_ptr<SVModelObject>
SVChromaKeyEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVChromaKeyEffectObject>(decoder);
}
