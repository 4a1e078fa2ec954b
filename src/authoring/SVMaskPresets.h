#pragma once

#include <QString>
#include <span>

// Where a mask picture places its region inside the stage outline.
enum class SVMaskPictureAlignment {
    center,
    leading,
    trailing,
    top,
    bottom,
    topLeading,
    topTrailing,
    bottomLeading,
    bottomTrailing
};

// One of the ready-made masks the menus offer for the selected layers: none, the whole layer, or a region
// of the stage (halves, quarters, thirds), in menu order. Both the menu bar's and the stage's context menu
// are made from this one table.
struct SVMaskPreset {
    enum class Kind { none, entireLayer, stageRegion };

    // The menu item's identifier, "slideshow.layer.mask.left-half".
    const char *identifier;
    // The English title, "Left Half".
    const char *title;
    Kind kind;
    // A separator stands before the item in both menus.
    bool startsGroup;
    // The stage region of a region mask, in fractions of the stage around its centre (y up).
    double x, y, width, height;
    // The menu picture: the region drawn at its place in a stage outline.
    SVMaskPictureAlignment pictureAlignment;
    double pictureWidth, pictureHeight;

    // The key of the title in the mask inspector's string table, "Menu.title.left-half".
    QString titleKey() const;

    static std::span<const SVMaskPreset> all();
};
