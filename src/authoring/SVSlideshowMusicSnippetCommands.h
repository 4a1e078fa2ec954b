#pragma once

#include "SVAuthoringInsertOptions.h"

#include <QtGlobal>
#include <memory>
#include <vector>

class SVModelObject;
class SVSlideObject;

// Music snippets in an open slideshow: the audio of a snippet's slides laid onto a track of the show. The
// document's authoring slideshow controller implements it. Main thread only.
class SVSlideshowMusicSnippetCommands {
public:
    using Options = SVAuthoringInsertOptions;

    virtual ~SVSlideshowMusicSnippetCommands() = default;

    // The snippet's slides laid over the show's from `index` on: their layers and audio items (on `track`)
    // move onto the existing slides as long as the audio spans them, the remaining slides are inserted after.
    // The objects placed, in order.
    virtual std::vector<std::shared_ptr<SVModelObject>>
    insertMusicSnippet(const std::vector<std::shared_ptr<SVSlideObject>> &slides, qsizetype index, qint64 track,
                       Options options) = 0;

protected:
    SVSlideshowMusicSnippetCommands() = default;
    SVSlideshowMusicSnippetCommands(const SVSlideshowMusicSnippetCommands &) = default;
    SVSlideshowMusicSnippetCommands &operator=(const SVSlideshowMusicSnippetCommands &) = default;
};
