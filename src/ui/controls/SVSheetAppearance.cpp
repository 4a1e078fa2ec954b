/*
 * Colours a sheet through one replaceable function. Each call first asks the stored applier, and
 * only when that is empty picks a palette: a built one for a named appearance, the application's
 * for none. The applier is read on each call, so replacing it leaves sheets already coloured as
 * they are until they are applied again.
 */
#include "SVSheetAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {

SVSheetAppearanceApplier &applierOverride()
{
    // Built on the first call, so it can be set even while other files' static objects are being
    // constructed.
    static SVSheetAppearanceApplier applier;
    return applier;
}

QPalette paletteFor(SVAppearance::Appearance appearance)
{
    QPalette palette;
    const bool dark = appearance == SVAppearance::Appearance::dark;
    const QColor window = dark ? QColor(0x26, 0x26, 0x28) : QColor(0xec, 0xec, 0xec);
    const QColor text = dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(0x1a, 0x1a, 0x1a);
    const QColor base = dark ? QColor(0x1e, 0x1e, 0x20) : Qt::white;
    const QColor button = dark ? QColor(0x3a, 0x3a, 0x3d) : QColor(0xf8, 0xf8, 0xf8);
    // Without a colour group, setColor() sets the role for active, inactive and disabled widgets
    // alike.
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, dark ? QColor(0x8a, 0x8a, 0x8e) : QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Highlight, QColor(0x1f, 0x7a, 0xe0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

void applySheetAppearance(QWidget &widget, std::optional<SVAppearance::Appearance> appearance)
{
    if (const SVSheetAppearanceApplier &applier = applierOverride()) {
        applier(widget, appearance);
        return;
    }
    widget.setPalette(appearance ? paletteFor(*appearance) : QApplication::palette());
}

void setSheetAppearanceApplier(SVSheetAppearanceApplier applier)
{
    applierOverride() = std::move(applier);
}
