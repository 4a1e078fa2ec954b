#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

// A GPX file as far as routes are made from it: its waypoints and the points of its tracks' segments.
// A long track keeps 32 bytes per point: its absent values are marked inside the numbers, and only
// waypoints carry names.
struct SVGpxDocument {
    struct Point {
        double latitude = 0.0;
        double longitude = 0.0;

        std::optional<double> elevation() const;
        void setElevation(std::optional<double> metres);
        std::optional<QDateTime> time() const;
        void setTime(const std::optional<QDateTime> &time);

    private:
        // NaN for none.
        double m_elevation = std::numeric_limits<double>::quiet_NaN();
        // Milliseconds since 1970 (UTC); the lowest number for none.
        qint64 m_time = std::numeric_limits<qint64>::min();
    };
    struct Waypoint : Point {
        std::optional<QString> name;
    };
    using Segment = std::vector<Point>;
    struct Track {
        std::optional<QString> name;
        std::vector<Segment> segments;
    };

    std::vector<Waypoint> waypoints;
    std::vector<Track> tracks;

    // Why a file could not be read.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Files larger than this are refused before they are read.
    static constexpr qint64 maximumFileSize = 512ll * 1024 * 1024;
    // Points beyond this many (waypoints and track points together) make the file too large to import.
    static constexpr qsizetype maximumPointCount = 10'000'000;

    // Throws Error for a file that is not well-formed GPX, has a document type declaration (no entity is
    // ever expanded), or is too large. Points without a finite latitude within ±90 and longitude within
    // ±180 are left out; a non-finite elevation counts as absent. The markup is read a piece at a time:
    // besides the points, a read holds only the piece being read.
    static SVGpxDocument parse(const QByteArray &data);
    static SVGpxDocument read(const QString &path);
};
