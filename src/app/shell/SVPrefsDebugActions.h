#pragma once

// The debug pane's actions over the onboarding, the content packages and the news, which the preferences
// window does not include.
namespace SVPrefsDebugActions {

// Fills SVMacPrefsDebugActions::shared() with the program's own actions.
void install();

} // namespace SVPrefsDebugActions
