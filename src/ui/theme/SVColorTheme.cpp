/*
 * Builds the program's theme out of closures that take the scheme as an argument, so one theme
 * value serves light and dark. The scheme is read from an SVAppearance when the theme is applied,
 * and follow() repeats that step on each announcement. Captions take another path: they need
 * opaque colours, so their opacity is turned into a mix with the background and raised until the
 * contrast suffices.
 */
#include "SVColorTheme.h"

#include "SVAppearance.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace Color {

QColor svblue(double factor)
{
    // The clamp keeps bright factors in range: with factor 2, 140 would give 1.098 and is held at
    // 1, while 40 gives 0.31.
    const auto component = [factor](int value) { return float(std::clamp(value / 255.0 * factor, 0.0, 1.0)); };
    return QColor::fromRgbF(component(40), component(140), component(240), 1.0f);
}

QColor svyellow(double alpha)
{
    return QColor::fromRgbF(1.0f, 0.8f, 0.0f, float(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace Color

namespace SVColorTheme {

HVColorTheme slidovia()
{
    const auto dark = [](HVColorScheme scheme) { return scheme == HVColorScheme::dark; };
    HVColorTheme theme;
    theme.backgroundColor = [dark](HVColorScheme s) { return hvGrey(dark(s) ? 0.19 : 0.85); };
    // In the light scheme the fill is an opaque white panel, so the factor does not apply there.
    theme.fillColor = [dark](HVColorScheme s, bool full, double factor) {
        if (!dark(s))
            return hvGrey(0.999, full ? 1.0 : 0.33);
        // The factor scales the opacity, not the grey: at factor 2 a full fill has opacity 0.15
        // and a faint one 0.05.
        return hvGrey(0.999, (full ? 0.075 : 0.025) * factor);
    };
    theme.strokeColor = [dark](HVColorScheme s, bool full, double factor) {
        if (!dark(s))
            return hvGrey(0.0, (full ? 0.3 : 0.1) * factor);
        return hvGrey(0.999, (full ? 0.39 : 0.13) * factor);
    };
    theme.contentColor = [dark](HVColorScheme s, bool full, double factor) {
        return hvGrey(dark(s) ? 0.999 : 0.1, (full ? 1.0 : 0.33) * factor);
    };
    theme.hiliteColor = [](HVColorScheme, bool full, double) {
        return hvWithOpacity(Color::svblue(), full ? 1.0 : 0.33);
    };
    return theme;
}

HVColorScheme colorScheme(const SVAppearance &appearance)
{
    return appearance.colorScheme() == SVAppearance::ColorScheme::dark ? HVColorScheme::dark : HVColorScheme::light;
}

HVColorScheme currentColorScheme()
{
    return colorScheme(SVAppearance::shared());
}

void apply(QWidget *window, const SVAppearance &appearance)
{
    slidovia().apply(window, colorScheme(appearance));
}

namespace {

double luminance(const QColor &color)
{
    // Undoes the sRGB curve, because the weights below hold for linear light only: a channel of
    // 0.5 counts as about 0.21.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

QColor mixed(const QColor &from, const QColor &to, double amount)
{
    const auto channel = [amount](double a, double b) { return float(a + (b - a) * amount); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), 1.0f);
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // Putting the lighter colour on top makes the order of the arguments irrelevant. The 0.05
    // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

CaptionColors captionColors(HVColorScheme scheme, double opacity)
{
    constexpr double legible = 4.5;
    const HVColorTheme theme = slidovia();
    const QColor background = theme.backgroundColor(scheme);
    QColor content = theme.contentColor(scheme, true, 1.0);
    content.setAlphaF(1.0f);
    double amount = std::clamp(opacity, 0.0, 1.0);
    QColor text = mixed(background, content, amount);
    // Raises the mix in steps of 0.01 and stops at 1 even if the contrast is still too low, so the
    // loop ends for any pair of colours. For a background of grey 0.85 and content of grey 0.1, an
    // opacity of 0.33 climbs to about 0.64.
    while (amount < 1.0 && contrastRatio(text, background) < legible) {
        amount = std::min(1.0, amount + 0.01);
        text = mixed(background, content, amount);
    }
    return {text, background};
}

void applyToApplication(HVColorScheme scheme)
{
    // Without a QApplication there is no widget palette to set, so the call does nothing.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QApplication::setPalette(slidovia().palette(scheme));
}

void apply(QWidget *window)
{
    apply(window, SVAppearance::shared());
}

platform::Cancellable follow(QWidget *window, SVAppearance &appearance)
{
    apply(window, appearance);
    // The subscription can outlive the window; the guarded pointer then turns later announcements
    // into no-ops.
    QPointer<QWidget> guarded = window;
    // The appearance announces once it has stored the new theme.
    return appearance.objectWillChange().sink([guarded, &appearance] {
        if (guarded)
            apply(guarded, appearance);
    });
}

platform::Cancellable follow(QWidget *window)
{
    return follow(window, SVAppearance::shared());
}

} // namespace SVColorTheme
