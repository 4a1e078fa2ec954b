#pragma once

#include "effects/SVBackgroundShape.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The values of a text layer's background and stroke effects that its background shape is drawn from,
// taken once per render, and the margins derived from them. Lengths are points unless a name says pixels.
struct SVTextShapeStyle {
    enum class StrokePlacement { inside = 0, centered = 1, outside = 2 };

    // Kept between the bitmap's edge and a pointer tip (with the stroke width).
    static constexpr double minMargin = 10.0;

    bool backgroundEnabled = false;
    SVBackgroundShape shape = SVBackgroundShape::box;
    QColor backgroundColor = Qt::white;
    QPointF padding;
    double cornerRadius = 50.0;
    QPointF arrowVector{-100.0, -100.0};
    double arrowWidth = 25.0;
    double arrowBend = 0.5;
    // Applied in pixels by the star outline.
    double spikeLength = 100.0;
    double spikeJitter = 0.2;

    bool strokeEnabled = false;
    QColor strokeColor = Qt::white;
    double strokeWidth = 20.0;
    StrokePlacement strokePlacement = StrokePlacement::centered;

    bool maskEnabled = false;

    double effectiveStrokeWidth() const { return strokeEnabled ? strokeWidth : 0.0; }
    // The box is the shape whenever the background effect is off.
    SVBackgroundShape effectiveBackgroundShape() const
    {
        return backgroundEnabled ? shape : SVBackgroundShape(SVBackgroundShape::box);
    }
    double placementFactor() const
    {
        switch (strokePlacement) {
        case StrokePlacement::inside:
            return 0.0;
        case StrokePlacement::centered:
            return 0.5;
        case StrokePlacement::outside:
            return 1.0;
        }
        return 0.5;
    }
    double effectiveStrokeWidthOutsideShape() const { return effectiveStrokeWidth() * placementFactor(); }
    double effectiveSpikeAmplitude() const { return (spikeJitter * 0.8 + 0.75) * spikeLength; }
    double additionalMiterMargin() const;
    double arrowLength() const;
    // Equal in width and height.
    QSizeF effectiveBackgroundShapeMargin() const;
    QSizeF effectiveTextInset() const;
    // The frame (pixels) inset by the shape margin at the scale; never turned inside out.
    QRectF shapeBoundsRect(const QRectF &frame, double scale) const;
    QRectF textBoundsRect(const QRectF &frame, double scale) const;
};
