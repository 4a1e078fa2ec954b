#include "SVSepiaEffectObject.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVSepiaEffectObject>(
                                         {QStringLiteral("SVSepiaEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

using Self = SVSepiaEffectObject;
using Values = Self::Values;
using Key = Self::Key;

} // namespace

QString toString(SVSepiaEffectObject::Key key)
{
    static const QString names[] = {QStringLiteral("type"), QStringLiteral("enabled"), QStringLiteral("amount"),
                                    QStringLiteral("tone")};
    return names[static_cast<int>(key)];
}

SVSepiaEffectObject::SVSepiaEffectObject(const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(SVEffectType::sepia, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

const SVEffectFields<Values> &SVSepiaEffectObject::fields()
{
    static const SVEffectFields<Values> table(
        {SVEffectFields<Values>::Field(toString(Key::tone), &Values::tone).ranging(-1.0, 1.0)});
    return table;
}

const platform::PropertyTable &SVSepiaEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table = propertyTableFromFields().build();
    return table;
}

QString SVSepiaEffectObject::description() const
{
    // This kind lists its tone before the envelope.
    const std::vector<DescriptionLine> lines = fields().descriptionLines(m_values);
    return effectDescription({lines[0], lines[2], lines[1]});
}

std::shared_ptr<SVModelObject> SVSepiaEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVSepiaEffectObject>(decoder);
}
