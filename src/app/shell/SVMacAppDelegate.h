#pragma once

#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QObject>
#include <memory>

class QMenu;
class QWidget;
class SVKeyDispatch;
class SVMacAuthoringDocument;

// The application's delegate: serves the application-level menu items (new, open, quit, about,
// preferences, the help pages) and the items that a document serves too, for when no document window
// is the menu's target; looks at every key press of the application first (SVKeyDispatch); forwards a
// menu's rebuild to the current document. One instance, shared(); main thread only.
class SVMacAppDelegate : public HVMenuItemHandlerMixin {
public:
    static SVMacAppDelegate &shared();

    const HVMenuItemHandlers &menuItemHandlers() const override { return m_menuItemHandlers; }

    // When the application has started: from here key presses reach the document windows and the menu's
    // keys work in every window (SVKeyDispatch).
    void applicationDidFinishLaunching();
    void menuNeedsUpdate(QMenu &menu);

    // Opens the page whose link template the user defaults hold under the key, with the topic put in
    // place of "%@" (or appended). False when no address is stored.
    static bool openLink(const QString &key, const QString &topic = QString());
    static bool hasLink(const QString &key);

    SVMacAppDelegate(const SVMacAppDelegate &) = delete;
    SVMacAppDelegate &operator=(const SVMacAppDelegate &) = delete;

private:
    SVMacAppDelegate();
    HVMenuItemHandlers makeMenuItemHandlers();

    HVMenuItemHandlers m_menuItemHandlers;
    std::unique_ptr<SVKeyDispatch> m_keyDispatch;
};
