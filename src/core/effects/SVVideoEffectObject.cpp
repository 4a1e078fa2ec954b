#include "SVVideoEffectObject.h"

const SVEffectFields<SVVideoEffectObject::Values> &SVVideoEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table(
        {Field(QStringLiteral("lineWidth"), &Values::lineWidth).ranging(1.0, 10.0).inUnit(QStringLiteral("px")),
         Field(QStringLiteral("lineContrast"), &Values::lineContrast).asFraction(),
         Field(QStringLiteral("flicker"), &Values::flicker).asFraction()});
    return table;
}
