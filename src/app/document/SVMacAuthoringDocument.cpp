/*
 * Ties the document to its window: it builds the window controller once, hooks the window's close
 * callbacks to the document, and answers window and pane lookups through that controller, with
 * empty or reduced answers while there is none. Several methods call shared_from_this, so the
 * document must already be owned by a shared pointer when they run.
 */
#include "SVMacAuthoringDocument.h"

#include "SVUndoManager.h"
#include "pane/SVPaneContext.h"
#include "window/SVMacDocumentRootViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManagerError.h"
#include "platform/widgets/HVPopover.h"

SVMacAuthoringDocument::SVMacAuthoringDocument() = default;

// Defined here because the header only forward-declares the window controller, and the unique
// pointer needs the complete type to delete it.
SVMacAuthoringDocument::~SVMacAuthoringDocument() = default;

std::weak_ptr<SVMacAuthoringDocument> SVMacAuthoringDocument::weakSelf() const
{
    // In a const method shared_from_this yields a pointer to const, hence the cast before the
    // downcast.
    return std::static_pointer_cast<SVMacAuthoringDocument>(
        std::const_pointer_cast<platform::Object>(shared_from_this()));
}

void SVMacAuthoringDocument::endUndoGrouping()
{
    auto *undo = undoManager();
    if (!undo || undo->groupingLevel() == 0)
        return;
    try {
        undo->endUndoGrouping();
    } catch (const platform::UndoManagerError &error) {
        platform::logGeneral().error(QStringLiteral("No undo group to end: %1").arg(QString::fromUtf8(error.what())));
    }
}

void SVMacAuthoringDocument::makeWindowControllers()
{
    // A repeated call keeps the existing controller and its handlers.
    if (m_windowController)
        return;
    m_windowController = std::make_unique<SVMacDocumentWindowController>();
    auto self = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    m_windowController->setDocument(self);
    makeRouters();
    m_windowController->installMenuItemHandlers();
    installMediaFileHandlers();
    windowControllerDidLoad();
    // The document owns the controller that leads to this window, so a strong capture in its
    // callbacks could keep the document alive through itself.
    std::weak_ptr<SVMacAuthoringDocument> weak = self;
    if (auto *window = m_windowController->window()) {
        window->shouldClose = [weak] {
            auto document = weak.lock();
            // With the document gone nothing is left to ask, so the window may close.
            return !document || document->windowShouldClose();
        };
        window->didClose = [weak] {
            if (auto document = weak.lock())
                document->close();
        };
    }
}

QWidget *SVMacAuthoringDocument::window() const
{
    const auto root = windowPane(*this, &SVMacDocumentWindowController::rootViewController);
    return root ? root->window() : nullptr;
}

void SVMacAuthoringDocument::showWindows()
{
    if (!m_windowController)
        makeWindowControllers();
    if (auto *window = m_windowController->window()) {
        // Showing alone does not bring forward a window that is already visible.
        window->show();
        window->raise();
        window->activateWindow();
    }
}

SVPaneContext SVMacAuthoringDocument::paneContext()
{
    // The controller exists briefly before setDocument gives it the document; the fallback covers
    // that gap too.
    if (m_windowController && m_windowController->document())
        return m_windowController->paneContext();
    // Before the window there is no menu table to run a command from.
    SVPaneContext context;
    context.document = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    // A callable that reports failure, since calling an empty std::function would throw.
    context.perform = [](const QString &) { return false; };
    return context;
}

std::vector<SVDocument::ControllerPointer> SVMacAuthoringDocument::viewControllers() const
{
    return m_windowController ? m_windowController->panesServing(*this) : std::vector<ControllerPointer>();
}
