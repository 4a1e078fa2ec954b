#pragma once

#include "SVMacPrefsView.h"

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

// The preferences window: one per process, built on demand, centred when it opens, deleted when closed.
// Its content (SVMacPrefsView) fixes its size; it follows the program's appearance while open.
class SVMacPrefsWindowController {
public:
    static SVMacPrefsWindowController &shared();

    // The one handler "slidovia.preferences-*": every menu item whose identifier begins so opens the window.
    static HVMenuItemHandlers menuItemHandlers();

    // Builds and centres the window when none is open, then brings it to the front and activates it.
    static void show();

    // The window while it is open; none after it closed.
    QWidget *window() const { return m_window; }
    SVMacPrefsView *view() const { return m_view; }

    // The objects the next window's panes edit (the program's own unless a test gives others).
    void setEnvironment(const std::optional<SVMacPrefsEnvironment> &environment)
    {
        m_environment.reset();
        if (environment)
            m_environment.emplace(*environment);
    }
    // What decides the Debug tab of the next window (the keyboard's modifiers unless a test gives others).
    void setModifierQuery(std::function<Qt::KeyboardModifiers()> query) { m_modifiers = std::move(query); }

    // Where the usage event "show.preferences" goes each time the window is brought to the front (the
    // program's diagnostics; none in tests that do not give one).
    using UsageReporter = std::function<void(const QString &name, const QVariantMap &properties)>;
    void setUsageReporter(UsageReporter reporter) { m_usageReporter = std::move(reporter); }

    // What closing does: lets go of window and content.
    void windowWillClose();
    // Gives the window the program's appearance.
    void updateAppearance();

private:
    SVMacPrefsWindowController() = default;
    void loadWindow();

    QPointer<QWidget> m_window;
    QPointer<SVMacPrefsView> m_view;
    std::optional<SVMacPrefsEnvironment> m_environment;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    UsageReporter m_usageReporter;
    platform::Cancellable m_appearance;
    platform::Cancellable m_theme;
};
