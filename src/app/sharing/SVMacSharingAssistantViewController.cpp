/*
 * Runs the sharing sheet for one document and one coordinator, and turns its Done and Cancel into
 * changes of the preferences and of the document's mode. showSheet() builds a controller through
 * make(), presents it and then marks the sheet as open, which lets the coordinator's deferred jobs
 * run. The coordinator's buttons come back through weak handlers to ok() and cancel(), and both of
 * these close through dismiss().
 */
#include "SVMacSharingAssistantViewController.h"

#include "SVMacSharingAssistantView.h"
#include "SVMacSharingCoordinator.h"
#include "preferences/SVPrefs.h"

#include "SVAuthoringDocument.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <QDialog>

void SVMacSharingAssistantViewController::showSheet(const std::shared_ptr<SVAuthoringDocument> &document,
                                                    const std::shared_ptr<SVMacSharingCoordinator> &coordinator)
{
    if (!document || !coordinator || !coordinator->presenter || coordinator->stepList().empty())
        return;
    platform::logGeneral().debug(QStringLiteral("usage event show.sharingAssistant type=") + coordinator->identifier());
    const auto controller = make(document, coordinator);
    controller->presentAsSheet(coordinator->presenter);
    if (QDialog *sheet = controller->sheet())
        sheet->setWindowTitle(coordinator->localizedName());
    coordinator->setSheetOpen(true);
}

std::shared_ptr<SVMacSharingAssistantViewController>
SVMacSharingAssistantViewController::make(const std::shared_ptr<SVAuthoringDocument> &document,
                                          const std::shared_ptr<SVMacSharingCoordinator> &coordinator)
{
    // The constructor is private and so out of reach of std::make_shared. A shared pointer has to
    // own the object before shared_from_this() is used, as dismiss() does.
    std::shared_ptr<SVMacSharingAssistantViewController> controller(new SVMacSharingAssistantViewController);
    controller->m_document = document;
    controller->m_coordinator = coordinator;
    // The controller owns the coordinator, so strong handlers here would form a cycle that keeps
    // both alive for good.
    coordinator->cancelHandler = controller->weakAction(&SVModalSheetController::cancel);
    coordinator->okHandler = controller->weakAction(&SVModalSheetController::ok);
    platform::logGeneral().debug([&] {
        return controller->instanceIdentifier() + QStringLiteral(".init(with:coordinator:) coordinator=") +
               coordinator->identifier();
    });
    return controller;
}

SVMacSharingAssistantViewController::~SVMacSharingAssistantViewController()
{
    platform::logGeneral().debug([&] { return instanceIdentifier() + QStringLiteral(".deinit"); });
}

QWidget *SVMacSharingAssistantViewController::loadView()
{
    return new SVMacSharingAssistantView(m_coordinator);
}

SVMacSharingAssistantView *SVMacSharingAssistantViewController::assistantView()
{
    return static_cast<SVMacSharingAssistantView *>(view());
}

void SVMacSharingAssistantViewController::dismiss()
{
    // Cleared before the sheet closes: a job that goForward() has scheduled but not yet started
    // finds the flag off in runDeferredJob() and does nothing.
    m_coordinator->setSheetOpen(false);
    // Done and Cancel come from the sheet's own buttons and keys, inside the coordinator and the view: both
    // stay until the event that ended the sheet is over.
    platform::DispatchQueue::main().async([keep = shared_from_this()] {});
    SVModalSheetController::dismiss();
}

void SVMacSharingAssistantViewController::ok()
{
    // The document may be gone by now. The settings are stored all the same, and only the change
    // of mode is left out.
    SVPrefs::shared().setExportDefaults(m_coordinator->settings());
    dismiss();
    if (const auto document = m_document.lock())
        document->setMode(SVControllerMode::authoring);
}

void SVMacSharingAssistantViewController::cancel()
{
    // A running export first stops; the coordinator puts the document back once the export has ended.
    const bool stopping = m_coordinator->stopExport();
    dismiss();
    if (!stopping)
        if (const auto document = m_document.lock())
            document->setMode(SVControllerMode::authoring);
}
