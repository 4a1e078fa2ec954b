#include "SVBlurEffectObject.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVBlurEffectObject>(
                                         {QStringLiteral("SVBlurEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

using Self = SVBlurEffectObject;
using Values = Self::Values;
using Key = Self::Key;

} // namespace

QString toString(SVBlurEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::radius:
        return QStringLiteral("radius");
    }
    return QString();
}

SVBlurEffectObject::SVBlurEffectObject(const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(SVEffectType::blur, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
    m_values.radius = newEffectRadius;
}

const SVEffectFields<Values> &SVBlurEffectObject::fields()
{
    static const SVEffectFields<Values> table({SVEffectFields<Values>::Field(toString(Key::radius), &Values::radius)
                                                   .ranging(0.0, 500.0)
                                                   .inUnit(QStringLiteral("px"))});
    return table;
}

const platform::PropertyTable &SVBlurEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table = propertyTableFromFields().build();
    return table;
}

std::shared_ptr<SVModelObject> SVBlurEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVBlurEffectObject>(decoder);
}
