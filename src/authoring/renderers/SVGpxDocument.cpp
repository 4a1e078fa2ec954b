/*
 * Reads waypoints and tracks from GPX data into a document, keeping position, elevation, time and
 * name for each point. The parser moves forward once through an XML stream, and each reading
 * function must leave the stream at the end of its own element so that its caller's loop can go
 * on. Broken or oversized input throws an Error, whereas a single point with unusable coordinates
 * is just left out.
 */
#include "SVGpxDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SVGpxDocument", text);
}

std::optional<double> number(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

class Parser {
public:
    explicit Parser(const QByteArray &data) : m_xml(data) {}

    SVGpxDocument run()
    {
        bool sawRoot = false;
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            // Refused before any element is read, so no entity declared by the file is ever
            // expanded.
            if (token == QXmlStreamReader::DTD)
                fail(tr("The GPX file declares a document type, which is not allowed."));
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (m_xml.name() != QLatin1String("gpx"))
                fail(tr("The file is not a GPX file."));
            sawRoot = true;
            readGpx();
        }
        // The reading loops simply end on an XML error, so it shows up only here. Without this
        // test a truncated file would pass as a shorter, valid one.
        if (m_xml.hasError())
            fail(tr("The GPX file is not well-formed: %1 (line %2).").arg(m_xml.errorString()).arg(m_xml.lineNumber()));
        if (!sawRoot)
            fail(tr("The file is empty or not a GPX file."));
        // The document is moved out, so a parser is good for one run.
        return std::move(m_document);
    }

private:
    [[noreturn]] void fail(const QString &message) { throw SVGpxDocument::Error(message.toStdString()); }

    void count()
    {
        // Waypoints and track points share one total, and dropped points count too. With a limit
        // of 3, the third point passes and the fourth throws.
        if (++m_points > SVGpxDocument::maximumPointCount)
            fail(tr("The GPX file holds too many points."));
    }

    void readGpx()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("wpt")) {
                if (auto point = readPoint())
                    m_document.waypoints.push_back(std::move(*point));
            } else if (m_xml.name() == QLatin1String("trk")) {
                readTrack();
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    void readTrack()
    {
        SVGpxDocument::Track track;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("name")) {
                track.name = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
            } else if (m_xml.name() == QLatin1String("trkseg")) {
                SVGpxDocument::Segment segment;
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == QLatin1String("trkpt")) {
                        if (auto point = readPoint())
                            segment.push_back(std::move(*point));
                    } else {
                        m_xml.skipCurrentElement();
                    }
                }
                // A segment is kept even when it ends up empty, so segments stay in step with the
                // file's.
                track.segments.push_back(std::move(segment));
            } else {
                m_xml.skipCurrentElement();
            }
        }
        m_document.tracks.push_back(std::move(track));
    }

    // A point element with its children; none (the element consumed) when its coordinates are unusable.
    std::optional<SVGpxDocument::Point> readPoint()
    {
        count();
        // Taken before the loop below, which moves the reader on to the children and away from
        // these attributes.
        const auto attributes = m_xml.attributes();
        const auto latitude = number(attributes.value(QLatin1String("lat")));
        const auto longitude = number(attributes.value(QLatin1String("lon")));
        SVGpxDocument::Point point;
        while (m_xml.readNextStartElement()) {
            // This is a view into the reader's current token. The comparisons must all come before
            // the branch that reads on.
            const auto name = m_xml.name();
            if (name == QLatin1String("ele")) {
                point.elevation = number(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
            } else if (name == QLatin1String("time")) {
                QDateTime time = QDateTime::fromString(
                    m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed(), Qt::ISODateWithMs);
                // Stored in UTC whatever the offset: 12:00+02:00 becomes 10:00. An unreadable time
                // leaves the field unset and keeps the point.
                if (time.isValid())
                    point.time = time.toUTC();
            } else if (name == QLatin1String("name")) {
                point.name = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Tested only after the children are consumed; returning earlier would leave the reader
        // inside the point, and its end tag would then end the caller's loop too soon. The limits
        // themselves are allowed: latitude 90 is kept, 90.5 is dropped.
        if (!latitude || !longitude || std::abs(*latitude) > 90.0 || std::abs(*longitude) > 180.0)
            return std::nullopt;
        point.latitude = *latitude;
        point.longitude = *longitude;
        return point;
    }

    QXmlStreamReader m_xml;
    SVGpxDocument m_document;
    qsizetype m_points = 0;
};

} // namespace

SVGpxDocument SVGpxDocument::parse(const QByteArray &data)
{
    return Parser(data).run();
}

SVGpxDocument SVGpxDocument::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(tr("The GPX file “%1” could not be opened: %2").arg(path, file.errorString()).toStdString());
    // Checked before readAll, so an oversized file is never loaded into memory. A file of exactly
    // the maximum size is accepted.
    if (file.size() > maximumFileSize)
        throw Error(tr("The GPX file “%1” is too large.").arg(path).toStdString());
    return parse(file.readAll());
}
