/*
 * Runs one download at a time for a row: start() keeps the controller's job, the end handler and
 * the progress observer write the result into the row's state, and each change is sent to whoever
 * redraws. Handlers may outlive the row or its interest in the job, so they first check m_alive,
 * and the end handler also compares jobs.
 */
#include "HVRemoteResourcesDownload.h"

#include "platform/foundation/DispatchQueue.h"

HVRemoteResourcesDownload::HVRemoteResourcesDownload(HVRemoteResourcesController &controller) : m_controller(controller)
{
}

// A running job is not cancelled with its row: the page decides that.
HVRemoteResourcesDownload::~HVRemoteResourcesDownload() = default;

void HVRemoteResourcesDownload::start(const HVRemoteResourcesController::PackagePtr &package, EndHandler ended)
{
    if (m_job || !package)
        return;
    m_error.reset();
    m_progress = 0;
    // The end handler needs the job that the call only returns afterwards, so both share this
    // slot, filled once the call is back.
    auto job = std::make_shared<HVRemoteResourcesController::JobPtr>();
    const std::weak_ptr<bool> alive = m_alive;
    *job =
        m_controller.downloadAndInstallPackage(package, [this, alive, job, ended](const std::optional<Error> &error) {
            if (alive.expired())
                return;
            // A job cancelled here, or replaced by a later one, is no longer this row's.
            if (!*job || m_job != *job)
                return;
            m_job.reset();
            m_error = error;
            m_changed.send();
            if (ended)
                ended(error);
        });
    m_job = *job;
    if (m_job) {
        m_observers.push_back(m_job->progress().sink([this, alive](double fraction) {
            // State changes on the main queue; the row may vanish before the block runs, hence the
            // second check.
            platform::DispatchQueue::main().asyncIfNeeded([this, alive, fraction] {
                if (alive.expired())
                    return;
                m_progress = fraction;
                m_changed.send();
            });
        }));
    }
    m_changed.send();
}

void HVRemoteResourcesDownload::cancel()
{
    if (m_job)
        m_job->cancel();
    m_job.reset();
    m_observers.clear();
    m_changed.send();
}

bool HVRemoteResourcesDownload::hasVisibleError(bool showDeclined) const
{
    if (!m_error || m_error->code() == Error::Code::cancelled)
        return false;
    return showDeclined || m_error->code() != Error::Code::userCanceled;
}
