#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace platform::mediabrowser {

// The desktop's shared thumbnail cache: PNG files under $XDG_CACHE_HOME/thumbnails/normal (128 pixels) or
// large (256), named by the MD5 of the file's URI and valid while their Thumb::URI and Thumb::MTime tags
// match the file. New ones are written by a temporary file and a rename, readable by the user alone; a file
// that yields no picture is noted under fail/, so it is not decoded again until it changes. Any thread.
class ThumbnailCache {
public:
    enum class Size { normal = 128, large = 256 };

    // None: the user's cache folder.
    explicit ThumbnailCache(std::optional<QString> root = std::nullopt);

    const QString &root() const { return m_root; }
    // The size whose pictures cover `pixels`: normal up to 128, large above.
    static Size sizeFor(int pixels) { return pixels <= int(Size::normal) ? Size::normal : Size::large; }
    // The file URI the cache names the file by, percent-encoded.
    static QByteArray uriOf(const QString &path);
    QString pathFor(const QString &file, Size size) const;
    QString failurePathFor(const QString &file) const;

    // The cached picture while it is still valid; none otherwise. Decoded under the image reader's limits.
    std::optional<QImage> lookup(const QString &file, Size size) const;
    // Whether a failure noted for the file still holds (the file did not change since).
    bool hasFailed(const QString &file) const;
    // Writes the picture (scaled down to the size when larger); false when the cache cannot be written.
    bool store(const QString &file, Size size, const QImage &picture) const;
    bool storeFailure(const QString &file) const;

    // The cached picture, else the one `make` decodes (stored, or noted as failed when it gives none).
    // None when there is no picture to be had.
    std::optional<QImage> thumbnail(const QString &file, Size size,
                                    const std::function<std::optional<QImage>(int maxPixels)> &make) const;

private:
    bool write(const QString &target, const QImage &picture, const QString &file) const;

    QString m_root;
};

} // namespace platform::mediabrowser
