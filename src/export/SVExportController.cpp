/*
 * Stands between the caller and the export service: commands go down to the service, and its
 * reports come back up through the delegate methods. Around that relay it keeps the document's
 * mode in step with the export. The mutex guards the two weak pointers, the delegate and the
 * exported document, and is released before any call to the delegate or the document.
 */
#include "SVExportController.h"

#include "SVExportServiceController.h"
#include "document/SVDocument.h"

std::shared_ptr<SVExportController> SVExportController::create(const SVExportSettings &settings)
{
    auto controller = std::make_shared<SVExportController>(settings);
    // Done here and not in the constructor, since no shared pointer to the controller exists until
    // construction has finished.
    controller->m_serviceController->setDelegate(std::static_pointer_cast<SVExportDelegate>(controller));
    return controller;
}

SVExportController::SVExportController(const SVExportSettings &settings)
    : m_settings(settings), m_serviceController(std::make_shared<SVExportServiceController>(settings))
{
    m_serviceProxy = m_serviceController;
}

SVExportController::~SVExportController() = default;

std::shared_ptr<SVExportDelegate> SVExportController::delegate() const
{
    std::lock_guard lock(m_mutex);
    // The caller gets a strong reference, so the delegate stays alive during a report even if its
    // owner lets go meanwhile; null when it is already gone.
    return m_delegate.lock();
}

void SVExportController::setDelegate(const std::weak_ptr<SVExportDelegate> &delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
}

std::shared_ptr<SVDocument> SVExportController::document() const
{
    return m_serviceController->document();
}

void SVExportController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    m_serviceController->setDocument(document);
}

void SVExportController::exportMovie()
{
    if (m_serviceProxy)
        m_serviceProxy->exportMovie();
}

void SVExportController::cancel()
{
    if (m_serviceProxy)
        m_serviceProxy->cancel();
}

void SVExportController::willStartExporting()
{
    if (const auto exported = m_serviceController->document()) {
        // The mode changes before the delegate hears of the start. The document is remembered
        // weakly, so the controller does not prolong its life.
        exported->setMode(SVControllerMode::export_);
        std::lock_guard lock(m_mutex);
        m_exportedDocument = exported;
    }
    if (const auto target = delegate())
        target->willStartExporting();
}

void SVExportController::setExportStep(int64_t step)
{
    if (const auto target = delegate())
        target->setExportStep(step);
}

void SVExportController::setExportProgress(double progress)
{
    if (const auto target = delegate())
        target->setExportProgress(progress);
}

void SVExportController::setExportThumbnail(const QByteArray &jpeg)
{
    if (const auto target = delegate())
        target->setExportThumbnail(jpeg);
}

void SVExportController::backToAuthoring()
{
    // The document switched to export mode goes back, whether or not the service still holds it (its
    // clean-up lets go of the document before the end is reported).
    std::shared_ptr<SVDocument> exported;
    {
        std::lock_guard lock(m_mutex);
        exported = m_exportedDocument.lock();
        // Forgotten at once, so that a later export cannot switch back the document of an earlier
        // one.
        m_exportedDocument.reset();
    }
    // Covers an end reported with no remembered document, such as an error before
    // willStartExporting().
    if (!exported)
        exported = m_serviceController->document();
    if (exported)
        exported->setMode(SVControllerMode::authoring);
}

void SVExportController::setExportError(const SVExportErrorInfo &error)
{
    if (const auto target = delegate())
        target->setExportError(error);
    // Comes after the report, so the delegate is told of the failure before the document returns
    // to authoring; didFinishExporting() keeps the same order.
    backToAuthoring();
}

void SVExportController::didFinishExporting()
{
    if (const auto target = delegate())
        target->didFinishExporting();
    backToAuthoring();
}
