/*
 * Describes the stored fields of a colour correction in one table, built on the first call.
 */
#include "SVColorCorrectionEffectObject.h"

const SVColorCorrectionEffectObject::Fields &SVColorCorrectionEffectObject::fields()
{
    using Field = Fields::Field;
    // A contrast of 1.0 is both the default and the lower end of its range.
    static const Fields table({
        // Archives hold it after the numbers.
        Field(QStringLiteral("tint"), &Values::tint).storedAfter(QStringLiteral("gamma"), SVFieldRoad::keyedArchive),
        Field(QStringLiteral("saturation"), &Values::saturation).ranging(0.0, 2.0).inPercent(),
        Field(QStringLiteral("contrast"), &Values::contrast).ranging(1.0, 2.0).inPercent(),
        Field(QStringLiteral("gamma"), &Values::gamma).ranging(0.25, 4.0),
    });
    return table;
}
