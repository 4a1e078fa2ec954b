#pragma once

#include "document/SVProgress.h"

#include <atomic>
#include <memory>

// The progress of an import that the user can cancel. The import tests the flag before each item, so an
// item already being processed completes first.
class SVImportProgress : public SVProgress {
public:
    static std::shared_ptr<SVImportProgress> make(qint64 totalUnitCount = -1)
    {
        return std::make_shared<SVImportProgress>(totalUnitCount);
    }
    explicit SVImportProgress(qint64 totalUnitCount) : SVProgress(totalUnitCount) {}

    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};
