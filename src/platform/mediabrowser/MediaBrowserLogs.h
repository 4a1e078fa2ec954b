#pragma once

#include "platform/foundation/HVLogger.h"

#include <exception>
#include <vector>

namespace platform::mediabrowser {

// The media browser's own loggers, each made on first use and handing what passes its level to the main
// logger. The program sets their levels to its media level; they start at the warning level.
HVLogger &log();             // libraries and their sources as a whole
HVLogger &logDataModel();    // containers loading their objects
HVLogger &logDragAndDrop();  // objects dragged out of the browser, files dropped on it
HVLogger &logFolderSource(); // folders listed by the folder sources
// All of them, in the order above.
std::vector<HVLogger *> loggers();

// What a failure says, for a log line.
QString describe(const std::exception_ptr &error);

} // namespace platform::mediabrowser
