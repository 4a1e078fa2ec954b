#include "ThumbnailCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

namespace platform::mediabrowser {

namespace {

const QString uriTag = QStringLiteral("Thumb::URI");
const QString mtimeTag = QStringLiteral("Thumb::MTime");
const QString sizeTag = QStringLiteral("Thumb::Size");
// Our own folder of failures, as the cache's rules ask of every program.
const QString failureFolder = QStringLiteral("fail/slidovia");

QString folderName(ThumbnailCache::Size size)
{
    return size == ThumbnailCache::Size::normal ? QStringLiteral("normal") : QStringLiteral("large");
}

QString md5Name(const QByteArray &uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
}

std::optional<qint64> modificationTime(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified().toSecsSinceEpoch();
}

// Whether the cached picture's tags name this file as it is now.
bool isCurrent(const QImage &picture, const QString &file)
{
    const std::optional<qint64> mtime = modificationTime(file);
    return mtime && picture.text(uriTag).toUtf8() == ThumbnailCache::uriOf(file) &&
           picture.text(mtimeTag) == QString::number(*mtime);
}

// The largest cache file read: far above any thumbnail of the cache's sizes (even a 1024-pixel picture of
// noise takes some 4 MB), and the bound of what reading one may cost.
constexpr qint64 maximumFileSize = 8 * 1024 * 1024;

// Whether the bytes are a PNG whose every chunk lies within them, up to its end chunk. The decoder sets
// aside what a chunk's length claims before reading it: a file of a few bytes claiming gigabytes would
// cost gigabytes, once for each thumbnail shown.
bool chunksFit(const QByteArray &bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return false;
    // Each chunk: its length (big-endian), its type, its data, a checksum.
    qsizetype at = signature.size();
    while (bytes.size() - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > quint64(bytes.size() - at - 12))
            return false;
        const QByteArrayView type(bytes.constData() + at + 4, 4);
        at += 12 + qsizetype(length);
        if (type == "IEND")
            return true;
    }
    return false;
}

// A cached picture: never larger than the largest size the cache holds (anything else is no thumbnail of
// ours to trust), read through the image reader's limits from a file of bounded size whose chunks fit it.
std::optional<QImage> readCached(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFileSize)
        return std::nullopt;
    // As much as the file held when asked: what it gained since is not read.
    const QByteArray bytes = file.read(file.size());
    if (!chunksFit(bytes))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    const QSize announced = reader.size();
    if (!announced.isValid() || announced.width() > 1024 || announced.height() > 1024)
        return std::nullopt;
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return std::nullopt;
    return picture;
}

} // namespace

ThumbnailCache::ThumbnailCache(std::optional<QString> root)
    : m_root(root ? *root
                  : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                        QStringLiteral("/thumbnails"))
{
}

QByteArray ThumbnailCache::uriOf(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

QString ThumbnailCache::pathFor(const QString &file, Size size) const
{
    return m_root + QLatin1Char('/') + folderName(size) + QLatin1Char('/') + md5Name(uriOf(file));
}

QString ThumbnailCache::failurePathFor(const QString &file) const
{
    return m_root + QLatin1Char('/') + failureFolder + QLatin1Char('/') + md5Name(uriOf(file));
}

std::optional<QImage> ThumbnailCache::lookup(const QString &file, Size size) const
{
    std::optional<QImage> picture = readCached(pathFor(file, size));
    if (!picture || !isCurrent(*picture, file))
        return std::nullopt;
    return picture;
}

bool ThumbnailCache::hasFailed(const QString &file) const
{
    const std::optional<QImage> note = readCached(failurePathFor(file));
    return note && isCurrent(*note, file);
}

bool ThumbnailCache::write(const QString &target, const QImage &picture, const QString &file) const
{
    const std::optional<qint64> mtime = modificationTime(file);
    if (!mtime)
        return false;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(m_root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QImage tagged = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    tagged.setText(uriTag, QString::fromUtf8(uriOf(file)));
    tagged.setText(mtimeTag, QString::number(*mtime));
    if (QFileInfo(file).isFile())
        tagged.setText(sizeTag, QString::number(QFileInfo(file).size()));
    // Written beside the target and renamed over it, so that no reader sees half a file.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QImageWriter writer(&out, "png");
    if (!writer.write(tagged)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool ThumbnailCache::store(const QString &file, Size size, const QImage &picture) const
{
    if (picture.isNull())
        return false;
    const int side = int(size);
    const QImage fitted = picture.width() > side || picture.height() > side
                              ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : picture;
    return write(pathFor(file, size), fitted, file);
}

bool ThumbnailCache::storeFailure(const QString &file) const
{
    QImage note(1, 1, QImage::Format_ARGB32);
    note.fill(Qt::transparent);
    return write(failurePathFor(file), note, file);
}

std::optional<QImage> ThumbnailCache::thumbnail(const QString &file, Size size,
                                                const std::function<std::optional<QImage>(int maxPixels)> &make) const
{
    if (std::optional<QImage> cached = lookup(file, size))
        return cached;
    if (hasFailed(file))
        return std::nullopt;
    std::optional<QImage> made = make ? make(int(size)) : std::nullopt;
    if (!made || made->isNull()) {
        storeFailure(file);
        return std::nullopt;
    }
    store(file, size, *made);
    return made;
}

} // namespace platform::mediabrowser
