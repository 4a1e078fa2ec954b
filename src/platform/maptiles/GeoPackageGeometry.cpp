#include "GeoPackageGeometry.h"

#include <cmath>
#include <cstring>

namespace platform {

qsizetype GeoGeometry::pointCount() const
{
    qsizetype count = 0;
    for (const auto &polygon : polygons)
        for (const auto &ring : polygon)
            count += qsizetype(ring.size());
    for (const auto &line : lines)
        count += qsizetype(line.size());
    return count;
}

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// A cursor over the bytes that refuses to read past their end.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype remaining() const { return m_bytes.size() - m_offset; }
    qsizetype offset() const { return m_offset; }

    bool readByte(quint8 &value)
    {
        if (remaining() < 1)
            return false;
        value = quint8(m_bytes[m_offset++]);
        return true;
    }
    bool readUInt32(quint32 &value, bool littleEndian)
    {
        if (remaining() < 4)
            return false;
        const auto *p = reinterpret_cast<const quint8 *>(m_bytes.data() + m_offset);
        value = littleEndian ? (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24)
                             : (quint32(p[3]) | quint32(p[2]) << 8 | quint32(p[1]) << 16 | quint32(p[0]) << 24);
        m_offset += 4;
        return true;
    }
    bool readDouble(double &value, bool littleEndian)
    {
        if (remaining() < 8)
            return false;
        const auto *p = reinterpret_cast<const quint8 *>(m_bytes.data() + m_offset);
        quint64 bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= quint64(p[littleEndian ? i : 7 - i]) << (8 * i);
        std::memcpy(&value, &bits, sizeof value);
        m_offset += 8;
        return true;
    }
    bool skip(qsizetype count)
    {
        if (count < 0 || remaining() < count)
            return false;
        m_offset += count;
        return true;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_offset = 0;
};

enum WkbType : quint32 { lineString = 2, polygon = 3, multiLineString = 5, multiPolygon = 6 };

// The base type and the number of values per point of a type code: ISO codes add 1000 for Z, 2000 for M
// and 3000 for both; the extended form sets the high bits instead.
bool splitType(quint32 code, quint32 &base, int &dimensions)
{
    bool hasZ = code & 0x80000000u;
    bool hasM = code & 0x40000000u;
    code &= 0x0fffffffu;
    const quint32 thousands = code / 1000;
    if (thousands > 3)
        return false;
    hasZ = hasZ || thousands == 1 || thousands == 3;
    hasM = hasM || thousands == 2 || thousands == 3;
    base = code % 1000;
    dimensions = 2 + (hasZ ? 1 : 0) + (hasM ? 1 : 0);
    return true;
}

class WkbReader {
public:
    WkbReader(QByteArrayView bytes, QString *error) : m_reader(bytes), m_error(error) {}

    bool readTop(GeoGeometry &geometry)
    {
        quint32 type = 0;
        int dimensions = 0;
        bool little = true;
        if (!readPrefix(type, dimensions, little))
            return false;
        switch (type) {
        case lineString: {
            GeoRing line;
            if (!readPoints(line, dimensions, little))
                return false;
            geometry.lines.push_back(std::move(line));
            break;
        }
        case polygon: {
            std::vector<GeoRing> rings;
            if (!readRings(rings, dimensions, little))
                return false;
            geometry.polygons.push_back(std::move(rings));
            break;
        }
        case multiLineString:
        case multiPolygon: {
            const quint32 partType = type == multiPolygon ? polygon : lineString;
            quint32 count = 0;
            // Each part takes at least its byte order, type and count: 9 bytes.
            if (!readCount(count, little, 9))
                return false;
            for (quint32 i = 0; i < count; ++i) {
                quint32 part = 0;
                int partDimensions = 0;
                bool partLittle = true;
                if (!readPrefix(part, partDimensions, partLittle))
                    return false;
                if (part != partType)
                    return fail(m_error,
                                QStringLiteral("a part of type %1 inside a collection of type %2").arg(part).arg(type));
                if (part == polygon) {
                    std::vector<GeoRing> rings;
                    if (!readRings(rings, partDimensions, partLittle))
                        return false;
                    geometry.polygons.push_back(std::move(rings));
                } else {
                    GeoRing line;
                    if (!readPoints(line, partDimensions, partLittle))
                        return false;
                    geometry.lines.push_back(std::move(line));
                }
            }
            break;
        }
        default:
            return fail(m_error, QStringLiteral("geometry type %1 is not read").arg(type));
        }
        if (m_reader.remaining() != 0)
            return fail(m_error, QStringLiteral("%1 bytes after the geometry").arg(m_reader.remaining()));
        return true;
    }

private:
    bool truncated() { return fail(m_error, QStringLiteral("the geometry ends early")); }

