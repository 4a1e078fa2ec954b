#pragma once

#include <QPointF>
#include <mutex>
#include <optional>
#include <vector>

// The geometry of a map route in the route layer's pixel space (origin top left, y down): the input
// polyline resampled at an even spacing, optionally jittered, smoothed with a moving average as wide as the
// line, each point with its opacity and its fraction of the route; the line extended past both ends; a
// unit normal per point; and the outline ("hull"), vertex pairs on both sides of the centre line in
// triangle-strip order with curved joins at the corners. Setting a parameter or the points processes the
// route again. Any thread: the lists are read and replaced under one lock.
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
    struct OpacityPoint {
        QPointF point;
        double opacity = 1.0;
    };
    struct Placement {
        QPointF location;
        // Degrees from 0 up to 360, counter-clockwise from the +x axis of the stage.
        double bearing = 0.0;
        // The route runs towards smaller x here.
        bool flipped = false;
    };
    // What the outline steps need of the parameters.
    struct Outline {
        double radius = 10.0;
        double margin = 1.0;
        double stride = 5.0;
        double reach() const { return radius + margin; }
    };

    SVTrackPoints() = default;

    double lineWidth() const;
    // Throws std::invalid_argument for a width that is not finite or is negative; nothing changes then.
    void setLineWidth(double width);
    double margin() const;
    void setMargin(double margin);
    double stride() const;
    // Throws std::invalid_argument unless the stride is finite and greater than 0.
    void setStride(double stride);
    double jitter() const;
    // Throws std::invalid_argument for a jitter that is not finite.
    void setJitter(double jitter);
    double radius() const;

    std::vector<OriginalPoint> original() const;
    // An empty list removes the route: every derived list is emptied.
    void setOriginal(std::vector<OriginalPoint> points);
    std::vector<OpacityPoint> equidistant() const;
    // The centre line the head travels along, fractions rising.
    std::vector<Point> processed() const;
    std::vector<Point> extended() const;
    std::vector<QPointF> normals() const;
    std::vector<Point> hull() const;
    std::vector<Point> waypoints() const;
    void setWaypoints(std::vector<Point> waypoints);
    int smoothingKernelWidth() const;

    // Derives every list from the points and the parameters; an empty route leaves them as they are.
    void process();

    // ---- The steps of the pipeline ----

    // Steps of `stride` along each segment, restarting at every input point; the last point closes the
    // last segment with that segment's opacity. One or two points come back as they are.
    static std::vector<OpacityPoint> equidistantify(const std::vector<OriginalPoint> &points, double stride);
    // Interior points moved by up to `jitter` on each axis; the ends stay.
    static std::vector<OpacityPoint> randomize(std::vector<OpacityPoint> points, double jitter);
    // The moving average over `kernelWidth` points (one more before a point than after it), joined back to
    // the exact end points by straight runs of steps at most `stride` long.
    static std::vector<OpacityPoint> smoothPoints(const std::vector<OpacityPoint> &points, int kernelWidth = 10,
                                                  double stride = 5.0);
    // The line width over the mean spacing, at least 1.
    static int smoothingKernelWidth(const std::vector<OpacityPoint> &points, double lineWidth);
    // Cumulative length over total length; a route of length 0 gives not-a-number fractions.
    static std::vector<double> fractions(const std::vector<OpacityPoint> &points);
    // One point added before the start and one after the end, half the line width plus the margin out.
    static std::vector<Point> extrapolatePoints(const std::vector<Point> &points, double lineWidth, double margin);
    static std::vector<QPointF> normals(const std::vector<Point> &points);
    static std::vector<Point> hullPoints(const std::vector<Point> &points, const std::vector<QPointF> &normals,
                                         const Outline &outline);
    // Each returns how far the walk has run past the end of its piece, for the next piece's first station.
    static double addLineSegmentPoints(std::vector<Point> &hull, const QPointF &p1, const QPointF &p2, double o1,
                                       double f1, double f2, const QPointF &normal, double startDistance,
                                       const Outline &outline);
    static double addCurvePoints(std::vector<Point> &hull, const QPointF &p2, const QPointF &n1, const QPointF &n2,
                                 double o2, double f2, double startDistance, const Outline &outline);
    static void addPoints(std::vector<Point> &hull, const QPointF &point, const QPointF &normal, double distance,
                          double opacity, double fraction);

    // Where the head stands at `fraction` of the animation between the route fractions inPoint and outPoint;
    // none with fewer than two processed points or a fraction before the first point.
    std::optional<Placement> locationAndBearing(double fraction, double inPoint, double outPoint);

private:
    void processLocked();
    static Placement orientation(const std::vector<Point> &points, std::size_t index, const QPointF &location);

    mutable std::mutex m_lock;
    double m_lineWidth = 20.0;
    double m_margin = 1.0;
    double m_stride = 5.0;
    double m_jitter = 0.0;
    std::vector<OriginalPoint> m_original;
    std::vector<OpacityPoint> m_equidistant;
    std::vector<Point> m_processed;
    std::vector<Point> m_extended;
    std::vector<QPointF> m_normals;
    std::vector<Point> m_hull;
    std::vector<Point> m_waypoints;
};
