#include "SVGrayscaleEffectObject.h"

#include "SVEffectFields.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVGrayscaleEffectObject>(
                                         {QStringLiteral("SVGrayscaleEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

const SVUpdateOptions grayscaleUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                       SVUpdateOptions::thumbnailImage};

using Self = SVGrayscaleEffectObject;
using Values = Self::Values;
using Key = Self::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({{toString(Key::red), &Values::red},
                                               {toString(Key::green), &Values::green},
                                               {toString(Key::blue), &Values::blue}});
    return table;
}

} // namespace

QString toString(SVGrayscaleEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::red:
        return QStringLiteral("red");
    case Key::green:
        return QStringLiteral("green");
    case Key::blue:
        return QStringLiteral("blue");
    }
    return QString();
}

SVGrayscaleEffectObject::SVGrayscaleEffectObject(const std::shared_ptr<SVDocument> &document,
                                                 const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::grayscale, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVGrayscaleEffectObject::SVGrayscaleEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVGrayscaleEffectObject::SVGrayscaleEffectObject(const platform::PlistDictionary &plist,
                                                 const std::shared_ptr<SVDocument> &document,
                                                 const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
}

SVGrayscaleEffectObject::SVGrayscaleEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVGrayscaleEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<Self>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &Self::enabled, &Self::setEnabled)
            .property(toString(Key::amount), &Self::amount, &Self::setAmount)
            .property(toString(Key::red), &Self::red, &Self::setRed)
            .property(toString(Key::green), &Self::green, &Self::setGreen)
            .property(toString(Key::blue), &Self::blue, &Self::setBlue)
            .build();
    return table;
}

const platform::PropertyTable &SVGrayscaleEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVGrayscaleEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVGrayscaleEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, grayscaleUpdates);
}

void SVGrayscaleEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, grayscaleUpdates);
}

void SVGrayscaleEffectObject::setRed(double red)
{
    genericSet(toString(Key::red), red, m_values.red, grayscaleUpdates);
}

void SVGrayscaleEffectObject::setGreen(double green)
{
    genericSet(toString(Key::green), green, m_values.green, grayscaleUpdates);
}

void SVGrayscaleEffectObject::setBlue(double blue)
{
    genericSet(toString(Key::blue), blue, m_values.blue, grayscaleUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVGrayscaleEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVGrayscaleEffectObject::description() const
{
    return effectDescription(fields().descriptionLines(m_values));
}

void SVGrayscaleEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVGrayscaleEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVGrayscaleEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

std::shared_ptr<SVModelObject>
SVGrayscaleEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVGrayscaleEffectObject>(decoder);
}
