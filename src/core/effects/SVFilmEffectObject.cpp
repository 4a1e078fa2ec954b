#include "SVFilmEffectObject.h"

#include "SVEffectFields.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVFilmEffectObject>(
                                         {QStringLiteral("SVFilmEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

const SVUpdateOptions filmUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                  SVUpdateOptions::thumbnailImage};

using Values = SVFilmEffectObject::Values;
using Key = SVFilmEffectObject::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({{toString(Key::grain), &Values::grain},
                                               {toString(Key::scratches), &Values::scratches},
                                               {toString(Key::blotches), &Values::blotches},
                                               {toString(Key::jitter), &Values::jitter},
                                               {toString(Key::flicker), &Values::flicker}});
    return table;
}

} // namespace

QString toString(SVFilmEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::grain:
        return QStringLiteral("grain");
    case Key::scratches:
        return QStringLiteral("scratches");
    case Key::blotches:
        return QStringLiteral("blotches");
    case Key::jitter:
        return QStringLiteral("jitter");
    case Key::flicker:
        return QStringLiteral("flicker");
    }
    return QString();
}

SVFilmEffectObject::SVFilmEffectObject(const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::film, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVFilmEffectObject::SVFilmEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVFilmEffectObject::SVFilmEffectObject(const platform::PlistDictionary &plist,
                                       const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
}

SVFilmEffectObject::SVFilmEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVFilmEffectObject::staticPropertyTable()
{
    using E = SVFilmEffectObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<E>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &E::enabled, &E::setEnabled)
            .property(toString(Key::amount), &E::amount, &E::setAmount)
            .property(toString(Key::grain), &E::grain, &E::setGrain)
            .property(toString(Key::scratches), &E::scratches, &E::setScratches)
            .property(toString(Key::blotches), &E::blotches, &E::setBlotches)
            .property(toString(Key::jitter), &E::jitter, &E::setJitter)
            .property(toString(Key::flicker), &E::flicker, &E::setFlicker)
            .build();
    return table;
}

const platform::PropertyTable &SVFilmEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVFilmEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVFilmEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, filmUpdates);
}

void SVFilmEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, filmUpdates);
}

void SVFilmEffectObject::setGrain(double grain)
{
    genericSet(toString(Key::grain), grain, m_values.grain, filmUpdates);
}

void SVFilmEffectObject::setScratches(double scratches)
{
    genericSet(toString(Key::scratches), scratches, m_values.scratches, filmUpdates);
}

void SVFilmEffectObject::setBlotches(double blotches)
{
    genericSet(toString(Key::blotches), blotches, m_values.blotches, filmUpdates);
}

void SVFilmEffectObject::setJitter(double jitter)
{
    genericSet(toString(Key::jitter), jitter, m_values.jitter, filmUpdates);
}

void SVFilmEffectObject::setFlicker(double flicker)
{
    genericSet(toString(Key::flicker), flicker, m_values.flicker, filmUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVFilmEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVFilmEffectObject::description() const
{
    return effectDescription(fields().descriptionLines(m_values));
}

void SVFilmEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVFilmEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVFilmEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

std::shared_ptr<SVModelObject> SVFilmEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVFilmEffectObject>(decoder);
}
