// The application-wide theme follows the "userInterfaceTheme" preference and announces only real changes.

#include "SVAppearance.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using Theme = SVAppearance::UserInterfaceTheme;

// Plays the application's part: it holds the preference and the system's darkness and records each
// appearance that is set. The callbacks it hands out capture its address, so it must outlive the
// SVAppearance using them; the tests declare it first for that reason.
struct FakeApplication {
    Theme preference = Theme::dark;
    platform::Subject<> preferencesChanged;
    std::vector<std::optional<SVAppearance::Appearance>> appearances;
    bool systemDark = false;

    SVAppearance::Environment environment()
    {
        return {[this] { return preference; },
                [this](std::function<void()> handler) {
                    // Whatever the signal carries is dropped, so the handler learns only that some
                    // preference changed and has to read the theme again.
                    return preferencesChanged.sink([handler](auto...) { handler(); });
                },
                [this](std::optional<SVAppearance::Appearance> appearance) { appearances.push_back(appearance); },
                [this] { return systemDark; }};
    }
    void setPreference(Theme theme)
    {
        // The value is stored before the signal goes out, because the handler reads it back
        // through the environment.
        preference = theme;
        preferencesChanged.send();
    }
};

} // namespace

TEST(Appearance, FollowsThePreferenceAndAnnouncesOnlyChanges)
{
    FakeApplication application;
    SVAppearance appearance(application.environment());
    int announced = 0;
    // Subscribed after construction, so the count covers only later changes.
    const platform::Cancellable token = appearance.objectWillChange().sink([&] { ++announced; });
    // The default (dark) sets the dark appearance once and announces nothing.
    EXPECT_EQ(application.appearances,
              (std::vector<std::optional<SVAppearance::Appearance>>{SVAppearance::Appearance::dark}));
    EXPECT_EQ(announced, 0);

    application.setPreference(Theme::system);
    EXPECT_EQ(announced, 1);
    // Following the system is expressed by setting no appearance at all. The colour scheme then
    // comes from the system's darkness, asked at each query: flipping the flag below changes the
    // scheme with no signal sent.
    EXPECT_EQ(application.appearances.back(), std::nullopt);
    EXPECT_EQ(appearance.appearance(), std::nullopt);
    EXPECT_EQ(appearance.colorScheme(), SVAppearance::ColorScheme::light);
    application.systemDark = true;
    EXPECT_EQ(appearance.colorScheme(), SVAppearance::ColorScheme::dark);

    // The same value again, or another preference changing, announces nothing.
    application.setPreference(Theme::system);
    application.preferencesChanged.send();
    EXPECT_EQ(announced, 1);
    // Still the dark of the start and the empty one of the system theme; a repeated value is not
    // set again either.
    EXPECT_EQ(application.appearances.size(), 2U);

    application.setPreference(Theme::light);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(appearance.appearance(), std::optional(SVAppearance::Appearance::light));
    EXPECT_EQ(appearance.colorScheme(), SVAppearance::ColorScheme::light);
}

TEST(Appearance, StartsFromAStoredLightPreference)
{
    FakeApplication application;
    application.preference = Theme::light;
    SVAppearance appearance(application.environment());
    EXPECT_EQ(appearance.userInterfaceTheme(), Theme::light);
    // Construction sets the default dark first and then the stored light, hence two entries.
    EXPECT_EQ(application.appearances, (std::vector<std::optional<SVAppearance::Appearance>>{
                                           SVAppearance::Appearance::dark, SVAppearance::Appearance::light}));
}
