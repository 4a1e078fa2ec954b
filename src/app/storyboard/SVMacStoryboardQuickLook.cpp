/*
 * Shows the media files of the storyboard's selection in the shared preview window and keeps the
 * two in step. show() makes this object the window's controller; from then on a selection
 * notification reloads the files through update(), and keys typed in the window reach handle(),
 * which passes a copy to the storyboard's widget. Whether the window is ours is decided by
 * comparing its controller with this object. The pane is held weakly and locked anew for each use,
 * so a closed pane yields an empty selection and no key target.
 */
#include "SVMacStoryboardQuickLook.h"

#include "importviews/SVMediaPreviewWindow.h"
#include "pane/SVMacDocumentViewController.h"

#include "SVAuthoringSlideshowController.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMediaObject.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/LogCategories.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

// The pane must already be owned by a shared_ptr; otherwise weak_from_this() is empty and so is
// m_pane. The identifier is copied so that log() works without the pane.
SVMacStoryboardQuickLook::SVMacStoryboardQuickLook(SVMacDocumentViewController &pane,
                                                   std::function<QWidget *()> keyTarget)
    : m_pane(std::dynamic_pointer_cast<SVMacDocumentViewController>(pane.weak_from_this().lock())),
      m_instanceIdentifier(pane.instanceIdentifier()), m_keyTarget(std::move(keyTarget))
{
    // Any change of a selection may change the files; update() looks only while the window is ours.
    m_selectionObservation = platform::NotificationCenter::defaultCenter().addObserver(
        HVSelectionController::selectionDidChangeNotification, nullptr,
        [this](const platform::Notification &) { update(); });
}

// The window holds a closure over this object, so control is given back here, but only while it is
// ours: another controller stays in place.
SVMacStoryboardQuickLook::~SVMacStoryboardQuickLook()
{
    if (SVMediaPreviewWindow *window = SVMediaPreviewWindow::shared(); window && window->controller() == this)
        window->setController(nullptr, {});
}

std::shared_ptr<SVMacDocumentViewController> SVMacStoryboardQuickLook::pane() const
{
    return m_pane.lock();
}

void SVMacStoryboardQuickLook::log(const char *operation, bool verbose) const
{
    const QString line = m_instanceIdentifier + u'.' + QLatin1String(operation);
    if (verbose)
        platform::logStoryboard().verbose(line);
    else
        platform::logStoryboard().debug(line);
}

std::vector<std::shared_ptr<SVMediaObject>> SVMacStoryboardQuickLook::selectedMediaObjects() const
{
    std::vector<std::shared_ptr<SVMediaObject>> objects;
    const auto pane = this->pane();
    const auto document = pane ? pane->document() : nullptr;
    const auto controller = document ? authoringSlideshowController(document) : nullptr;
    if (!controller)
        return objects;
    // The casts to the common base let both controllers stand in one list; its order puts layers
    // before audio items.
    for (const auto &selection :
         {std::static_pointer_cast<HVSelectionController>(controller->visualObjectsController()),
          std::static_pointer_cast<HVSelectionController>(controller->audioObjectsController())})
        for (auto &media : selection->selectedObjectsOf<SVMediaObject>())
            objects.push_back(std::move(media));
    return objects;
}

std::optional<QUrl> SVMacStoryboardQuickLook::url(const SVMediaObject &object)
{
    const auto &working = object.workingFileRef();
    return working ? working->urlOfOwnCopy() : std::nullopt;
}

QList<QUrl> SVMacStoryboardQuickLook::selectedMediaFileURLs() const
{
    QList<QUrl> urls;
    // Objects without a file of their own are left out, so three selected objects can give two
    // URLs.
    for (const auto &object : selectedMediaObjects())
        if (const std::optional<QUrl> location = url(*object))
            urls << *location;
    return urls;
}

bool SVMacStoryboardQuickLook::isControllingVisibleWindow() const
{
    const SVMediaPreviewWindow *window = SVMediaPreviewWindow::shared();
    return window && window->isVisible() && window->controller() == this;
}

void SVMacStoryboardQuickLook::toggle()
{
    log("toggleQuicklookPanel()", false);
    // Only visibility counts here, not who controls the window.
    const SVMediaPreviewWindow *window = SVMediaPreviewWindow::shared();
    if (window && window->isVisible())
        hide();
    else
        show();
}

void SVMacStoryboardQuickLook::show()
{
    log("showQuicklookPanel()", false);
    const auto pane = this->pane();
    QWidget *view = pane ? pane->view() : nullptr;
    // Window and focus widget are noted before the preview is shown, since showing it can move
    // both. QPointer turns null if one of them is deleted meanwhile.
    QPointer<QWidget> documentWindow = view ? view->window() : nullptr;
    QPointer<QWidget> focus = documentWindow ? documentWindow->focusWidget() : nullptr;
    SVMediaPreviewWindow *window = SVMediaPreviewWindow::show(selectedMediaFileURLs());
    window->setController(this, [this](QKeyEvent &event) { return handle(event); });
    // The keyboard stays where it was: the window shows the files, the storyboard goes on working.
    if (documentWindow) {
        documentWindow->activateWindow();
        if (focus)
            focus->setFocus();
    }
}

void SVMacStoryboardQuickLook::hide()
{
    log("hideQuicklookPanel()", false);
    if (SVMediaPreviewWindow *window = SVMediaPreviewWindow::shared())
        window->close();
}

void SVMacStoryboardQuickLook::update()
{
    // Besides ownership, this check ensures that shared() is not null at the reload below.
    if (!isControllingVisibleWindow())
        return;
    log("updateQuicklookPanel()", true);
    SVMediaPreviewWindow::shared()->reload(selectedMediaFileURLs());
}

bool SVMacStoryboardQuickLook::handle(QKeyEvent &event)
{
    log("previewPanel(_:handle:)", true);
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return false;
    const auto pane = this->pane();
    // A key target that is set decides alone: if it returns null the key is refused, with no
    // fallback to the pane's view.
    QWidget *target = m_keyTarget ? m_keyTarget() : pane ? pane->view() : nullptr;
    if (!target)
        return false;
    // The target gets an event of its own, so its accept flag does not reach the original; the
    // result is true whether or not the target used the key.
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.nativeScanCode(), event.nativeVirtualKey(),
                   event.nativeModifiers(), event.text(), event.isAutoRepeat(), quint16(event.count()));
    QCoreApplication::sendEvent(target, &copy);
    return true;
}
