#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class SVMacOnboardingPageController;

// The onboarding window at start-up: the shell fills its page list with the pages a new user has not seen
// yet and shows it; when it closes, the start goes on (the chooser, when nothing is open).
namespace SVOnboardingStartup {

// A pre-release build (configured with SLIDOVIA_BETA_BUILD): its testers see the beta page alone.
bool isBetaBuild();
// Whether any page is still to be shown: in a beta build the beta page, otherwise the intro video, the
// import of the older snippets or the diagnostics consent.
bool shouldShowOnboardingAssistant();
// Fills the page list and shows the window when it holds a page; `continueStart` runs when the window
// closes, or at once when there was nothing to show.
void showOnboardingAssistant(std::function<void()> continueStart);
// Shows one page on its own in the onboarding window (the downloads page, the error of a content check),
// replacing whatever it showed.
void showSinglePage(std::shared_ptr<SVMacOnboardingPageController> page);

// The downloads page alone, every package of the types shown, the index loaded anew from the configured
// address (Connect > Download Snippets…, Demo Slideshows…, Tutorials…).
void showDownloads(const QString &customPageTitle, const QStringList &typeFilters);
// The background check of the content index: when it lists a package neither installed nor declined, the
// downloads page alone; nothing without a configured address.
void checkForNewDownloads();
// The Connect menu's items, each enabled only while a content address is configured.
HVMenuItemHandlers downloadsMenuItemHandlers();

} // namespace SVOnboardingStartup
