#include "SVLensDistortionEffectObject.h"

const SVEffectFields<SVLensDistortionEffectObject::Values> &SVLensDistortionEffectObject::fields()
{
    static const SVEffectFields<Values> table(
        {{QStringLiteral("center"), &Values::center},
         {QStringLiteral("radius"), &Values::radius},
         SVEffectFields<Values>::Field(QStringLiteral("factor"), &Values::factor).ranging(-1.0, 1.0)});
    return table;
}

QString SVLensDistortionEffectObject::description() const
{
    // The description follows the record's order: the factor before the radius.
    const std::vector<DescriptionLine> lines = fields().descriptionLines(m_values);
    return effectDescription({lines[0], lines[1], lines[2], lines[4], lines[3]});
}
