#pragma once

#include "HVServerDefaults.h"

// The program's server-supplied defaults: the version server's "/com.halvorn.Slidovia6.macOS.xml" (its host
// a build setting, none by default: then only the fallback is registered) and the file of the same name
// among the program's resources.
class SVMacServerDefaults : public HVServerDefaults {
public:
    // Called once at launch, after logging is set up and before the rest of the launch work.
    static void load(bool copyToUserDefaults = true, Completion completion = {});

    // The server's address; empty without a configured host.
    static QUrl serverURL();
    // The fallback file among the resources.
    static QString fallbackPath();
    // What the server may set: the addresses of the program's web pages and the remote control's store
    // link, each of its own type. Everything else (the user's settings, the log's keys) stays the user's.
    static Policy policy();
};
