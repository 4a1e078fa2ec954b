/*
 * Reads GPX markup into waypoints and track points in one forward pass of a QXmlStreamReader. Both
 * entry points open their input as a device and hand it to a Parser, whose run() descends by
 * element: root, then waypoints or tracks, then segments and their points. Each reading step
 * consumes its element up to the end tag, which keeps the nested loops in step with the markup.
 * Failures are thrown as SVGpxDocument::Error from whatever depth they occur at, while a point
 * with unusable coordinates is merely dropped.
 */
#include "SVGpxDocument.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SVGpxDocument", text);
}

// Whether the text is a plain decimal (an optional minus, digits, and a point between digits), copied into
// `ascii`; such a number reads the same through std::from_chars as through Qt's reading, at a fraction of
// its cost, which a long track pays three times a point.
bool plainDecimal(QStringView text, char (&ascii)[32])
{
    // Text of 32 characters or more does not fit the buffer and is left to Qt's reading in
    // number().
    if (text.isEmpty() || text.size() >= qsizetype(sizeof ascii))
        return false;
    bool digitBefore = false;
    bool point = false;
    // "-12.5" passes; ".5", "5.", "+5" and "1e3" do not.
    for (qsizetype i = text.front() == u'-' ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digitBefore = true;
        } else if (c == u'.' && !point && digitBefore && i + 1 < text.size()) {
            point = true;
            digitBefore = false;
        } else {
            return false;
        }
    }
    // A lone minus gets this far without a digit.
    if (!digitBefore)
        return false;
    for (qsizetype j = 0; j < text.size(); ++j)
        ascii[j] = char(text[j].unicode());
    return true;
}

