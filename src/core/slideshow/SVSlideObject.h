#pragma once

#include "effects/SVEffectsProtocol.h"
#include "model/SVModelInfoProtocol.h"
#include "model/SVModelObject.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/HVDoubleLinkedListElement.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

template <class Record> class SVFields;
class SVAudioObject;
class SVCacheFileRef;
class SVChapterObject;
class SVMediaObject;
class SVPreviewStageView;
class SVTransitionObject;
class SVVisualObject;
class SVVisualObjectFactory;

namespace platform {
class StructuredDecoder;
}

// A slide: its layers, the audio objects that start on it, the transition into it, the chapter that starts
// at it, a slot for every kind of the table of effect kinds (those the table offers slides apply to the whole
// slide and are stored), its timing and its preview image. The slideshow controller keeps the prev/succ links and the
// cached index up to date.
class SVSlideObject : public SVModelObject,
                      public SVEffectsProtocol,
                      public SVModelInfoProtocol,
                      public HVDoubleLinkedListElement<SVSlideObject> {
public:
    struct Values {
        enum class ContinueType : int { slideDuration = 0, userEvent = 1, audioMarker = 2, networkEvent = 3 };

        ContinueType continueType = ContinueType::slideDuration;
        double duration = 8.0;
        bool animated = true;
        // A blank slide the authoring controller appended by itself.
        bool transient = false;
        bool suppressWarnings = false;
        std::optional<QString> name;
        std::optional<SVAttributedString> notes;
        bool showForegroundLayer = true;
        bool showCameraLayer = true;

        // Duration and animated flag from the user defaults as they are now.
        Values();
    };
    using ContinueType = Values::ContinueType;
    static std::optional<ContinueType> continueTypeFromRaw(qint64 raw);
    static QString continueTypeName(ContinueType type);

    // Decided and written by the authoring controller; never stored.
    enum class AuthoringState : qint64 {
        valid = 0,
        durationTooShort = 1,
        transitionTooLong = 2,
        missingAudioMarker = 3
    };

    enum class Key {
        continueType,
        duration,
        animated,
        transient,
        suppressWarnings,
        showForegroundLayer,
        showCameraLayer,
        name,
        notes,
        previewFileRef,
        transitionObject,
        chapterObject,
        visualObjects,
        audioObjects
    };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    // Where a stored layer names its class.
    enum class ClassNameKey { className1, className2 };
    friend QString toString(ClassNameKey key);
    static std::optional<ClassNameKey> classNameKeyFromString(const QString &text);

    // The parent must be a document or nothing; anything else throws Error (inconsistentState).
    SVSlideObject(const std::shared_ptr<SVDocument> &document = {},
                  const std::shared_ptr<platform::Object> &parent = {});
    // A slide without document holding the layers in the given order.
    explicit SVSlideObject(const std::vector<std::shared_ptr<SVVisualObject>> &visualObjects);
    // Structured road; throws the decoder's CodingError, also for a "continueType" outside the cases. A
    // missing "audioItems" reads as no audio.
    explicit SVSlideObject(const platform::StructuredDecoder &decoder);
    // Property-list road; never fails: mistyped entries and layers of unknown classes are passed over.
    SVSlideObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent);
    // Keyed-archive road; never fails.
    explicit SVSlideObject(platform::KeyedUnarchiver &coder);
    ~SVSlideObject() override;

    // The stored values in key order, with the traits the panels show; "continueType", "name" and "notes" are
    // coded by hand (a continue type outside the cases fails only the structured road; name and notes are
    // stored differently on each road).
    static const SVFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // ---- Values ----
    // The whole record, stored with no lock test, notice or undo.
    const Values &values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    ContinueType continueType() const { return m_values.continueType; }
    void setContinueType(ContinueType continueType) { setContinueTypeValue(static_cast<qint64>(continueType)); }
    // The raw value; one outside 0 … 3 is ignored.
    qint64 continueTypeValue() const { return static_cast<qint64>(m_values.continueType); }
    void setContinueTypeValue(qint64 raw);
    double duration() const { return m_values.duration; }
    // Never below the transition's duration (below 0 under a cut); not-a-number counts as too short.
    void setDuration(double duration);
    bool animated() const { return m_values.animated; }
    void setAnimated(bool animated);
    bool transient() const { return m_values.transient; }
    void setTransient(bool transient);
    bool suppressWarnings() const { return m_values.suppressWarnings; }
    void setSuppressWarnings(bool suppressWarnings);
    bool showForegroundLayer() const { return m_values.showForegroundLayer; }
    void setShowForegroundLayer(bool show);
    bool showCameraLayer() const { return m_values.showCameraLayer; }
    void setShowCameraLayer(bool show);
    // An empty name is stored as none.
    const std::optional<QString> &name() const { return m_values.name; }
    void setName(const std::optional<QString> &name);
    // Notes without characters are stored as none.
    const std::optional<SVAttributedString> &notes() const { return m_values.notes; }
    void setNotes(const std::optional<SVAttributedString> &notes);

    // A plain store.
    qint64 state() const { return m_state; }
    void setState(qint64 state) { m_state = state; }
    // None for a state outside the cases.
    std::optional<AuthoringState> authoringState() const;

    // For a slide that advances at an audio marker, the span between its checkpoints; else its duration.
    double effectiveDuration() const;

    // ---- Transition and chapter ----
    // Always present. A locked slide keeps it; an empty transition is ignored.
    const std::shared_ptr<SVTransitionObject> &transitionObject() const { return m_transitionObject; }
    void setTransitionObject(const std::shared_ptr<SVTransitionObject> &transitionObject);
    const std::shared_ptr<SVChapterObject> &chapterObject() const { return m_chapterObject; }
    // Also tells the chapter-name text tokens, and with a new chapter its colour observers. A locked slide
    // keeps its chapter.
    void setChapterObject(const std::shared_ptr<SVChapterObject> &chapterObject);

    // ---- Layers and audio objects ----
    // Insert and remove attach and detach the object and register their opposite for undo; they report
    // the index to observers of "visualObjects" / "audioObjects". Indexes outside the list, and every change
    // of a locked slide, are ignored.
    const std::vector<std::shared_ptr<SVVisualObject>> &visualObjects() const { return m_visualObjects; }
    // The whole list at once, as one undo step.
    void setVisualObjects(const std::vector<std::shared_ptr<SVVisualObject>> &visualObjects);
    qsizetype countOfVisualObjects() const { return static_cast<qsizetype>(m_visualObjects.size()); }
    std::shared_ptr<SVVisualObject> objectInVisualObjectsAtIndex(qsizetype index) const;
    void insertObjectInVisualObjects(const std::shared_ptr<SVVisualObject> &object, qsizetype index);
    void removeObjectFromVisualObjectsAtIndex(qsizetype index);

    const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects() const { return m_audioObjects; }
    void setAudioObjects(const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects);
    qsizetype countOfAudioObjects() const { return static_cast<qsizetype>(m_audioObjects.size()); }
    std::shared_ptr<SVAudioObject> objectInAudioObjectsAtIndex(qsizetype index) const;
    void insertObjectInAudioObjects(const std::shared_ptr<SVAudioObject> &object, qsizetype index);
    void removeObjectFromAudioObjectsAtIndex(qsizetype index);
    // The stored list itself, for reordering without notice, undo or attaching.
    std::vector<std::shared_ptr<SVAudioObject>> &storedAudioObjects() { return m_audioObjects; }

    // The layers, then the audio objects.
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjects() const;

    // ---- Navigation ----
    // The position in the document's list: the cached one, else searched for (and cached); none without a
    // document or outside its list.
    std::optional<qint64> index() const override;
    // The cached position, brought up to date if the slides before it moved; none until one is cached.
    std::optional<qint64> cachedIndex() const;
    void setCachedIndex(std::optional<qint64> index) { m_cachedIndex = index; }
    // Numbers this slide at the index, and every following one from there on: in the document's list at once
    // in effect, in fact when an index is next asked for, so that many slides put in one after another cost
    // one numbering of the rest of the show, not one each.
    void updateCachedIndex(qint64 index);
    // The own chapter, else that of the nearest earlier slide.
    std::shared_ptr<SVChapterObject> currentChapter() const;
    // The chapter of the nearest following slide that has one included in the variant (never the own).
    std::shared_ptr<SVChapterObject> nextChapter(const std::optional<QString> &playbackVariant = std::nullopt) const;
    bool isChapterStart() const { return m_chapterObject != nullptr; }
    // No layers; audio objects do not count.
    bool isBlankSlide() const { return m_visualObjects.empty(); }
    // The first layer of the nearest earlier / following slide that has layers.
    std::shared_ptr<SVVisualObject> firstPrevVisualObject() const;
    std::shared_ptr<SVVisualObject> firstSuccVisualObject() const;
    // The first audio object on the track, stashed ones included.
    std::shared_ptr<SVAudioObject> audioObjectWithTrackIndex(qint64 trackIndex) const;
    std::vector<std::shared_ptr<SVAudioObject>> unstashedAudioObjects() const;

    // ---- Effect slots (SVEffectsProtocol): assigning only stores ----
    const SVEffectSlots &effectSlots() const override { return m_effects; }
    SVEffectSlots &effectSlots() override { return m_effects; }
    // The effects in slot order.
    std::vector<std::shared_ptr<SVModelObject>> effectObjects() const;

    // ---- Class-level defaults for new slides, in the user defaults ----
    // 0.5 … 60 s; 8 s when unset or not a number.
    static double defaultDuration();
    static void setDefaultDuration(double duration);
    static bool defaultAnimated();
    static void setDefaultAnimated(bool animated);
    // The raw value as stored, not validated; 0 when unset.
    static qint64 defaultContinueType();
    static void setDefaultContinueType(qint64 continueType);

    // ---- Preview image ----
    // The image in memory; without one, loads or renders it and waits for that.
    std::optional<QImage> previewImage();
    // The image in memory; without one, starts loading or rendering and answers what is there right away.
    std::optional<QImage> asyncPreviewImage();
    // Loads or renders anew even with an image in memory; waits unless `async`.
    void renderPreviewImage(bool async);
    bool isPreviewImageLoaded() const;
    // Drops the image in memory, without notice; the file stays.
    void discardPreview();
    // Renders the slide at a fraction of its duration into the shared stage view and keeps the image; does
    // nothing while an image is in memory unless `alwaysRender`. The handler gets the image on the thread
    // that rendered it and is not called when nothing was rendered. Writes no file.
    void renderPreviewImageIfNeeded(double fraction = 0.5, bool alwaysRender = false,
                                    std::function<void(const QImage &)> completionHandler = {});
    // Writes the image as the JPEG preview file to the reference's location, else to the default one.
    void savePreview(const std::optional<QImage> &image, const std::shared_ptr<SVCacheFileRef> &fileRef = {});
    // <working directory>/Cache/<previewFilename>.
    std::optional<QUrl> defaultPreviewURL() const;
    // "SVSlideObject-preview-<uuid>.jpg".
    QString previewFilename() const;
    // The bytes of the preview file in the working or the package's "Cache" folder; renders the preview
    // first when neither holds it. Blocks.
    std::optional<QByteArray> previewData();
    // Plain storage, safe from any thread.
    std::shared_ptr<SVCacheFileRef> previewFileRef() const;
    void setPreviewFileRef(const std::shared_ptr<SVCacheFileRef> &fileRef);
    std::optional<QImage> storedPreviewImage() const;
    void setStoredPreviewImage(const std::optional<QImage> &image);
    // Stores the image on the main queue, where the observers of previewImage hear of it; nothing when the
    // slide is gone by then. Callable from any thread.
    static void storePreviewImageOnMainQueue(const std::weak_ptr<platform::Object> &slide,
                                             const std::optional<QImage> &image);

    // The stage views previews are rendered into, shared by every slide; set on the main thread.
    static std::shared_ptr<SVPreviewStageView> previewStageView();
    static void setPreviewStageView(const std::shared_ptr<SVPreviewStageView> &view);
    static std::shared_ptr<SVPreviewStageView> largePreviewStageView();
    static void setLargePreviewStageView(const std::shared_ptr<SVPreviewStageView> &view);

    // Renders one frame of the slide at a fraction of its duration into the stage view, loading its media,
    // on the calling thread. The program installs the preview engine's once, at start-up; without one a
    // frame is composed from the layers' thumbnails as far as they have loaded.
    using ImageRenderer = std::function<std::optional<QImage>(
        const std::shared_ptr<SVSlideObject> &slide, double fraction, const std::shared_ptr<SVPreviewStageView> &view)>;
    static void setImageRenderer(ImageRenderer renderer);

    // Renders one frame of the slide at a fraction of its duration into the stage view on the shared serial
    // queue and hands the image, or none, to the handler there. Without a document or a view the handler
    // gets none at once.
    static void renderImage(const std::shared_ptr<SVSlideObject> &slide, double fraction,
                            const std::shared_ptr<SVPreviewStageView> &stageView,
                            std::function<void(std::optional<QImage>)> completionHandler);

    // ---- Model object overrides ----
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    // Only a document or nothing; another object throws Error (inconsistentState).
    void setParent(const std::shared_ptr<platform::Object> &parent) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;
    // Drops the preview image, deletes stale preview files and asks for new checkpoint times as requested.
    void update(UpdateOptions updates = {}) override;

    // The class that decodes a stored layer, from its "className", else its "class"; none for an unknown
    // name. Throws the decoder's error for a mistyped name.
    static const SVVisualObjectFactory *visualObjectTypeMapper(const platform::StructuredDecoder &decoder);

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    static void registerArchiveClass();
    // Asks every child, whatever the earlier answers; true when any changed.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;
    QString description() const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    // The cached index once the owner's stale places are numbered again, if this one's is among them.
    const std::optional<qint64> &upToDateCachedIndex(const SVDocument &owner) const;
    // The generic setter with the field's updates.
    template <class V> void setField(Key key, const V &value, V &storage);
    // The initial values every constructor starts from.
    void createChildren();
    void checkParent(const std::shared_ptr<platform::Object> &parent) const;
    void readStructured(const platform::StructuredDecoder &decoder);
    void readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document);
    void readArchive(platform::KeyedUnarchiver &coder);
    // The previews: loading or rendering in the background, and the stale files.
    void asyncRenderPreviewImage();
    void publishPreviewImageChange();
    void deletePreviewFiles();

    Values m_values;
    qint64 m_state = 0;
    mutable std::optional<qint64> m_cachedIndex;
    std::shared_ptr<SVTransitionObject> m_transitionObject;
    std::shared_ptr<SVChapterObject> m_chapterObject;
    std::vector<std::shared_ptr<SVVisualObject>> m_visualObjects;
    std::vector<std::shared_ptr<SVAudioObject>> m_audioObjects;
    SVEffectSlots m_effects;
    platform::DispatchGroup m_previewGroup;
    // The preview files were discarded by an edit: the saved package's copy (kept for the saved version)
    // shows the slide as it was.
    std::atomic<bool> m_packagePreviewIsStale{false};
    // The image and file reference are written from the serial queue and the main queue.
    mutable std::mutex m_previewLock;
    std::optional<QImage> m_previewImage;
    std::shared_ptr<SVCacheFileRef> m_previewFileRef;
};
