#include "SVCoreBundle.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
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
    if (name != QLatin1String(missingMediaFileName))
        return std::nullopt;
    static std::mutex lock;
    const std::lock_guard guard(lock);
    const QString path = QDir(resourceFolder()).filePath(name);
    if (!QFileInfo(path).isFile()) {
        // Written under another name and moved into place, so that a process reading it meanwhile never
        // sees half a file.
        QSaveFile file(path);
        if (!QDir().mkpath(resourceFolder()) || !file.open(QIODevice::WriteOnly) ||
            !missingMediaImage().save(&file, "PNG") || !file.commit())
            return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}
