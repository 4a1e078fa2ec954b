#include "SVMacAuthoringDocument.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "storyboard/SVStoryboardInsertCommands.h"

#include "SVAuthoringSlideshowController.h"
#include "SVLayerCommands.h"

#include "slideshow/SVSlideObject.h"

#include "platform/foundation/LogCategories.h"

#include <QMessageBox>

// ---- Shared lookups ----

std::vector<std::shared_ptr<SVVisualObject>> SVMacAuthoringDocument::selectedLayers() const
{
    return SVLayerCommands(*this).selectedLayers();
}

std::shared_ptr<SVSlideObject> SVMacAuthoringDocument::currentStageSlide() const
{
    const auto controller = authoringController();
    const auto container = authoringStageContainerViewController();
    if (!controller || !container)
        return nullptr;
    return container->slideObject();
}

void SVMacAuthoringDocument::tellCommandProblem(const QString &message)
{
    platform::logStoryboard().warning(message);
    if (reportCommandProblem)
        reportCommandProblem(message);
    else
        QMessageBox::information(window(), QString(), message);
}

// ---- Inserting ----

std::shared_ptr<SVStoryboardInsertCommands> SVMacAuthoringDocument::insertCommands()
{
    if (!m_insertCommands) {
        mediaImporter();
        const std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
        m_insertCommands = std::make_shared<SVStoryboardInsertCommands>(
            paneContext(), m_mediaImporter, storyboardViewController(), [weak](const QString &message) {
                if (const auto document = weak.lock())
                    document->tellCommandProblem(message);
            });
    }
    return m_insertCommands;
}

void SVMacAuthoringDocument::insertBlankSlide()
{
    insertCommands()->insertBlankSlide();
}

void SVMacAuthoringDocument::addText()
{
    insertCommands()->addText();
}
