#pragma once

#include <QPointF>
#include <mutex>
#include <optional>
#include <vector>

// The geometry of a map route in the route layer's pixel space (origin top left, y down): the route's points
// with their opacity and their fraction of the route's length, and where on the route a travelling head
// stands at a fraction of its animation. Any thread.
class SVTrackPoints {
public:
    struct OriginalPoint {
        QPointF point;
        double opacity = 1.0;
        double fraction = 0.0;
        bool isWaypoint = false;
    };
    struct Point {
        QPointF point;
        double opacity = 1.0;
        double fraction = 0.0;
    };
    struct Placement {
        QPointF location;
        // Degrees from 0 up to 360, counter-clockwise from the +x axis of the stage.
        double bearing = 0.0;
        // The route runs towards smaller x here.
        bool flipped = false;
    };

    double lineWidth() const;
    void setLineWidth(double width);
    double margin() const;
    void setMargin(double margin);
    double stride() const;
    void setStride(double stride);

    // Setting the points processes them.
    std::vector<OriginalPoint> original() const;
    void setOriginal(std::vector<OriginalPoint> points);
    // The centre line the head travels along, fractions rising.
    std::vector<Point> processed() const;
    std::vector<Point> waypoints() const;

    // Where the head stands at `fraction` of the animation between the route fractions inPoint and outPoint;
    // none with fewer than two processed points or a fraction before the first point.
    std::optional<Placement> locationAndBearing(double fraction, double inPoint, double outPoint) const;

private:
    void process();
    static Placement orientation(const std::vector<Point> &points, std::size_t index, const QPointF &location);

    mutable std::mutex m_lock;
    double m_lineWidth = 16.0;
    double m_margin = 1.0;
    double m_stride = 5.0;
    std::vector<OriginalPoint> m_original;
    std::vector<Point> m_processed;
    std::vector<Point> m_waypoints;
};
