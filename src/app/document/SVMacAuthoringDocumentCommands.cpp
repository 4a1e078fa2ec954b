/*
 * Shows and hides the document's save progress sheet, which is built on the first show or hide and
 * kept in m_saveProgressSheet from then on.
 */
#include "SVMacAuthoringDocument.h"

#include "sheets/SVSaveProgressSheet.h"
#include "window/SVMacDocumentWindowController.h"

SVSaveProgressSheet &SVMacAuthoringDocument::saveProgress() const
{
    if (!m_saveProgressSheet) {
        // The document owns the sheet, so the window callback captures a weak pointer; a strong
        // one would risk a cycle that keeps both alive.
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
