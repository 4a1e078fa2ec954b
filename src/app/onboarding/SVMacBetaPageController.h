#pragma once

#include "SVMacDiagnosticsPageController.h"

// The page that greets a tester of a pre-release build once and asks for the diagnostics consent on the
// same page; it cannot be left before an answer.
class SVMacBetaPageController : public SVMacOnboardingPageController, public SVMacDiagnosticsConsent {
public:
    static constexpr const char *prefsKey = "SVMacBetaPageController.didShow";
    // While the page was never shown.
    static bool shouldShow();
    // Records that the page was shown; it is not offered again.
    static void didShow();

    QString title() const override;
    QWidget *view() override;
    bool canGoForward() const override { return isForwardEnabled(); }
};
