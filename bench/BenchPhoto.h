#pragma once

// A 24-megapixel JPEG photograph for the image benchmarks, written once per process.

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>

namespace benchphoto {

inline const QString &photoPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("photo.jpg"));
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0.0, Qt::darkBlue);
        gradient.setColorAt(0.5, Qt::yellow);
        gradient.setColorAt(1.0, Qt::darkGreen);
        painter.fillRect(photo.rect(), gradient);
        for (int line = 0; line < 4000; line += 40)
            painter.drawLine(0, line, 6000, 4000 - line);
        painter.end();
        photo.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

} // namespace benchphoto
