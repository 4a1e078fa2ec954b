/*
 * Supplies the shared sleep inhibitor, whose holds each wrap one SVSleepInhibition and end it when
 * destroyed. The shared instance is made on first request unless setShared has put in another.
 */
#include "SVPlaybackSleepInhibitor.h"

#include "playback/SVSleepInhibition.h"

namespace {

// Keeps the display awake as well: the audience watches it.
class SystemSleepInhibitor final : public SVPlaybackSleepInhibitor {
    class SystemHold final : public Hold {
    public:
        explicit SystemHold(const QString &reason) : m_inhibition(reason, true) {}

    private:
        SVSleepInhibition m_inhibition;
    };

public:
    std::unique_ptr<Hold> inhibit(const QString &reason) override { return std::make_unique<SystemHold>(reason); }
};

std::shared_ptr<SVPlaybackSleepInhibitor> &installed()
{
    static std::shared_ptr<SVPlaybackSleepInhibitor> inhibitor;
    return inhibitor;
}

} // namespace

std::shared_ptr<SVPlaybackSleepInhibitor> SVPlaybackSleepInhibitor::shared()
{
    // Passing null to setShared empties the slot, so the next request creates the system one
    // again.
    if (!installed())
        installed() = std::make_shared<SystemSleepInhibitor>();
    return installed();
}

void SVPlaybackSleepInhibitor::setShared(std::shared_ptr<SVPlaybackSleepInhibitor> inhibitor)
{
    installed() = std::move(inhibitor);
}
