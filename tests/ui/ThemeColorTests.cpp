/*
 * Checks the program's colour theme: its accent blue, the greys for each scheme, the caption
 * colours, and how theme and scheme reach widgets and the application palette. A theme is applied
 * to a window, and widgets below it find the nearest installed theme and scheme by way of their
 * parents. With no scheme set, the lightness of the window colour decides. The tests that change
 * the application palette save it first and put it back at the end, since it is shared by the
 * whole process.
 */
#include "theme/SVColorTheme.h"

#include "SVAppearance.h"

#include "platform/widgets/HVAppearance.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Both numbers run from 0 to 1; the grey applies to red, green and blue alike.
struct Expected {
    double grey;
    double opacity;
};

// The tolerance of 0.001 is finer than one step of an 8-bit component, about 0.004, so a grey that
// is off by a single step fails. The trace adds the name of the row to each failure.
void expectGrey(const QColor &color, Expected expected, const char *what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(color.redF(), expected.grey, 1e-3);
    EXPECT_NEAR(color.greenF(), expected.grey, 1e-3);
    EXPECT_NEAR(color.blueF(), expected.grey, 1e-3);
    EXPECT_NEAR(color.alphaF(), expected.opacity, 1e-3);
}

TEST(ThemeColor, AccentBlueScalesItsComponentsByTheFactor)
{
    const QColor blue = Color::svblue();
    EXPECT_EQ(blue, Color::svblue(1.0));
    EXPECT_NEAR(blue.redF(), 40 / 255.0, 1e-4);
    EXPECT_NEAR(blue.greenF(), 140 / 255.0, 1e-4);
    EXPECT_NEAR(blue.blueF(), 240 / 255.0, 1e-4);
    // The factor scales the three components, 140 × 0.5 = 70 for green, and leaves the opacity at
    // 1.
    const QColor half = Color::svblue(0.5);
    EXPECT_NEAR(half.redF(), 20 / 255.0, 1e-4);
    EXPECT_NEAR(half.greenF(), 70 / 255.0, 1e-4);
    EXPECT_NEAR(half.blueF(), 120 / 255.0, 1e-4);
    EXPECT_DOUBLE_EQ(half.alphaF(), 1.0);
}

TEST(ThemeColor, ProgramThemeGivesItsGreysPerSchemeVariantAndFactor)
{
    const HVColorTheme theme = SVColorTheme::slidovia();
    constexpr auto light = HVColorScheme::light;
    constexpr auto dark = HVColorScheme::dark;

    expectGrey(theme.backgroundColor(light), {0.85, 1.0}, "background light");
    expectGrey(theme.backgroundColor(dark), {0.19, 1.0}, "background dark");

    struct Row {
        const char *what;
        // Refers to a member of `theme`, which therefore has to outlive the rows.
        const HVColorTheme::VariantColor &color;
        HVColorScheme scheme;
        bool full;
        double factor;
        Expected expected;
    };
    // The reduced variant has about a third of the full opacity. For the light stroke, 0.3 × 0.35
    // = 0.105 in full and 0.1 reduced at factor 1; for the dark one, 0.39 × 0.35 = 0.1365 and
    // 0.13. The dark fill gives 0.075 × 2 = 0.15 in full and 0.025 reduced, while the light fill
    // stays at 0.33 even with a factor of 2.
    const Row rows[] = {
        // The light fill is an opaque panel: the factor is not applied; the dark one scales with it.
        {"fill light full", theme.fillColor, light, true, 0.5, {0.999, 1.0}},
        {"fill light reduced", theme.fillColor, light, false, 2.0, {0.999, 0.33}},
        {"fill dark full", theme.fillColor, dark, true, 2.0, {0.999, 0.15}},
        {"fill dark reduced", theme.fillColor, dark, false, 1.0, {0.999, 0.025}},
        {"stroke light full", theme.strokeColor, light, true, 0.35, {0.0, 0.105}},
        {"stroke light reduced", theme.strokeColor, light, false, 1.0, {0.0, 0.1}},
        {"stroke dark full", theme.strokeColor, dark, true, 0.35, {0.999, 0.1365}},
        {"stroke dark reduced", theme.strokeColor, dark, false, 1.0, {0.999, 0.13}},
        {"content light", theme.contentColor, light, true, 0.7, {0.1, 0.7}},
        {"content light reduced", theme.contentColor, light, false, 1.0, {0.1, 0.33}},
        {"content dark", theme.contentColor, dark, true, 1.0, {0.999, 1.0}},
        {"content dark reduced", theme.contentColor, dark, false, 0.5, {0.999, 0.165}},
    };
    for (const Row &row : rows)
        expectGrey(row.color(row.scheme, row.full, row.factor), row.expected, row.what);

    // The highlight is the accent blue whatever the scheme and factor.
    for (const auto scheme : {light, dark}) {
        // Factors of 0.1 and 3 would show at once if they were applied; the opacity stays 1 in
        // full and 0.33 reduced.
        const QColor full = theme.hiliteColor(scheme, true, 0.1);
        EXPECT_EQ(full.rgb(), Color::svblue().rgb());
        EXPECT_DOUBLE_EQ(full.alphaF(), 1.0);
        EXPECT_NEAR(theme.hiliteColor(scheme, false, 3.0).alphaF(), 0.33, 1e-3);
    }
}

