/*
 * Adapts the downloads controller to the onboarding window's page interface by forwarding to it,
 * translating the completions and routing the view's events to the diagnostics.
 */
#include "SVMacDownloadsPage.h"

#include "HVDiagnostics.h"

#include "downloads/SVMacDownloadsView.h"

#include <stdexcept>

namespace {

// The page's own completion, which names an error in words, as the window's, which takes an exception.
SVMacDownloadsPageController::Completion asWindowCompletion(SVMacOnboardingPageController::Completion completion)
{
    // The window's completion moves into the returned function and lives as long as that does. No
    // error becomes a null exception pointer, which means success; a text such as "disk full"
    // becomes a runtime_error with that text in UTF-8, the encoding the error page expects from
    // what().
    return [completion = std::move(completion)](const std::optional<QString> &error) {
        completion(error ? std::make_exception_ptr(std::runtime_error(error->toStdString())) : nullptr);
    };
}

} // namespace

SVMacDownloadsPage::SVMacDownloadsPage(std::optional<QString> customPageTitle, QStringList typeFilters, bool showAll)
    : m_downloads(std::move(customPageTitle), std::move(typeFilters), showAll)
{
}

QWidget *SVMacDownloadsPage::view()
{
    SVMacDownloadsActions actions;
    actions.reportEvent = [](const QString &name, const QVariantMap &properties) {
        HVDiagnostics::shared().reportEvent(name, properties);
    };
    return m_downloads.makeView(std::move(actions));
}

void SVMacDownloadsPage::willCancel(Completion completion)
{
    m_downloads.willCancel(asWindowCompletion(std::move(completion)));
}

void SVMacDownloadsPage::willGoForward(Completion completion)
{
    m_downloads.willGoForward(asWindowCompletion(std::move(completion)));
}
