#include "SVSepiaEffectObject.h"

const SVEffectFields<SVSepiaEffectObject::Values> &SVSepiaEffectObject::fields()
{
    static const SVEffectFields<Values> table(
        {SVEffectFields<Values>::Field(QStringLiteral("tone"), &Values::tone).ranging(-1.0, 1.0)});
    return table;
}

QString SVSepiaEffectObject::description() const
{
    // This kind lists its tone before the envelope.
    const std::vector<DescriptionLine> lines = fields().descriptionLines(m_values);
    return effectDescription({lines[0], lines[2], lines[1]});
}
