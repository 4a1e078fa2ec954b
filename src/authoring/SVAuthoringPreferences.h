#pragma once

#include "platform/foundation/PreferenceTable.h"

// The preferences of authoring: the look of new texts and whether documents save themselves.
class SVAuthoringPreferences : public platform::PreferenceTable {
public:
    using Row = platform::PreferenceRow;

    // Made on first use; registered at start-up and with the first authoring controller.
    static const SVAuthoringPreferences &shared();

    const Row &textFontFamily;
    const Row &textFontFace;
    const Row &textFontSize;
    // An archived colour; white when none is stored.
    const Row &textFontColor;
    // SVTextAttributes::Alignment's raw value.
    const Row &textAlignment;
    const Row &autoSavingEnabled;

private:
    SVAuthoringPreferences();
};
