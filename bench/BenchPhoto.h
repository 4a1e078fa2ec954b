#pragma once

// JPEG photographs for the image benchmarks; the 24-megapixel one is written once per process.

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace benchphoto {

// A photograph of the size as a JPEG at the path: a gradient crossed by lines, so that it compresses like one.
inline bool writePhoto(const QString &path, QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0.0, Qt::darkBlue);
    gradient.setColorAt(0.5, Qt::yellow);
    gradient.setColorAt(1.0, Qt::darkGreen);
    painter.fillRect(photo.rect(), gradient);
    for (int line = 0; line < size.height(); line += 40)
        painter.drawLine(0, line, size.width(), size.height() - line);
    painter.end();
    return photo.save(path, "JPEG", 90);
}

inline const QString &photoPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("photo.jpg"));
        writePhoto(file, QSize(6000, 4000));
        return file;
    }();
    return path;
}

} // namespace benchphoto
