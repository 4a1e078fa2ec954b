#include "SVLensDistortionEffectObject.h"

namespace {

const bool archiveClassRegistered =
    (SVModelObject::registerArchiveClass<SVLensDistortionEffectObject>(
         {QStringLiteral("SVLensDistortionEffectObject"), QStringLiteral("SVEffectObject"),
          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
     true);

using Self = SVLensDistortionEffectObject;
using Values = Self::Values;
using Key = Self::Key;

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
    : SVEffectKind(SVEffectType::lensDistortion, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

const SVEffectFields<Values> &SVLensDistortionEffectObject::fields()
{
    static const SVEffectFields<Values> table(
        {{toString(Key::center), &Values::center},
         {toString(Key::radius), &Values::radius},
         SVEffectFields<Values>::Field(toString(Key::factor), &Values::factor).ranging(-1.0, 1.0)});
    return table;
}

const platform::PropertyTable &SVLensDistortionEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table = propertyTableFromFields().build();
    return table;
}

QString SVLensDistortionEffectObject::description() const
{
    // The description follows the record's order: the factor before the radius.
    const std::vector<DescriptionLine> lines = fields().descriptionLines(m_values);
    return effectDescription({lines[0], lines[1], lines[2], lines[4], lines[3]});
}

std::shared_ptr<SVModelObject>
SVLensDistortionEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVLensDistortionEffectObject>(decoder);
}
