#include "SVTransitionObject.h"

#include "model/SVColor.h"

SVTransitionObject::SVTransitionObject(const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent)
{
    m_values.pageCurlBacksideColor = SVColor::white();
}

SVTransitionObject::~SVTransitionObject() = default;

const platform::PropertyTable &SVTransitionObject::staticPropertyTable()
{
    using T = SVTransitionObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<T>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("type"), &T::typeValue, &T::setTypeValue)
            .property(QStringLiteral("duration"), &T::duration, &T::setDuration)
            .property(QStringLiteral("angle"), &T::angle, &T::setAngle)
            .property(QStringLiteral("softness"), &T::softness, &T::setSoftness)
            .property(QStringLiteral("amount"), &T::amount, &T::setAmount)
            .property(QStringLiteral("direction"), &T::direction, &T::setDirection)
            .property(QStringLiteral("option"), &T::option, &T::setOption)
            .property(QStringLiteral("color"), &T::color, &T::setColor)
            .property(QStringLiteral("pageCurlAngle"), &T::pageCurlAngle, &T::setPageCurlAngle)
            .property(QStringLiteral("pageCurlShadow"), &T::pageCurlShadow, &T::setPageCurlShadow)
            .property(QStringLiteral("pageCurlBacksideColor"), &T::pageCurlBacksideColor, &T::setPageCurlBacksideColor)
            .build();
    return table;
}

const platform::PropertyTable &SVTransitionObject::propertyTable() const
{
    return staticPropertyTable();
}

void SVTransitionObject::setType(SVTransitionType type)
{
    setTypeValue(static_cast<qint64>(type));
}

void SVTransitionObject::setTypeValue(qint64 raw)
{
    if (!transitionTypeFromRaw(raw))
        return;
    genericSet(QStringLiteral("type"), *transitionTypeFromRaw(raw), m_values.type,
               UndoStep<SVTransitionType>{QStringLiteral("type"), [](SVModelObject &target, SVTransitionType old) {
                                              static_cast<SVTransitionObject &>(target).setType(old);
                                          }});
}

void SVTransitionObject::setDuration(double duration)
{
    genericSet(QStringLiteral("duration"), duration, m_values.duration);
}

void SVTransitionObject::setAngle(double angle)
{
    genericSet(QStringLiteral("angle"), angle, m_values.angle);
}

void SVTransitionObject::setSoftness(double softness)
{
    genericSet(QStringLiteral("softness"), softness, m_values.softness);
}

void SVTransitionObject::setAmount(double amount)
{
    genericSet(QStringLiteral("amount"), amount, m_values.amount);
}

void SVTransitionObject::setDirection(qint64 direction)
{
    genericSet(QStringLiteral("direction"), direction, m_values.direction);
}

void SVTransitionObject::setOption(qint64 option)
{
    genericSet(QStringLiteral("option"), option, m_values.option);
}

void SVTransitionObject::setColor(const std::shared_ptr<SVColor> &color)
{
    genericSetOptional(QStringLiteral("color"), color, m_values.color);
}

void SVTransitionObject::setPageCurlAngle(double angle)
{
    genericSet(QStringLiteral("pageCurlAngle"), angle, m_values.pageCurlAngle);
}

void SVTransitionObject::setPageCurlShadow(double shadow)
{
    genericSet(QStringLiteral("pageCurlShadow"), shadow, m_values.pageCurlShadow);
}

void SVTransitionObject::setPageCurlBacksideColor(const std::shared_ptr<SVColor> &color)
{
    // Never empty: a write of no colour is dropped.
    if (color)
        genericSet(QStringLiteral("pageCurlBacksideColor"), color, m_values.pageCurlBacksideColor);
}

void SVTransitionObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVModelObject::setDocument(document);
    for (const auto &color : {m_values.color, m_values.pageCurlBacksideColor}) {
        if (color)
            color->setDocument(document);
    }
}

void SVTransitionObject::setParentOfChildObjects()
{
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    for (const auto &color : {m_values.color, m_values.pageCurlBacksideColor}) {
        if (color)
            color->setParent(self);
    }
}
