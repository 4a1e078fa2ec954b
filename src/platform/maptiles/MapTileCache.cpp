/*
 * Keeps map tiles in two independent stores, decoded images in memory and encoded files on disk.
 * The memory store pairs a list in order of use with a hash of iterators into it, so finding,
 * reordering and evicting need no walk through the list. One mutex guards the list, the hash and
 * the byte total, which must change together. The disk store writes bytes as given; they are
 * checked when read() hands them to decodedTile().
 */
#include "MapTileCache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

MapTileMemoryCache::MapTileMemoryCache(qsizetype byteLimit) : m_byteLimit(std::max<qsizetype>(byteLimit, 0))
{
}

std::optional<QImage> MapTileMemoryCache::find(const MapTileId &id)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_index.constFind(id);
    if (found == m_index.cend())
        return std::nullopt;
    // Splicing relinks the node without copying it, and the iterator held in m_index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    return m_entries.front().image;
}

void MapTileMemoryCache::insert(const MapTileId &id, const QImage &tile)
{
    const std::lock_guard lock(m_mutex);
    // An entry already held for the id leaves first, along with its bytes; otherwise its pixels
    // would stay in the total and its list node would have no index entry.
    if (const auto found = m_index.constFind(id); found != m_index.cend()) {
        m_bytes -= found.value()->image.sizeInBytes();
        m_entries.erase(found.value());
        m_index.erase(found);
    }
    m_entries.push_front(Entry{id, tile});
    m_index.insert(id, m_entries.begin());
    m_bytes += tile.sizeInBytes();
    trimLocked();
}

void MapTileMemoryCache::clear()
{
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

qsizetype MapTileMemoryCache::byteCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

qsizetype MapTileMemoryCache::count() const
{
    const std::lock_guard lock(m_mutex);
    return m_index.size();
}

void MapTileMemoryCache::trimLocked()
{
    // The newest entry stays even when it alone is over the limit: the caller is about to draw it.
    while (m_bytes > m_byteLimit && m_entries.size() > 1) {
        // A reference into the list: the size and id must be used before pop_back() destroys the
        // entry.
        const Entry &oldest = m_entries.back();
        m_bytes -= oldest.image.sizeInBytes();
        m_index.remove(oldest.id);
        m_entries.pop_back();
    }
}

QString MapTileDiskCache::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/maptiles");
}

MapTileDiskCache::MapTileDiskCache(QString root) : m_root(std::move(root))
{
}

QString MapTileDiskCache::path(const MapTileId &id) const
{
    // The source's name may come from a template typed by the user: keep only characters safe in a file
    // name, so that it cannot climb out of the root.
    QString source;
    for (const QChar c : id.source)
        source += (c.isLetterOrNumber() || c == u'-' || c == u'_') ? c : QChar(u'_');
    // An empty name would leave out a folder level, so it gets a folder of its own.
    if (source.isEmpty())
        source = QStringLiteral("_");
    return QStringLiteral("%1/%2/%3/%4/%5/%6.png")
        .arg(m_root, source, mapStyleName(id.style))
        .arg(id.tile.z)
        .arg(id.tile.x)
        .arg(id.tile.y);
}

QImage MapTileDiskCache::decodedTile(const QByteArray &encoded)
{
    if (encoded.size() > maxEncodedBytes)
        return {};
    QBuffer buffer;
    buffer.setData(encoded);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size != QSize(256, 256) && size != QSize(512, 512))
        return {};
    QImage image = reader.read();
    // A failed read gives a null image, whose size of 0 by 0 differs from the announced one.
    if (image.size() != size)
        return {};
    if (size.width() == 512)
        image = image.scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage MapTileDiskCache::read(const MapTileId &id) const
{
    if (m_root.isEmpty() || !id.tile.isValid())
        return {};
    // The read below asks for one byte more than the limit, so that an oversized file fails
    // decodedTile()'s check instead of being cut to an acceptable length.
    QFile file(path(id));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Decoded as the download was, so that what is stored reads back as the tile it gave.
    return decodedTile(file.read(maxEncodedBytes + 1));
}

bool MapTileDiskCache::write(const MapTileId &id, const QByteArray &encoded) const
{
    if (m_root.isEmpty() || !id.tile.isValid())
        return false;
    const QString file = path(id);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Returning without commit() makes QSaveFile discard its temporary file, and a tile stored
    // earlier stays as it was.
    if (out.write(encoded) != encoded.size())
        return false;
    return out.commit();
}

} // namespace platform