TEST(ThemeColor, OpacitiesAboveOneAreClampedToAValidColour)
{
    const HVColorTheme theme = SVColorTheme::slidovia();
    const QColor strong = theme.contentColor(HVColorScheme::dark, true, 4.0);
    EXPECT_TRUE(strong.isValid());
    EXPECT_DOUBLE_EQ(strong.alphaF(), 1.0);
    // A factor of 3 takes green from 140 to 420 and blue from 240 to 720, beyond the limit of 255,
    // and the result must still be a valid colour.
    EXPECT_TRUE(Color::svblue(3.0).isValid());
}

TEST(ThemeColor, AppliedThemeAndSchemeReachEveryWidgetBelowTheWindow)
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *leaf = new QWidget(panel);
    QWidget stranger;

    SVColorTheme::slidovia().apply(&window, HVColorScheme::dark);
    // Nothing was set on `leaf` or `panel`, so both theme and scheme are found on the window above
    // them.
    EXPECT_EQ(HVColorTheme::colorSchemeOf(leaf), HVColorScheme::dark);
    EXPECT_EQ(HVColorTheme::of(leaf).backgroundColor(HVColorScheme::dark), hvGrey(0.19));
    EXPECT_EQ(window.palette().color(QPalette::Window), hvGrey(0.19));
    EXPECT_EQ(window.palette().color(QPalette::Highlight).rgb(), Color::svblue().rgb());
    EXPECT_EQ(leaf->palette().color(QPalette::Highlight).rgb(), Color::svblue().rgb());

    // A nearer installation wins; a widget outside the window gets the library's default.
    HVColorTheme::setColorScheme(panel, HVColorScheme::light);
    // The panel lies between the leaf and the window, so its light scheme hides the window's dark
    // one for the leaf.
    EXPECT_EQ(HVColorTheme::colorSchemeOf(leaf), HVColorScheme::light);
    EXPECT_EQ(HVColorTheme::of(&stranger).backgroundColor(HVColorScheme::light),
              HVColorTheme::defaultTheme().backgroundColor(HVColorScheme::light));

    // Applying again replaces the earlier palette, so a window can change scheme while it exists.
    SVColorTheme::slidovia().apply(&window, HVColorScheme::light);
    EXPECT_EQ(window.palette().color(QPalette::Window), hvGrey(0.85));
}

TEST(ThemeColor, WithoutASetSchemeTheWindowColourDecides)
{
    QWidget window;
    // Only the palette is changed here, with no theme or scheme installed: a window grey of 0.1
    // reads as dark and 0.9 as light.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, hvGrey(0.1));
    window.setPalette(palette);
    EXPECT_EQ(HVColorTheme::colorSchemeOf(&window), HVColorScheme::dark);
    palette.setColor(QPalette::Window, hvGrey(0.9));
    window.setPalette(palette);
    EXPECT_EQ(HVColorTheme::colorSchemeOf(&window), HVColorScheme::light);
}

} // namespace

namespace {

TEST(ThemeColor, AFollowingWindowTakesEachNewSchemeOfTheAppearance)
{
    // Stands in for the stored preference. The environment's lambdas hold references to this
    // variable and to the callback below, so both are declared before the appearance that uses
    // them.
    auto theme = SVAppearance::UserInterfaceTheme::dark;
    std::function<void()> preferenceChanged;
    SVAppearance::Environment environment;
    environment.preference = [&theme] { return theme; };
    // Keeps the callback so that the test can announce a change itself, at the moment it chooses.
    environment.subscribeToPreferences = [&preferenceChanged](std::function<void()> changed) {
        preferenceChanged = std::move(changed);
        return platform::Cancellable();
    };
    // The system reports light, so the dark scheme seen first can only come from the preference.
    environment.systemIsDark = [] { return false; };
    SVAppearance appearance(environment);

    QWidget window;
    // Following applies the current scheme at once, without waiting for a change. The token keeps
    // the window subscribed and so has to be held.
    auto token = SVColorTheme::follow(&window, appearance);
    EXPECT_EQ(HVColorTheme::colorSchemeOf(&window), HVColorScheme::dark);
    EXPECT_EQ(window.palette().color(QPalette::Window), hvGrey(0.19));

    theme = SVAppearance::UserInterfaceTheme::light;
    preferenceChanged();
    EXPECT_EQ(HVColorTheme::colorSchemeOf(&window), HVColorScheme::light);
    EXPECT_EQ(window.palette().color(QPalette::Window), hvGrey(0.85));

    // Once the token is gone the window keeps what it has.
    theme = SVAppearance::UserInterfaceTheme::dark;
    token.cancel();
    // The preference now says dark and the change is announced, but after the cancellation the
    // window must stay light.
    preferenceChanged();
    EXPECT_EQ(HVColorTheme::colorSchemeOf(&window), HVColorScheme::light);
}

} // namespace

