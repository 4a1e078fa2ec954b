#pragma once

#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/PreferenceTable.h"

#include <vector>

// The preferences of the model and the libraries above it that need no table of their own: the defaults
// of new slides, transitions and sounds, the master volume, the file encryption's seeds, the icon theme
// and the GPU's debug drawing.
class SVModelPreferences : public platform::PreferenceTable {
public:
    using Row = platform::PreferenceRow;

    // Made on first use; registered at start-up and by the first reader of a registered row.
    static const SVModelPreferences &shared();

    const Row &fileEncryptionFirstSeed;
    const Row &fileEncryptionSecondSeed;
    // The player's volume, 0 … 1.
    const Row &masterVolume;
    const Row &slideDuration;
    const Row &slideAnimated;
    const Row &slideContinueType;
    // "SVSettings-<key>": the settings of new slideshows, one row per settings key.
    const Row &slideshowSettings;
    // The volume of new sounds.
    const Row &audioVolume;
    // Read for the effect and mask icons; nothing in the program stores it.
    const Row &themeType;
    const Row &debugRendering;

    // The defaults of new transitions, one row for each key.
    const Row &transition(SVTransitionObject::Key key) const;

private:
    SVModelPreferences();
    std::vector<const Row *> m_transitionRows;
};
