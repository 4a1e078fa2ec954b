#include "SVLensDistortionEffectObject.h"

#include "SVEffectFields.h"

namespace {

const bool archiveClassRegistered =
    (SVModelObject::registerArchiveClass<SVLensDistortionEffectObject>(
         {QStringLiteral("SVLensDistortionEffectObject"), QStringLiteral("SVEffectObject"),
          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
     true);

const SVUpdateOptions lensUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                  SVUpdateOptions::thumbnailImage};

using Values = SVLensDistortionEffectObject::Values;
using Key = SVLensDistortionEffectObject::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({{toString(Key::center), &Values::center},
                                               {toString(Key::radius), &Values::radius},
                                               {toString(Key::factor), &Values::factor}});
    return table;
}

} // namespace

QString toString(SVLensDistortionEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::center:
        return QStringLiteral("center");
    case Key::radius:
        return QStringLiteral("radius");
    case Key::factor:
        return QStringLiteral("factor");
    }
    return QString();
}

SVLensDistortionEffectObject::SVLensDistortionEffectObject(const std::shared_ptr<SVDocument> &document,
                                                           const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::lensDistortion, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVLensDistortionEffectObject::SVLensDistortionEffectObject(const platform::StructuredDecoder &decoder)
    : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVLensDistortionEffectObject::SVLensDistortionEffectObject(const platform::PlistDictionary &plist,
                                                           const std::shared_ptr<SVDocument> &document,
                                                           const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
}

SVLensDistortionEffectObject::SVLensDistortionEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVLensDistortionEffectObject::staticPropertyTable()
{
    using L = SVLensDistortionEffectObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<L>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &L::enabled, &L::setEnabled)
            .property(toString(Key::amount), &L::amount, &L::setAmount)
            .property(toString(Key::center), &L::center, &L::setCenter)
            .property(toString(Key::radius), &L::radius, &L::setRadius)
            .property(toString(Key::factor), &L::factor, &L::setFactor)
            .build();
    return table;
}

const platform::PropertyTable &SVLensDistortionEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVLensDistortionEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVLensDistortionEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, lensUpdates);
}

void SVLensDistortionEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, lensUpdates);
}

void SVLensDistortionEffectObject::setCenter(const std::shared_ptr<SVPoint> &center)
{
    if (center)
        genericSet(toString(Key::center), center, m_values.center, lensUpdates);
}

void SVLensDistortionEffectObject::setFactor(double factor)
{
    genericSet(toString(Key::factor), factor, m_values.factor, lensUpdates);
}

void SVLensDistortionEffectObject::setRadius(double radius)
{
    genericSet(toString(Key::radius), radius, m_values.radius, lensUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVLensDistortionEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVLensDistortionEffectObject::description() const
{
    // The description follows the record's order: the factor before the radius.
    const std::vector<DescriptionLine> lines = fields().descriptionLines(m_values);
    return effectDescription({lines[0], lines[1], lines[2], lines[4], lines[3]});
}

void SVLensDistortionEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVLensDistortionEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVLensDistortionEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

std::shared_ptr<SVModelObject>
SVLensDistortionEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVLensDistortionEffectObject>(decoder);
}
