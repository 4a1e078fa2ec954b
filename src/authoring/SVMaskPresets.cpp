/*
 * Holds the constant table of ready-made masks and hands it out as a span, so the order of the
 * rows is the order callers get. Title keys are not stored in the table but derived from the
 * identifiers.
 */
#include "SVMaskPresets.h"

namespace {

constexpr double third = 1.0 / 3.0;
using Kind = SVMaskPreset::Kind;
using Align = SVMaskPictureAlignment;

// A region is given by its centre, not its corner: the left half has x -0.25 and width 0.5, so it
// reaches from -0.5, the stage's left edge, to 0, the middle. The left third, centred at -1/3,
// reaches from -1/2 to -1/6.
constexpr SVMaskPreset presets[] = {
    {"slideshow.mask.none", "No Mask", Kind::none, false, 0, 0, 0, 0, Align::center, 0, 0},
    {"slideshow.mask.layer", "Whole Layer", Kind::entireLayer, false, 0, 0, 0, 0, Align::center, 0.5, 0.5},
    {"slideshow.layer.mask.left-half", "Left Half", Kind::stageRegion, true, -0.25, 0, 0.5, 1, Align::leading, 0.5, 1},
    {"slideshow.layer.mask.right-half", "Right Half", Kind::stageRegion, false, 0.25, 0, 0.5, 1, Align::trailing, 0.5,
     1},
    {"slideshow.layer.mask.top-half", "Top Half", Kind::stageRegion, false, 0, 0.25, 1, 0.5, Align::top, 1, 0.5},
    {"slideshow.layer.mask.bottom-half", "Bottom Half", Kind::stageRegion, false, 0, -0.25, 1, 0.5, Align::bottom, 1,
     0.5},
    {"slideshow.layer.mask.top-left", "Top Left", Kind::stageRegion, true, -0.25, 0.25, 0.5, 0.5, Align::topLeading,
     0.5, 0.5},
    {"slideshow.layer.mask.top-right", "Top Right", Kind::stageRegion, false, 0.25, 0.25, 0.5, 0.5, Align::topTrailing,
     0.5, 0.5},
    {"slideshow.layer.mask.bottom-left", "Bottom Left", Kind::stageRegion, false, -0.25, -0.25, 0.5, 0.5,
     Align::bottomLeading, 0.5, 0.5},
    {"slideshow.layer.mask.bottom-right", "Bottom Right", Kind::stageRegion, false, 0.25, -0.25, 0.5, 0.5,
     Align::bottomTrailing, 0.5, 0.5},
    {"slideshow.layer.mask.left-third", "Left Third", Kind::stageRegion, true, -third, 0, third, 1, Align::leading,
     0.33, 1},
    {"slideshow.layer.mask.middle-third", "Middle Third", Kind::stageRegion, false, 0, 0, third, 1, Align::center, 0.33,
     1},
    {"slideshow.layer.mask.right-third", "Right Third", Kind::stageRegion, false, third, 0, third, 1, Align::trailing,
     0.33, 1},
};

} // namespace

QString SVMaskPreset::titleKey() const
{
    const QString name = QString::fromLatin1(identifier);
    // Only the part after the last dot counts, so "slideshow.mask.layer" gives "Menu.title.layer".
    // Two identifiers with the same last part would share one title.
    return QStringLiteral("Menu.title.") + name.section(u'.', -1);
}

std::span<const SVMaskPreset> SVMaskPreset::all()
{
    // The span points into the static table and stays valid for the whole run.
    return presets;
}
