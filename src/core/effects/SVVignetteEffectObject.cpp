#include "SVVignetteEffectObject.h"

const SVEffectFields<SVVignetteEffectObject::Values> &SVVignetteEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table(
        {Field(QStringLiteral("factor"), &Values::factor).ranging(0.0, 2.0),
         Field(QStringLiteral("radius"), &Values::radius).ranging(0.5, 1.5).inPercent(),
         Field(QStringLiteral("feather"), &Values::feather).asFraction()});
    return table;
}
