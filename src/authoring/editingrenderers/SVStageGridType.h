#pragma once

#include <QtGlobal>
#include <optional>

// The grid drawn on the editing stage. The raw values are stored in the "gridType" preference.
enum class SVStageGridType : qint64 {
    regular = 0,      // lines every grid spacing, centred on the stage centre
    ruleOfThirds = 1, // two lines each way at the thirds of the stage
    custom = 2,       // the slideshow's custom guides
};

// The process-wide grid type; regular until the program sets it from the preference.
SVStageGridType stageGridType();
void setStageGridType(SVStageGridType type);
std::optional<SVStageGridType> stageGridTypeFromRaw(qint64 raw);
