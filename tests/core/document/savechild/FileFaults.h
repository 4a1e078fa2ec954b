#pragma once

// The save child's faults, read from its environment: SLIDOVIA_FAULT_ROOT (the folder whose changes count),
// SLIDOVIA_KILL_AT (the operation, counted from 1, at which the process kills itself) and
// SLIDOVIA_SPACE_BUDGET (the bytes that writes below the root may still take before they fail with
// ENOSPC). Nothing counts or fails before armFileFaults().
void armFileFaults();
void disarmFileFaults();
// The operations counted and the bytes written below the root since arming.
long fileFaultOperations();
long long fileFaultBytesWritten();
