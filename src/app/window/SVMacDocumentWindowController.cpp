#include "SVMacDocumentWindowController.h"

#include "SVMacDocumentRootViewController.h"
#include "document/SVMacAuthoringDocument.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "theme/SVColorTheme.h"

#include "SVAppearance.h"
#include "document/SVDocument.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/UserDefaults.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QThread>
#include <chrono>

SVMacDocumentWindow::SVMacDocumentWindow(SVMacDocumentWindowController *controller) : m_controller(controller)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void SVMacDocumentWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_controller)
        m_controller->keyDown(event);
    event->accept();
}

void SVMacDocumentWindow::keyReleaseEvent(QKeyEvent *event)
{
    // Released keys do nothing and are not passed on.
    event->accept();
}

void SVMacDocumentWindow::closeEvent(QCloseEvent *event)
{
    if (shouldClose && !shouldClose()) {
        event->ignore();
        return;
    }
    if (m_controller)
        m_controller->saveWindowFrame();
    event->accept();
    if (didClose)
        didClose();
}

void SVMacDocumentWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_controller && isVisible())
        m_controller->saveWindowFrame();
}

void SVMacDocumentWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_controller && isVisible())
        m_controller->saveWindowFrame();
}

void SVMacDocumentWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && canAcceptDrop && canAcceptDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SVMacDocumentWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData() && canAcceptDrop && canAcceptDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SVMacDocumentWindow::dropEvent(QDropEvent *event)
{
    if (!event->mimeData() || !performDrop || (canAcceptDrop && !canAcceptDrop(*event->mimeData()))) {
        event->ignore();
        return;
    }
    performDrop(*event->mimeData(), event->position());
    event->acceptProposedAction();
}

SVMacDocumentWindowController::SVMacDocumentWindowController()
{
    m_window = new SVMacDocumentWindow(this);
    m_window->setObjectName(QStringLiteral("SVMacDocumentWindow"));
    m_window->resize(1280, 800);
    m_root = SVMacDocumentRootViewController::make();
    m_window->setCentralWidget(m_root->view());
    windowDidLoad();
}

SVMacDocumentWindowController::~SVMacDocumentWindowController()
{
    delete m_window.data();
}

void SVMacDocumentWindowController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    const auto old = m_document.lock();
    m_document = document;
    if (document != old && m_root)
        m_root->setDocument(document);
    if (document)
        restoreWindowFrame();
}

void SVMacDocumentWindowController::windowDidLoad()
{
    if (!m_window)
        return;
    m_observers.push_back(SVAppearance::shared().objectWillChange().sink([this] {
        // The publisher announces before the change: read the new theme on the next turn.
        QPointer<SVMacDocumentWindow> window = m_window;
        platform::DispatchQueue::main().async([this, window] {
            if (window)
                updateAppearance();
        });
    }));
    updateAppearance();
}

void SVMacDocumentWindowController::restoreWindowFrame()
{
    if (!m_window)
        return;
    QString name = instanceClassName();
    if (const auto document = m_document.lock(); document && document->settings())
        name += u'-' + document->settings()->uuid();
    m_autosaveName = name;
    auto &defaults = platform::prefs();
    const bool shouldZoom = defaults.boolValue(QString::fromLatin1(shouldZoomWindowKey));
    const auto saved = defaults.stringValue(frameKey(name));
    if (saved && !shouldZoom) {
        m_window->restoreGeometry(QByteArray::fromBase64(saved->toLatin1()));
        return;
    }
    m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    defaults.removeObject(QString::fromLatin1(shouldZoomWindowKey));
}

void SVMacDocumentWindowController::saveWindowFrame()
{
    if (!m_window || m_autosaveName.isEmpty())
        return;
    platform::prefs().setValue(frameKey(m_autosaveName), QString::fromLatin1(m_window->saveGeometry().toBase64()));
}

void SVMacDocumentWindowController::updateAppearance()
{
    if (!m_window)
        return;
    const bool dark = SVAppearance::shared().userInterfaceTheme() == SVAppearance::UserInterfaceTheme::dark;
    m_backgroundColor = QColor::fromRgbF(dark ? 0.1f : 0.7f, dark ? 0.1f : 0.7f, dark ? 0.1f : 0.7f, 1.0f);
    const float divider = dark ? 0.0f : 0.45f;
    m_dividerColor = QColor::fromRgbF(divider, divider, divider, 1.0f);
    // The theme gives the painted views their colours; the window's own background is set over it.
    SVColorTheme::apply(m_window);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, m_backgroundColor);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    if (m_dividerView) {
        QPalette dividerPalette = m_dividerView->palette();
        dividerPalette.setColor(QPalette::Window, m_dividerColor);
        m_dividerView->setPalette(dividerPalette);
        m_dividerView->setAutoFillBackground(true);
    }
}

QRectF SVMacDocumentWindowController::sheetPosition(const QWidget *, const QRectF &rect)
{
    return rect;
}

void SVMacDocumentWindowController::keyDown(QKeyEvent *event)
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    if (!document || document->mode() != SVControllerMode::authoring)
        return;
    switch (event->key()) {
    case Qt::Key_Up:
        document->selectLayer(+1);
        return;
    case Qt::Key_Down:
        document->selectLayer(-1);
        return;
    case Qt::Key_Left:
        if (document->canJumpToPrevSlide())
            document->jumpToPrevSlide();
        return;
    case Qt::Key_Right:
        if (document->canJumpToSuccSlide())
            document->jumpToSuccSlide();
        return;
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->key() == Qt::Key_P && (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier))
        document->toggleIsPlaceholder();
}

void SVMacDocumentWindowController::blockMainThread(double delay)
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    if (!document)
        return;
    const auto sleep = [delay] {
        QThread::usleep(static_cast<unsigned long>(std::max(0.0, delay) * 1e6));
    };
    if (const auto playback = document->playbackStageViewController())
        playback->synchronizedWithEngine(sleep);
    else
        sleep();
}
