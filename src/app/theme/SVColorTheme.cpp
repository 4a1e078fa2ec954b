/*
 * Builds the theme as a set of closures that choose a colour from the scheme, the full flag and a
 * factor, and puts it on windows. apply makes a new theme and reads the current scheme on each
 * call. follow applies once directly, then queues another apply after each change signal.
 */
#include "SVColorTheme.h"

#include "SVAppearance.h"

#include "platform/foundation/DispatchQueue.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace Color {

QColor svblue(double factor)
{
    // The clamp matters for factors above 1: with 2.0 the component 240 gives 1.88 and is held at
    // 1.0, while 40 gives 0.31.
    const auto component = [factor](int value) { return float(std::clamp(value / 255.0 * factor, 0.0, 1.0)); };
    return QColor::fromRgbF(component(40), component(140), component(240), 1.0f);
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
        // A full fill with factor 2.0 has opacity 0.15 here, against 1.0 in the light scheme.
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
    // Scheme and factor are ignored, so the highlight is the same blue in light and dark.
    theme.hiliteColor = [](HVColorScheme, bool full, double) {
        return hvWithOpacity(Color::svblue(), full ? 1.0 : 0.33);
    };
    return theme;
}

HVColorScheme currentColorScheme()
{
    return SVAppearance::shared().colorScheme() == SVAppearance::ColorScheme::dark ? HVColorScheme::dark
                                                                                   : HVColorScheme::light;
}

void apply(QWidget *window)
{
    slidovia().apply(window, currentColorScheme());
}

platform::Cancellable follow(QWidget *window)
{
    apply(window);
    // The window can be destroyed between the signal and the queued block; the pointer is then
    // null and nothing is applied.
    QPointer<QWidget> guarded = window;
    return SVAppearance::shared().objectWillChange().sink([guarded] {
        // Read the scheme once the change has been stored, on the next turn.
        platform::DispatchQueue::main().async([guarded] {
            if (guarded)
                apply(guarded);
        });
    });
}

} // namespace SVColorTheme
