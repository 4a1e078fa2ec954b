#pragma once

#include "SVControllerProtocol.h"

#include "slideshow/SVCheckpoint.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Object.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class SVAudioObject;
class SVAudioObjectsController;
class SVChapterObject;
class SVChapterObjectsController;
class SVEnvelope;
class SVImageObject;
class SVImageObjectsController;
class SVMapObject;
class SVMapObjectsController;
class SVSettings;
class SVSlideObject;
class SVSlideObjectsController;
class SVTextObject;
class SVTextObjectsController;
class SVTransform;
class SVTransitionObject;
class SVTransitionObjectsController;
class SVVideoObject;
class SVVideoObjectsController;
class SVVisualObject;
class SVVisualObjectsController;

// The document's central non-view controller: the playhead, the nine selection controllers of the options
// panel, flat lists of the objects of one kind across the show, the slide list with undo, the checkpoint
// times and the spans of audio items. The authoring controller derives from it. Main thread only.
class SVSlideshowController : public platform::Object, public SVControllerProtocol {
public:
    enum class Errors {
        indexOutOfRange, // a slide list operation or query got an index outside its range
    };
    class Error : public std::out_of_range {
    public:
        Error(Errors error, const QString &message);
        Errors error() const { return m_error; }

    private:
        Errors m_error;
    };

    // Posted after every playhead write, with the controller as object and the playhead under "playhead".
    static const QString playheadDidChangeNotification;
    static const QString playheadKey;

    // Stores the document without registering: the creator calls addController().
    explicit SVSlideshowController(const std::shared_ptr<SVDocument> &document);
    ~SVSlideshowController() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // SVControllerProtocol.
    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    // Registers with a new document, and leaves the old one when the document becomes empty.
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override { m_mode = mode; }
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override { m_isClosing = closing; }
    void documentDidOpen(const std::exception_ptr &error) override;
    // Detaches the selection controllers from the undo manager.
    void prepareForClosing() override;
    void documentWillClose() override;

    virtual void didChangeSettings();
    virtual void didChangeSlideObjects();
    // Gives the document's undo manager to every selection controller but the map controller's.
    virtual void enableObjectControllerUndo();

    // Sends objectWillChange, then posts playheadDidChangeNotification.
    void publishObjectWillChange() override;

    qint64 playhead() const { return m_playhead; }
    // Clamped to 0 … slide count: the place after the last slide is a playhead too.
    void setPlayhead(qint64 playhead);
    // The current playhead at once, then every value written.
    [[nodiscard]] platform::Cancellable playheadDidChange(std::function<void(qint64)> handler);

    const std::shared_ptr<SVSlideObjectsController> &slideObjectsController() const { return m_slideObjectsController; }
    const std::shared_ptr<SVTransitionObjectsController> &transitionObjectsController() const
    {
        return m_transitionObjectsController;
    }
    const std::shared_ptr<SVChapterObjectsController> &chapterObjectsController() const
    {
        return m_chapterObjectsController;
    }
    const std::shared_ptr<SVVisualObjectsController> &visualObjectsController() const
    {
        return m_visualObjectsController;
    }
    const std::shared_ptr<SVImageObjectsController> &imageObjectsController() const { return m_imageObjectsController; }
    const std::shared_ptr<SVVideoObjectsController> &videoObjectsController() const { return m_videoObjectsController; }
    const std::shared_ptr<SVTextObjectsController> &textObjectsController() const { return m_textObjectsController; }
    const std::shared_ptr<SVMapObjectsController> &mapObjectsController() const { return m_mapObjectsController; }
    const std::shared_ptr<SVAudioObjectsController> &audioObjectsController() const { return m_audioObjectsController; }

