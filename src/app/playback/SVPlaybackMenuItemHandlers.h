#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

class SVDocumentPlayback;
class SVDocumentTransport;
struct SVPaneContext;

// What the playback area adds to the window's menu table: preview, pause and stop, the slide and chapter
// jumps, muting of the audio kinds and the playback variants. Each item is disabled once the document is
// gone.
HVMenuItemHandlers playbackMenuItemHandlers(const SVPaneContext &context, SVDocumentPlayback &playback,
                                            SVDocumentTransport &transport);
