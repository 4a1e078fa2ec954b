#include "SVGrayscaleEffectObject.h"

const SVEffectFields<SVGrayscaleEffectObject::Values> &SVGrayscaleEffectObject::fields()
{
    // The weights of the channels, each -1 … 1 in the inspector.
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table({Field(QStringLiteral("red"), &Values::red).ranging(-1.0, 1.0),
                                               Field(QStringLiteral("green"), &Values::green).ranging(-1.0, 1.0),
                                               Field(QStringLiteral("blue"), &Values::blue).ranging(-1.0, 1.0)});
    return table;
}