    bool readPrefix(quint32 &type, int &dimensions, bool &little)
    {
        quint8 order = 0;
        if (!m_reader.readByte(order))
            return truncated();
        if (order > 1)
            return fail(m_error, QStringLiteral("byte order %1 is neither 0 nor 1").arg(order));
        little = order == 1;
        quint32 code = 0;
        if (!m_reader.readUInt32(code, little))
            return truncated();
        if (!splitType(code, type, dimensions))
            return fail(m_error, QStringLiteral("geometry type %1 is not read").arg(code));
        return true;
    }

    // A count of items that take at least `minimumItemBytes` each: refused when the bytes left could not
    // hold that many.
    bool readCount(quint32 &count, bool little, qsizetype minimumItemBytes)
    {
        if (!m_reader.readUInt32(count, little))
            return truncated();
        if (qsizetype(count) > m_reader.remaining() / minimumItemBytes)
            return fail(m_error, QStringLiteral("a count of %1 is more than the %2 bytes left can hold")
                                     .arg(count)
                                     .arg(m_reader.remaining()));
        return true;
    }

    bool readPoints(GeoRing &points, int dimensions, bool little)
    {
        quint32 count = 0;
        if (!readCount(count, little, 8 * dimensions))
            return false;
        points.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            GeoPoint point;
            if (!m_reader.readDouble(point.x, little) || !m_reader.readDouble(point.y, little) ||
                !m_reader.skip(8 * (dimensions - 2)))
                return truncated();
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                return fail(m_error, QStringLiteral("a coordinate that is not a finite number"));
            points.push_back(point);
        }
        return true;
    }

    bool readRings(std::vector<GeoRing> &rings, int dimensions, bool little)
    {
        quint32 count = 0;
        if (!readCount(count, little, 4))
            return false;
        rings.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            GeoRing ring;
            if (!readPoints(ring, dimensions, little))
                return false;
            rings.push_back(std::move(ring));
        }
        return true;
    }

    ByteReader m_reader;
    QString *m_error;
};

} // namespace

bool GeoPackageGeometryHeader::parse(QByteArrayView bytes, GeoPackageGeometryHeader &header, QString *error)
{
    if (bytes.size() < 8)
        return fail(error, QStringLiteral("too short for a GeoPackage geometry header"));
    if (bytes[0] != 'G' || bytes[1] != 'P')
        return fail(error, QStringLiteral("no GeoPackage geometry (the bytes do not start with \"GP\")"));
    header = {};
    header.version = quint8(bytes[2]);
    if (header.version != 0)
        return fail(error, QStringLiteral("GeoPackage geometry version %1 is not read").arg(header.version));
    const quint8 flags = quint8(bytes[3]);
    if (flags & 0x20)
        return fail(error, QStringLiteral("extended GeoPackage geometries are not read"));
    header.littleEndian = flags & 0x01;
    header.envelopeKind = (flags >> 1) & 0x07;
    header.empty = flags & 0x10;
    static constexpr int envelopeValues[] = {0, 4, 6, 6, 8};
    if (header.envelopeKind > 4)
        return fail(error, QStringLiteral("envelope kind %1 is not defined").arg(header.envelopeKind));
    ByteReader reader(bytes);
    reader.skip(4);
    quint32 srs = 0;
    reader.readUInt32(srs, header.littleEndian);
    header.srsId = int(qint32(srs));
    const int values = envelopeValues[header.envelopeKind];
    if (reader.remaining() < 8 * values)
        return fail(error, QStringLiteral("the envelope ends early"));
    for (int i = 0; i < values; ++i) {
        double value = 0.0;
        reader.readDouble(value, header.littleEndian);
        if (i < 4)
            header.envelope[size_t(i)] = value;
    }
    header.size = reader.offset();
    return true;
}

bool readWellKnownBinary(QByteArrayView bytes, GeoGeometry &geometry, QString *error)
{
    geometry = {};
    WkbReader reader(bytes, error);
    if (!reader.readTop(geometry)) {
        geometry = {};
        return false;
    }
    return true;
}

bool readGeoPackageGeometry(QByteArrayView bytes, GeoGeometry &geometry, QString *error)
{
    geometry = {};
    GeoPackageGeometryHeader header;
    if (!GeoPackageGeometryHeader::parse(bytes, header, error))
        return false;
    if (header.empty)
        return true;
    return readWellKnownBinary(bytes.sliced(header.size), geometry, error);
}

} // namespace platform
