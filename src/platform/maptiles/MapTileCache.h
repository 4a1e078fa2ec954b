#pragma once

#include "MapTile.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <list>
#include <mutex>
#include <optional>

namespace platform {

// Decoded tiles kept in memory, the least recently used ones dropped first once their pixels exceed the
// byte limit. Safe to use from several threads.
class MapTileMemoryCache {
public:
    explicit MapTileMemoryCache(qsizetype byteLimit = 64 * 1024 * 1024);

    // The tile when held (a held null image means "the source has nothing here"); marks it recently used.
    std::optional<QImage> find(const MapTileId &id);
    void insert(const MapTileId &id, const QImage &tile);
    void clear();

    qsizetype byteLimit() const { return m_byteLimit; }
    qsizetype byteCount() const;
    qsizetype count() const;

private:
    struct Entry {
        MapTileId id;
        QImage image;
    };
    void trimLocked();

    qsizetype m_byteLimit;
    qsizetype m_bytes = 0;
    std::list<Entry> m_entries; // most recently used first
    QHash<MapTileId, std::list<Entry>::iterator> m_index;
    mutable std::mutex m_mutex;
};

// Tiles stored as PNG files under a folder, by default the user's cache folder:
// <cache>/maptiles/<source>/<style>/<z>/<x>/<y>.png. Reading and writing may happen on any thread.
class MapTileDiskCache {
public:
    // A tile's encoded bytes are at most this many: a larger file is no tile.
    static constexpr qint64 maxEncodedBytes = 4 * 1024 * 1024;
    // The tile in encoded bytes as a tile server sends them, 256 pixels square in RGB32 (a 512-pixel tile is
    // scaled down); a null image for anything else. The size is checked before any pixel is decoded: a
    // small file may claim an enormous picture.
    static QImage decodedTile(const QByteArray &encoded);

    // The folder that holds the sources' folders: QStandardPaths' cache location + "/maptiles".
    static QString defaultRoot();
    explicit MapTileDiskCache(QString root = defaultRoot());

    QString root() const { return m_root; }
    QString path(const MapTileId &id) const;
    // The stored tile as decodedTile() makes it, or a null image when none is stored or the file makes no
    // tile.
    QImage read(const MapTileId &id) const;
    // Stores the encoded bytes as they came (written to a temporary file and renamed, so that a reader never
    // sees half a file). False when the folder cannot be written.
    bool write(const MapTileId &id, const QByteArray &encoded) const;

private:
    QString m_root;
};

} // namespace platform
