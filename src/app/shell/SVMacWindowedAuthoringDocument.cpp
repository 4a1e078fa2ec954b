/*
 * Ties a document to its window. The window controller is made on demand, by showWindows() or a
 * direct call, and until then the accessors answer with empty values. Menu commands go from the
 * window's table to the shared document controller, while the window's close callbacks come back
 * to the document through weak pointers.
 */
#include "SVMacWindowedAuthoringDocument.h"

#include "settingssheet/SVMacSettingsViewController.h"
#include "shell/SVMacAppDelegate.h"
#include "shell/SVMacDocumentController.h"
#include "window/SVMacDocumentRootViewController.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowFileDrop.h"
#include "window/SVWindowMenuTable.h"

#include "platform/foundation/UndoManager.h"

#include <QAbstractSpinBox>
#include <QLineEdit>

SVMacWindowedAuthoringDocument::SVMacWindowedAuthoringDocument() = default;

SVMacWindowedAuthoringDocument::~SVMacWindowedAuthoringDocument() = default;

SVPaneContext SVMacWindowedAuthoringDocument::paneContext() const
{
    return m_windowController ? m_windowController->paneContext() : SVPaneContext();
}

// Needs a document already owned by a shared_ptr, because shared_from_this() throws otherwise; it
// therefore cannot run from the constructor. A second call changes nothing.
void SVMacWindowedAuthoringDocument::makeWindowControllers()
{
    if (m_windowController)
        return;
    m_windowController = std::make_unique<SVMacDocumentWindowController>();
    // The items the window's table leaves go to the application and the document controller.
    m_windowController->menuTable().application = []() -> HVMenuItemHandlerMixin & {
        return SVMacAppDelegate::shared();
    };
    m_windowController->menuTable().documentAction = [](const QString &action,
                                                        const std::shared_ptr<SVMacAuthoringDocument> &document) {
        // The document comes in as an argument, so the handler captures nothing. An action other
        // than these four is ignored.
        auto &controller = SVMacDocumentController::shared();
        if (action == QLatin1String("save"))
            controller.saveDocument(document);
        else if (action == QLatin1String("saveAs"))
            controller.saveDocumentAs(document);
        else if (action == QLatin1String("revert"))
            controller.revertDocument(document);
        else if (action == QLatin1String("close")) {
            // The window's table serves the document that made it.
            if (const auto made = std::dynamic_pointer_cast<SVMacWindowedAuthoringDocument>(document))
                controller.closeDocument(made);
        }
    };
    auto self = std::static_pointer_cast<SVMacWindowedAuthoringDocument>(shared_from_this());
    m_windowController->setDocument(self);
    m_windowController->makeRouters();
    m_windowController->installMenuItemHandlers();
    // The callbacks below hold this weak pointer, since a shared one would keep the document alive
    // for as long as the window kept the callback.
    std::weak_ptr<SVMacWindowedAuthoringDocument> weak = self;
    // The window takes files dropped from the file manager.
    if (auto *window = m_windowController->window())
        SVWindowFileDrop::install(*window, weak);
    windowControllerDidLoad();
    // The slideshow settings open by themselves when the user default asks for them.
    SVMacSettingsViewController::showSheetIfRequested(self);
    if (auto *window = m_windowController->window()) {
        // The document decides whether its window may close; once the document has gone, nothing
        // holds the window back.
        window->shouldClose = [weak] {
            auto document = weak.lock();
            return !document || document->windowShouldClose();
        };
        // Runs after the window has closed, so the question about closing belongs in shouldClose.
        window->didClose = [weak] {
            if (auto document = weak.lock())
                document->close();
        };
    }
}

QWidget *SVMacWindowedAuthoringDocument::window() const
{
    const auto root = windowPane(*this, &SVMacDocumentWindowController::rootViewController);
    return root ? root->window() : nullptr;
}

// Ends text entry in the window: taking the focus from a line edit or spin box makes it finish
// editing, which hands the typed value to whatever listens for that. Other focused widgets keep
// the focus.
void SVMacWindowedAuthoringDocument::resignFirstResponder()
{
    QWidget *window = m_windowController ? m_windowController->window() : nullptr;
    QWidget *focus = window ? window->focusWidget() : nullptr;
    if (!focus)
        return;
    if (!qobject_cast<QLineEdit *>(focus) && !qobject_cast<QAbstractSpinBox *>(focus))
        return;
    // Changes made in answer to the lost focus happen inside clearFocus(), so the call itself has
    // to run within the local undo group.
    if (platform::UndoManager *undo = undoManager())
        undo->withLocalUndoGroup([focus] { focus->clearFocus(); });
    else
        focus->clearFocus();
}

// Also brings forward a window that is already open: show() alone would neither raise it above the
// others nor make it active.
void SVMacWindowedAuthoringDocument::showWindows()
{
    if (!m_windowController)
        makeWindowControllers();
    if (auto *window = m_windowController->window()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

std::vector<SVDocument::ControllerPointer> SVMacWindowedAuthoringDocument::viewControllers() const
{
    return m_windowController ? m_windowController->panesServing(*this) : std::vector<ControllerPointer>();
}