// Tries the fast reading first and falls back to Qt's, which also takes exponents such as "1e3". A
// missing attribute arrives as an empty view and gives no value.
std::optional<double> number(QStringView text)
{
    text = text.trimmed();
    char ascii[32];
    if (plainDecimal(text, ascii)) {
        double read = 0;
        const auto [end, error] = std::from_chars(ascii, ascii + text.size(), read);
        if (error == std::errc() && end == ascii + text.size())
            return read;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Qt accepts "nan" and "inf" as numbers, so a successful conversion is not enough.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Good for one run: run() moves the document out, and the point count is not reset.
class Parser {
public:
    explicit Parser(QIODevice *device) : m_xml(device) {}

    SVGpxDocument run()
    {
        bool sawRoot = false;
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            // A document type stands before the root element, so it is met in this loop and
            // refused before a point is read.
            if (token == QXmlStreamReader::DTD)
                fail(tr("The GPX file declares a document type, which is not allowed."));
            if (token != QXmlStreamReader::StartElement)
                continue;
            // name() leaves out any namespace prefix, so a prefixed root is accepted too.
            if (m_xml.name() != QLatin1String("gpx"))
                fail(tr("The file is not a GPX file."));
            sawRoot = true;
            readGpx();
        }
        // Broken or truncated markup does not throw where it occurs: the nested loops just end,
        // and the error is picked up here. What was read until then is discarded.
        if (m_xml.hasError())
            fail(tr("The GPX file is not well-formed: %1 (line %2).").arg(m_xml.errorString()).arg(m_xml.lineNumber()));
        if (!sawRoot)
            fail(tr("The file is empty or not a GPX file."));
        return std::move(m_document);
    }

private:
    [[noreturn]] void fail(const QString &message) { throw SVGpxDocument::Error(message.toStdString()); }

    // Runs before the coordinates are checked, so dropped points count towards the limit as well.
    // The limit itself still passes; one more throws.
    void count()
    {
        if (++m_points > SVGpxDocument::maximumPointCount)
            fail(tr("The GPX file holds too many points."));
    }

    void readGpx()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("wpt")) {
                SVGpxDocument::Waypoint waypoint;
                if (readPoint(waypoint, &waypoint.name))
                    m_document.waypoints.push_back(std::move(waypoint));
            } else if (m_xml.name() == QLatin1String("trk")) {
                readTrack();
            } else {
                // Skipping the whole subtree keeps elements nested in it from being taken for
                // children of the root.
                m_xml.skipCurrentElement();
            }
        }
    }

    void readTrack()
    {
        SVGpxDocument::Track track;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("name")) {
                // Without SkipChildElements, markup inside the name would raise a reader error and
                // fail the whole file.
                track.name = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
            } else if (m_xml.name() == QLatin1String("trkseg")) {
                SVGpxDocument::Segment segment;
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == QLatin1String("trkpt")) {
                        SVGpxDocument::Point point;
                        if (readPoint(point, nullptr))
                            segment.push_back(point);
                    } else {
                        m_xml.skipCurrentElement();
                    }
                }
                // The doubling of a long segment's list is given back.
                segment.shrink_to_fit();
                // A segment is kept even when it has no usable point.
                track.segments.push_back(std::move(segment));
            } else {
                m_xml.skipCurrentElement();
            }
        }
        m_document.tracks.push_back(std::move(track));
    }

    // A point element with its children (its name too where `name` is given); false (the element
    // consumed) when its coordinates are unusable.
    bool readPoint(SVGpxDocument::Point &point, std::optional<QString> *name)
    {
        count();
        // The attributes belong to the start tag, so they are read before the loop moves on to the
        // children.
        const auto attributes = m_xml.attributes();
        const auto latitude = number(attributes.value(QLatin1String("lat")));
        const auto longitude = number(attributes.value(QLatin1String("lon")));
        while (m_xml.readNextStartElement()) {
            const auto element = m_xml.name();
            if (element == QLatin1String("ele")) {
                // An unreadable elevation clears one set by an earlier element; an unreadable time
                // below leaves the earlier one.
                point.setElevation(number(m_xml.readElementText(QXmlStreamReader::SkipChildElements)));
            } else if (element == QLatin1String("time")) {
                const QDateTime time = QDateTime::fromString(
                    m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed(), Qt::ISODateWithMs);
                if (time.isValid())
                    point.setTime(time);
            } else if (name && element == QLatin1String("name")) {
                *name = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Tested after the children, so that the element is consumed even when the point is
        // dropped. Exactly 90 and 180 degrees are accepted.
        if (!latitude || !longitude || std::abs(*latitude) > 90.0 || std::abs(*longitude) > 180.0)
            return false;
        point.latitude = *latitude;
        point.longitude = *longitude;
        return true;
    }

    QXmlStreamReader m_xml;
    SVGpxDocument m_document;
    qsizetype m_points = 0;
};

} // namespace

std::optional<double> SVGpxDocument::Point::elevation() const
{
    return std::isnan(m_elevation) ? std::nullopt : std::optional(m_elevation);
}

// Infinite values are stored as NaN too, so elevation() has one marker to test.
void SVGpxDocument::Point::setElevation(std::optional<double> metres)
{
    m_elevation = metres && std::isfinite(*metres) ? *metres : std::numeric_limits<double>::quiet_NaN();
}

std::optional<QDateTime> SVGpxDocument::Point::time() const
{
    if (m_time == std::numeric_limits<qint64>::min())
        return std::nullopt;
    // The result is in UTC whatever zone the time was set with; the instant is the same.
    return QDateTime::fromMSecsSinceEpoch(m_time, Qt::UTC);
}

void SVGpxDocument::Point::setTime(const std::optional<QDateTime> &time)
{
    m_time = time && time->isValid() ? time->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

SVGpxDocument SVGpxDocument::parse(const QByteArray &data)
{
    // Through a device, the reader decodes the markup a block at a time, not the whole file at once.
    QBuffer buffer;
    // QBuffer ignores setData() once it is open, so the data goes in first.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return Parser(&buffer).run();
}

SVGpxDocument SVGpxDocument::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(tr("The GPX file “%1” could not be opened: %2").arg(path, file.errorString()).toStdString());
    // Tested before parsing starts; a file of exactly the maximum size is still read.
    if (file.size() > maximumFileSize)
        throw Error(tr("The GPX file “%1” is too large.").arg(path).toStdString());
    return Parser(&file).run();
}
