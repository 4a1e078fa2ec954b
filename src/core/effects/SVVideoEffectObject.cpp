#include "SVVideoEffectObject.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVVideoEffectObject>(
                                         {QStringLiteral("SVVideoEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

using Self = SVVideoEffectObject;
using Values = Self::Values;
using Key = Self::Key;

} // namespace

QString toString(SVVideoEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::lineWidth:
        return QStringLiteral("lineWidth");
    case Key::lineContrast:
        return QStringLiteral("lineContrast");
    case Key::flicker:
        return QStringLiteral("flicker");
    }
    return QString();
}

SVVideoEffectObject::SVVideoEffectObject(const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(SVEffectType::video, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

const SVEffectFields<Values> &SVVideoEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table(
        {Field(toString(Key::lineWidth), &Values::lineWidth).ranging(1.0, 10.0).inUnit(QStringLiteral("px")),
         Field(toString(Key::lineContrast), &Values::lineContrast).asFraction(),
         Field(toString(Key::flicker), &Values::flicker).asFraction()});
    return table;
}

const platform::PropertyTable &SVVideoEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table = propertyTableFromFields().build();
    return table;
}

std::shared_ptr<SVModelObject> SVVideoEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVVideoEffectObject>(decoder);
}
