#pragma once

#include "SVTextShapeStyle.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

// The background shapes behind a text: box, speech bubble (rounded rectangle with a bent, tapering
// pointer), thought bubble (a cloud of bulges with a tail of growing circles) and action bubble (a star
// of jittered spikes), and the pointer geometry the stage editor shows. Geometry is in pixels with y
// growing upwards: a rectangle's "top" is its maximum y.
class SVTextBackgroundShapes {
public:
    using Points = std::vector<QPointF>;
    using Handler = std::function<void(QPainter &painter, const QRectF &frame, double scale)>;

    // The handler a text layer draws its background with; none when the mask effect is on.
    static Handler drawBackgroundHandler(const SVTextShapeStyle &style);

    static void drawBox(QPainter &painter, const SVTextShapeStyle &style, const QRectF &frame, double scale);
    static void drawSpeechBubble(QPainter &painter, const SVTextShapeStyle &style, const QRectF &frame, double scale);
    static void drawThoughtBubble(QPainter &painter, const SVTextShapeStyle &style, const QRectF &frame, double scale);
    static void drawActionBubble(QPainter &painter, const SVTextShapeStyle &style, const QRectF &frame, double scale);

    // Where a ray from the rectangle's centre along the vector leaves it.
    static QPointF intersection(const QRectF &rect, const QPointF &vector);
    static QPointF pointerTip(const SVTextShapeStyle &style, const QRectF &frame, double scale);
    static QPointF pointerAnchor(const SVTextShapeStyle &style, const QRectF &frame, double scale);
    static std::optional<QPointF> pointerBase(const SVTextShapeStyle &style, const QRectF &frame, double scale,
                                              const QPainterPath &bubble, const QPointF &tip, double offset);
    static QPainterPath speechPointerPath(const SVTextShapeStyle &style, const QPainterPath &bubble,
                                          const QRectF &frame, double scale, double offset);
    static QPainterPath speechBubblePath(const SVTextShapeStyle &style, const QRectF &frame, double scale);

    // n + 1 points of a superellipse in the rectangle, the last equal to the first.
    static Points bubbleBasePoints(const QRectF &rect, int count, double push);
    static Points equidistantPoints(const Points &points, int count);
    static QPainterPath cloudPath(const Points &points);
    static std::pair<QPointF, QPointF> curveControlPointsForSegment(const QPointF &from, const QPointF &to,
                                                                    double tangentialFactor = 0.2,
                                                                    double orthogonalFactor = 0.35);
    // Puffs of a cloud (and half the spikes of a star) for the shape bounds; 0 when it cannot be drawn.
    static int puffCount(const SVTextShapeStyle &style, const QRectF &shapeBounds, double scale);
    static QPainterPath thoughtCloudPath(const SVTextShapeStyle &style, const QRectF &frame, double scale);
    static std::vector<QRectF> tailRects(const SVTextShapeStyle &style, const QRectF &frame, double scale,
                                         const QPainterPath &cloud);
    static Points starPoints(const SVTextShapeStyle &style, const Points &points, const QRectF &frame);
    static QPainterPath actionStarPath(const SVTextShapeStyle &style, const QRectF &frame, double scale);

    // ---- Geometry of the same family that the drawing does not use ----
    // Count points around the ellipse in the rectangle, each blended with the point where the same ray
    // leaves the rectangle: roundness 1 is the ellipse, 0 the rectangle.
    static Points points(const QRectF &rect, int count, double roundness);
    static double signFactor(double value);
    // The length of the closed polyline.
    static double circumference(const Points &points);
    // 0 when either point is missing.
    static double distance(const std::optional<QPointF> &a, const std::optional<QPointF> &b);
    static double segmentLength(const Points &points, int count);
    // Between consecutive points.
    static std::vector<double> distances(const Points &points);
    // The points at which the running distance, started at phase × segment length, passes a multiple of
    // the segment length.
    static Points filter(const Points &points, const std::vector<double> &distances, double segmentLength,
                         double phase);
    // Where the arrow vector leaves a given rectangle.
    static QPointF intersectionWithArrow(const SVTextShapeStyle &style, const QRectF &rect);
    // The base of one side of the pointer: the offsets from `offset` towards 0 in half-point steps, the
    // first base found; the origin when none is.
    static QPointF pointerBaseSearching(const SVTextShapeStyle &style, const QRectF &frame, double scale,
                                        const QPainterPath &bubble, const QPointF &tip, double offset);
    // Walks from the start towards the target one pixel at a time until the path holds the position; none
    // when the walk leaves the view frame first.
    static std::optional<QPointF> projectPoint(const QPointF &start, const QPointF &target, const QPainterPath &path,
                                               const QRectF &viewFrame);
    // n.x × (arrowBend × −0.85) × n.y for the vector's direction; 0 for a zero vector.
    static double effectiveBendFactor(const SVTextShapeStyle &style, const QPointF &vector);

    // Stage editor geometry, in layer coordinates centred on (0, 0).
    static QPointF pointerTipLocation(const SVTextShapeStyle &style, const QSizeF &logicalSize);
    static QRectF pointerAnchorRect(const SVTextShapeStyle &style, const QSizeF &logicalSize, double insetFactor = 0.0);
    // The arrow vector that puts the pointer tip at a dragged point.
    static QPointF arrowVector(const QPointF &point, const QRectF &rect);
};
