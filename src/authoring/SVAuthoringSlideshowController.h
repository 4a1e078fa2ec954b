#pragma once

#include "SVAudioObjectStash.h"
#include "SVAuthoringInsertOptions.h"
#include "SVAuthoringSlideshowControllerDelegates.h"
#include "SVSlideshowAudioCommands.h"
#include "SVSlideshowChapterCommands.h"
#include "SVSlideshowCloneCommands.h"
#include "SVSlideshowEditingCommands.h"
#include "SVSlideshowInsertionCommands.h"
#include "SVSlideshowMediaCommands.h"
#include "SVSlideshowMusicSnippetCommands.h"
#include "SVSlideshowSelectionCommands.h"
#include "SVSlideshowSmartGroupCommands.h"
#include "SVSlideshowTextController.h"
#include "SVSlideshowTextFormattingCommands.h"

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
#include <unordered_map>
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
//
// Its commands come in groups by concern, each an interface of its own header (SVSlideshowEditingCommands,
// SVSlideshowInsertionCommands, SVSlideshowAudioCommands, ...), so that a window area includes and is handed
// only the group it uses (SVPaneContext::editingCommands() and its neighbours, or slideshowCommands<Group>()
// of SVSlideshowCommandGroups.h for code that holds the document). What no area asks for, the collaborators
// of the operations and the document's lifecycle, stays here.
// Main thread only.
class SVAuthoringSlideshowController : public SVSlideshowController,
                                       public platform::mediabrowser::UseCountDataSource,
                                       public SVSlideshowEditingCommands,
                                       public SVSlideshowInsertionCommands,
                                       public SVSlideshowAudioCommands,
                                       public SVSlideshowMusicSnippetCommands,
                                       public SVSlideshowSelectionCommands,
                                       public SVSlideshowChapterCommands,
                                       public SVSlideshowSmartGroupCommands,
                                       public SVSlideshowCloneCommands,
                                       public SVSlideshowMediaCommands,
                                       public SVSlideshowTextFormattingCommands {
public:
    // How incoming material meets what is already there (raw values as stored by callers).
    using Options = SVAuthoringInsertOptions;
    using SVSlideshowEditingCommands::DeleteAlertHandler;
    using SVSlideshowEditingCommands::DeleteMode;
    using SVSlideshowEditingCommands::ProgressHandler;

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

    // ---- Playhead (and SVSlideshowSelectionCommands) ----

    void setPlayhead(qint64 index, bool forced, bool isUndoable) override;
    void movePlayheadToStartOfSelection() override;
    // Announces "playhead" without changing it.
    virtual void updatePlayhead();
    void syncSelectionToPlayhead() override;
    virtual std::optional<qsizetype> lastSlideIndexWithLayers() const;

    // ---- Whole-show helpers ----

    virtual void
    applyToAllSlideObjects(const SVDocument &document,
                           const std::function<void(const std::shared_ptr<SVSlideObject> &)> &handler) const;
    virtual void
    applyToAllVisualObjects(const SVDocument &document,
                            const std::function<void(const std::shared_ptr<SVVisualObject> &)> &handler) const;
    virtual void localizeText(const std::vector<std::shared_ptr<SVSlideObject>> &slides);

    // A copy of the colour settings; nothing for an absent colour or a locked target. (copyChapter() is the
    // chapter group's.)
    static void copyColor(const SVColor *source, SVColor *target);

    // ---- Media use counts ----
    // Every change is announced through useCountDidChangeHandler, then the media browser's
    // StatisticsController::didChangeNotification.

    qint64 useCount(const QString &identifier) const override;
    // Counts every layer and audio item anew, under the identifiers the media browser knows their files by.
    void initUseCount();
    void updateUseCounts() override;
    void incrementUseCount(SVMediaObject &object, bool undoable);
    void decrementUseCount(SVMediaObject &object, bool undoable);
    void publishUseCount(const std::optional<QString> &identifier);
    // The object's identifier after the media browser's upgrade of legacy identifiers. The object keeps the
    // identifier it was stored with: older readers know the file only by that.
    static std::optional<QString> countedMediaFileIdentifier(const SVMediaObject &object);

    // ---- Authoring state and media checks (SVSlideshowMediaCommands); 3D layers (SVSlideshowEditingCommands) ----

    void updateAuthoringState() override;
    void _updateAuthoringState();
    void updateAuthoringState(const std::vector<std::shared_ptr<SVSlideObject>> &slides) override;
    void updateAuthoringState(SVSlideObject &slide) override;
    bool hasMissingMediaFiles() const override;
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjectsWithMissingFiles() const override;
    bool hasProtectedMediaFiles() const override;
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjectsWithProtectedFiles() const override;
    bool canTogglePseudo3DLayer(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const override;
    std::optional<bool> pseudo3DLayerState(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const override;
    void togglePseudo3DLayer(const std::vector<std::shared_ptr<SVVisualObject>> &layers) override;

    // ---- The six undoable primitives (SVSlideshowEditingCommands) ----

    void insert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) override;
    void insert(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                qsizetype index) override;
    void insert(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &slide,
                qint64 track) override;
    void deleteObject(const std::shared_ptr<SVSlideObject> &slide) override;
    void deleteObject(const std::shared_ptr<SVVisualObject> &layer) override;
    void deleteObject(const std::shared_ptr<SVAudioObject> &audio) override;

    // ---- Inserting (SVSlideshowInsertionCommands) ----

    std::vector<std::shared_ptr<SVModelObject>> insert(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                                       qsizetype index, Options options) override;
    std::vector<std::shared_ptr<SVModelObject>> insertLayers(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                                             const std::shared_ptr<SVSlideObject> &slide,
                                                             qsizetype index) override;
    std::vector<std::shared_ptr<SVModelObject>> insert(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                                       qsizetype slideIndex, qsizetype visualIndex,
                                                       Options options) override;
    PlaceholderHit nextPlaceholderLayerStartingAt(qsizetype slideIndex, qsizetype visualIndex,
                                                  bool allowReplacing) const override;
    void adjustContent(const std::shared_ptr<SVVisualObject> &layer, Options options) override;
    void insert(const std::shared_ptr<SVAudioObject> &audio, qint64 trackIndex, qsizetype slideIndex) override;

    // Each video layer among the objects checks whether its file plays and exports here.
    void checkEncodingOfVideoObjects(const std::vector<std::shared_ptr<SVModelObject>> &objects);
    // The slide lasts as long as the video plays, less the overlap with the next transition, at least its own
    // transition, without squeezing a following slide that an audio marker times; nothing for a locked slide
    // or one that continues on an audio marker.
    void adjustSlideDuration(const std::shared_ptr<SVSlideObject> &slide, const std::shared_ptr<SVVideoObject> &video);

    // ---- Blank slides, the end of the show, new texts (SVSlideshowInsertionCommands) ----

    std::vector<std::shared_ptr<SVSlideObject>> insertBlankSlide(qsizetype index) override;
    std::vector<std::shared_ptr<SVSlideObject>> insertBlankSlideAtPlayhead() override;
    SVTextAttributes newTextAttributes() const override;
    std::shared_ptr<SVTextObject> addText() override;
    std::shared_ptr<SVVisualObject> plainTextLayer(const QUrl &url) const override;
    std::optional<std::pair<qint64, qsizetype>> freeAudioPlace(qsizetype index) const override;
    void insertTransientBlankSlides(qsizetype index, qsizetype count) override;
    void appendTransientBlankSlides(qsizetype count) override;
    std::shared_ptr<SVSlideObject> potentiallyAppendBlankSlides(qsizetype index) override;
    void fixEndOfSlideshowByAddingOrRemovingBlankSlides(bool allowAdding, bool allowRemoving) override;

    // ---- Deleting the selection (SVSlideshowEditingCommands) and its collaborators ----

    void deleteSelection(const DeleteAlertHandler &deleteAlertHandler = {}) override;
    void deleteSelection(DeleteMode mode, const ProgressHandler &progressHandler = {}) override;
    // The slides from the playhead on that deleting the selected slides may take out, with the first after
    // them that stays: where the playhead goes once they are gone.
    std::vector<std::shared_ptr<SVSlideObject>>
    slidesAtPlayheadThatMayGo(const std::vector<std::shared_ptr<SVSlideObject>> &selected) const;
    void adjustChapterStart(const std::vector<std::shared_ptr<SVSlideObject>> &selectedSlides,
                            const std::vector<std::shared_ptr<SVVisualObject>> &selectedLayers);
    std::optional<qsizetype> newSlideIndex(const SVChapterObject &chapter,
                                           const std::vector<std::shared_ptr<SVSlideObject>> &selectedSlides,
                                           const std::vector<std::shared_ptr<SVVisualObject>> &selectedLayers) const;
    // To the first of the slides still in the show; nowhere when none is.
    void movePlayheadToFirstAvailableSlideObject(const std::vector<std::shared_ptr<SVSlideObject>> &slides);

    // ---- Splitting and replacing media (SVSlideshowEditingCommands) ----

    std::optional<std::pair<std::shared_ptr<SVSlideObject>, std::shared_ptr<SVSlideObject>>>
    split(const std::shared_ptr<SVSlideObject> &slide, double time) override;
    void replaceMediaFile(const std::shared_ptr<SVVisualObject> &target,
                          const std::shared_ptr<SVVisualObject> &source) override;
    void replaceMediaFile(const std::shared_ptr<SVAudioObject> &target,
                          const std::shared_ptr<SVAudioObject> &source) override;
    void replaceMediaFile(const std::shared_ptr<SVMediaObject> &target, const QUrl &url) override;
    // Gives the layer other metadata as a step of the replacement, undone with it.
    void replaceMetadata(SVVisualObject &layer, const platform::PlistDictionary &metadata);
    std::shared_ptr<SVVisualObject> cloneAndReplaceVisualObjectWithType(const std::shared_ptr<SVVisualObject> &layer,
                                                                        const std::type_info &type) override;

    // ---- Chapters (SVSlideshowChapterCommands) ----

    std::vector<std::shared_ptr<SVChapterObject>> allChapterObjects() const override;
    std::vector<std::shared_ptr<SVModelObject>>
    selectableObjects(const std::shared_ptr<SVChapterObject> &chapter) const override;
    bool isFullySelected(const std::shared_ptr<SVChapterObject> &chapter) const override;
    bool isFullySelected(const std::shared_ptr<SVSlideObject> &slide) const override;
    void addChapterObject(const std::shared_ptr<SVSlideObject> &slide) override;
    void addChapterObject(const std::shared_ptr<SVChapterObject> &chapter,
                          const std::shared_ptr<SVSlideObject> &slide) override;
    void removeChapterObject(const std::shared_ptr<SVSlideObject> &slide) override;
    bool removeDuplicateChapters(const std::optional<QString> &name, qsizetype nearIndex) override;
    bool hasMultiplePlaybackVariants() const override;

    // ---- Selection (SVSlideshowSelectionCommands, forwarded to the selection controller) ----

    bool isSelected(const std::shared_ptr<SVModelObject> &object) const override;
    bool selectionContainsLockedItems() const override;
    void selectAll(bool registerUndo) override;
    void deselectAll(bool registerUndo) override;
    void select(const std::vector<std::shared_ptr<SVModelObject>> &objects, bool registerUndo) override;
    void select(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects, bool registerUndo) override;
    void makeSelectionChanges(const std::function<void()> &changes) override;

    // ---- Muting of the audio kinds (SVSlideshowAudioCommands) ----

    bool isAudioMuted(SVMediaObject::MediaValues::Tag tag) const override;
    std::optional<bool> toggleMuteAudio(SVMediaObject::MediaValues::Tag tag) override;

    // ---- The default animation of the selected layers ----

    // Gives the layers selected in the visual-objects selection their default zoom, pan or scroll from the
    // animation preferences as they are now, also on slides that are not animated; nothing unless every
    // selected object is a layer. The model's setters register the undo operations.
    void applyDefaultAnimation();

    // ---- Masks of the selected layers and maps (SVSlideshowEditingCommands) ----

    bool applyMaskForEntireLayer(std::optional<bool> enabled, SVMaskType type, double feather, double opacity,
                                 const std::function<bool(const SVVisualObject &)> &shouldApply = {}) override;
    void applyMaskForStageRegion(double x, double y, double width, double height, bool enabled, SVMaskType type,
                                 double feather, double opacity) override;
    void addMapObject(const QUrl &url, const SVMapObject::MapValues &values) override;
    void editMapObject(const std::shared_ptr<SVMapObject> &layer, const QUrl &url,
                       const SVMapObject::MapValues &values) override;

    // ---- Text formatting (SVSlideshowTextFormattingCommands, forwarded to the text controller with the
    // announcements the text options observe) ----

    QStringList fontFamilies() const override;
    QList<SVAttributedString> attributedFontFamilies(const QColor &color, double size) const override;
    QStringList fontNames(const QString &family) const override;
    QString fontDisplayName(const QString &fontName) const override;
    QString fontFaceDisplayName(const QString &fontName) const override;
    QString fontFaceName(const QString &fontName) const override;
    std::optional<SVTextFont> newFont(const QString &family, const QString &face, double size) const override;
    QStringList installedFontNames() const override;
    QStringList usedFontNames() const override;
    QStringList missingFontNames() const override;
    void routeTextFormatting(const std::shared_ptr<SVSlideshowTextView> &textView) override;
    std::optional<QString> fontFamily() const override;
    void setFontFamily(const std::optional<QString> &family) override;
    std::set<QString> fontFamilyValues() const override;
    void setFontFamilyValues(const std::set<QString> &families) override;
    std::optional<QString> fontFace() const override;
    void setFontFace(const std::optional<QString> &face) override;
    std::set<QString> fontFaceValues() const override;
    void setFontFaceValues(const std::set<QString> &faces) override;
    std::optional<double> fontSize() const override;
    void setFontSize(const std::optional<double> &size) override;
    std::set<double> fontSizeValues() const override;
    void setFontSizeValues(const std::set<double> &sizes) override;
    std::optional<QColor> textColor() const override;
    void setTextColor(const std::optional<QColor> &color) override;
    QList<QColor> textColorValues() const override;
    void setTextColorValues(const QList<QColor> &colors) override;
    int alignment() const override;
    void setAlignment(int code) override;
    std::set<int> alignmentValues() const override;
    void setAlignmentValues(const std::set<int> &codes) override;
    std::set<double> kerningValues() const override;
    void setKerningValues(const std::set<double> &values) override;
    std::set<double> leadingValues() const override;
    void setLeadingValues(const std::set<double> &values) override;
    void adjustKerning(double step) override;
    void resetKerning() override;
    void adjustLeading(double step) override;
    void resetLeading() override;
    void updateTextFormattingOptions() override;
    void updateLocalizedTextLayers() override;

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
    // (SVSlideshowInsertionCommands)
    std::vector<std::shared_ptr<SVSlideObject>> importSlideObjects(const SVDocument &source, Options options) override;

    // ---- Collaborators of the audio, smart-group and clone parts, called by the editing operations ----

    qint64 possiblyShortenLifetime(qint64 trackIndex, qsizetype slideIndex, qint64 lifetime) const;
    std::optional<qsizetype> indexOfLastSlideWithPlayingAudio() const;
    bool removeDuplicateAudioCredits();
    bool hasActiveAudioMarker(const SVSlideObject &slide) const;
    void convertSmartGroupUUIDs(const std::vector<std::shared_ptr<SVSlideObject>> &slides, bool performSanityCheck);
    static void copyTransition(const SVTransitionObject *source, SVTransitionObject *target);
    static void importMetadataFromAudioFile(SVAudioObject &audio);

    // ---- Audio placement, markers, stash, credits (SVSlideshowAudioCommands) ----

    std::shared_ptr<SVAudioObject> audioObject(const QUrl &url, qint64 track, qint64 lifetime) override;
    std::optional<qint64> firstAvailableTrack(qint64 trackIndex, qsizetype slideIndex) const override;
    qsizetype firstAvailableSlideIndexAfter(qint64 trackIndex, qsizetype slideIndex) const override;
    std::optional<qsizetype> lowestAvailableSlideIndexBefore(qint64 trackIndex, qsizetype slideIndex) const override;
    qint64 proposedAudioSlideCount(qint64 trackIndex, qsizetype slideIndex, double duration) const override;
    qint64 proposedAudioLifetime(qint64 trackIndex, qsizetype slideIndex, double duration) const override;
    AudioLocation proposedAudioLocation(qint64 trackIndex, qsizetype slideIndex, double duration) const override;
    std::pair<qsizetype, qint64> proposedIndexAndLifetime(const SVAudioObject &audio, qint64 trackIndex,
                                                          qsizetype slideIndex, Options options) const override;
    bool possiblyShortenLifetime(SVAudioObject &audio, qint64 trackIndex, qsizetype slideIndex) override;
    bool audioObjectStarts(qint64 trackIndex, qsizetype slideIndex) const override;
    std::shared_ptr<SVAudioObject> audioObject(qint64 trackIndex, qsizetype slideIndex) const override;
    std::pair<std::shared_ptr<SVAudioObject>, std::shared_ptr<SVAudioMarker>>
    activeAudioMarker(const SVSlideObject &slide) const override;
    bool audioMarkersExist(const SVSlideObject &slide) const override;
    bool audioMarkersExist(qsizetype slideIndex) const override;
    bool adjustSlideDurationsToAudioMarkers() override;
    bool adjustSlideDurationsToAudioMarkers(const std::vector<std::shared_ptr<SVSlideObject>> &slides) override;
    void adjustContinueTypesToAudioMarkers(const platform::ClosedRange<qsizetype> &range) override;
    bool adjustSlideDurations(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                              const SVAudioObject &audio) override;
    void insertAudioMarker(SVAudioObject &audio, double time) override;
    void changeLifetime(SVAudioObject &audio, qint64 lifetime) override;
    std::vector<std::shared_ptr<SVSlideObject>> slidesPlayedOver(const SVAudioObject &audio) const override;
    void adjustSlideContinueTypesAfterChangingAudioLifetime(
        const std::vector<std::shared_ptr<SVSlideObject>> &before,
        const std::vector<std::shared_ptr<SVSlideObject>> &after) override;
    void constrainFadein(SVAudioObject &audio) override;
    void constrainFadeout(SVAudioObject &audio, const SVSlideObject &slide) override;
    void stashAudioObjects() override;
    void restoreStashedAudioObjects() override;
    bool hasAudioCredits() const override;
    std::optional<QString> audioCreditsText() const override;

    // ---- Audio stash helpers; move() registers its own undo ----

    // The slides along their chain from the first: identities in order, and each slide's place.
    struct SlideChain {
        std::shared_ptr<QStringList> uuids = std::make_shared<QStringList>();
        std::unordered_map<const SVSlideObject *, qsizetype> positions;
    };
    SlideChain slideChain() const;
    SVAudioObjectStash::SlidesBefore uuidsOfSlideObjects(const SVAudioObject &audio, const SlideChain &chain) const;
    // The places of the document's slides by address, made once for the items of one restore and made again
    // once the list has changed (blank slides put in).
    struct SlidePlaces {
        std::unordered_map<const void *, qsizetype> places;
        const std::shared_ptr<SVSlideObject> *data = nullptr;
        std::size_t size = 0;
    };
    std::vector<qsizetype> slideIndexes(const QStringList &uuids, SlidePlaces &places) const;
    std::optional<qsizetype> maxIndex(const QStringList &uuids, SlidePlaces &places) const;
    void move(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &destination,
              qsizetype srcIndex, qsizetype dstIndex);

    // ---- Music snippets (SVSlideshowMusicSnippetCommands) ----

    std::vector<std::shared_ptr<SVModelObject>>
    insertMusicSnippet(const std::vector<std::shared_ptr<SVSlideObject>> &slides, qsizetype index, qint64 track,
                       Options options) override;

    // ---- Smart groups (SVSlideshowSmartGroupCommands) and their collaborators ----

    SmartGroupStatus smartGroupStatus(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const override;
    bool canCreateSmartGroup(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const override;
    void toggleSmartGroup(const std::shared_ptr<SVVisualObject> &layer) override;
    void createSmartGroup(const std::shared_ptr<SVVisualObject> &master) override;
    void removeSmartGroup(const std::shared_ptr<SVVisualObject> &layer) override;
    std::vector<std::shared_ptr<SVVisualObject>>
    updateSmartGroupContentWithMasterVisualObject(const std::shared_ptr<SVVisualObject> &master,
                                                  bool adjustTransforms) override;
    void updateSmartGroupEffects(const std::shared_ptr<SVVisualObject> &master) override;
    // True when member and master differ.
    bool updateSmartGroupContent(SVTextObject &member, const SVVisualObject &master, bool adjustTransforms);
    bool updateSmartGroupContent(SVImageObject &member, const SVVisualObject &master, bool adjustTransforms);
    // Each copied child (point, envelope, colour) is the member's own object.
    void updateSmartGroupEffects(SVVisualObject &member, const SVVisualObject &master);
    // Throws SVModelObject::Error (inconsistentState) with the check when an identifier has no copy.
    void convertSmartGroupUUIDs(SVVisualObject &layer, bool performSanityCheck);

    // ---- Clones (SVSlideshowCloneCommands) ----

    std::shared_ptr<SVDocument> clone(const DocumentFactory &makeDocument) override;
    std::shared_ptr<SVDocument> clone(const DocumentFactory &makeDocument,
                                      const std::vector<qsizetype> &slideIndexes) override;
    std::shared_ptr<SVDocument> clone(const DocumentFactory &makeDocument,
                                      const std::optional<QString> &playbackVariant) override;

    // ---- Scaling image files down (SVSlideshowEditingCommands) ----

    void resizeImageFiles(const std::vector<std::shared_ptr<SVVisualObject>> &layers, double maxZoom,
                          double quality) override;
    void resizeImageFile(SVVisualObject &layer, double quality);

private:
    std::shared_ptr<SVSlideObject> deepCopy(const std::shared_ptr<SVSlideObject> &slide) const;
    void detachFromSnippet(const std::shared_ptr<SVMediaObject> &object);

public:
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
    // While Undo or Redo runs the recorded inverses: what a step did around them comes back recorded too.
    bool isReplayingUndo() const;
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
