#pragma once

#include "SVMacOnboardingPageController.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <vector>

class QPushButton;

// The question whether diagnostics may be collected, with its two answers, as the diagnostics and the
// beta pages ask it. An answer is stored in the diagnostics permissions and enables going forward; it can
// be changed until the page is left. The markers light up only once the user has answered on this page.
class SVMacDiagnosticsConsent {
public:
    virtual ~SVMacDiagnosticsConsent() = default;

    bool isForwardEnabled() const { return m_forwardEnabled; }
    // Stores the flag and lets the window read its buttons again.
    void setForwardEnabled(bool enabled);
    void allow();
    void disallow();

    enum class Scheme { light, dark };
    QColor allowColor(Scheme scheme) const;
    QColor disallowColor(Scheme scheme) const;
    static QColor offColor(Scheme scheme);

    // The block of the question and the two answer buttons.
    QWidget *makeConsentBlock();

private:
    void refreshMarkers();

    bool m_forwardEnabled = false;
    std::vector<QPointer<QWidget>> m_blocks;
};

// The onboarding page that asks for the diagnostics consent, offered while the user was not asked yet.
// Showing it records that the user was asked.
class SVMacDiagnosticsPageController : public SVMacOnboardingPageController, public SVMacDiagnosticsConsent {
public:
    static bool shouldShow();

    QString title() const override;
    QWidget *view() override;
    bool canGoForward() const override { return isForwardEnabled(); }
};
