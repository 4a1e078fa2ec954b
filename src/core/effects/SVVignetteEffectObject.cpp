#include "SVVignetteEffectObject.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVVignetteEffectObject>(
                                         {QStringLiteral("SVVignetteEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

using Self = SVVignetteEffectObject;
using Values = Self::Values;
using Key = Self::Key;

} // namespace

QString toString(SVVignetteEffectObject::Key key)
{
    static const QString names[] = {QStringLiteral("type"),   QStringLiteral("enabled"), QStringLiteral("amount"),
                                    QStringLiteral("factor"), QStringLiteral("radius"),  QStringLiteral("feather")};
    return names[static_cast<int>(key)];
}

SVVignetteEffectObject::SVVignetteEffectObject(const std::shared_ptr<SVDocument> &document,
                                               const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(SVEffectType::vignette, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

const SVEffectFields<Values> &SVVignetteEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table(
        {Field(toString(Key::factor), &Values::factor).ranging(0.0, 2.0),
         Field(toString(Key::radius), &Values::radius).ranging(0.5, 1.5).inPercent(),
         Field(toString(Key::feather), &Values::feather).asFraction()});
    return table;
}

const platform::PropertyTable &SVVignetteEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table = propertyTableFromFields().build();
    return table;
}

std::shared_ptr<SVModelObject> SVVignetteEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVVignetteEffectObject>(decoder);
}