namespace {

TEST(ThemeColor, CaptionsFadeWithTheirOpacityButStayLegible)
{
    for (const HVColorScheme scheme : {HVColorScheme::dark, HVColorScheme::light}) {
        SCOPED_TRACE(scheme == HVColorScheme::dark ? "dark" : "light");
        const QColor background = SVColorTheme::slidovia().backgroundColor(scheme);
        // Starts below any possible contrast, so the first opacity is held only to the fixed
        // minimum; each later one must at least equal its predecessor.
        double previous = 0.0;
        for (const double opacity : {0.0, 0.25, 0.6, 1.0}) {
            SCOPED_TRACE(opacity);
            const SVColorTheme::CaptionColors colors = SVColorTheme::captionColors(scheme, opacity);
            EXPECT_EQ(colors.background, background);
            // The text colour is itself opaque: fading is done by choosing another colour, which
            // lets the contrast be computed from the two colours alone.
            EXPECT_EQ(colors.text.alphaF(), 1.0);
            const double contrast = SVColorTheme::contrastRatio(colors.text, colors.background);
            // The minimum holds even for opacity 0, so a caption asked to be wholly transparent
            // still comes out readable.
            EXPECT_GE(contrast, 4.5);
            EXPECT_GE(contrast, previous) << "a more opaque caption is never fainter";
            previous = contrast;
        }
        // Fully opaque, the caption is the theme's content colour itself.
        QColor content = SVColorTheme::slidovia().contentColor(scheme, true, 1.0);
        content.setAlphaF(1.0f);
        EXPECT_EQ(SVColorTheme::captionColors(scheme, 1.0).text.rgb(), content.rgb());
        EXPECT_LT(SVColorTheme::contrastRatio(SVColorTheme::captionColors(scheme, 0.25).text, background),
                  SVColorTheme::contrastRatio(content, background))
            << "a faint caption is fainter than full text";
    }
}

TEST(ThemeColor, TheApplicationPaletteGivesDialogsAndMenusTheThemeOfTheScheme)
{
    // The palette belongs to the whole process, so a change left in place would affect widgets in
    // later tests.
    const QPalette before = QApplication::palette();
    for (const HVColorScheme scheme : {HVColorScheme::dark, HVColorScheme::light}) {
        SCOPED_TRACE(scheme == HVColorScheme::dark ? "dark" : "light");
        SVColorTheme::applyToApplication(scheme);
        const QPalette expected = SVColorTheme::slidovia().palette(scheme);
        // The dialog and the menu have no parent, so they take their colours from the application
        // palette and not from a themed window.
        QMessageBox box;
        QMenu menu;
        for (const QWidget *widget : {static_cast<const QWidget *>(&box), static_cast<const QWidget *>(&menu)}) {
            EXPECT_EQ(widget->palette().color(QPalette::Window), expected.color(QPalette::Window));
            EXPECT_EQ(widget->palette().color(QPalette::WindowText), expected.color(QPalette::WindowText));
            EXPECT_EQ(platform::isDarkMode(*widget), scheme == HVColorScheme::dark);
        }
    }
    QApplication::setPalette(before);
}

} // namespace

namespace {

TEST(ThemeColor, AThemedWindowsChildrenWearItsPaletteWhateverTheApplicationsIs)
{
    const QPalette before = QApplication::palette();
    for (const HVColorScheme applicationScheme : {HVColorScheme::dark, HVColorScheme::light}) {
        SVColorTheme::applyToApplication(applicationScheme);
        // Both schemes are tried under each application scheme, so in half of the runs the window
        // disagrees with the application and its children must side with the window.
        for (const HVColorScheme scheme : {HVColorScheme::light, HVColorScheme::dark}) {
            QWidget window;
            auto *child = new QWidget(&window);
            SVColorTheme::slidovia().apply(&window, scheme);
            // Created after the theme was applied, unlike `child`, so both orders are covered.
            auto *later = new QWidget(&window);
            for (QWidget *widget : {child, later}) {
                // Makes the style finish setting up the widget, which has not been shown, so that
                // the palette read next is the one it would be painted with.
                widget->ensurePolished();
                EXPECT_EQ(widget->palette().color(QPalette::Window), SVColorTheme::slidovia().backgroundColor(scheme));
            }
        }
    }
    QApplication::setPalette(before);
}

} // namespace
