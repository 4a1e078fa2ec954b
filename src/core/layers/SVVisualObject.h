#pragma once

#include "SVMediaObject.h"
#include "SVTransformsProtocol.h"

#include "effects/SVEffectsProtocol.h"
#include "model/SVEnvelope.h"
#include "model/SVModelInfoProtocol.h"
#include "model/SVTransform.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QLatin1String>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVCacheFileRef;
// What the coding roads store of a layer beside its value records (SVVisualObjectCoding.cpp).
struct SVVisualObjectStoredParts;

namespace platform {
class KeyedDecodingContainer;
class KeyedEncodingContainer;
} // namespace platform

// A layer of a slide: a media object with an opacity curve, keyframe transforms and their animation
// envelopes, placeholder state, smart-group membership and one effect object in the slot of every kind of
// the table of effect kinds.
// The layer kinds give it their content's size and orientation.
class SVVisualObject : public SVMediaObject,
                       public SVTransformsProtocol,
                       public SVEffectsProtocol,
                       public SVModelInfoProtocol {
public:
    struct VisualValues {
        // Shared, not copied, by copies of the record.
        std::shared_ptr<SVEnvelope> opacityEnvelope;
        bool hidden = false;
        bool mirrored = false;
        bool syncTransforms = false;
        bool pseudo3DLayer = false;
        double pseudo3DFactor = 1.0;
        platform::PlistDictionary metadata;

        VisualValues();
    };

    struct PlaceholderValues {
        enum class FileReplaceBehavior : qint64 {
            none = 0,
            fitStage = 1,
            fillStage = 2,
            fitLayer = 3,
            fillLayer = 4,
            fitMask = 5,
            fillMask = 6,
        };
        static std::optional<FileReplaceBehavior> fileReplaceBehaviorFromRaw(qint64 raw);

        bool isPlaceholder = false;
        FileReplaceBehavior fileReplaceBehavior = FileReplaceBehavior::fillLayer;
        qint64 placeholderReplaceCount = 0;
        QSizeF initialPlaceholderSize{0.0, 0.0};
        std::vector<std::shared_ptr<SVTransform>> initialPlaceholderTransforms;
        bool applyPlaceholderStyle = false;

        // The placeholder look is drawn until the file is first replaced.
        bool shouldApplyPlaceholderStyle() const
        {
            return isPlaceholder && placeholderReplaceCount == 0 && applyPlaceholderStyle;
        }
    };
    using FileReplaceBehavior = PlaceholderValues::FileReplaceBehavior;

    // The zoom, x and y of one keyframe transform.
    struct ZoomAndPosition {
        double zoom = 0.0;
        double x = 0.0;
        double y = 0.0;
        bool operator==(const ZoomAndPosition &) const = default;
    };

    // The stored keys: the current ones, then the flat keys of older documents; the effect slots' keys are
    // the table's (SVEffectKindRow::slotKey), written between the two.
    enum class Key {
        opacityEnvelope,
        invisible,
        mirrored,
        syncTransforms,
        pseudo3DLayer,
        pseudo3DFactor,
        metadata,
        transforms,
        animations,
        thumbnailImage,
        thumbnailFile,
        placeholder,
        applyPlaceholderStyle,
        placeholderReplaceCount,
        initialPlaceholderSize,
        initialPlaceholderTransforms,
        fileReplaceBehavior,
        smartGroup,
        legacyClass,
        mask,
        strokeWidth,
        strokeColor,
        newFillColor,
        applyColorCorrection,
        tint,
        saturation,
        gamma,
        shadowOpacity,
        shadowBlurRadius,
        shadowOffset,
        blendMode,
    };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);
    // The keys of the layer's own values, in key order, from the field table every road codes them by; the
    // effect slots and the flat keys of older documents are not among them.
    static QStringList fieldKeys();

    // Posted with the layer as object when a transform of a pseudo-3D layer moved.
    static constexpr QLatin1String updatePseudo3DStackNotification{"SVVisualObject.updatePseudo3DStack"};
    // Posted with no object when the credits shown for layers may have changed.
    static constexpr QLatin1String updateCreditsNotification{"SVVisualObject.updateCredits"};
    // Layer tracks of a slide.
    static constexpr qsizetype maxTrackCount = 6;

    SVVisualObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    // Structured road; "opacityEnvelope", "transforms" and "animations" are required, and a
    // "fileReplaceBehavior" outside the cases fails with the decoder's error.
    explicit SVVisualObject(const platform::StructuredDecoder &decoder);
    // Property-list road; never fails.
    SVVisualObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                   const std::shared_ptr<platform::Object> &parent);
    explicit SVVisualObject(platform::KeyedUnarchiver &coder);
    ~SVVisualObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // ---- Value records: stored as given, no lock test, notice, undo or update ----
    virtual const VisualValues &visualValues() const { return m_visualValues; }
    virtual void setVisualValues(VisualValues values) { m_visualValues = std::move(values); }
    virtual const PlaceholderValues &placeholderValues() const { return m_placeholderValues; }
    virtual void setPlaceholderValues(PlaceholderValues values) { m_placeholderValues = std::move(values); }

    // ---- Visual values ----
    const std::shared_ptr<SVEnvelope> &opacityEnvelope() const { return visualValues().opacityEnvelope; }
    void setOpacityEnvelope(const std::shared_ptr<SVEnvelope> &envelope);
    bool hidden() const { return visualValues().hidden; }
    void setHidden(bool hidden);
    bool mirrored() const { return visualValues().mirrored; }
    void setMirrored(bool mirrored);
    // Turning it on makes every keyframe transform equal to the first.
    bool syncTransforms() const { return visualValues().syncTransforms; }
    void setSyncTransforms(bool syncTransforms);
    bool pseudo3DLayer() const { return visualValues().pseudo3DLayer; }
    void setPseudo3DLayer(bool pseudo3DLayer);
    double pseudo3DFactor() const { return visualValues().pseudo3DFactor; }
    void setPseudo3DFactor(double pseudo3DFactor);
    // Stored directly (no notice, no undo) unless the layer is locked.
    const platform::PlistDictionary &metadata() const { return visualValues().metadata; }
    void setMetadata(const platform::PlistDictionary &metadata);

    // ---- Placeholder values ----
    bool isPlaceholder() const { return placeholderValues().isPlaceholder; }
    // A change resets the placeholder values later on the main queue.
    void setIsPlaceholder(bool isPlaceholder);
    qint64 placeholderReplaceCount() const { return placeholderValues().placeholderReplaceCount; }
    void setPlaceholderReplaceCount(qint64 count);
    bool applyPlaceholderStyle() const { return placeholderValues().applyPlaceholderStyle; }
    void setApplyPlaceholderStyle(bool applyPlaceholderStyle);
    // The raw value; values outside 0 … 6, equal values and a locked layer are ignored.
    qint64 fileReplaceBehavior() const { return static_cast<qint64>(placeholderValues().fileReplaceBehavior); }
    void setFileReplaceBehavior(qint64 raw);
    // Both reset the placeholder values first while they hold nothing (0 x 0, empty); the setters store
    // directly.
    QSizeF initialPlaceholderSize();
    void setInitialPlaceholderSize(const QSizeF &size) { m_placeholderValues.initialPlaceholderSize = size; }
    std::vector<std::shared_ptr<SVTransform>> initialPlaceholderTransforms();
    void setInitialPlaceholderTransforms(std::vector<std::shared_ptr<SVTransform>> transforms)
    {
        m_placeholderValues.initialPlaceholderTransforms = std::move(transforms);
    }
    // Count 0, the display size and copies of the keyframe transforms; stored directly.
    virtual void resetPlaceholderValues();

    // ---- Geometry ----
    // Every kind answers its content's pixel size; the base is never asked.
    virtual QSizeF size() const;
    virtual QSizeF logicalSize() const { return size(); }
    // An orientation code 1 … 8 for kinds whose media has one, else 0.
    virtual qint64 orientation() const { return 0; }
    // Degrees.
    virtual double preferredRotation() const;
    virtual QSizeF displaySizeAtPreferredRotation() const;
    virtual bool allowTransparency() const { return false; }
    virtual qint64 layerRendererCount() const { return 1; }

    // ---- Keyframe transforms ----
    const std::vector<std::shared_ptr<SVTransform>> &transforms() const override { return storedTransforms(); }
    // Undoable, announced and attached as one change of "transforms".
    void setTransforms(const std::vector<std::shared_ptr<SVTransform>> &transforms);
    // The list as stored: no lock test, notice, undo or attaching.
    virtual const std::vector<std::shared_ptr<SVTransform>> &storedTransforms() const { return m_transforms; }
    void setStoredTransforms(std::vector<std::shared_ptr<SVTransform>> transforms) override
    {
        m_transforms = std::move(transforms);
    }
    std::vector<SVTransform::Values> transformValues() const override;
    // The first and last keyframe's values; identity values without transforms.
    SVTransform::Values startTransform() const override;
    SVTransform::Values finishTransform() const override;
    qsizetype countOfTransforms() const override { return static_cast<qsizetype>(transforms().size()); }
    std::shared_ptr<SVTransform> objectInTransformsAtIndex(qsizetype index) const override;
    // The list accessors: ignored on a locked layer or a bad index; each registers its inverse for undo.
    void insertObjectInTransforms(const std::shared_ptr<SVTransform> &transform, qsizetype index) override;
    void removeObjectFromTransformsAtIndex(qsizetype index) override;
    void replaceObjectInTransformsAtIndex(qsizetype index, const std::shared_ptr<SVTransform> &transform) override;
    // The keyframe at the other end of a two-keyframe motion, of the layer or of its mask.
    std::shared_ptr<SVTransform> oppositeTransform(const std::shared_ptr<SVTransform> &transform) const;

    // ---- Animation envelopes ----
    // The first entry is the layer's animation envelope.
    const std::vector<std::shared_ptr<SVEnvelope>> &animations() const { return storedAnimations(); }
    // Undoable, announced and attached as one change of "animations".
    void setAnimations(const std::vector<std::shared_ptr<SVEnvelope>> &animations);
    virtual const std::vector<std::shared_ptr<SVEnvelope>> &storedAnimations() const { return m_animations; }
    virtual void setStoredAnimations(std::vector<std::shared_ptr<SVEnvelope>> animations)
    {
        m_animations = std::move(animations);
    }
    // Null only while the list is empty; setting one into an empty list appends it.
    std::shared_ptr<SVEnvelope> animationEnvelope() const;
    void setAnimationEnvelope(const std::shared_ptr<SVEnvelope> &envelope);
    std::vector<SVEnvelope::Values> animationValues() const;
    qsizetype countOfAnimations() const { return static_cast<qsizetype>(animations().size()); }
    std::shared_ptr<SVEnvelope> objectInAnimationsAtIndex(qsizetype index) const;
    void insertObjectInAnimations(const std::shared_ptr<SVEnvelope> &envelope, qsizetype index);
    void removeObjectFromAnimationsAtIndex(qsizetype index);
    void replaceObjectInAnimationsAtIndex(qsizetype index, const std::shared_ptr<SVEnvelope> &envelope);

    // ---- Zoom statistics; a slide that does not animate counts only the first keyframe ----
    virtual double minZoom() const;
    virtual double maxZoom() const;
    virtual double avgZoom() const;
    virtual bool isZoomed() const;
    virtual bool isAnimated() const;
    virtual bool isZooming() const;
    virtual ZoomAndPosition minZoomAndPosition() const;

    // ---- Effect slots (SVEffectsProtocol): assigning only stores ----
    const SVEffectSlots &effectSlots() const override { return m_effects; }
    SVEffectSlots &effectSlots() override { return m_effects; }
    // The effects in slot order.
    std::vector<std::shared_ptr<SVModelObject>> effectObjects() const;

    // ---- Smart groups: the identities of every member, this layer included ----
    virtual const QStringList &storedSmartGroupUUIDs() const { return m_smartGroupUUIDs; }
    virtual void setStoredSmartGroupUUIDs(QStringList uuids) { m_smartGroupUUIDs = std::move(uuids); }
    virtual QStringList smartGroupUUIDs() const { return storedSmartGroupUUIDs(); }
    // Ignored on a locked layer or an equal list; undoable; requests no update.
    virtual void setSmartGroupUUIDs(const QStringList &uuids);
    bool isInSmartGroup() const { return !smartGroupUUIDs().isEmpty(); }
    // The document's layers named in the list, slide by slide in stacking order.
    std::vector<std::shared_ptr<SVVisualObject>> smartGroupVisualObjects() const;
    virtual bool allowSmartGroup() const { return false; }

    // ---- Thumbnail (SVVisualObjectThumbnails.cpp) ----
    // The filter hands its result (none when it cannot process the image) to the completion, exactly once.
    using ThumbnailCompletion = std::function<void(std::optional<QImage>)>;
    using ThumbnailEffectsFilterFunction =
        std::function<void(const std::shared_ptr<SVVisualObject> &, const QImage &, ThumbnailCompletion)>;
    // Applies the layer's effects to a fresh thumbnail; the default hands the image on unchanged. Set once at
    // start-up, before any render.
    static ThumbnailEffectsFilterFunction &thumbnailEffectsFilterFunction();
    // Posted on the main thread with the layer as object when its in-memory thumbnail changed.
    static constexpr QLatin1String thumbnailDidChangeNotification{"SVVisualObject.thumbnailDidChange"};
    static constexpr QLatin1String thumbnailFilePrefix{"SVVisualObject-thumbnail-"};

    // The in-memory thumbnail, else the shared cache's image for the working file; when neither exists and no
    // render is in flight, starts one (the result arrives with thumbnailDidChangeNotification). Main thread.
    std::optional<QImage> thumbnailImage() const;
    bool isThumbnailImageLoaded() const { return m_thumbnailImage.has_value(); }
    // Plain stores: no notice, no render.
    void setThumbnailImage(std::optional<QImage> image) { m_thumbnailImage = std::move(image); }
    const std::shared_ptr<SVCacheFileRef> &thumbnailFileRef() const { return m_thumbnailFileRef; }
    void setThumbnailFileRef(std::shared_ptr<SVCacheFileRef> fileRef) { m_thumbnailFileRef = std::move(fileRef); }
    // Requests one coalesced render; with `async` false also waits for the renders already in flight.
    void renderThumbnailImage(bool async);
    // The same render with its first step on the calling thread: the cache file read, or createThumbnail()
    // saved to it, before it returns; the effects filter and the publication follow as in any render.
    // Answers whether it made a new image for the cache file, whose reference is then recorded on the main
    // queue.
    bool renderThumbnailFileHere();
    // The same with the cache file's image already read (by thumbnailFileReader()): none where there was none.
    // With `saves`, a new image's save to the cache file is added to it instead of being made here: each
    // save may run on any thread, before the saved files are needed (their references are recorded on the
    // main queue as they are written).
    bool renderThumbnailFileHere(std::optional<QImage> readFromFile,
                                 std::vector<std::function<void()>> *saves = nullptr);
    // What reads the image of the layer's thumbnail cache file (none when the file is not there or does not
    // read), with the reference as it is now: made on the model's thread, run on any, so that many files
    // can be read side by side before their renders.
    std::function<std::optional<QImage>()> thumbnailFileReader() const;
    // One render: the cache file when readable, else createThumbnail() saved to the cache file; then the
    // effects filter, then publication on the main queue.
    void asyncRenderThumbnailImage();
    // What a render reads of the layer, copied on the thread that owns the model when the render starts: the
    // background steps work on this copy, never on the layer's values, which that thread may change
    // meanwhile (an undo puts another working file back, say).
    struct ThumbnailSource {
        // The name of the layer's PNG in the working "Cache" folder, which holds its identity.
        QString cacheFileName;
        // The working file's location; none without one.
        std::optional<QUrl> workingFileURL;
        // The readable file that the layer's facts are loaded from, for kinds that read the media itself
        // (a video's frame); none when neither is readable, or the kind does not ask for it.
        std::optional<QUrl> mediaURL;
    };
    // On the thread that owns the model: the cache file's name and the working file's location.
    virtual ThumbnailSource thumbnailSource() const;
    // The kind's own image of its content, at most a few hundred pixels; none in this class. Called on a
    // background thread, with the source copied when the render started.
    virtual std::optional<QImage> createThumbnail(const ThumbnailSource &source) const;
    // The same image made from the layer's values now, on the thread that owns the model.
    std::optional<QImage> createThumbnail() const { return createThumbnail(thumbnailSource()); }
    // Writes the image as the layer's PNG in the working "Cache" folder (or at the reference's URL). On the
    // thread that owns the model.
    void saveThumbnail(const std::optional<QImage> &image, const std::shared_ptr<SVCacheFileRef> &fileRef);
    // Drops the in-memory thumbnail on the main queue and announces it; files and the shared cache stay.
    void discardThumbnailImage();
    // Hands the thumbnail to the shared thumbnail cache under the working file's URL.
    void storeThumbnailInCache();
    // PNG when the layer allows transparency, else JPEG; none without a thumbnail.
    std::optional<QByteArray> thumbnailData() const;
    // Observes thumbnailDidChangeNotification of this layer for as long as the token lives.
    [[nodiscard]] platform::NotificationCenter::Token thumbnailDidChange(std::function<void()> handler) const;
    // Deletes the cache file on thumbnailFile and renders anew on thumbnailImage; nothing while opening.
    void update(UpdateOptions updates = {}) override;
    // ---- end of the thumbnail block ----

    // ---- Place in the slide ----
    // Position among the parent slide's layers; none when detached.
    std::optional<qint64> index() const override;
    // (slide index, layer index) while the slide has a position.
    std::optional<std::pair<qsizetype, qsizetype>> indexPath() const;
    QString description() const override;

    // Posts updatePseudo3DStackNotification on the default centre when the layer is a pseudo-3D layer.
    void updatePseudo3DStack();
    // Posts updateCreditsNotification on the main thread.
    void updateImageCredits();

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;
    QString legacyClassName() const override;
    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    QStringList archiveClassChain() const override;
    static void registerArchiveClass();
    // The file references, the opacity envelope, every transform and envelope, then every effect.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    struct ThumbnailResult {
        std::optional<QImage> image;
        // Made by createThumbnail(), not read from the cache file: it is still to be saved.
        bool created = false;
    };
    // The first step of a thumbnail render: the readable cache file, else createThumbnail() in sRGB.
    ThumbnailResult loadOrCreateThumbnail(const std::shared_ptr<SVCacheFileRef> &fileRef,
                                          const std::weak_ptr<SVDocument> &weakDocument, const ThumbnailSource &source);
    // Its first half: the readable cache file.
    static std::optional<QImage> readThumbnailFile(const std::shared_ptr<SVCacheFileRef> &fileRef,
                                                   const std::weak_ptr<SVDocument> &weakDocument);
    // Its second half, where the file gave no image.
    ThumbnailResult createThumbnailUnlessRead(std::optional<QImage> readFromFile, const ThumbnailSource &source);
    // The same save from any thread, with the document and the source copied on the model's thread.
    void saveThumbnail(const std::optional<QImage> &image, const std::shared_ptr<SVCacheFileRef> &fileRef,
                       const std::weak_ptr<SVDocument> &weakDocument, const ThumbnailSource &source);
    // The last steps: the effects filter on the calling thread, then the image in memory and its notice on
    // the main queue, where the render leaves the group.
    static void publishThumbnail(std::shared_ptr<SVVisualObject> self, platform::DispatchGroup group,
                                 std::optional<QImage> image);

    void createDefaultEffects();
    // Stored lists shorter than the layer relies on (two keyframes, one envelope) are filled up.
    void completeStoredLists();
    // The parts the roads store beside the value records: as they stand for writing; taken for reading, with
    // the purpose the reader runs for; put back once read.
    SVVisualObjectStoredParts storedParts(CodingPurpose purpose) const;
    SVVisualObjectStoredParts takeStoredParts(CodingPurpose purpose);
    void restoreStoredParts(SVVisualObjectStoredParts parts);
    void readStructured(const platform::StructuredDecoder &decoder);
    void readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document);
    void readArchive(platform::KeyedUnarchiver &coder);
    void writeLegacyPlist(platform::PlistDictionary &dictionary) const;
    void readLegacyPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document);
    void encodeLegacy(platform::KeyedEncodingContainer &container) const;
    void decodeLegacy(const platform::KeyedDecodingContainer &container);

    // One list accessor step on `list`: lock test, notice, attach/detach, update, inverse for undo.
    template <class T>
    void insertInto(std::vector<std::shared_ptr<T>> &list, const QString &key, const std::shared_ptr<T> &object,
                    qsizetype index, UpdateOptions updates, const QString &undoName,
                    std::function<void(SVVisualObject &)> undo);
    template <class T>
    std::shared_ptr<T> removeFrom(std::vector<std::shared_ptr<T>> &list, const QString &key, qsizetype index,
                                  UpdateOptions updates, const QString &undoName,
                                  const std::function<std::function<void(SVVisualObject &)>(std::shared_ptr<T>)> &undo);
    template <class T>
    void replaceIn(std::vector<std::shared_ptr<T>> &list, const QString &key, qsizetype index,
                   const std::shared_ptr<T> &object, UpdateOptions updates, const QString &undoName,
                   const std::function<std::function<void(SVVisualObject &)>(std::shared_ptr<T>)> &undo);
    // The parent slide and whether it animates; none without a parent slide.
    std::optional<bool> parentSlideAnimated() const;
    void postUpdateCredits() const;

    VisualValues m_visualValues;
    PlaceholderValues m_placeholderValues;
    SVEffectSlots m_effects;
    std::vector<std::shared_ptr<SVTransform>> m_transforms;
    std::vector<std::shared_ptr<SVEnvelope>> m_animations;
    // ---- Thumbnail state ----
    // The in-memory image is set by the getter's cache lookup too.
    mutable std::optional<QImage> m_thumbnailImage;
    std::shared_ptr<SVCacheFileRef> m_thumbnailFileRef;
    // Renders in flight.
    platform::DispatchGroup m_thumbnailGroup;
    // The cache file write that waits for its turn on the file queue, shared with the renders' background
    // steps (ThumbnailFileWrite, in the thumbnails' source); made on the model's thread at the first render.
    struct PendingThumbnailFile;
    std::shared_ptr<PendingThumbnailFile> m_pendingThumbnailFile;
    // ---- end of the thumbnail state ----
    QStringList m_smartGroupUUIDs;
};
