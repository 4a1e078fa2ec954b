#pragma once

#include "HVLogger.h"

namespace platform {

// The category loggers of SlidoviaCore. Each is created on first use and hands every message that passes
// its own level on to the main logger, HVLogger::log(), forced past the main logger's level. The program
// sets their levels from the preferences at start-up; they start at the warning level.
HVLogger &logGeneral();
HVLogger &logFileIO();
HVLogger &logAuthoring();
HVLogger &logStage();
HVLogger &logStoryboard();
HVLogger &logText();
HVLogger &logPlayback();
HVLogger &logRender();
HVLogger &logExport();
HVLogger &logMedia();

} // namespace platform
