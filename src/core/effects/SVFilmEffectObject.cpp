#include "SVFilmEffectObject.h"

const SVEffectFields<SVFilmEffectObject::Values> &SVFilmEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table({Field(QStringLiteral("grain"), &Values::grain).asFraction(),
                                               Field(QStringLiteral("scratches"), &Values::scratches).asFraction(),
                                               Field(QStringLiteral("blotches"), &Values::blotches).asFraction(),
                                               Field(QStringLiteral("jitter"), &Values::jitter).asFraction(),
                                               Field(QStringLiteral("flicker"), &Values::flicker).asFraction()});
    return table;
}
