#pragma once

#include "model/SVModelObject.h"

#include "platform/foundation/DispatchGroup.h"

#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SVAbsoluteFileRef;
class SVMediaFileRef;

// The value limited to the bounds: the lower one below it, the upper one above it. The bounds are not
// checked against each other, so with lower > upper every value below lower gives lower and every other
// value gives upper.
template <class T> T ClippedValue(const T &value, const T &lower, const T &upper)
{
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

// A model object that stands for one media file on a slide: the original file and the working copy in
// the package, the media item's identifier, the lifetime in slides, the sound tag, the editor warning,
// and the machinery that learns the file's facts in the background.
//
// Kinds declare their loaded facts themselves and read them in loadAsyncValuesFrom(). That runs on a
// background thread while getters on other threads read the facts, so kinds keep them behind
// asyncValuesLock().
class SVMediaObject : public SVModelObject {
public:
    struct MediaValues {
        enum class Tag : qint64 { music = 10, effects = 20, video = 25, narration = 30 };
        static std::optional<Tag> tagFromRaw(qint64 raw);

        // Ordered by precedence: a higher state outranks every lower one.
        enum class AuthoringState : qint64 {
            ok = 0,
            zoomWarning = 1,
            fileFormatWarning = 2,
            mediaSizeWarning = 3,
            protectedMediaFiles = 4,
            mediaLoadTimeWarning = 5,
            mediaDurationWarning = 6,
            incompatibleMediaFile = 7,
            missingMediaFile = 8,
        };
        static std::optional<AuthoringState> authoringStateFromRaw(qint64 raw);

        std::shared_ptr<SVAbsoluteFileRef> originalFileRef;
        std::shared_ptr<SVMediaFileRef> workingFileRef;
        std::optional<QString> mediaFileIdentifier;
        bool isDiscardable = false;
        // Slides covered from the starting slide; 0 lasts as long as the media.
        qint64 lifetime = 1;
        // A Tag raw value; 0 for none.
        qint64 tag = 0;
        // Never stored; rebuilt after reading.
        AuthoringState authoringState = AuthoringState::ok;

        bool isDiscreteLifetime() const { return lifetime > 0; }
        bool isNaturalLifetime() const { return lifetime == 0; }
    };
    using Tag = MediaValues::Tag;
    using AuthoringState = MediaValues::AuthoringState;

    SVMediaObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    // Throws the decoder's error for a mistyped entry; a mistyped "lifetime" falls back to "length".
    explicit SVMediaObject(const platform::StructuredDecoder &decoder);
    // Never fails: mistyped entries keep their defaults.
    SVMediaObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent);
    explicit SVMediaObject(platform::KeyedUnarchiver &coder);
    ~SVMediaObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // The whole record, written as it is: no notification, no undo.
    virtual const MediaValues &mediaValues() const { return m_mediaValues; }
    virtual void setMediaValues(MediaValues values) { m_mediaValues = std::move(values); }

    const std::shared_ptr<SVAbsoluteFileRef> &originalFileRef() const { return m_mediaValues.originalFileRef; }
    void setOriginalFileRef(const std::shared_ptr<SVAbsoluteFileRef> &fileRef);
    // A change discards the loaded facts and clears a missing-file warning.
    const std::shared_ptr<SVMediaFileRef> &workingFileRef() const { return m_mediaValues.workingFileRef; }
    virtual void setWorkingFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef);
    const std::optional<QString> &mediaFileIdentifier() const { return m_mediaValues.mediaFileIdentifier; }
    void setMediaFileIdentifier(const std::optional<QString> &identifier);
    bool isDiscardable() const { return m_mediaValues.isDiscardable; }
    void setDiscardable(bool discardable);
    qint64 tag() const { return m_mediaValues.tag; }
    virtual void setTag(qint64 tag);
    qint64 lifetime() const { return m_mediaValues.lifetime; }
    void setLifetime(qint64 lifetime);
    // Holds a read lifetime to [0, slideCount], quietly: a span beyond the show, or a negative one, would
    // list slides without end. Answers whether it changed.
    bool clampLifetime(qint64 slideCount);

    // The raw value of the state; the setter ignores values outside the states and registers no undo.
    qint64 authoringStateRaw() const { return static_cast<qint64>(m_mediaValues.authoringState); }
    void setAuthoringStateRaw(qint64 raw);
    AuthoringState authoringState() const { return m_mediaValues.authoringState; }
    virtual void setAuthoringState(AuthoringState state);

    // Seconds of media; 0 for kinds without a time axis.
    virtual double duration() const { return 0.0; }
    // A medium that falls short of the time it is to fill by less than a frame of playback (60 a second) fills
    // it: no frame shows the difference, which the rounding of an encoder's padding alone can make.
    static constexpr double durationWarningTolerance = 1.0 / 60.0;
    // Whether `played` seconds of the medium fall short of `required` by a frame or more.
    static bool fallsShort(double played, double required) { return required - played >= durationWarningTolerance; }
    // No working file reference, no URL, or nothing at the URL.
    virtual bool isMissingMediaFile() const;
    virtual bool isProtectedMediaFile() const { return false; }
    // The first existing of: the original file, the working copy's recorded original and source, the copy.
    virtual std::optional<QUrl> bestOriginalURL() const;

    // Loads started and loads finished; a load is running while they differ.
    qint64 asyncValuesRequestCount() const { return m_asyncValuesRequestCount; }
    qint64 asyncValuesReceiveCount() const { return m_asyncValuesReceiveCount; }
    // Starts one background load, inside the document's file-I/O group, unless one is running or there is
    // no URL or no document. Any thread.
    virtual void loadAsyncValuesWith(const std::shared_ptr<SVDocument> &document);
    // The readable working file, else the readable original file, else none.
    virtual std::optional<QUrl> urlForAsyncValues() const;
    // Reads the kind's facts from the file and stores them; runs on a background thread. Every kind with a
    // file overrides it; the base stops the program.
    virtual void loadAsyncValuesFrom(const QUrl &url);
    // Blocks until no load of this object is running.
    virtual void waitForAsyncValues() const;
    // Runs the work once on the queue as soon as no load of this object is running (at once when none is),
    // for callers that must not block.
    void notifyAfterAsyncValues(platform::DispatchQueue &queue, platform::DispatchQueue::Work work) const;
    // Forgets the loaded facts so that the next request loads them again.
    virtual void discardAsyncValues() {}
    // Called after an effective change of the working file reference, once the loaded facts are discarded.
    virtual void workingFileRefDidChange() {}

    // The class name written for older readers.
    virtual QString legacyClassName() const;
    // The parent slide's position; none without a parent slide or when it has no position.
    virtual std::optional<qsizetype> incomingSlideIndex() const;
    // The incoming index plus the lifetime (at least 1), the largest index when the sum is too large.
    virtual std::optional<qsizetype> outgoingSlideIndex() const;
    // Every index from the incoming to the outgoing one, both included; indexes past the end of the show
    // stop one past its last slide, so that a stored lifetime of any size gives a list as long as the show.
    virtual std::vector<qsizetype> slideIndexes() const;
    // The first and the last of those indexes, without the list between.
    std::optional<std::pair<qsizetype, qsizetype>> slideIndexRange() const;

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    // Only a slide or none; anything else stops the program.
    void setParent(const std::shared_ptr<platform::Object> &parent) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    QStringList archiveClassChain() const override;
    static void registerArchiveClass();
    // Upgrades the two file references; the model object's own upgrade is not run.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;

protected:
    // `index` + `slides`, held at the ends of the integers instead of overflowing.
    static qint64 slideIndexAfter(qint64 index, qint64 slides);
    // Kinds hold it while they read or write their loaded facts.
    std::mutex &asyncValuesLock() const { return m_asyncValuesLock; }
    // Sets missingMediaFile when the file is missing. The structured reader runs it with the base's test; a
    // kind that overrides isMissingMediaFile() runs it again at the end of its own structured reader.
    void markMissingMediaFileIfNeeded();
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    void announceAuthoringState(AuthoringState state);

    MediaValues m_mediaValues;
    platform::DispatchGroup m_asyncValuesGroup;
    std::atomic<qint64> m_asyncValuesRequestCount = 0;
    std::atomic<qint64> m_asyncValuesReceiveCount = 0;
    // Makes the running-load check and the start of a load one step, whichever threads ask.
    std::mutex m_loadStartLock;
    mutable std::mutex m_asyncValuesLock;
};
