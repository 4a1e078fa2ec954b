#pragma once

#include "SVModelObject.h"
#include "SVPoint.h"

#include "platform/foundation/ClosedRange.h"

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The keyframe curve: points joined by straight lines (x = fraction of the owner's lifetime, or seconds for
// an audio item's volume; y = value). Most envelopes have the four-point form start, easeIn, easeOut, finish
// with a plateau between the inner points.
class SVEnvelope : public SVModelObject {
public:
    using PointList = std::vector<std::shared_ptr<SVPoint>>;
    using Range = platform::ClosedRange<double>;

    // The points as plain coordinates: the snapshot that threads other than the model's own (frames,
    // renderers, export) read, since they must not touch model objects. It evaluates as the record does.
    struct Curve {
        std::vector<SVPoint::Values> points;

        // As in the record: points compare in thousandth steps.
        bool operator==(const Curve &other) const { return points == other.points; }

        double plateau() const;
        double y(double x) const;
        double integralUpTo(double x) const;
        double warpFraction(double f) const;
        double maxY() const;
    };

    // The points by reference: a copy of the record shares the point objects.
    struct Values {
        PointList points;

        Values() = default;
        explicit Values(PointList points) : points(std::move(points)) {}

        // Points compare in thousandth steps.
        bool operator==(const Values &other) const { return SVPoint::areArraysEqual(points, other.points); }

        // The corners of the four-point form; a corner without its point reads as in the standard shape
        // (start 0, easeIn 0, easeOut 1, finish 1).
        double start() const { return cornerX(0, 0.0); }
        double easeIn() const { return cornerX(1, 0.0); }
        double easeOut() const { return cornerX(2, 1.0); }
        double finish() const { return cornerX(3, 1.0); }
        // The mean height of the inner points; 1 with fewer than four points.
        double plateau() const;

        // The value of the curve at x: constant before the first and after the last point.
        double y(double x) const;
        // The area under the curve from 0 up to x, the curve running from (0, 0) to the first point.
        double integralUpTo(double x) const;
        // The share of the motion done by lifetime fraction f, the curve read as a speed.
        double warpFraction(double f) const;
        // The largest y; -1000000 without points.
        double maxY() const;
        // Where the point at position x may be moved between its neighbours.
        Range safeRange(double x, double minX = 0.0, double maxX = std::numeric_limits<double>::infinity()) const;
        // Where the point at `index` may be moved between its neighbours in list order.
        Range safeRangeX(qsizetype index, double minX = 0.0,
                         double maxX = std::numeric_limits<double>::infinity()) const;
        // The two halves of a lifetime curve cut at `at` (inside the points' range and inside 0…1), each
        // rescaled to 0…1 with a vertical edge at the cut; nothing otherwise.
        std::optional<std::pair<Values, Values>> split(double at) const;
        // Maps every x from the range to 0…1 through the points' setters (so with undo, in a document).
        void scale(const Range &range) const;
        // The coordinates as they are now, on the thread that owns the points.
        Curve curve() const;

    private:
        double cornerX(std::size_t index, double fallback) const
        {
            return index < points.size() ? points[index]->x() : fallback;
        }
    };

    enum class Key { points, rawPoints };
    friend QString toString(Key key);

    // The standard shape (0, 0), (0, 1), (1, 1), (1, 0).
    SVEnvelope();
    explicit SVEnvelope(PointList points);
    SVEnvelope(double start, double easeIn, double easeOut, double finish);
    // A new envelope on every call.
    static std::shared_ptr<SVEnvelope> constant();
    static std::shared_ptr<SVEnvelope> box();

    explicit SVEnvelope(const platform::StructuredDecoder &decoder);
    SVEnvelope(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
               const std::shared_ptr<platform::Object> &parent);
    explicit SVEnvelope(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    bool requiresPersistentUUID() const override { return false; }

    // Direct access to the record: no announcement, undo or re-parenting.
    const Values &values() const { return m_values; }
    void setValues(Values values) { m_values = std::move(values); }

    // The plain snapshot of the points (see Curve).
    Curve curve() const { return m_values.curve(); }

    const PointList &points() const { return m_values.points; }
    // Keeps the envelope's own point objects and copies the coordinates of the given ones. A list holding an
    // empty pointer changes nothing.
    void setPoints(const PointList &points);
    double start() const { return m_values.start(); }
    void setStart(double start) { moveCorner(0, start); }
    double easeIn() const { return m_values.easeIn(); }
    void setEaseIn(double easeIn) { moveCorner(1, easeIn); }
    double easeOut() const { return m_values.easeOut(); }
    void setEaseOut(double easeOut) { moveCorner(2, easeOut); }
    double finish() const { return m_values.finish(); }
    void setFinish(double finish) { moveCorner(3, finish); }
    double plateau() const { return m_values.plateau(); }
    void setPlateau(double plateau);
    // The x of the first four points; 0 in lanes without a point.
    std::array<float, 4> xValues() const;

    // The to-many "points", with index announcements and undo.
    qsizetype countOfPoints() const { return static_cast<qsizetype>(m_values.points.size()); }
    std::shared_ptr<SVPoint> objectInPointsAtIndex(qsizetype index) const;
    // An index outside 0…count is clipped into it. An empty pointer inserts or replaces nothing.
    void insertObjectInPoints(const std::shared_ptr<SVPoint> &point, qsizetype index);
    // An index outside the list removes or replaces nothing.
    void removeObjectFromPointsAtIndex(qsizetype index);
    void replaceObjectInPoints(const std::shared_ptr<SVPoint> &point, qsizetype index);
    // Inserts after every point whose x is not greater; answers the index used.
    qsizetype sortedInsert(const std::shared_ptr<SVPoint> &point);

    // Clamps a proposed corner or plateau value between its neighbours; other keys pass unchanged.
    QVariant validateValue(const QVariant &value, const QString &keyPath) const;

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;
    // The envelope and its points: a point whose stored identity was replaced on reading counts as a change.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;
    void publishObjectWillChange() override;
    bool isEqual(const platform::Object &other) const override;
    std::size_t hash() const override;
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    void moveCorner(std::size_t index, double x);
    // Registers an undo step whose handler gets this envelope.
    void registerEnvelopeUndo(const QString &name, std::function<void(SVEnvelope &)> handler);

    Values m_values;
};
