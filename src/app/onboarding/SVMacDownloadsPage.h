#pragma once

#include "SVMacOnboardingPageController.h"

#include "downloads/SVMacDownloadsPageController.h"

// The content downloads page as a page of the onboarding window: the downloads list with its options, and
// its leave rules (cancelling and going on decline the page's uninstalled packages).
class SVMacDownloadsPage : public SVMacOnboardingPageController {
public:
    explicit SVMacDownloadsPage(std::optional<QString> customPageTitle = std::nullopt,
                                QStringList typeFilters = {QString()}, bool showAll = false);

    SVMacDownloadsPageController &downloads() { return m_downloads; }

    QString title() const override { return m_downloads.title(); }
    QWidget *view() override;
    bool wantsCancelButton() const override { return m_downloads.wantsCancelButton(); }
    bool canGoForward() const override { return m_downloads.canGoForward(); }
    void willCancel(Completion completion) override;
    void willGoForward(Completion completion) override;

private:
    SVMacDownloadsPageController m_downloads;
};
