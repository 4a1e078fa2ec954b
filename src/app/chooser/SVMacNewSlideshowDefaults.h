#pragma once

#include <QString>

// The title and stage size the chooser offers for a new slideshow, kept in the user defaults under the
// preference names "defaultSettingsTitle", "defaultSettingsWidth" and "defaultSettingsHeight". Setting one
// also sets the default a new slideshow's settings start from ("SVSettings-title", "-width", "-height").
class SVMacNewSlideshowDefaults {
public:
    static constexpr int defaultWidth = 3840;
    static constexpr int defaultHeight = 2160;

    static QString title();
    static void setTitle(const QString &title);
    // A stored size that is not a positive number gives the default.
    static int width();
    static void setWidth(int width);
    static int height();
    static void setHeight(int height);
};
