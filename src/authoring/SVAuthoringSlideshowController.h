#pragma once

#include "SVAuthoringSlideshowControllerDelegates.h"
#include "SVSlideshowTextAuthoringHost.h"
#include "SVSlideshowTextController.h"

#include "animation/SVSlideshowAnimationProtocol.h"
#include "controllers/SVSlideshowController.h"
#include "effects/SVMaskType.h"
#include "layers/SVMapObject.h"
#include "layers/SVMediaObject.h"

#include "platform/foundation/ClosedRange.h"
#include "platform/mediabrowser/UseCountDataSource.h"

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

class SVColor;
class SVDocument;
class SVMediaObject;
class SVModelObject;
class SVSlideshowAnimationController;
class SVSlideshowChapterController;
class SVVideoObject;
class SVSlideshowSelectionController;
struct SVAudioObjectStash;
class SVAudioMarker;
class SVImageObject;
class SVTextObject;

// The one object through which the program edits an open slideshow: every insertion, deletion, split and
// media replacement of slides, layers and audio items, chapters, masks, the selection rules, the playhead
// and the media use counts. One per document, registered in the document's controller table under
// "SVSlideshowController" and reached through authoringSlideshowController(document).
//
// Every editing operation follows one pattern: the model changes with undo registration switched off, the
// delegates hear of it (did- after, will- before the change), the media use counts follow without undo
// steps of their own, and exactly one undo operation is registered whose handler calls the inverse
// operation, which registers the redo in turn. Compound operations are made of the six primitives
// (insert(slide, index), insert(layer, slide, index), insert(audio, slide, track) and the three deletes).
// The controller opens no undo groups and names no undo actions: the calling command does. Two commands are
// its own and name their step: the selection change and the muting of an audio kind.
// Main thread only.
class SVAuthoringSlideshowController : public SVSlideshowController,
                                       public platform::mediabrowser::UseCountDataSource,
                                       public SVSlideshowTextAuthoringHost {
public:
    // How incoming material meets what is already there (raw values as stored by callers).
    struct Options {
        qint64 rawValue = 0;

        static constexpr qint64 none = 0;
        static constexpr qint64 fillBlankSlides = 1;
        static constexpr qint64 fillPlaceholders = 2;
        static constexpr qint64 addAudioObjects = 4;
        static constexpr qint64 breakAtChapter = 8;
        static constexpr qint64 allowReplacing = 16;
        static constexpr qint64 allowDiscardingLayers = 32;
        static constexpr qint64 initializeAnimations = 64;
        static constexpr qint64 adjustTransformsToDestinationStageSize = 128;
        static constexpr qint64 adjustSlideDurationToMovies = 256;
        static constexpr qint64 adjustSlideDurationToAudiomarkers = 512;
        static constexpr qint64 adjustLifetimeToMediaDuration = 1024;
        static constexpr qint64 fixFirstTransition = 2048;
        static constexpr qint64 localizeText = 4096;

        constexpr Options() = default;
        constexpr Options(qint64 raw) : rawValue(raw) {}
        constexpr bool contains(qint64 member) const { return (rawValue & member) == member && member != 0; }
        constexpr Options operator|(Options other) const { return Options(rawValue | other.rawValue); }
        constexpr bool operator==(const Options &other) const = default;
    };

    enum class DeleteMode { none, all, unlockedOnly };
    using ProgressHandler = std::function<void(double fraction, bool running)>;
    using DeleteAlertHandler = std::function<DeleteMode()>;

    // The key of the controller's entry in the document's optional data and in its controller table.
    static const QString registrationKey;

    explicit SVAuthoringSlideshowController(const std::shared_ptr<SVDocument> &document);
    // Creates the controller and its helper controllers for the document and registers all of them there.
    static std::shared_ptr<SVAuthoringSlideshowController> makeAndRegister(const std::shared_ptr<SVDocument> &document);
    ~SVAuthoringSlideshowController() override;

    // ---- Fields ----

    std::vector<std::shared_ptr<void>> &observers() { return m_observers; }
    const std::shared_ptr<SVSlideshowSelectionController> &selectionController() const { return m_selectionController; }
    const std::shared_ptr<SVSlideshowChapterController> &chapterController() const { return m_chapterController; }
    const std::shared_ptr<SVSlideshowAnimationController> &animationController() const { return m_animationController; }
    const std::shared_ptr<SVSlideshowTextController> &textController() const { return m_textController; }
    SVAuthoringSlideshowControllerDelegates &delegates() { return m_delegates; }
    std::optional<std::vector<std::shared_ptr<SVAudioObjectStash>>> &stashedAudioObjects()
    {
        return m_stashedAudioObjects;
    }
    const QHash<QString, qint64> &mediaObjectUseCount() const { return m_mediaObjectUseCount; }
    const std::function<void()> &useCountDidChangeHandler() const { return m_useCountDidChangeHandler; }
    void setUseCountDidChangeHandler(std::function<void()> handler) { m_useCountDidChangeHandler = std::move(handler); }

    // ---- Document lifecycle ----

    // Without error: on the next main-queue turn the delegates hear that the show changed, the playhead and
    // the slide under it come back from the document, and the authoring state is requested.
    void documentDidOpen(const std::exception_ptr &error) override;
    // Stores the playhead in the document's optional data.
    void documentWillSave() override;
    virtual void loadOptionalData();
    virtual void saveOptionalData();

    // ---- Playhead ----

    // The target is clipped to 0 … slide count. Unchanged and not forced: nothing happens.
    virtual void setPlayhead(qint64 index, bool forced, bool isUndoable);
    virtual void movePlayheadToStartOfSelection();
    // Announces "playhead" without changing it.
    virtual void updatePlayhead();
    virtual void syncSelectionToPlayhead();
    virtual std::optional<qsizetype> lastSlideIndexWithLayers() const;

    // ---- Whole-show helpers ----

    virtual void
    applyToAllSlideObjects(const SVDocument &document,
                           const std::function<void(const std::shared_ptr<SVSlideObject> &)> &handler) const;
    virtual void
    applyToAllVisualObjects(const SVDocument &document,
                            const std::function<void(const std::shared_ptr<SVVisualObject> &)> &handler) const;
    virtual void localizeText(const std::vector<std::shared_ptr<SVSlideObject>> &slides);

    // Copies of colour and chapter settings; nothing for an absent object or a locked target. The chapter
    // copy leaves its loop flag and playback-variant inclusion alone.
    static void copyColor(const SVColor *source, SVColor *target);
    static void copyChapter(const SVChapterObject *source, SVChapterObject *target);

    // ---- Media use counts ----
    // Every change is announced through useCountDidChangeHandler, then the media browser's
    // StatisticsController::didChangeNotification.

    qint64 useCount(const QString &identifier) const override;
    // Counts every layer and audio item anew, under the identifiers the media browser knows their files by.
    void initUseCount();
    void updateUseCounts();
    void incrementUseCount(SVMediaObject &object, bool undoable);
    void decrementUseCount(SVMediaObject &object, bool undoable);
    void publishUseCount(const std::optional<QString> &identifier);
    // The object's identifier after the media browser's upgrade of legacy identifiers. The object keeps the
    // identifier it was stored with: older readers know the file only by that.
    static std::optional<QString> countedMediaFileIdentifier(const SVMediaObject &object);

    // ---- Authoring state and media checks ----

    // Coalesced: one pass over the slides 0.5 s after a burst of requests.
    void updateAuthoringState();
    void _updateAuthoringState();
    void updateAuthoringState(const std::vector<std::shared_ptr<SVSlideObject>> &slides);
    void updateAuthoringState(SVSlideObject &slide);
    bool hasMissingMediaFiles() const;
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjectsWithMissingFiles() const;
    bool hasProtectedMediaFiles() const;
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjectsWithProtectedFiles() const;
    bool canTogglePseudo3DLayer(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const;
    std::optional<bool> pseudo3DLayerState(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const;
    void togglePseudo3DLayer(const std::vector<std::shared_ptr<SVVisualObject>> &layers);

    // ---- The six undoable primitives ----

    // index 0 … slide count.
    void insert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index);
    void insert(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                qsizetype index);
    // Position in the slide's audio list: min(audio count, track); the tag becomes (track + 1) × 10.
    void insert(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &slide, qint64 track);
    // An object that is in no slide (or no show) is left alone.
    void deleteObject(const std::shared_ptr<SVSlideObject> &slide);
    void deleteObject(const std::shared_ptr<SVVisualObject> &layer);
    void deleteObject(const std::shared_ptr<SVAudioObject> &audio);

    // ---- Inserting ----

    // The inserted slides, transitions, layers and audio items in order; empty while closing.
    std::vector<std::shared_ptr<SVModelObject>> insert(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                                       qsizetype index, Options options);
    std::vector<std::shared_ptr<SVModelObject>> insertLayers(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                                             const std::shared_ptr<SVSlideObject> &slide,
                                                             qsizetype index);
    std::vector<std::shared_ptr<SVModelObject>> insert(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                                       qsizetype slideIndex, qsizetype visualIndex, Options options);
    struct PlaceholderHit {
        qsizetype slideIndex = 0;
        qsizetype visualIndex = 0;
        std::shared_ptr<SVVisualObject> layer;
    };
    PlaceholderHit nextPlaceholderLayerStartingAt(qsizetype slideIndex, qsizetype visualIndex,
                                                  bool allowReplacing) const;
    void adjustContent(const std::shared_ptr<SVVisualObject> &layer, Options options);
    void insert(const std::shared_ptr<SVAudioObject> &audio, qint64 trackIndex, qsizetype slideIndex);

    // Each video layer among the objects checks whether its file plays and exports here.
    void checkEncodingOfVideoObjects(const std::vector<std::shared_ptr<SVModelObject>> &objects);
    // The slide lasts as long as the video plays, less the overlap with the next transition, at least its own
    // transition, without squeezing a following slide that an audio marker times; nothing for a locked slide
    // or one that continues on an audio marker.
    void adjustSlideDuration(const std::shared_ptr<SVSlideObject> &slide, const std::shared_ptr<SVVideoObject> &video);

    // ---- Blank slides and the end of the show ----

    std::vector<std::shared_ptr<SVSlideObject>> insertBlankSlide(qsizetype index);
    // A blank slide at the playhead as one step "Insert Blank Slide", selected.
    std::vector<std::shared_ptr<SVSlideObject>> insertBlankSlideAtPlayhead();

    // ---- New texts and the insert commands' model work (SVAuthoringSlideshowControllerInsert.cpp) ----

    // The style of a new text: the show's text defaults, with the system font at 100 points where the
    // default font is not there.
    SVTextAttributes newTextAttributes() const;
    // A text layer "Double-click to Edit" in the style of a new text, on the first selected slide, as one
    // step "Add Text", selected; none without a selected slide.
    std::shared_ptr<SVTextObject> addText();
    // A text layer with the words of a plain text file (UTF-8) in the style of a new text; none for a file
    // of another type, one that cannot be read or decoded, or one without words.
    std::shared_ptr<SVVisualObject> plainTextLayer(const QUrl &url) const;
    // Where a new audio file goes for the playhead at `index`: (track, slide index). A place counts only
    // where no item of that track plays: the proposed track is checked, then every track at the playhead,
    // then the first slide after it with a free track. None when every track is taken.
    std::optional<std::pair<qint64, qsizetype>> freeAudioPlace(qsizetype index) const;
    void insertTransientBlankSlides(qsizetype index, qsizetype count);
    void appendTransientBlankSlides(qsizetype count);
    std::shared_ptr<SVSlideObject> potentiallyAppendBlankSlides(qsizetype index);
    void fixEndOfSlideshowByAddingOrRemovingBlankSlides(bool allowAdding, bool allowRemoving);

    // ---- Deleting the selection ----

    void deleteSelection(const DeleteAlertHandler &deleteAlertHandler = {});
    void deleteSelection(DeleteMode mode, const ProgressHandler &progressHandler = {});
    QStringList uuidsOfSlidesAfterPlayhead() const;
    void adjustChapterStart(const std::vector<std::shared_ptr<SVSlideObject>> &selectedSlides,
                            const std::vector<std::shared_ptr<SVVisualObject>> &selectedLayers);
    std::optional<qsizetype> newSlideIndex(const SVChapterObject &chapter,
                                           const std::vector<std::shared_ptr<SVSlideObject>> &selectedSlides,
                                           const std::vector<std::shared_ptr<SVVisualObject>> &selectedLayers) const;
    void movePlayheadToFirstAvailableSlideObject(const QStringList &uuids);

    // ---- Splitting and replacing media ----

    std::optional<std::pair<std::shared_ptr<SVSlideObject>, std::shared_ptr<SVSlideObject>>>
    split(const std::shared_ptr<SVSlideObject> &slide, double time);
    void replaceMediaFile(const std::shared_ptr<SVVisualObject> &target, const std::shared_ptr<SVVisualObject> &source);
    void replaceMediaFile(const std::shared_ptr<SVAudioObject> &target, const std::shared_ptr<SVAudioObject> &source);
    // Throws the import's error, leaving the object as it was.
    void replaceMediaFile(const std::shared_ptr<SVMediaObject> &target, const QUrl &url);
    // The layer itself when it cannot or need not change kind (locked, already of the class, a placeholder
    // that keeps its content); a layer of the class with the same identifier and shared values in its place;
    // none when the class is no layer kind or the conversion failed.
    std::shared_ptr<SVVisualObject> cloneAndReplaceVisualObjectWithType(const std::shared_ptr<SVVisualObject> &layer,
                                                                        const std::type_info &type);

    // ---- Chapters ----

    std::vector<std::shared_ptr<SVChapterObject>> allChapterObjects() const;
    std::vector<std::shared_ptr<SVModelObject>>
    selectableObjects(const std::shared_ptr<SVChapterObject> &chapter) const;
    bool isFullySelected(const std::shared_ptr<SVChapterObject> &chapter) const;
    bool isFullySelected(const std::shared_ptr<SVSlideObject> &slide) const;
    void addChapterObject(const std::shared_ptr<SVSlideObject> &slide);
    void addChapterObject(const std::shared_ptr<SVChapterObject> &chapter, const std::shared_ptr<SVSlideObject> &slide);
    void removeChapterObject(const std::shared_ptr<SVSlideObject> &slide);
    bool removeDuplicateChapters(const std::optional<QString> &name, qsizetype nearIndex);
    bool hasMultiplePlaybackVariants() const;

    // ---- Selection (forwarded to the selection controller) ----

    bool isSelected(const std::shared_ptr<SVModelObject> &object) const;
    bool selectionContainsLockedItems() const;
    void selectAll(bool registerUndo);
    void deselectAll(bool registerUndo);
    void select(const std::vector<std::shared_ptr<SVModelObject>> &objects, bool registerUndo);
    void select(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects, bool registerUndo);

    // Runs a change of the selection or the playhead as one discardable undo step named "Selection", so
    // that looking through a show never counts as editing it. Without an undo manager it simply runs.
    void makeSelectionChanges(const std::function<void()> &changes);

    // ---- Muting of the audio kinds, stored in the settings ----

    bool isAudioMuted(SVMediaObject::MediaValues::Tag tag) const;
    // Mutes the kind when it is not muted, else unmutes it, as one undo step named "Mute Audio". The new
    // state; none without settings (nothing changes then).
    std::optional<bool> toggleMuteAudio(SVMediaObject::MediaValues::Tag tag);

    // ---- Masks of the selected layers (setters register their own undo) ----

    bool applyMaskForEntireLayer(std::optional<bool> enabled, SVMaskType type, double feather, double opacity,
                                 const std::function<bool(const SVVisualObject &)> &shouldApply = {});
    void applyMaskForStageRegion(double x, double y, double width, double height, bool enabled, SVMaskType type,
                                 double feather, double opacity);

    // ---- Maps ----

    // A new slide at the playhead with a map layer that fills the stage. Throws SVAuthoringError when the
    // file cannot be imported or no slide can be made at the playhead; the document is unchanged then.
    void addMapObject(const QUrl &url, const SVMapObject::MapValues &values);
    void editMapObject(const std::shared_ptr<SVMapObject> &layer, const QUrl &url,
                       const SVMapObject::MapValues &values);

    // ---- Text formatting of the selected text layers or the text being edited (forwarded to the text
    // controller, with the announcements the text options observe) ----

    QStringList fontFamilies() const;
    QList<SVAttributedString> attributedFontFamilies(const QColor &color, double size) const;
    QStringList fontNames(const QString &family) const;
    QString fontDisplayName(const QString &fontName) const;
    QString fontFaceDisplayName(const QString &fontName) const;
    QString fontFaceName(const QString &fontName) const;
    std::optional<SVTextFont> newFont(const QString &family, const QString &face, double size) const;
    QStringList installedFontNames() const;
    QStringList usedFontNames() const;
    QStringList missingFontNames() const;
    // None: the formatting goes to the selected text layers.
    void routeTextFormatting(const std::shared_ptr<SVSlideshowTextView> &textView);
    std::optional<QString> fontFamily() const;
    // Announces "fontFace" too: the faces on offer depend on the family.
    void setFontFamily(const std::optional<QString> &family);
    std::set<QString> fontFamilyValues() const;
    void setFontFamilyValues(const std::set<QString> &families);
    std::optional<QString> fontFace() const;
    void setFontFace(const std::optional<QString> &face);
    std::set<QString> fontFaceValues() const;
    void setFontFaceValues(const std::set<QString> &faces);
    std::optional<double> fontSize() const;
    void setFontSize(const std::optional<double> &size);
    std::set<double> fontSizeValues() const;
    void setFontSizeValues(const std::set<double> &sizes);
    std::optional<QColor> textColor() const;
    void setTextColor(const std::optional<QColor> &color);
    QList<QColor> textColorValues() const;
    void setTextColorValues(const QList<QColor> &colors);
    int alignment() const;
    void setAlignment(int code);
    std::set<int> alignmentValues() const;
    void setAlignmentValues(const std::set<int> &codes);
    std::set<double> kerningValues() const;
    void setKerningValues(const std::set<double> &values);
    std::set<double> leadingValues() const;
    void setLeadingValues(const std::set<double> &values);
    void adjustKerning(double step);
    void resetKerning();
    void adjustLeading(double step);
    void resetLeading();
    // Every observer reads family, face, size, colour and alignment again.
    void updateTextFormattingOptions();
    void updateLocalizedTextLayers();

    // The settings new text layers start with, in the user defaults.
    static std::optional<QString> defaultFontFamily();
    static void setDefaultFontFamily(const std::optional<QString> &family);
    static std::optional<QString> defaultFontFace();
    static void setDefaultFontFace(const std::optional<QString> &face);
    static double defaultFontSize();
    static void setDefaultFontSize(double size);
    static QColor defaultFontColor();
    static void setDefaultFontColor(const QColor &color);
    static SVTextAttributes::Alignment defaultTextAlignment();
    static void setDefaultTextAlignment(SVTextAttributes::Alignment alignment);

    // ---- Snippet documents ----

    // The handler runs later on the main queue with the opened document, or with none and the error when
    // the file is no slideshow document or cannot be read.
    using SnippetCompletion = std::function<void(const std::shared_ptr<SVDocument> &, const std::exception_ptr &)>;
    static void loadSnippetDocument(const QUrl &url, SnippetCompletion completion);
    // Independent copies with new identifiers; the model's identifier map holds old -> new of this copy.
    // Throws the coder's error.
    static std::vector<std::shared_ptr<SVSlideObject>>
    deepCopySlideObjects(const std::vector<std::shared_ptr<SVSlideObject>> &slides);
    // Copies of the source's slides whose media files belong to this document, ready to be inserted. The
    // source stays as it was. Throws the copy's or the media import's error; nothing is inserted then.
    std::vector<std::shared_ptr<SVSlideObject>> importSlideObjects(const SVDocument &source, Options options);

    // ---- Collaborators of the audio, smart-group and clone parts, called by the editing operations ----

    void stashAudioObjects();
    void restoreStashedAudioObjects();
    qint64 possiblyShortenLifetime(qint64 trackIndex, qsizetype slideIndex, qint64 lifetime) const;
    std::optional<qsizetype> indexOfLastSlideWithPlayingAudio() const;
    bool removeDuplicateAudioCredits();
    bool adjustSlideDurationsToAudioMarkers(const std::vector<std::shared_ptr<SVSlideObject>> &slides);
    bool hasActiveAudioMarker(const SVSlideObject &slide) const;
    std::vector<std::shared_ptr<SVVisualObject>>
    updateSmartGroupContentWithMasterVisualObject(const std::shared_ptr<SVVisualObject> &master,
                                                  bool adjustTransforms) override;
    void convertSmartGroupUUIDs(const std::vector<std::shared_ptr<SVSlideObject>> &slides, bool performSanityCheck);
    static void copyTransition(const SVTransitionObject *source, SVTransitionObject *target);
    static void importMetadataFromAudioFile(SVAudioObject &audio);

    // ==== Audio placement, markers, stash, credits; smart groups; clones ====
    // ---- Audio placement on the tracks (tracks 0 music, 1 effects, 2 narration) ----

    struct AudioLocation {
        qint64 trackIndex = 0;
        qsizetype slideIndex = 0;
        qint64 lifetime = 0;
    };
    // A new, unattached item for the file, imported into the document, with the file's song facts and the
    // track's settings; none without a document or when the import fails.
    std::shared_ptr<SVAudioObject> audioObject(const QUrl &url, qint64 track, qint64 lifetime);
    std::optional<qint64> firstAvailableTrack(qint64 trackIndex, qsizetype slideIndex) const;
    qsizetype firstAvailableSlideIndexAfter(qint64 trackIndex, qsizetype slideIndex) const;
    std::optional<qsizetype> lowestAvailableSlideIndexBefore(qint64 trackIndex, qsizetype slideIndex) const;
    qint64 proposedAudioSlideCount(qint64 trackIndex, qsizetype slideIndex, double duration) const;
    qint64 proposedAudioLifetime(qint64 trackIndex, qsizetype slideIndex, double duration) const;
    AudioLocation proposedAudioLocation(qint64 trackIndex, qsizetype slideIndex, double duration) const;
    // (slide index, lifetime) for an existing item (a music snippet's) dropped at the slide.
    std::pair<qsizetype, qint64> proposedIndexAndLifetime(const SVAudioObject &audio, qint64 trackIndex,
                                                          qsizetype slideIndex, Options options) const;
    // Sets the item's lifetime when the cut one is shorter; answers whether it did.
    bool possiblyShortenLifetime(SVAudioObject &audio, qint64 trackIndex, qsizetype slideIndex);
    bool audioObjectStarts(qint64 trackIndex, qsizetype slideIndex) const;
    // The first item of the slide on the track.
    std::shared_ptr<SVAudioObject> audioObject(qint64 trackIndex, qsizetype slideIndex) const;

    // ---- Audio markers and slide timing (the model's setters register the undo) ----

    std::pair<std::shared_ptr<SVAudioObject>, std::shared_ptr<SVAudioMarker>>
    activeAudioMarker(const SVSlideObject &slide) const;
    bool audioMarkersExist(const SVSlideObject &slide) const;
    bool audioMarkersExist(qsizetype slideIndex) const;
    bool adjustSlideDurationsToAudioMarkers();
    void adjustContinueTypesToAudioMarkers(const platform::ClosedRange<qsizetype> &range);
    bool adjustSlideDurations(const std::vector<std::shared_ptr<SVSlideObject>> &slides, const SVAudioObject &audio);
    void insertAudioMarker(SVAudioObject &audio, double time);
    void adjustSlideContinueTypesAfterChangingAudioLifetime(const std::vector<std::shared_ptr<SVSlideObject>> &before,
                                                            const std::vector<std::shared_ptr<SVSlideObject>> &after);
    void constrainFadein(SVAudioObject &audio);
    void constrainFadeout(SVAudioObject &audio, const SVSlideObject &slide);

    // ---- Audio stash helpers; move() registers its own undo ----

    QStringList uuidsOfSlideObjects(const SVAudioObject &audio) const;
    std::vector<qsizetype> slideIndexes(const QStringList &uuids) const;
    std::optional<qsizetype> maxIndex(const QStringList &uuids) const;
    void move(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &destination,
              qsizetype srcIndex, qsizetype dstIndex);

    // ---- Audio credits ----

    bool hasAudioCredits() const;
    std::optional<QString> audioCreditsText() const;

    // ---- Music snippets ----

    std::vector<std::shared_ptr<SVModelObject>>
    insertMusicSnippet(const std::vector<std::shared_ptr<SVSlideObject>> &slides, qsizetype index, qint64 track,
                       Options options);

    // ---- Smart groups ----

    enum class SmartGroupStatus { none, partial, full };
    SmartGroupStatus smartGroupStatus(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const;
    bool canCreateSmartGroup(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const;
    void toggleSmartGroup(const std::shared_ptr<SVVisualObject> &layer);
    void createSmartGroup(const std::shared_ptr<SVVisualObject> &master);
    void removeSmartGroup(const std::shared_ptr<SVVisualObject> &layer);
    // True when member and master differ.
    bool updateSmartGroupContent(SVTextObject &member, const SVVisualObject &master, bool adjustTransforms);
    bool updateSmartGroupContent(SVImageObject &member, const SVVisualObject &master, bool adjustTransforms);
    void updateSmartGroupEffects(const std::shared_ptr<SVVisualObject> &master);
    // Each copied child (point, envelope, colour) is the member's own object.
    void updateSmartGroupEffects(SVVisualObject &member, const SVVisualObject &master);
    // Throws SVModelObject::Error (inconsistentState) with the check when an identifier has no copy.
    void convertSmartGroupUUIDs(SVVisualObject &layer, bool performSanityCheck);

    // ---- Clones: independent documents of a chosen part of the show ----

    using DocumentFactory = std::function<std::shared_ptr<SVDocument>()>;
    // Each throws SVModelObject::Error (deepCopyFailed) when a slide cannot be copied; the clone holds
    // exactly the chosen slides and the audio that plays over them, locked content included.
    std::shared_ptr<SVDocument> clone(const DocumentFactory &makeDocument);
    std::shared_ptr<SVDocument> clone(const DocumentFactory &makeDocument, const std::vector<qsizetype> &slideIndexes);
    std::shared_ptr<SVDocument> clone(const DocumentFactory &makeDocument,
                                      const std::optional<QString> &playbackVariant);

    // ---- Scaling image files down ----

    void resizeImageFiles(const std::vector<std::shared_ptr<SVVisualObject>> &layers, double maxZoom, double quality);
    void resizeImageFile(SVVisualObject &layer, double quality);

private:
    std::shared_ptr<SVSlideObject> deepCopy(const std::shared_ptr<SVSlideObject> &slide) const;
    void detachFromSnippet(const std::shared_ptr<SVMediaObject> &object);

public:
    // ==== end of the audio, smart-group and clone declarations ====

    // A slide whose layers' animations were made for one duration (old) and now play for another (new).
    using SpeedAdjustment = SVSlideshowAnimationProtocol::SpeedEntry;

protected:
    // The animation controller's work for the editing operations, each in one place.
    void applyDefaultAnimation(const std::vector<std::shared_ptr<SVVisualObject>> &layers);
    void adjustAnimationSpeed(const std::vector<SpeedAdjustment> &adjustments);
    void adjustTransformsWithFileReplaceBehavior(const std::shared_ptr<SVVisualObject> &layer);
    // A replaced picture aims its zoom at its point of interest unless the user wants the picture's centre.
    void applyPointOfInterestZoom(const std::shared_ptr<SVVisualObject> &layer);
    // Both keyframes of the layer fill the stage.
    void zoomToFillStage(const std::shared_ptr<SVVisualObject> &layer);

    // Every editing operation registers its one inverse through here.
    void registerUndoOperation(const QString &callingFunction,
                               std::function<void(SVAuthoringSlideshowController &)> handler);
    void withoutUndoRegistration(const std::function<void()> &changes) const;
    std::shared_ptr<SVAuthoringSlideshowController> self();
    void announceUseCount(const std::optional<QString> &identifier);
    void logOperation(const QString &signature) const;

private:
    std::vector<std::shared_ptr<void>> m_observers;
    std::shared_ptr<SVSlideshowSelectionController> m_selectionController;
    std::shared_ptr<SVSlideshowAnimationController> m_animationController;
    std::shared_ptr<SVSlideshowTextController> m_textController;
    std::shared_ptr<SVSlideshowChapterController> m_chapterController;
    SVAuthoringSlideshowControllerDelegates m_delegates;
    std::optional<std::vector<std::shared_ptr<SVAudioObjectStash>>> m_stashedAudioObjects;
    QHash<QString, qint64> m_mediaObjectUseCount;
    std::function<void()> m_useCountDidChangeHandler;
};

// The document's slideshow controller when it is the authoring one, else none.
std::shared_ptr<SVAuthoringSlideshowController> authoringSlideshowController(const SVDocument &document);
std::shared_ptr<SVAuthoringSlideshowController>
authoringSlideshowController(const std::shared_ptr<SVDocument> &document);
