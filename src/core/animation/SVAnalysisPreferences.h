#pragma once

#include "SVSlideshowAnimationController.h"

#include "platform/foundation/PreferenceTable.h"

#include <vector>

// The preferences of the automatic animation of layers and of the picture analysis it aims with.
class SVAnalysisPreferences : public platform::PreferenceTable {
public:
    using Row = platform::PreferenceRow;
    using PrefsKey = SVSlideshowAnimationController::PrefsKey;

    // Made on first use; registered at start-up and with the first authoring controller.
    static const SVAnalysisPreferences &shared();

    // How the automatic pan and zoom finds its target (SVImageAI::Prefs::PanAndZoomStrategy).
    const Row &panAndZoomStrategy;

    // The animation settings, one row for each key.
    const Row &animation(PrefsKey key) const;

private:
    SVAnalysisPreferences();
    std::vector<const Row *> m_animationRows;
};