    // Built anew from the document at every read, in slide order and within a slide in its own order.
    std::shared_ptr<SVSettings> settings() const;
    // A copy of the document's list (an empty one without a document), so that a caller may change the list
    // while it goes through the copy or passes one of its slides on. Reads that run often and change nothing
    // take the document's own list instead.
    std::vector<std::shared_ptr<SVSlideObject>> slideObjects() const;
    virtual std::vector<std::shared_ptr<SVTransitionObject>> transitionObjects() const;
    virtual std::vector<std::shared_ptr<SVChapterObject>> chapterObjects() const;
    virtual std::vector<std::shared_ptr<SVAudioObject>> audioObjects() const;
    virtual std::vector<std::shared_ptr<SVVisualObject>> visualObjects() const;
    // Only layers of exactly the image class: text and map layers are left out.
    virtual std::vector<std::shared_ptr<SVImageObject>> imageObjects() const;
    virtual std::vector<std::shared_ptr<SVVideoObject>> videoObjects() const;
    virtual std::vector<std::shared_ptr<SVTextObject>> textObjects() const;
    virtual std::vector<std::shared_ptr<SVMapObject>> mapObjects() const;
    virtual std::vector<std::shared_ptr<SVEnvelope>> opacityEnvelopes() const;
    virtual std::vector<std::shared_ptr<SVTransform>> transforms() const;
    virtual std::vector<std::shared_ptr<SVEnvelope>> animationEnvelopes() const;

    // The slide list, each change with its inverse on the document's undo manager. Without a document they
    // do nothing; an index outside 0 … count (insertion) or 0 … count - 1 throws Error.
    virtual qsizetype countOfSlideObjects() const;
    // None for an index outside the list.
    virtual std::shared_ptr<SVSlideObject> objectInSlideObjectsAtIndex(qsizetype index) const;
    virtual void insertObject(const std::shared_ptr<SVSlideObject> &slide, qsizetype index);
    virtual void removeObjectFromSlideObjectsAtIndex(qsizetype index);
    virtual void replaceObject(const std::shared_ptr<SVSlideObject> &slide, qsizetype index);

    // The index moved past slides of chapters the playback variant leaves out; the slide count when all
    // slides from there on are left out. Throws Error for an index that names no slide.
    virtual qsizetype adjustedSlideIndex(qsizetype index) const;

    SVCheckpointTimes calculateCheckpointTimes() const;
    // When a slide that advances at an audio marker ends, given the checkpoints before it.
    std::optional<double> firstAudioMarkerTime(const SVCheckpointTimes &checkpoints) const;
    // The audio items playing at the slide: its own first, then those of earlier slides reaching into it.
    std::vector<std::shared_ptr<SVAudioObject>> activeAudioObjects(qsizetype index) const;
    // The number of slides the item spans from the start slide (at least 1).
    qint64 slideCount(const SVAudioObject &audioObject, qsizetype startIndex) const;
    // From the start slide up to, not including, the first slide boundary at or after the end; past the
    // last boundary one more slide per default slide duration. At least 1; 0 without a document.
    qint64 slideCount(double offset, double duration, qsizetype startIndex) const;

private:
    std::shared_ptr<SVSlideshowController> self();
    void attach(const std::shared_ptr<SVSlideObject> &slide, const std::shared_ptr<SVDocument> &document,
                const std::shared_ptr<SVSlideObject> &prev, const std::shared_ptr<SVSlideObject> &next);
    static void detach(SVSlideObject &slide);
    void registerListUndo(const QString &name, std::function<void(SVSlideshowController &)> handler);
    template <class Layer> std::vector<std::shared_ptr<Layer>> layersOf() const;
    void checkIndex(qsizetype index, qsizetype limit, const char *operation) const;

    qint64 m_playhead = 0;
    std::shared_ptr<SVSlideObjectsController> m_slideObjectsController;
    std::shared_ptr<SVTransitionObjectsController> m_transitionObjectsController;
    std::shared_ptr<SVChapterObjectsController> m_chapterObjectsController;
    std::shared_ptr<SVVisualObjectsController> m_visualObjectsController;
    std::shared_ptr<SVImageObjectsController> m_imageObjectsController;
    std::shared_ptr<SVVideoObjectsController> m_videoObjectsController;
    std::shared_ptr<SVTextObjectsController> m_textObjectsController;
    std::shared_ptr<SVMapObjectsController> m_mapObjectsController;
    std::shared_ptr<SVAudioObjectsController> m_audioObjectsController;
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};
