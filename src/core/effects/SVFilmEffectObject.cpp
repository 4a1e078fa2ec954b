#include "SVFilmEffectObject.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVFilmEffectObject>(
                                         {QStringLiteral("SVFilmEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

using Self = SVFilmEffectObject;
using Values = Self::Values;
using Key = Self::Key;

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
    : SVEffectKind(SVEffectType::film, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

const SVEffectFields<Values> &SVFilmEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table({Field(toString(Key::grain), &Values::grain).asFraction(),
                                               Field(toString(Key::scratches), &Values::scratches).asFraction(),
                                               Field(toString(Key::blotches), &Values::blotches).asFraction(),
                                               Field(toString(Key::jitter), &Values::jitter).asFraction(),
                                               Field(toString(Key::flicker), &Values::flicker).asFraction()});
    return table;
}

const platform::PropertyTable &SVFilmEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table = propertyTableFromFields().build();
    return table;
}

std::shared_ptr<SVModelObject> SVFilmEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVFilmEffectObject>(decoder);
}
