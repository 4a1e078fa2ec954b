#pragma once

class SVEngine;

// What both export engines do alike when they step: a slide begins once the frame's time reaches its
// checkpoint (the closing object's included), and each advance is logged on the export log.
namespace SVExportEngineStepping {

bool reachedNextCheckpoint(const SVEngine &engine);
void logAdvance(const SVEngine &engine, int slideIndex);

} // namespace SVExportEngineStepping
