#include "SVBackgroundEffectObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"

#include <cmath>

namespace {

using Self = SVBackgroundEffectObject;
using Values = Self::Values;
using Key = Self::Key;

// "type", "enabled" and "amount", written first so that "shape" can follow them before the rest.
const SVEffectFields<Values> &leadingFields()
{
    static const SVEffectFields<Values> table({});
    return table;
}

double vectorLength(const std::shared_ptr<SVPoint> &vector)
{
    return vector ? std::hypot(vector->x(), vector->y()) : 0.0;
}

} // namespace

QString toString(SVBackgroundEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::shape:
        return QStringLiteral("shape");
    case Key::color:
        return QStringLiteral("color");
    case Key::padding:
        return QStringLiteral("padding");
    case Key::cornerRadius:
        return QStringLiteral("cornerRadius");
    case Key::arrowVector:
        return QStringLiteral("arrowVector");
    case Key::arrowWidth:
        return QStringLiteral("arrowWidth");
    case Key::arrowWidth2:
        return QStringLiteral("arrowWidth2");
    case Key::arrowBend:
        return QStringLiteral("arrowBend");
    case Key::spikeLength:
        return QStringLiteral("spikeLength");
    case Key::spikeJitter:
        return QStringLiteral("spikeJitter");
    }
    return QString();
}

// Construction and reading

SVBackgroundEffectObject::SVBackgroundEffectObject(const platform::StructuredDecoder &decoder) : SVEffectKind(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    if (const std::optional<qint64> raw = container.decodeIfPresent<qint64>(Key::shape)) {
        const std::optional<SVBackgroundShape> shape = SVBackgroundShape::fromRawValue(*raw);
        if (!shape) {
            QStringList path = container.codingPath();
            path.append(toString(Key::shape));
            throw platform::CodingError(
                platform::CodingError::Kind::dataCorrupted,
                QStringLiteral("Cannot initialize SVBackgroundShape from invalid Int value %1").arg(*raw), path);
        }
        m_values.shape = *shape;
    }
    // The older width was a fraction of the arrow's length; the current key wins when both are stored.
    if (!container.contains(Key::arrowWidth2)) {
        if (const std::optional<double> fraction = container.decodeIfPresent<double>(Key::arrowWidth))
            m_values.arrowWidth = *fraction * vectorLength(m_values.arrowVector);
    }
}

SVBackgroundEffectObject::SVBackgroundEffectObject(const platform::PlistDictionary &plist,
                                                   const std::shared_ptr<SVDocument> &document,
                                                   const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(plist, document, parent)
{
    if (const std::optional<qint64> raw = plist.decodeIfPresent<qint64>(Key::shape)) {
        if (const std::optional<SVBackgroundShape> shape = SVBackgroundShape::fromRawValue(*raw))
            m_values.shape = *shape;
    }
    if (!plist.decodeIfPresent<double>(Key::arrowWidth2)) {
        if (const std::optional<double> fraction = plist.decodeIfPresent<double>(Key::arrowWidth))
            m_values.arrowWidth = *fraction * vectorLength(m_values.arrowVector);
    }
}

SVBackgroundEffectObject::SVBackgroundEffectObject(platform::KeyedUnarchiver &coder) : SVEffectKind(coder)
{
    if (const std::optional<qint64> raw = coder.decodeIfPresent<qint64>(Key::shape)) {
        if (const std::optional<SVBackgroundShape> shape = SVBackgroundShape::fromRawValue(*raw))
            m_values.shape = *shape;
    }
}

// Properties

const SVEffectFields<Values> &SVBackgroundEffectObject::fields()
{
    static const SVEffectFields<Values> table({{toString(Key::color), &Values::color},
                                               {toString(Key::padding), &Values::padding},
                                               {toString(Key::cornerRadius), &Values::cornerRadius},
                                               {toString(Key::arrowVector), &Values::arrowVector},
                                               {toString(Key::arrowWidth2), &Values::arrowWidth},
                                               {toString(Key::arrowBend), &Values::arrowBend},
                                               {toString(Key::spikeLength), &Values::spikeLength},
                                               {toString(Key::spikeJitter), &Values::spikeJitter}});
    return table;
}

const platform::PropertyTable &SVBackgroundEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        propertyTableBuilder()
            .property(toString(Key::shape), &Self::shape, &Self::setShape)
            // The menu titles are keys of the inspector's strings table: the shapes' stored names.
            .offering({{0, QStringLiteral("box")},
                       {1, QStringLiteral("speechBubble")},
                       {2, QStringLiteral("thoughtBubble")},
                       {3, QStringLiteral("actionBubble")}})
            .property(toString(Key::color), &Self::color, &Self::setColor)
            .property(QStringLiteral("paddingX"), &Self::paddingX, &Self::setPaddingX)
            .ranging(0.0, 500.0)
            .inUnit(QStringLiteral("px"))
            .property(QStringLiteral("paddingY"), &Self::paddingY, &Self::setPaddingY)
            .ranging(0.0, 500.0)
            .inUnit(QStringLiteral("px"))
            .property(toString(Key::cornerRadius), &Self::cornerRadius, &Self::setCornerRadius)
            .ranging(0.0, 500.0)
            .inUnit(QStringLiteral("px"))
            .property(toString(Key::arrowVector), &Self::arrowVector, &Self::setArrowVector)
            .property(toString(Key::arrowWidth), &Self::arrowWidth, &Self::setArrowWidth)
            .ranging(5.0, 100.0)
            .inUnit(QStringLiteral("px"))
            .property(toString(Key::arrowBend), &Self::arrowBend, &Self::setArrowBend)
            .ranging(-1.0, 1.0)
            .inPercent()
            .property(toString(Key::spikeLength), &Self::spikeLength, &Self::setSpikeLength)
            .ranging(0.0, 500.0)
            .inUnit(QStringLiteral("px"))
            .property(toString(Key::spikeJitter), &Self::spikeJitter, &Self::setSpikeJitter)
            .ranging(0.0, 1.0)
            .inPercent()
            .readOnly(QStringLiteral("arrowLength"), &Self::arrowLength, {toString(Key::arrowVector)})
            .build();
    return table;
}

