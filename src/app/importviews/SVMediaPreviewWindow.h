#pragma once

#include <QImage>
#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>

// A quick look at media files: the picture, a PDF's first page or a movie's first frame, largest first
// fitted to the window, and the left and right arrow keys step through the files. One window for the
// application; showing new files replaces the old ones.
class SVMediaPreviewWindow : public QWidget {
public:
    // Shows the files; the window then has no controller and handles its keys itself.
    static SVMediaPreviewWindow *show(const QList<QUrl> &urls);
    // The window when it is open, none otherwise.
    static SVMediaPreviewWindow *shared();
    static void toggle(const QList<QUrl> &urls);

    const QList<QUrl> &urls() const { return m_urls; }
    // Shows other files in place, from the first, without bringing the window forward.
    void reload(const QList<QUrl> &urls) { setUrls(urls); }

    // The object that decides what the window shows (none: whoever showed it last) and what it does with
    // the key presses and releases typed in the window, Escape aside, which closes it: a key it takes
    // (true) is not the window's.
    using KeyHandler = std::function<bool(QKeyEvent &event)>;
    const void *controller() const { return m_controller; }
    void setController(const void *controller, KeyHandler keyHandler);
    qsizetype currentIndex() const { return m_index; }
    const QImage &image() const { return m_image; }
    // The picture a file shows: null when it has none.
    static QImage previewImage(const QUrl &url, int maxPixels = 2048);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    SVMediaPreviewWindow();
    void setUrls(const QList<QUrl> &urls);
    void showIndex(qsizetype index);

    QList<QUrl> m_urls;
    qsizetype m_index = 0;
    QImage m_image;
    const void *m_controller = nullptr;
    KeyHandler m_keyHandler;
};
