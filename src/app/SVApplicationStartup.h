#pragma once

#include "SVAppearance.h"
#include "preferences/SVPrefs.h"

namespace platform {
class UserDefaults;
}

// What the program sets up before anything else runs: its names (the desktop file name is the identifier
// every saved document records as the application that wrote it) and the registered defaults of every
// layer's preferences.
class SVApplicationStartup {
public:
    // Before the application object: what the GPU device asks of a program with stage windows (the
    // standalone player starts the same way).
    static void prepareEnvironment();
    // Opens the log file first, cut to its newest 2,000,000 bytes, with the log levels of the preferences.
    // Also connects the application's theme to the "userInterfaceTheme" preference, reopens the documents
    // that a session which ended without closing them had autosaved elsewhere, and lets the application
    // delegate see key presses.
    static void run();
    // Registers the preference tables of every layer (model, analysis, authoring, app) with `defaults`.
    static void registerPreferenceTables(platform::UserDefaults &defaults);
    // The theme of the views for a stored preference.
    static SVAppearance::UserInterfaceTheme appearanceTheme(SVPrefs::UserInterfaceTheme theme);

    // The program's identifier in reverse-domain form.
    static const char *const applicationIdentifier;

private:
    static void openLog();
    static void installAppearanceEnvironment();
};
