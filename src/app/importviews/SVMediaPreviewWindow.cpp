/*
 * Keeps one preview window for the application behind a guarded pointer and shows one picture from
 * its list of files at a time. show() creates the window on demand, detaches the previous
 * controller and loads the first file. showIndex() decodes the picture once and keeps it, so that
 * painting only has to scale it. Keys go to the installed handler first; what it declines steps
 * through the list or closes the window.
 */
#include "SVMediaPreviewWindow.h"

#include "document/SVTypeIdentifier.h"
#include "import/SVDraggedFile.h"

#include "platform/media/FrameGrabber.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/PdfFacts.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {

// The QPointer turns null by itself when the window is destroyed, so a later show() creates a new
// window instead of using a dead one.
QPointer<SVMediaPreviewWindow> &sharedWindow()
{
    static QPointer<SVMediaPreviewWindow> shared;
    return shared;
}

} // namespace

SVMediaPreviewWindow::SVMediaPreviewWindow() : QWidget(nullptr, Qt::Tool)
{
    setObjectName(QStringLiteral("SVMediaPreviewWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);
}

SVMediaPreviewWindow *SVMediaPreviewWindow::shared()
{
    return sharedWindow().data();
}

SVMediaPreviewWindow *SVMediaPreviewWindow::show(const QList<QUrl> &urls)
{
    if (!sharedWindow())
        sharedWindow() = new SVMediaPreviewWindow();
    // The old controller goes before the new files arrive, so its handler gets no keys meant for
    // them. reload() skips this step and keeps the controller.
    sharedWindow()->setController(nullptr, {});
    sharedWindow()->setUrls(urls);
    // Qualified because the static show(urls) hides the inherited show().
    sharedWindow()->QWidget::show();
    sharedWindow()->raise();
    return sharedWindow();
}

void SVMediaPreviewWindow::toggle(const QList<QUrl> &urls)
{
    if (sharedWindow() && sharedWindow()->isVisible())
        sharedWindow()->close();
    else
        show(urls);
}

QImage SVMediaPreviewWindow::previewImage(const QUrl &url, int maxPixels)
{
    const QString path = url.toLocalFile();
    const std::optional<QString> uti = SVTypeIdentifier::forFile(path);
    if (SVDraggedFile::isImageType(uti))
        return platform::media::ImageFactsReader::thumbnail(path, maxPixels).value_or(QImage());
    if (SVDraggedFile::isPDFType(uti)) {
        const std::optional<QSizeF> page = platform::media::PdfFacts::pageSize(path);
        // An empty page is refused here, before its longer side becomes a divisor.
        if (!page || page->isEmpty())
            return QImage();
        // Brings the longer side to maxPixels: for a 612 x 792 page and 2048 pixels the scale is
        // about 2.59.
        const double scale = double(maxPixels) / std::max(page->width(), page->height());
        return platform::media::PdfFacts::renderPage(path, 0, scale).value_or(QImage());
    }
    if (SVDraggedFile::isVideoType(uti))
        return platform::media::FrameGrabber::frameAt(path, 0.0, maxPixels).image.value_or(QImage());
    return QImage();
}

void SVMediaPreviewWindow::setUrls(const QList<QUrl> &urls)
{
    m_urls = urls;
    showIndex(0);
}

void SVMediaPreviewWindow::showIndex(qsizetype index)
{
    m_index = index;
    // An index outside the list, such as 0 in an empty one, leaves a null image and an empty
    // title.
    m_image = index >= 0 && index < m_urls.size() ? previewImage(m_urls[index]) : QImage();
    setWindowTitle(index >= 0 && index < m_urls.size() ? m_urls[index].fileName() : QString());
    update();
}

void SVMediaPreviewWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_image.isNull())
        return;
    QSizeF size = m_image.size();
    // A 1600 x 900 image in a 640 x 480 window becomes 640 x 360 and starts 60 down. Small images
    // are enlarged too.
    size.scale(this->size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

void SVMediaPreviewWindow::setController(const void *controller, KeyHandler keyHandler)
{
    m_controller = controller;
    m_keyHandler = std::move(keyHandler);
}

void SVMediaPreviewWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (m_keyHandler && event->key() != Qt::Key_Escape && m_keyHandler(*event))
        event->accept();
    else
        QWidget::keyReleaseEvent(event);
}

void SVMediaPreviewWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_keyHandler && event->key() != Qt::Key_Escape && m_keyHandler(*event)) {
        event->accept();
        return;
    }
    // The ends do not wrap: Right on the last file goes on to QWidget.
    if (event->key() == Qt::Key_Right && m_index + 1 < m_urls.size())
        showIndex(m_index + 1);
    else if (event->key() == Qt::Key_Left && m_index > 0)
        showIndex(m_index - 1);
    else if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space)
        close();
    else
        QWidget::keyPressEvent(event);
}
