#include "SVShadowEffectObject.h"

const SVEffectFields<SVShadowEffectObject::Values> &SVShadowEffectObject::fields()
{
    static const SVEffectFields<Values> table(
        {{QStringLiteral("color"), &Values::color},
         SVEffectFields<Values>::Field(QStringLiteral("blurRadius"), &Values::blurRadius)
             .ranging(0.0, 500.0)
             .inUnit(QStringLiteral("px")),
         {QStringLiteral("offset"), &Values::offset}});
    return table;
}
