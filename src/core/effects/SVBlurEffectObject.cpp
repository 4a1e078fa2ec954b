/*
 * Gives a new blur its starting radius and describes the stored radius field.
 */
#include "SVBlurEffectObject.h"

SVBlurEffectObject::SVBlurEffectObject(const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(document, parent)
{
    // Replaces the record's 250 with 20 in this constructor only, so 250 remains the fallback for
    // a stored blur without a radius.
    m_values.radius = newEffectRadius;
}

const SVEffectFields<SVBlurEffectObject::Values> &SVBlurEffectObject::fields()
{
    static const SVEffectFields<Values> table({SVEffectFields<Values>::Field(QStringLiteral("radius"), &Values::radius)
                                                   .ranging(0.0, 500.0)
                                                   .inUnit(QStringLiteral("px"))});
    return table;
}
