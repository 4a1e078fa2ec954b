/*
 * Reports storyboard command problems and builds, once, the object that carries out inserts. The
 * insert commands send their messages back through tellCommandProblem, which logs each one and
 * then either calls reportCommandProblem or opens a message box.
 */
#include "SVMacAuthoringDocument.h"

#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardInsertCommands.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/LogCategories.h"

#include <QMessageBox>

// ---- Telling of problems ----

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
        // Called for its side effect: it fills m_mediaImporter, which is passed to the constructor
        // below and could otherwise still be null.
        mediaImporter();
        const std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
        m_insertCommands = std::make_shared<SVStoryboardInsertCommands>(
            paneContext(), m_mediaImporter, windowPane(*this, &SVMacDocumentWindowController::storyboardViewController),
            [weak](const QString &message) {
                if (const auto document = weak.lock())
                    document->tellCommandProblem(message);
            });
    }
    return m_insertCommands;
}
