#include "SVShadowEffectObject.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVShadowEffectObject>(
                                         {QStringLiteral("SVShadowEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

using Self = SVShadowEffectObject;
using Values = Self::Values;
using Key = Self::Key;

} // namespace

QString toString(SVShadowEffectObject::Key key)
{
    static const QString names[] = {QStringLiteral("type"),  QStringLiteral("enabled"),    QStringLiteral("amount"),
                                    QStringLiteral("color"), QStringLiteral("blurRadius"), QStringLiteral("offset")};
    return names[static_cast<int>(key)];
}

SVShadowEffectObject::SVShadowEffectObject(const std::shared_ptr<SVDocument> &document,
                                           const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(SVEffectType::shadow, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

const SVEffectFields<Values> &SVShadowEffectObject::fields()
{
    static const SVEffectFields<Values> table(
        {{toString(Key::color), &Values::color},
         SVEffectFields<Values>::Field(toString(Key::blurRadius), &Values::blurRadius)
             .ranging(0.0, 500.0)
             .inUnit(QStringLiteral("px")),
         {toString(Key::offset), &Values::offset}});
    return table;
}

const platform::PropertyTable &SVShadowEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table = propertyTableFromFields().build();
    return table;
}

std::shared_ptr<SVModelObject> SVShadowEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVShadowEffectObject>(decoder);
}
