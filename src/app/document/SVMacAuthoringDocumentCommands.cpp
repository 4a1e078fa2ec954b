#include "SVMacAuthoringDocument.h"

#include "pane/SVTextViews.h"
#include "sheets/SVSaveProgressSheet.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "sidebar/SVSidebarMenuItemHandlers.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVMacDocumentWindowController.h"

bool SVMacAuthoringDocument::isTextView(const QWidget *widget)
{
    return panes::isTextView(widget);
}

bool SVMacAuthoringDocument::onKeyDown(QKeyEvent &event)
{
    return m_windowController && m_windowController->onKeyDown(event);
}

void SVMacAuthoringDocument::showOptionsSidebar()
{
    if (windowPane(*this, &SVMacDocumentWindowController::sidebarSplitViewController) &&
        windowPane(*this, &SVMacDocumentWindowController::toolbarViewController))
        ::showOptionsSidebar(*m_windowController->sidebarTabs());
}

void SVMacAuthoringDocument::reloadStageViewControllers()
{
    for (const auto &stage : {windowPane(*this, &SVMacDocumentWindowController::leftStageViewController),
                              windowPane(*this, &SVMacDocumentWindowController::rightStageViewController)})
        if (stage)
            stage->reload();
}

SVSaveProgressSheet &SVMacAuthoringDocument::saveProgress() const
{
    if (!m_saveProgressSheet) {
        const std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
        m_saveProgressSheet = std::make_shared<SVSaveProgressSheet>([weak]() -> QWidget * {
            const auto document = weak.lock();
            return document ? document->window() : nullptr;
        });
    }
    return *m_saveProgressSheet;
}

QWidget *SVMacAuthoringDocument::saveProgressSheet() const
{
    return m_saveProgressSheet ? m_saveProgressSheet->sheet() : nullptr;
}

void SVMacAuthoringDocument::showSaveProgress(const std::shared_ptr<SVProgress> &progress,
                                              std::vector<platform::Cancellable> &observers)
{
    saveProgress().show(progress, observers);
}

void SVMacAuthoringDocument::hideSaveProgress()
{
    saveProgress().hide();
}
