#pragma once

#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QObject>
#include <memory>

class QKeyEvent;
class QMenu;
class QWidget;
class SVMacAuthoringDocument;

// The application's delegate: serves the application-level menu items (new, open, quit, about,
// preferences, the help pages) and the items that a document serves too, for when no document window
// is the menu's target; hands every key press of the application to the front document first; forwards
// a menu's rebuild to the current document. One instance, shared(); main thread only.
class SVMacAppDelegate : public HVMenuItemHandlerMixin {
public:
    static SVMacAppDelegate &shared();

    const HVMenuItemHandlers &menuItemHandlers() const override { return m_menuItemHandlers; }

    // When the application has started: from here key presses reach the front document.
    void applicationDidFinishLaunching();
    // The front document's answer to a key press in its own window: true when it took the key. Keys of
    // other windows (the chooser, a dialog, a panel) are none of the document's business.
    bool handleKeyDown(QKeyEvent &event, const QWidget *receiver);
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
    std::unique_ptr<QObject> m_keyboardMonitor;
};
