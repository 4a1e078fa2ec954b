#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"

#include <functional>
#include <optional>

// The application-wide theme: turns the user's "userInterfaceTheme" preference into the appearance of the
// whole application and into the colour scheme of the views, and tells the views when it changes. One
// instance, shared(); main thread only.
class SVAppearance {
public:
    // The cases of the preference, in its order.
    enum class UserInterfaceTheme { dark, light, system };
    // The named appearance the application and its own windows take.
    enum class Appearance { dark, light };
    enum class ColorScheme { dark, light };

    // What the object needs of the application: the preference, a way to announce its changes, the
    // application's appearance (none: follow the system) and whether the system appearance is dark.
    struct Environment {
        std::function<UserInterfaceTheme()> preference;
        // Subscribes to every change of any preference.
        std::function<platform::Cancellable(std::function<void()>)> subscribeToPreferences;
        std::function<void(std::optional<Appearance>)> setApplicationAppearance;
        std::function<bool()> systemIsDark;
    };

    explicit SVAppearance(Environment environment);

    // Made on first use from the environment installed before it (else one that keeps the dark theme).
    static SVAppearance &shared();
    static void setSharedEnvironment(Environment environment);

    UserInterfaceTheme userInterfaceTheme() const { return m_userInterfaceTheme; }
    // dark and light name their appearance; system gives none, so the system setting applies.
    std::optional<Appearance> appearance() const;
    // For system, the system's scheme at each read.
    ColorScheme colorScheme() const;
    // Sent once after each change of the theme.
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    // Applies the preference; nothing happens when it equals the theme in force.
    void update();

    SVAppearance(const SVAppearance &) = delete;
    SVAppearance &operator=(const SVAppearance &) = delete;

private:
    void adopt(Environment environment);

    Environment m_environment;
    UserInterfaceTheme m_userInterfaceTheme = UserInterfaceTheme::dark;
    platform::Subject<> m_objectWillChange;
    platform::Cancellable m_observer;
};