QStringList SVBackgroundEffectObject::allObservableKeys()
{
    QStringList keys;
    for (const Key key :
         {Key::enabled, Key::amount, Key::shape, Key::color, Key::padding, Key::cornerRadius, Key::arrowVector,
          Key::arrowWidth, Key::arrowWidth2, Key::arrowBend, Key::spikeLength, Key::spikeJitter})
        keys.append(toString(key));
    return keys;
}

void SVBackgroundEffectObject::setShape(qint64 shape)
{
    if (locked() || shape == m_values.shape.rawValue())
        return;
    const std::optional<SVBackgroundShape> newShape = SVBackgroundShape::fromRawValue(shape);
    if (!newShape)
        return;
    const UndoStep<SVBackgroundShape> undo{toString(Key::shape),
                                           [](SVModelObject &target, const SVBackgroundShape &old) {
                                               static_cast<Self &>(target).setShape(old.rawValue());
                                           }};
    genericSet(toString(Key::shape), *newShape, m_values.shape, undo, valueUpdates);
}

void SVBackgroundEffectObject::setPaddingX(double paddingX)
{
    setPaddingComponent(QStringLiteral("paddingX"), paddingX, SVPoint::Key::x);
}

void SVBackgroundEffectObject::setPaddingY(double paddingY)
{
    setPaddingComponent(QStringLiteral("paddingY"), paddingY, SVPoint::Key::y);
}

void SVBackgroundEffectObject::setPaddingComponent(const QString &key, double value, SVPoint::Key component)
{
    const std::shared_ptr<SVPoint> padding = m_values.padding;
    if (!padding)
        return;
    const bool isX = component == SVPoint::Key::x;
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

QString SVBackgroundEffectObject::description() const
{
    const auto number = [](double value) { return decimalText(value); };
    return effectDescription({
        {toString(Key::enabled), m_values.enabled ? QStringLiteral("true") : QStringLiteral("false")},
        {toString(Key::amount), m_values.amount ? m_values.amount->description() : QStringLiteral("nil")},
        {QStringLiteral("textInset"), u'(' + number(paddingX()) + u',' + number(paddingY()) + u')'},
        {toString(Key::cornerRadius), number(m_values.cornerRadius)},
        {toString(Key::arrowVector),
         m_values.arrowVector ? m_values.arrowVector->description() : QStringLiteral("nil")},
        {toString(Key::arrowWidth), number(m_values.arrowWidth)},
        {toString(Key::arrowBend), number(m_values.arrowBend)},
        {toString(Key::spikeLength), number(m_values.spikeLength)},
        {toString(Key::spikeJitter), number(m_values.spikeJitter)},
    });
}

// Writing: a second write of a key replaces the first where it stands, so the leading fields keep "shape"
// in its place after "amount".

void SVBackgroundEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    leadingFields().encode(*this, container, m_values);
    container.encode(Key::shape, m_values.shape.rawValue());
    fields().encode(*this, container, m_values);
}

platform::PlistDictionary SVBackgroundEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    leadingFields().write(*this, dictionary, m_values);
    dictionary.insert(toString(Key::shape), m_values.shape.rawValue());
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVBackgroundEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectKind::encodeWith(archiver);
    archiver.encode(Key::shape, m_values.shape.rawValue());
}
