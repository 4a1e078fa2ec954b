#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <functional>

class QWidget;

// The light or dark look a view is drawn in.
enum class HVColorScheme { light, dark };

// A colour theme for the program's own painted views: five colour functions of the colour scheme. For the
// four that take them, `full` chooses the full variant of a colour (false: the reduced one, as for
// disabled content) and `factor` scales its opacity. A theme is installed on a widget and found by every
// widget below it (the nearest installed one wins), in the way a style reaches a whole window.
struct HVColorTheme {
    using SchemeColor = std::function<QColor(HVColorScheme scheme)>;
    using VariantColor = std::function<QColor(HVColorScheme scheme, bool full, double factor)>;

    SchemeColor backgroundColor;
    VariantColor fillColor;
    VariantColor strokeColor;
    VariantColor contentColor;
    VariantColor hiliteColor;

    // The library's own neutral theme, used where no theme has been installed.
    static HVColorTheme defaultTheme();

    // Installs the theme on the widget for it and everything below it.
    static void install(QWidget *widget, const HVColorTheme &theme);
    // The theme installed nearest above or on the widget; the default theme when there is none.
    static HVColorTheme of(const QWidget *widget);

    // The colour scheme is found the same way; where none is set, the widget's palette decides (a dark
    // window colour is the dark scheme).
    static void setColorScheme(QWidget *widget, HVColorScheme scheme);
    static HVColorScheme colorSchemeOf(const QWidget *widget);

    // A palette of the theme's colours for plain Qt widgets (tool tips and selections included).
    QPalette palette(HVColorScheme scheme) const;
    // Installs theme and scheme on a window and gives it the palette, which its children take.
    void apply(QWidget *window, HVColorScheme scheme) const;
};

// An sRGB grey of the given white level; opacity is clamped to 0 … 1.
QColor hvGrey(double whiteLevel, double opacity = 1.0);
// The colour with its opacity multiplied by `factor` (clamped to 0 … 1).
QColor hvWithOpacity(const QColor &color, double opacity);

// The opacity a view draws at: full while enabled, `reduced` while it or a parent is disabled.
double hvReducedOpacityWhenDisabled(const QWidget *widget, double reduced);
