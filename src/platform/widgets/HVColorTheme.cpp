/*
 * Supplies the colours of the painted views and a matching palette for plain Qt widgets. Theme and
 * scheme are stored as two separate dynamic properties on a widget, and each lookup climbs the
 * parent chain on its own, so a widget can take its theme from one ancestor and its scheme from
 * another. The palette is built by flattening the theme's translucent colours onto its background,
 * and apply() ties these steps together for a window.
 */
#include "HVColorTheme.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

const char *const themeProperty = "hvColorTheme";
const char *const schemeProperty = "hvColorScheme";

using ThemePointer = std::shared_ptr<const HVColorTheme>;

QColor over(const QColor &base, const QColor &top)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + base.redF() * (1 - a)),
                            float(top.greenF() * a + base.greenF() * (1 - a)),
                            float(top.blueF() * a + base.blueF() * (1 - a)), 1.0f);
}

} // namespace

QColor hvGrey(double whiteLevel, double opacity)
{
    const auto level = float(std::clamp(whiteLevel, 0.0, 1.0));
    return QColor::fromRgbF(level, level, level, float(std::clamp(opacity, 0.0, 1.0)));
}

QColor hvWithOpacity(const QColor &color, double opacity)
{
    QColor result = color;
    // Replaces the alpha the colour had; it is not multiplied in.
    result.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

double hvReducedOpacityWhenDisabled(const QWidget *widget, double reduced)
{
    // Null counts as enabled.
    return widget && !widget->isEnabled() ? reduced : 1.0;
}

HVColorTheme HVColorTheme::defaultTheme()
{
    const auto dark = [](HVColorScheme scheme) { return scheme == HVColorScheme::dark; };
    HVColorTheme theme;
    theme.backgroundColor = [dark](HVColorScheme s) { return hvGrey(dark(s) ? 0.2 : 0.9); };
    // Fill, stroke and content are white in the dark scheme and black in the light one, told apart
    // by opacity alone, so they adapt to whatever lies behind them. A full fill at factor 2 has
    // opacity 0.2; products above 1 are clamped by hvGrey().
    theme.fillColor = [dark](HVColorScheme s, bool full, double factor) {
        return hvGrey(dark(s) ? 1.0 : 0.0, (full ? 0.1 : 0.033) * factor);
    };
    theme.strokeColor = [dark](HVColorScheme s, bool full, double factor) {
        return hvGrey(dark(s) ? 1.0 : 0.0, (full ? 0.3 : 0.1) * factor);
    };
    theme.contentColor = [dark](HVColorScheme s, bool full, double factor) {
        return hvGrey(dark(s) ? 1.0 : 0.0, (full ? 1.0 : 0.33) * factor);
    };
    theme.hiliteColor = [](HVColorScheme, bool full, double factor) {
        return hvWithOpacity(QColor::fromRgbF(0.0f, 0.48f, 1.0f), (full ? 1.0 : 0.33) * factor);
    };
    return theme;
}

void HVColorTheme::install(QWidget *widget, const HVColorTheme &theme)
{
    // The widget shares ownership of an immutable copy, so later changes to the caller's theme
    // have no effect until it is installed again. All five functions must be set, since calling an
    // empty std::function throws.
    if (widget)
        widget->setProperty(themeProperty, QVariant::fromValue(std::make_shared<const HVColorTheme>(theme)));
}

HVColorTheme HVColorTheme::of(const QWidget *widget)
{
    // parentWidget() also leads from a dialog to its parent window, so a dialog with a parent
    // finds that window's theme. A property of another type or a null pointer is passed over and
    // the climb goes on.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(themeProperty);
        if (value.canConvert<ThemePointer>()) {
            if (const auto theme = value.value<ThemePointer>())
                return *theme;
        }
    }
    return defaultTheme();
}

void HVColorTheme::setColorScheme(QWidget *widget, HVColorScheme scheme)
{
    if (widget)
        widget->setProperty(schemeProperty, static_cast<int>(scheme));
}

HVColorScheme HVColorTheme::colorSchemeOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(schemeProperty);
        // The nearest value that is set ends the search, and a number other than the one for dark
        // reads as light.
        if (value.isValid())
            return value.toInt() == static_cast<int>(HVColorScheme::dark) ? HVColorScheme::dark : HVColorScheme::light;
    }
    // Without a widget, white stands in and gives the light scheme. A window grey of 0.2 is dark,
    // while exactly 0.5 is light.
    const QColor window = widget ? widget->palette().color(QPalette::Window) : QColor(Qt::white);
    return window.lightnessF() < 0.5 ? HVColorScheme::dark : HVColorScheme::light;
}

QPalette HVColorTheme::palette(HVColorScheme scheme) const
{
    const QColor background = backgroundColor(scheme);
    // Blended here so that plain widgets show the same tones as the painted views show on the
    // background. The full highlight is taken as the theme returns it, which is opaque in the
    // default theme.
    const QColor content = over(background, contentColor(scheme, true, 1.0));
    const QColor reducedContent = over(background, contentColor(scheme, false, 1.0));
    const QColor base = over(background, fillColor(scheme, true, 1.0));
    const QColor stroke = over(background, strokeColor(scheme, true, 1.0));
    const QColor hilite = hiliteColor(scheme, true, 1.0);

    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? reducedContent : content;
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        // Laid over `base`, not over the background, so alternate rows differ from the normal ones
        // by one reduced fill.
        palette.setColor(group, QPalette::AlternateBase, over(base, fillColor(scheme, false, 1.0)));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, reducedContent);
        palette.setColor(group, QPalette::Button, background);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, content);
        palette.setColor(group, QPalette::Light, over(background, fillColor(scheme, true, 2.0)));
        palette.setColor(group, QPalette::Midlight, base);
        palette.setColor(group, QPalette::Mid, stroke);
        palette.setColor(group, QPalette::Dark, stroke.darker(130));
        palette.setColor(group, QPalette::Shadow, QColor(Qt::black));
        palette.setColor(group, QPalette::Highlight,
                         disabled ? over(background, hiliteColor(scheme, false, 1.0)) : hilite);
        palette.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        palette.setColor(group, QPalette::Link, hilite);
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, content);
    }
    return palette;
}

void HVColorTheme::apply(QWidget *window, HVColorScheme scheme) const
{
    if (!window)
        return;
    // Theme and scheme go in before the palette, because setPalette() sends change events at once
    // and a handler that looks up its colours must already find the new ones.
    install(window, *this);
    setColorScheme(window, scheme);
    // A palette only: a style sheet on the window would keep its children on the application's palette.
    window->setPalette(palette(scheme));
    window->update();
}
