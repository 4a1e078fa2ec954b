#pragma once

#include "engine/SVPlaybackDiagnosticsController.h"
#include "engine/SVTime.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace enginefixtures {

// Lends the process-wide controller to one test: enabled while the test runs, then disabled, stopped and
// waited for, so that neither its flag nor the media objects in its lists outlive the test, whatever it
// asserted on the way.
class SharedDiagnostics {
public:
    SharedDiagnostics() { controller().setEnabled(true); }
    ~SharedDiagnostics()
    {
        auto &shared = controller();
        shared.setEnabled(false);
        shared.stop();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            return shared.currentMediaObjects().empty() && shared.upcomingRequiredMediaObjects().empty() &&
                   shared.currentSlideshowTime() == SVTime();
        }));
    }
    SharedDiagnostics(const SharedDiagnostics &) = delete;
    SharedDiagnostics &operator=(const SharedDiagnostics &) = delete;

    static SVPlaybackDiagnosticsController &controller() { return SVPlaybackDiagnosticsController::shared(); }
};

} // namespace enginefixtures
