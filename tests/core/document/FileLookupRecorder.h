#pragma once

#include <QStringList>

// Records the paths that this test program's file calls name (existence checks, status, link reads,
// opening), wherever they come from: the model, Qt or the C library's callers. While recording, every
// call whose path has a component `component` is noted; outside a recording the calls only pass through.
namespace filelookups {
void startRecording(const QString &component);
// The paths noted since the start; ends the recording.
QStringList stopRecording();
} // namespace filelookups
