/*
 * Stores, publishes and changes the values of a filled shape behind a layer's content. One table,
 * fields(), ties stored keys to members of the value record for reading and writing; a second,
 * staticPropertyTable(), ties property names to getters and setters. The two differ on purpose:
 * padding is stored as one point but edited as two numbers, and the arrow's width has two stored
 * keys but one property. Setters end in the inherited generic setters, which get the key, the new
 * value and the member to change.
 */
#include "SVBackgroundEffectObject.h"

#include "model/SVStoredAsForm.h"

#include <cmath>

namespace {

using Self = SVBackgroundEffectObject;
using Values = Self::Values;
using Field = SVEffectFields<Values>::Field;

// A missing vector counts as length 0, so callers need no check of their own. For the starting
// vector (-100, -100) the result is about 141.4.
double vectorLength(const std::shared_ptr<SVPoint> &vector)
{
    return vector ? std::hypot(vector->x(), vector->y()) : 0.0;
}

// The width the arrow had when it was stored as a fraction of the arrow's length, read where no width of
// its own is stored; the arrow vector is read before it.
class FractionalArrowWidth : public SVFieldForm<Values> {
public:
    explicit FractionalArrowWidth(QString widthKey) : m_widthKey(std::move(widthKey)) {}

    // The newer key wins: when it is present the fraction is not even read, so a record holding
    // both keeps the width stored as such. With neither key, the width stays as it was.
    void decode(const platform::KeyedDecodingContainer &container, const QString &key, Values &values) const override
    {
        if (!container.contains(m_widthKey))
            take(container.decodeIfPresent<double>(key), values);
    }
    void read(const platform::PlistDictionary &plist, const QString &key, Values &values) const override
    {
        // Tests for a readable number, not for the bare key as decode() does, so a newer entry
        // that yields no double still lets the fraction count.
        if (!plist.decodeIfPresent<double>(m_widthKey))
            take(plist.decodeIfPresent<double>(key), values);
    }

private:
    static void take(std::optional<double> fraction, Values &values)
    {
        // Uses the vector as read so far. With the vector (-100, -100), a fraction of 0.2 gives a
        // width of about 28.3. Were the vector read later, the fraction would be multiplied by the
        // length of the starting vector instead.
        if (fraction)
            values.arrowWidth = *fraction * vectorLength(values.arrowVector);
    }

    QString m_widthKey;
};

} // namespace

// Properties

const SVEffectFields<Values> &SVBackgroundEffectObject::fields()
{
    // Shared by the older form, which looks for this key, and by the entry that stores the width.
    // In the table below, "arrowVector" must stay ahead of "arrowWidth", because the fraction
    // needs the vector's length.
    static const QString widthKey = QStringLiteral("arrowWidth2");
    static const SVEffectFields<Values> table({
        // Archives hold it after the other fields.
        Field(QStringLiteral("shape"), &Values::shape,
              SVStoredAsForm<SVBackgroundShape, qint64>(&SVBackgroundShape::rawValue, SVBackgroundShape::fromRawValue)
                  .rejectedAs(QStringLiteral("SVBackgroundShape"))
                  .describedAs(&SVBackgroundShape::name))
            .storedAfter(QStringLiteral("spikeJitter"), SVFieldRoad::keyedArchive),
        {QStringLiteral("color"), &Values::color},
        {QStringLiteral("padding"), &Values::padding},
        {QStringLiteral("cornerRadius"), &Values::cornerRadius},
        {QStringLiteral("arrowVector"), &Values::arrowVector},
        Field(QStringLiteral("arrowWidth"), FractionalArrowWidth(widthKey)),
        {widthKey, &Values::arrowWidth},
        {QStringLiteral("arrowBend"), &Values::arrowBend},
        {QStringLiteral("spikeLength"), &Values::spikeLength},
        {QStringLiteral("spikeJitter"), &Values::spikeJitter},
    });
    return table;
}

