#pragma once

#include "HVRemoteResourcesController.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"

#include <functional>
#include <optional>
#include <vector>

// The download a list row started for its package: the running job, its progress and the error of the
// last attempt. A new attempt clears the old error; a job the row cancelled ends without an error of its own.
// The row redraws on `changed`. Main thread only.
class HVRemoteResourcesDownload {
public:
    using Error = HVRemoteResourcesError;
    // Called when the job the row still follows has ended, after the state is updated.
    using EndHandler = std::function<void(const std::optional<Error> &error)>;

    explicit HVRemoteResourcesDownload(HVRemoteResourcesController &controller);
    ~HVRemoteResourcesDownload();
    HVRemoteResourcesDownload(const HVRemoteResourcesDownload &) = delete;
    HVRemoteResourcesDownload &operator=(const HVRemoteResourcesDownload &) = delete;

    // Starts downloading and installing; `ended` runs when the job ends, unless it was cancelled here first.
    void start(const HVRemoteResourcesController::PackagePtr &package, EndHandler ended);
    // Cancels the job and forgets it at once.
    void cancel();

    bool isRunning() const { return m_job != nullptr; }
    const HVRemoteResourcesController::JobPtr &job() const { return m_job; }
    double progress() const { return m_progress; }
    const std::optional<Error> &error() const { return m_error; }
    // True for an error the user should see; declining the folder chooser is one only when `showDeclined`.
    bool hasVisibleError(bool showDeclined) const;

    platform::Publisher<> &changed() { return m_changed; }

private:
    HVRemoteResourcesController &m_controller;
    HVRemoteResourcesController::JobPtr m_job;
    double m_progress = 0;
    std::optional<Error> m_error;
    std::vector<platform::Cancellable> m_observers;
    platform::Subject<> m_changed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
