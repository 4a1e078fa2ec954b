#include "SVCoreBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <functional>
#include <mutex>

namespace {

// A grey card with a crossed-out frame: the layer stays visible and plainly lacks its picture.
QImage missingMediaImage()
{
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(96, 96, 96));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(224, 224, 224), 12.0));
    const QRectF frame = QRectF(image.rect()).adjusted(24, 24, -24, -24);
    painter.drawRect(frame);
    painter.drawLine(frame.topLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomLeft());
    return image;
}

QString resourceFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("SlidoviaCore"));
}

} // namespace

std::optional<QUrl> SVCoreBundle::urlForResource(const QString &name)
{
    static std::mutex lock;
    const std::lock_guard guard(lock);
    const QString path = QDir(resourceFolder()).filePath(name);
    // Written under another name and moved into place, so that a process reading it meanwhile never sees
    // half a file.
    const auto write = [&path](const std::function<bool(QSaveFile &)> &fill) {
        QSaveFile file(path);
        return QDir().mkpath(resourceFolder()) && file.open(QIODevice::WriteOnly) && fill(file) && file.commit();
    };
    if (name == QLatin1String(missingMediaFileName)) {
        if (!QFileInfo(path).isFile() && !write([](QSaveFile &file) { return missingMediaImage().save(&file, "PNG"); }))
            return std::nullopt;
        return QUrl::fromLocalFile(path);
    }
    // The program's own resources, compiled in under their names; readers of files get a copy.
    if (name.isEmpty() || name.contains(u'/'))
        return std::nullopt;
    QFile resource(QStringLiteral(":/slidovia/bundle/") + name);
    if (!resource.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = resource.readAll();
    QFile existing(path);
    const bool current = existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes;
    existing.close();
    if (!current && !write([&bytes](QSaveFile &file) { return file.write(bytes) == bytes.size(); }))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}