const platform::PropertyTable &SVBackgroundEffectObject::staticPropertyTable()
{
    // The numbers offered for the shape are the raw values that setShape() takes. "arrowLength"
    // has no setter and names "arrowVector" as the property it depends on, since it is computed
    // from that vector alone.
    static const platform::PropertyTable table =
        propertyTableBuilder()
            .property(QStringLiteral("shape"), &Self::shape, &Self::setShape)
            // The menu titles are keys of the inspector's strings table: the shapes' stored names.
            .offering({{0, QStringLiteral("box")},
                       {1, QStringLiteral("speechBubble")},
                       {2, QStringLiteral("thoughtBubble")},
                       {3, QStringLiteral("actionBubble")}})
            .property(QStringLiteral("color"), &Self::color, &Self::setColor)
            .property(QStringLiteral("paddingX"), &Self::paddingX, &Self::setPaddingX)
            .ranging(0.0, 500.0)
            .inUnit(QStringLiteral("px"))
            .property(QStringLiteral("paddingY"), &Self::paddingY, &Self::setPaddingY)
            .ranging(0.0, 500.0)
            .inUnit(QStringLiteral("px"))
            .property(QStringLiteral("cornerRadius"), &Self::cornerRadius, &Self::setCornerRadius)
            .ranging(0.0, 500.0)
            .inUnit(QStringLiteral("px"))
            .property(QStringLiteral("arrowVector"), &Self::arrowVector, &Self::setArrowVector)
            .property(QStringLiteral("arrowWidth"), &Self::arrowWidth, &Self::setArrowWidth)
            .ranging(5.0, 100.0)
            .inUnit(QStringLiteral("px"))
            .property(QStringLiteral("arrowBend"), &Self::arrowBend, &Self::setArrowBend)
            .ranging(-1.0, 1.0)
            .inPercent()
            .property(QStringLiteral("spikeLength"), &Self::spikeLength, &Self::setSpikeLength)
            .ranging(0.0, 500.0)
            .inUnit(QStringLiteral("px"))
            .property(QStringLiteral("spikeJitter"), &Self::spikeJitter, &Self::setSpikeJitter)
            .ranging(0.0, 1.0)
            .inPercent()
            .readOnly(QStringLiteral("arrowLength"), &Self::arrowLength, {QStringLiteral("arrowVector")})
            .build();
    return table;
}

void SVBackgroundEffectObject::setShape(qint64 shape)
{
    // An unchanged shape ends here, before any undo step is made.
    if (locked() || shape == m_values.shape.rawValue())
        return;
    const std::optional<SVBackgroundShape> newShape = SVBackgroundShape::fromRawValue(shape);
    if (!newShape)
        return;
    const QString &key = fields().keyOf(&Values::shape);
    // The step keeps the old shape and goes back through setShape(), which takes a raw number, so
    // undoing passes the same checks as an ordinary change. The cast relies on the step being run
    // on an object of this class.
    const UndoStep<SVBackgroundShape> undo{key, [](SVModelObject &target, const SVBackgroundShape &old) {
                                               static_cast<Self &>(target).setShape(old.rawValue());
                                           }};
    genericSet(key, *newShape, m_values.shape, undo, valueUpdates);
}

void SVBackgroundEffectObject::setPaddingX(double paddingX)
{
    setPaddingComponent(QStringLiteral("paddingX"), paddingX, SVPoint::Key::x);
}

void SVBackgroundEffectObject::setPaddingY(double paddingY)
{
    setPaddingComponent(QStringLiteral("paddingY"), paddingY, SVPoint::Key::y);
}

// Padding is one stored point but two properties, so the key passed in is the property's name,
// "paddingX" or "paddingY", not the stored "padding". Without a point the call does nothing.
void SVBackgroundEffectObject::setPaddingComponent(const QString &key, double value, SVPoint::Key component)
{
    // This copy of the pointer keeps the point alive to the end of the method, even if the record
    // is given another point meanwhile.
    const std::shared_ptr<SVPoint> padding = m_values.padding;
    if (!padding)
        return;
    const bool isX = component == SVPoint::Key::x;
    // The generic setter needs a variable to write to, and the point offers only getters and
    // setters. Whatever it leaves in this copy goes into the point below: when it changes nothing,
    // the old coordinate is written back.
    double working = isX ? padding->x() : padding->y();
    setField(key, value, working);
    if (isX)
        padding->setX(working);
    else
        padding->setY(working);
}

double SVBackgroundEffectObject::arrowLength() const
{
    return vectorLength(m_values.arrowVector);
}

// Padding appears as "textInset"; shape and colour are not listed. A missing padding point prints
// as zeros, because its getters answer 0, while a missing envelope or arrow vector prints "nil".
QString SVBackgroundEffectObject::description() const
{
    const auto number = [](double value) { return decimalText(value); };
    return effectDescription({
        {QStringLiteral("enabled"), m_values.enabled ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("amount"), m_values.amount ? m_values.amount->description() : QStringLiteral("nil")},
        {QStringLiteral("textInset"), u'(' + number(paddingX()) + u',' + number(paddingY()) + u')'},
        {QStringLiteral("cornerRadius"), number(m_values.cornerRadius)},
        {QStringLiteral("arrowVector"),
         m_values.arrowVector ? m_values.arrowVector->description() : QStringLiteral("nil")},
        {QStringLiteral("arrowWidth"), number(m_values.arrowWidth)},
        {QStringLiteral("arrowBend"), number(m_values.arrowBend)},
        {QStringLiteral("spikeLength"), number(m_values.spikeLength)},
        {QStringLiteral("spikeJitter"), number(m_values.spikeJitter)},
    });
}
