#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVDocument;

// Clones of an open slideshow: independent documents of a chosen part of the show. The document's
// authoring slideshow controller implements it. Main thread only.
class SVSlideshowCloneCommands {
public:
    using DocumentFactory = std::function<std::shared_ptr<SVDocument>()>;

    virtual ~SVSlideshowCloneCommands() = default;

    // Each throws SVModelObject::Error (deepCopyFailed) when a slide cannot be copied; the clone holds
    // exactly the chosen slides and the audio that plays over them, locked content included. Chosen are
    // every slide, the slides at the indexes, or the slides whose chapter the playback variant includes
    // (and those without a chapter).
    virtual std::shared_ptr<SVDocument> clone(const DocumentFactory &makeDocument) = 0;
    virtual std::shared_ptr<SVDocument> clone(const DocumentFactory &makeDocument,
                                              const std::vector<qsizetype> &slideIndexes) = 0;
    virtual std::shared_ptr<SVDocument> clone(const DocumentFactory &makeDocument,
                                              const std::optional<QString> &playbackVariant) = 0;

protected:
    SVSlideshowCloneCommands() = default;
    SVSlideshowCloneCommands(const SVSlideshowCloneCommands &) = default;
    SVSlideshowCloneCommands &operator=(const SVSlideshowCloneCommands &) = default;
};
