#include "SVChromaKeyEffectObject.h"

#include <cmath>

namespace {

// The diagnostic view does not change the thumbnail.
const SVUpdateOptions debugUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

using Self = SVChromaKeyEffectObject;
using Values = Self::Values;

const QString &debugKey()
{
    static const QString key = QStringLiteral("debug");
    return key;
}

// A window rising from 0 at `start` to 1 at `easeIn` and falling back to 0 between `easeOut` and `finish`.
std::shared_ptr<SVEnvelope> window(double start, double easeIn, double easeOut, double finish)
{
    return SVModelObject::make<SVEnvelope>(start, easeIn, easeOut, finish);
}

} // namespace

// Hue 1/3 is pure green; the window reaches from yellow-green to blue-green.
std::shared_ptr<SVEnvelope> SVChromaKeyEffectValues::greenScreenHue()
{
    return window(0.22, 0.27, 0.45, 0.50);
}

// Greys and pale, washed-out colours stay.
std::shared_ptr<SVEnvelope> SVChromaKeyEffectValues::greenScreenSaturation()
{
    return window(0.20, 0.35, 1.0, 1.0);
}

// Near black the hue is noise, so the darkest pixels stay.
std::shared_ptr<SVEnvelope> SVChromaKeyEffectValues::greenScreenLuma()
{
    return window(0.05, 0.15, 1.0, 1.0);
}

SVChromaKeyEffectObject::SVChromaKeyEffectObject(const platform::PlistDictionary &plist,
                                                 const std::shared_ptr<SVDocument> &document,
                                                 const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(plist, document, parent)
{
    // A whole number stored as a real is taken as well.
    if (const platform::PlistValue *debug = plist.find(debugKey());
        debug && debug->type() == platform::PlistValue::Type::real) {
        const double number = debug->toReal();
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e18)
            m_values.debug = static_cast<qint64>(number);
    }
}

const SVEffectFields<Values> &SVChromaKeyEffectObject::fields()
{
    static const SVEffectFields<Values> table(
        {{QStringLiteral("maskHue"), &Values::maskHue},
         {QStringLiteral("maskSat"), &Values::maskSat},
         {QStringLiteral("maskLuma"), &Values::maskLuma},
         {QStringLiteral("despillColor"), &Values::despillColor},
         SVEffectFields<Values>::Field(QStringLiteral("despillFactor"), &Values::despillFactor).asFraction(),
         // The diagnostic views of the key, the result over grey offered right after the plain result; the menu
         // titles are keys of the inspector's strings table.
         SVEffectFields<Values>::Field(debugKey(), &Values::debug)
             .ranging(0.0, 7.0)
             .stepping(1.0)
             .offering({{0, QStringLiteral("Value.effectChromaKey.debug.0")},
                        {7, QStringLiteral("Value.effectChromaKey.debug.7")},
                        {1, QStringLiteral("Value.effectChromaKey.debug.1")},
                        {2, QStringLiteral("Value.effectChromaKey.debug.2")},
                        {3, QStringLiteral("Value.effectChromaKey.debug.3")},
                        {4, QStringLiteral("Value.effectChromaKey.debug.4")},
                        {5, QStringLiteral("Value.effectChromaKey.debug.5")},
                        {6, QStringLiteral("Value.effectChromaKey.debug.6")}})});
    return table;
}

const platform::PropertyTable &SVChromaKeyEffectObject::staticPropertyTable()
{
    // Switching the debug view asks for other updates than the values do.
    static const platform::PropertyTable table =
        propertyTableFromFields().property(debugKey(), &Self::debug, &Self::setDebug).build();
    return table;
}

void SVChromaKeyEffectObject::setDebug(qint64 debug)
{
    genericSet(debugKey(), debug, m_values.debug, debugUpdates);
}
