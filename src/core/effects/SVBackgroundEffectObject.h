#pragma once

#include "EffectValuesProtocol.h"
#include "SVBackgroundShape.h"
#include "SVEffectKind.h"

#include "model/SVColor.h"
#include "model/SVPoint.h"

#include <QStringList>
#include <memory>

struct SVBackgroundEffectValues : EffectValuesProtocol {
    SVBackgroundShape shape = SVBackgroundShape::box;
    std::shared_ptr<SVColor> color = SVColor::white();
    std::shared_ptr<SVPoint> padding = std::make_shared<SVPoint>(0.0, 0.0);
    double cornerRadius = 50.0;
    // The tail: direction and length as a vector.
    std::shared_ptr<SVPoint> arrowVector = std::make_shared<SVPoint>(-100.0, -100.0);
    double arrowWidth = 25.0;
    double arrowBend = 0.5;
    double spikeLength = 100.0;
    double spikeJitter = 0.2;
};

// A filled shape behind a layer's content: a box or a speech, thought or action bubble, with its colour,
// the inset between content and shape, corner radius, the bubble's tail and the action bubble's spikes.
// Every change asks for a new bitmap image of the layer.
class SVBackgroundEffectObject : public SVEffectKind<SVBackgroundEffectObject, SVBackgroundEffectValues> {
public:
    static constexpr SVEffectType effectType = SVEffectType::background;

    // "arrowWidth" is the older stored form of the arrow width (a fraction of the arrow's length), only
    // read; "arrowWidth2" holds the width itself.
    enum class Key {
        type,
        enabled,
        amount,
        shape,
        color,
        padding,
        cornerRadius,
        arrowVector,
        arrowWidth,
        arrowWidth2,
        arrowBend,
        spikeLength,
        spikeJitter
    };
    friend QString toString(Key key);

    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::bitmapImage};

    using SVEffectKind::SVEffectKind;
    // A "shape" outside 0 … 3 fails with the decoder's error.
    explicit SVBackgroundEffectObject(const platform::StructuredDecoder &decoder);
    SVBackgroundEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent);
    explicit SVBackgroundEffectObject(platform::KeyedUnarchiver &coder);

    // Every field but the shape; the arrow width is stored under "arrowWidth2".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();
    // Every key but "type", "padding" and "arrowWidth2" included although no property has those names.
    static QStringList allObservableKeys();

    // Setting an envelope, colour or point replaces the child object; an empty one is ignored.
    // The shape's raw value; values outside 0 … 3 are ignored.
    qint64 shape() const { return m_values.shape.rawValue(); }
    void setShape(qint64 shape);
    std::shared_ptr<SVColor> color() const { return m_values.color; }
    void setColor(const std::shared_ptr<SVColor> &color) { setChildField(toString(Key::color), color, m_values.color); }
    // The padding point's coordinates, written through the point.
    double paddingX() const { return m_values.padding ? m_values.padding->x() : 0.0; }
    void setPaddingX(double paddingX);
    double paddingY() const { return m_values.padding ? m_values.padding->y() : 0.0; }
    void setPaddingY(double paddingY);
    double cornerRadius() const { return m_values.cornerRadius; }
    void setCornerRadius(double cornerRadius)
    {
        setField(toString(Key::cornerRadius), cornerRadius, m_values.cornerRadius);
    }
    std::shared_ptr<SVPoint> arrowVector() const { return m_values.arrowVector; }
    void setArrowVector(const std::shared_ptr<SVPoint> &arrowVector)
    {
        setChildField(toString(Key::arrowVector), arrowVector, m_values.arrowVector);
    }
    double arrowWidth() const { return m_values.arrowWidth; }
    void setArrowWidth(double arrowWidth) { setField(toString(Key::arrowWidth), arrowWidth, m_values.arrowWidth); }
    double arrowBend() const { return m_values.arrowBend; }
    void setArrowBend(double arrowBend) { setField(toString(Key::arrowBend), arrowBend, m_values.arrowBend); }
    double spikeLength() const { return m_values.spikeLength; }
    void setSpikeLength(double spikeLength) { setField(toString(Key::spikeLength), spikeLength, m_values.spikeLength); }
    double spikeJitter() const { return m_values.spikeJitter; }
    void setSpikeJitter(double spikeJitter) { setField(toString(Key::spikeJitter), spikeJitter, m_values.spikeJitter); }
    // The length of the arrow vector.
    double arrowLength() const;

    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;

private:
    // The generic setter on a working copy of one padding coordinate, then the point's own setter.
    void setPaddingComponent(const QString &key, double value, SVPoint::Key component);
};
