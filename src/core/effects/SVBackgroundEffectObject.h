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

    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::bitmapImage};

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "shape" (a number outside 0 … 3 fails the structured reader and is ignored by the
    // others), "color", "padding", "cornerRadius", "arrowVector", "arrowWidth" (the older stored form of the
    // arrow width, a fraction of the arrow's length, only read), "arrowWidth2" (the width itself),
    // "arrowBend", "spikeLength", "spikeJitter".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    // Setting an envelope, colour or point replaces the child object; an empty one is ignored.
    // The shape's raw value; values outside 0 … 3 are ignored.
    qint64 shape() const { return m_values.shape.rawValue(); }
    void setShape(qint64 shape);
    std::shared_ptr<SVColor> color() const { return m_values.color; }
    void setColor(const std::shared_ptr<SVColor> &color) { setChildField(&Values::color, color); }
    // The padding point's coordinates, written through the point.
    double paddingX() const { return m_values.padding ? m_values.padding->x() : 0.0; }
    void setPaddingX(double paddingX);
    double paddingY() const { return m_values.padding ? m_values.padding->y() : 0.0; }
    void setPaddingY(double paddingY);
    double cornerRadius() const { return m_values.cornerRadius; }
    void setCornerRadius(double cornerRadius) { setField(&Values::cornerRadius, cornerRadius); }
    std::shared_ptr<SVPoint> arrowVector() const { return m_values.arrowVector; }
    void setArrowVector(const std::shared_ptr<SVPoint> &arrowVector)
    {
        setChildField(&Values::arrowVector, arrowVector);
    }
    double arrowWidth() const { return m_values.arrowWidth; }
    // Observed and undone as "arrowWidth", the property's name.
    void setArrowWidth(double arrowWidth) { setField(QStringLiteral("arrowWidth"), arrowWidth, m_values.arrowWidth); }
    double arrowBend() const { return m_values.arrowBend; }
    void setArrowBend(double arrowBend) { setField(&Values::arrowBend, arrowBend); }
    double spikeLength() const { return m_values.spikeLength; }
    void setSpikeLength(double spikeLength) { setField(&Values::spikeLength, spikeLength); }
    double spikeJitter() const { return m_values.spikeJitter; }
    void setSpikeJitter(double spikeJitter) { setField(&Values::spikeJitter, spikeJitter); }
    // The length of the arrow vector.
    double arrowLength() const;

    QString description() const override;

private:
    // The generic setter on a working copy of one padding coordinate, then the point's own setter.
    void setPaddingComponent(const QString &key, double value, SVPoint::Key component);
};
