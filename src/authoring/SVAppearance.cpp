/*
 * Keeps the theme in step with the user's preference. The environment supplies the callbacks:
 * adopt installs them, applies the theme and subscribes, and each preference change then runs
 * update. The environment and the shared instance sit in function-local statics, so they can be
 * set and used in either order.
 */
#include "SVAppearance.h"

#include <mutex>

namespace {

SVAppearance::Environment &sharedEnvironment()
{
    static SVAppearance::Environment environment;
    return environment;
}

SVAppearance *&sharedInstance()
{
    static SVAppearance *instance = nullptr;
    return instance;
}

} // namespace

SVAppearance::SVAppearance(Environment environment)
{
    adopt(std::move(environment));
}

void SVAppearance::adopt(Environment environment)
{
    // The old subscription goes first, so its callback cannot run while the environment is being
    // replaced.
    m_observer = {};
    m_environment = std::move(environment);
    // update returns early when the preference equals the current theme, as with dark at the
    // start, so the application is told here in any case.
    if (m_environment.setApplicationAppearance)
        m_environment.setApplicationAppearance(appearance());
    update();
    if (m_environment.subscribeToPreferences)
        m_observer = m_environment.subscribeToPreferences([this] { update(); });
}

void SVAppearance::setSharedEnvironment(Environment environment)
{
    sharedEnvironment() = environment;
    // Code that asked for the shared appearance before start-up set the environment made it without one:
    // it takes the environment now.
    if (SVAppearance *instance = sharedInstance())
        instance->adopt(std::move(environment));
}

SVAppearance &SVAppearance::shared()
{
    // Lives as long as the process; its subscription goes with it.
    static SVAppearance *instance = sharedInstance() = new SVAppearance(sharedEnvironment());
    return *instance;
}

std::optional<SVAppearance::Appearance> SVAppearance::appearance() const
{
    switch (m_userInterfaceTheme) {
    case UserInterfaceTheme::dark:
        return Appearance::dark;
    case UserInterfaceTheme::light:
        return Appearance::light;
    case UserInterfaceTheme::system:
        break;
    }
    return std::nullopt;
}

SVAppearance::ColorScheme SVAppearance::colorScheme() const
{
    switch (m_userInterfaceTheme) {
    case UserInterfaceTheme::dark:
        return ColorScheme::dark;
    case UserInterfaceTheme::light:
        return ColorScheme::light;
    case UserInterfaceTheme::system:
        break;
    }
    // Without a systemIsDark callback the scheme is dark.
    return m_environment.systemIsDark && !m_environment.systemIsDark() ? ColorScheme::light : ColorScheme::dark;
}

void SVAppearance::update()
{
    if (!m_environment.preference)
        return;
    const UserInterfaceTheme preferred = m_environment.preference();
    // The subscription reports changes of other preferences too; those stop here.
    if (preferred == m_userInterfaceTheme)
        return;
    // Stored before anyone is told, so listeners that read the theme get the new one.
    m_userInterfaceTheme = preferred;
    if (m_environment.setApplicationAppearance)
        m_environment.setApplicationAppearance(appearance());
    m_objectWillChange.send();
}
