#pragma once

#include "content/HVRemoteResourcesPackage.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QProgressBar;

// What the start window's sample rows and the downloads page's package rows draw alike.
namespace SVMacContentPackageWidgets {

// The language whose texts a package row shows: the user's first interface language, English without one.
QString languageCode();
// The package's title or description in that language; empty when it has none.
QString text(const QMap<QString, QString> &texts);
// "1.2 MB"
QString fileSizeText(qint64 bytes);
// "1 file", "12 files"
QString fileCountText(qsizetype count);
// Usage events stay in the log; nothing is sent anywhere. What the rows report through unless the window
// gives them another way.
void logUsageEvent(const QString &name, const QVariantMap &properties);

// The picture of a row: scaled into its frame, outlined on its inner edge.
class Thumbnail : public QWidget {
public:
    // `fill`: cover the frame and clip (else fit inside it).
    Thumbnail(QSize size, bool fill, double outlineOpacity, QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    // The start window's default picture of a package.
    static const QImage &defaultImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    bool m_fill;
    double m_outlineOpacity;
};

// The 8 point high bar of a running download, 0 … 1000.
QProgressBar *makeProgressBar(QWidget *parent = nullptr);

} // namespace SVMacContentPackageWidgets
