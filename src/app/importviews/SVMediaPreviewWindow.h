#pragma once

#include <QImage>
#include <QList>
#include <QUrl>
#include <QWidget>

// A quick look at media files: the picture, a PDF's first page or a movie's first frame, largest first
// fitted to the window, and the left and right arrow keys step through the files. One window for the
// application; showing new files replaces the old ones.
class SVMediaPreviewWindow : public QWidget {
public:
    static SVMediaPreviewWindow *show(const QList<QUrl> &urls);
    // The window when it is open, none otherwise.
    static SVMediaPreviewWindow *shared();
    static void toggle(const QList<QUrl> &urls);

    const QList<QUrl> &urls() const { return m_urls; }
    qsizetype currentIndex() const { return m_index; }
    const QImage &image() const { return m_image; }
    // The picture a file shows: null when it has none.
    static QImage previewImage(const QUrl &url, int maxPixels = 2048);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    SVMediaPreviewWindow();
    void setUrls(const QList<QUrl> &urls);
    void showIndex(qsizetype index);

    QList<QUrl> m_urls;
    qsizetype m_index = 0;
    QImage m_image;
};
