#pragma once

#include "SVAuthoringInsertOptions.h"

#include "text/SVTextAttributes.h"

#include <QUrl>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVAudioObject;
class SVDocument;
class SVModelObject;
class SVSlideObject;
class SVTextObject;
class SVVisualObject;

// Bringing material into an open slideshow: slides, layers and audio items at a place (filling blank
// slides and placeholders as the options say), blank slides and the end of the show, new texts, and the
// slides of another document. The document's authoring slideshow controller implements it; every insertion
// is made of its undoable primitives. Main thread only.
class SVSlideshowInsertionCommands {
public:
    using Options = SVAuthoringInsertOptions;

    virtual ~SVSlideshowInsertionCommands() = default;

    // ---- Inserting ----

    // The inserted slides, transitions, layers and audio items in order; empty while closing.
    virtual std::vector<std::shared_ptr<SVModelObject>>
    insert(const std::vector<std::shared_ptr<SVSlideObject>> &slides, qsizetype index, Options options) = 0;
    virtual std::vector<std::shared_ptr<SVModelObject>>
    insertLayers(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                 const std::shared_ptr<SVSlideObject> &slide, qsizetype index) = 0;
    virtual std::vector<std::shared_ptr<SVModelObject>>
    insert(const std::vector<std::shared_ptr<SVVisualObject>> &layers, qsizetype slideIndex, qsizetype visualIndex,
           Options options) = 0;
    struct PlaceholderHit {
        qsizetype slideIndex = 0;
        qsizetype visualIndex = 0;
        std::shared_ptr<SVVisualObject> layer;
    };
    virtual PlaceholderHit nextPlaceholderLayerStartingAt(qsizetype slideIndex, qsizetype visualIndex,
                                                          bool allowReplacing) const = 0;
    virtual void adjustContent(const std::shared_ptr<SVVisualObject> &layer, Options options) = 0;
    virtual void insert(const std::shared_ptr<SVAudioObject> &audio, qint64 trackIndex, qsizetype slideIndex) = 0;

    // ---- Blank slides and the end of the show ----

    virtual std::vector<std::shared_ptr<SVSlideObject>> insertBlankSlide(qsizetype index) = 0;
    // A blank slide at the playhead as one step "Insert Blank Slide", selected.
    virtual std::vector<std::shared_ptr<SVSlideObject>> insertBlankSlideAtPlayhead() = 0;
    virtual void insertTransientBlankSlides(qsizetype index, qsizetype count) = 0;
    virtual void appendTransientBlankSlides(qsizetype count) = 0;
    virtual std::shared_ptr<SVSlideObject> potentiallyAppendBlankSlides(qsizetype index) = 0;
    virtual void fixEndOfSlideshowByAddingOrRemovingBlankSlides(bool allowAdding, bool allowRemoving) = 0;

    // ---- New texts and audio places ----

    // The style of a new text: the show's text defaults, with the system font at 100 points where the
    // default font is not there.
    virtual SVTextAttributes newTextAttributes() const = 0;
    // A text layer "Double-click to Edit" in the style of a new text, on the first selected slide, as one
    // step "Add Text", selected; none without a selected slide.
    virtual std::shared_ptr<SVTextObject> addText() = 0;
    // A text layer with the words of a plain text file (UTF-8) in the style of a new text; none for a file
    // of another type, one that cannot be read or decoded, or one without words.
    virtual std::shared_ptr<SVVisualObject> plainTextLayer(const QUrl &url) const = 0;
    // Where a new audio file goes for the playhead at `index`: (track, slide index). A place counts only
    // where no item of that track plays: the proposed track is checked, then every track at the playhead,
    // then the first slide after it with a free track. None when every track is taken.
    virtual std::optional<std::pair<qint64, qsizetype>> freeAudioPlace(qsizetype index) const = 0;

    // ---- The slides of another document ----

    // Copies of the source's slides whose media files belong to this document, ready to be inserted. The
    // source stays as it was. Throws the copy's or the media import's error; nothing is inserted then.
    virtual std::vector<std::shared_ptr<SVSlideObject>> importSlideObjects(const SVDocument &source,
                                                                           Options options) = 0;

protected:
    SVSlideshowInsertionCommands() = default;
    SVSlideshowInsertionCommands(const SVSlideshowInsertionCommands &) = default;
    SVSlideshowInsertionCommands &operator=(const SVSlideshowInsertionCommands &) = default;
};
