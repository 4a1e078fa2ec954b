/*
 * Turns package data into row texts and draws the picture beside them. The text helpers are
 * stateless; the language is asked for at each call, so a change shows when a row asks again. A
 * thumbnail starts with the shared default picture and swaps it through setImage(), which
 * schedules the repaint.
 */
#include "SVMacContentPackageWidgets.h"

#include "document/SVDocumentValues.h"

#include "platform/foundation/LogCategories.h"

#include <QLocale>
#include <QPainter>
#include <QProgressBar>

namespace SVMacContentPackageWidgets {

QString languageCode()
{
    return SVDocumentValues::preferredLanguageCode();
}

// There is no fallback to another language: a text missing in this one gives an empty string.
QString text(const QMap<QString, QString> &texts)
{
    return texts.value(languageCode());
}

// SI units step by 1000, so 1500000 bytes read "1.5 MB" in an English locale.
QString fileSizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString fileCountText(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(QLocale().toString(count));
}

void logUsageEvent(const QString &name, const QVariantMap &properties)
{
    QString line = QStringLiteral("usage event ") + name;
    // QMap iterates in key order, so equal property sets give the same log line.
    for (auto property = properties.cbegin(); property != properties.cend(); ++property)
        line += QStringLiteral("    ") + property.key() + u'=' + property.value().toString();
    platform::logGeneral().debug(line);
}

Thumbnail::Thumbnail(QSize size, bool fill, double outlineOpacity, QWidget *parent)
    : QWidget(parent), m_image(defaultImage()), m_fill(fill), m_outlineOpacity(outlineOpacity)
{
    setFixedSize(size);
}

void Thumbnail::setImage(const QImage &image)
{
    m_image = image;
    update();
}

const QImage &Thumbnail::defaultImage()
{
    // A quiet grey card with a frame of a slide on it.
    static const QImage image = [] {
        QImage made(256, 144, QImage::Format_ARGB32_Premultiplied);
        made.fill(QColor(0x5a, 0x5f, 0x66));
        QPainter painter(&made);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 150), 6));
        painter.drawRoundedRect(QRectF(78, 42, 100, 60), 6, 6);
        return made;
    }();
    return image;
}

void Thumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = rect();
    if (!m_image.isNull()) {
        QSizeF size = m_image.size();
        // A 256 by 144 picture in a 100 by 100 frame becomes about 178 by 100 when filling, with
        // some 39 clipped at either side, and 100 by 56.25 when fitting.
        size.scale(frame.size(), m_fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(frame.center());
        painter.setClipRect(frame);
        painter.drawImage(target, m_image);
        painter.setClipping(false);
    }
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(float(m_outlineOpacity));
    painter.setPen(QPen(outline, 1));
    // Half a pixel inwards puts the one pixel pen wholly inside the widget; on the bare edge half
    // of it would be cut off.
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

QProgressBar *makeProgressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setContentsMargins(0, 1, 0, 0);
    return bar;
}

} // namespace SVMacContentPackageWidgets
