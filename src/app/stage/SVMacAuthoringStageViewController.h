#pragma once

#include "pane/SVMacDocumentViewController.h"

#include "SVMacAuthoringStageFrameRenderer.h"
#include "SVMacStageGesture.h"
#include "SVStageWindowActions.h"

#include "SVAuthoringSlideshowControllerDelegate.h"
#include "clipboard/SVStagePasteboardForms.h"
#include "editingrenderers/SVStageGuidesMixin.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemHandler.h"
#include "text/SVAttributedString.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class SVAuthoringSlideshowController;
class SVMacAuthoringStageContainerViewController;
class SVMacAuthoringStageView;
class SVMacAuthoringTextView;
class SVMacAuthoringTransformView;
class SVTextObject;
class SVSlideObject;
class SVVisualObject;
class QLabel;
class QAction;
class QDialog;
class QMenu;
class SVEnvelope;
class QSinglePointEvent;
namespace platform {
class UndoManager;
}

// What the commands of a layer's context menu change: on the stage the clicked slide and layer, on the
// storyboard the selected slides and layers. With `newSlidesFollow` "Enabled" also decides whether new
// slides animate.
struct SVLayerMenuTargets {
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    bool newSlidesFollow = false;
};

// One editing stage: the slide at slideIndex on the GPU stage at one keyframe (0 the start transforms,
// 1 the finish transforms). It follows the authoring controller's slide and layer insertions and removals
// and redraws on demand; without a GL window surface (an offscreen platform) it keeps its renderers but
// draws nothing. Each stage of a window registers with the document under its own instance identifier.
class SVMacAuthoringStageViewController : public SVMacDocumentViewController,
                                          public SVAuthoringSlideshowControllerDelegate {
public:
    static constexpr double zoomStep = 1.25;
    // Posted with the slide as object when the pan-and-zoom fix point must be drawn again.
    static const QString updatePanAndZoomFixPointNotification;

    SVMacAuthoringStageViewController();
    ~SVMacAuthoringStageViewController() override;

    void setMode(SVControllerMode mode) override;
    void documentWillClose() override;

    // The stage's commands of the main menu; they act on the container's target, whichever stage serves them.
    HVMenuItemHandlers menuItemHandlers() const;

    // The slide shown; a new index rebuilds the renderers, the same index again does nothing.
    const std::optional<qint64> &slideIndex() const { return m_slideIndex; }
    void setSlideIndex(std::optional<qint64> index);
    // The slide at slideIndex, none outside the slide list or without a document.
    std::shared_ptr<SVSlideObject> slideObject() const;
    int keyframeIndex() const { return m_keyframeIndex; }
    // Takes effect with the next rebuild; the container sets it before the slide index.
    void setKeyframeIndex(int index);
    std::shared_ptr<SVMacAuthoringStageContainerViewController> containerViewController() const
    {
        return m_container.lock();
    }
    // The container's window actions; none without a container.
    SVStageWindowActions windowActions() const;
    void setContainerViewController(const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container)
    {
        m_container = container;
    }
    void setSelectionStyleGetter(SVMacAuthoringStageFrameRenderer::SelectionStyleGetter getter);
    // The caption over the stage ("Start" or "Finish"), set by the container.
    QLabel *label() const { return m_label; }

    bool isEditingMask() const { return m_isEditingMask; }
    void setIsEditingMask(bool editing);

    // Makes the stage's renderers again for the slide shown.
    void reload();

    // The target layer is the selected layer of the slide, else its topmost one; its transform at this
    // stage's keyframe is zoomed. Nothing without a target. Fill covers the stage, fit shows the whole layer.
    void zoomToFillStage();
    void zoomToFitStage();
    void incrementZoom();
    void decrementZoom();
    std::shared_ptr<SVVisualObject> targetLayer() const;

    // The stage's window surface, none before the view is loaded or once it is gone.
    std::shared_ptr<SVMacAuthoringStageView> stageView() const { return m_stageView; }
    const std::shared_ptr<SVMacAuthoringStageFrameRenderer> &frameRenderer() const { return m_frameRenderer; }
    // The renderers of the layers shown, in drawing order; empty before the view is loaded.
    std::vector<SVMacAuthoringStageFrameRenderer::LayerEntry> layerRenderers() const;

    // ---- Stage coordinates and targeting ----
    // View points per stage pixel: the stage fits the view less a margin of `padding` on every side.
    // The stage's y runs up, the view's down.
    double stageScaleFactor() const;
    // None when the view is too small to show the stage or the point is not finite.
    std::optional<QPointF> stagePoint(const QPointF &viewPoint) const;
    QPointF viewPoint(const QPointF &stagePoint) const;
    struct Hit {
        std::shared_ptr<SVLayerRendererProtocol> renderer;
        std::shared_ptr<SVVisualObject> layer;
        std::shared_ptr<SVTransform> transform;
        QSizeF size;
    };
    // The topmost unlocked layer under the view point at this stage's keyframe; where its mask is on, only
    // where layer and mask overlap.
    Hit hitTest(const QPointF &viewPoint) const;
    // With a pinned layer only that layer may change.
    bool allowModifying(const std::shared_ptr<SVVisualObject> &layer) const;
    // Selects the layer and makes it, on this stage's keyframe, the target (nothing while the target is
    // locked, or for another layer than a pinned one).
    void makeTargetIfNeeded(const std::shared_ptr<SVVisualObject> &layer,
                            const std::shared_ptr<SVLayerRendererProtocol> &renderer);
    // A press on the stage: a layer under it becomes the target, empty stage deselects every layer.
    // Both are navigation: one undo step named "Selection" that never makes the document edited.
    void mouseDown(const QPointF &viewPoint);

    // ---- Gestures ----
    // What an interaction on the stage may start, tried in this order: the foreground picture's gestures,
    // the layers' from the topmost down, the background picture's, then the deselection. Read from the
    // renderers' lists; empty but while authoring.
    std::vector<SVMacGesture> orderedGestures();
    // Gives every renderer shown its gesture list (a layer's on its first renderer).
    void updateGestures();
    // A layer's gestures at this stage's keyframe, in trial order; none without a transform there.
    std::vector<SVMacGesture> layerGestures(const SVMacAuthoringStageFrameRenderer::LayerEntry &entry);
    // Any left press on this stage: a layer under it becomes the target, else every layer is deselected.
    // None without a slide, a document or its authoring controller.
    std::optional<SVMacGesture> deselectLayerMouseGesture(const std::shared_ptr<SVSlideObject> &slide);
    // A left press in this stage's own view.
    bool isMouseDownInLocalStageView(const QSinglePointEvent &event) const;
    // The view point lies inside the layer under the transform and, where its mask is on, inside the mask.
    bool isMouseInsideBounds(const QPointF &viewPoint, const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                             const std::shared_ptr<SVVisualObject> &layer,
                             const std::shared_ptr<SVTransform> &transform) const;
    // The end of every layer gesture: the step is named and the target may change again.
    void performGestureCleanup(const std::shared_ptr<SVVisualObject> &layer, const QString &actionName);
    platform::UndoManager *undoManager() const;

    // ---- Grid and guides ----
    // The grid, the guides and the snapping of this stage.
    SVStageGuidesMixin &guides() const { return *m_guides; }
    std::shared_ptr<SVAuthoringStageRenderer> stageRenderer() const;
    // The container's target layer.
    std::shared_ptr<SVVisualObject> targetVisualObject() const;
    // The preferences "showGrid" (always), "snapToGrid" and "gridSpacing" (120 stage units by default).
    static bool alwaysShowsGrid();
    static bool snapToGrid();
    static int gridSpacing();

    // The area around the stage follows the program's appearance.
    static bool isDarkAppearance();
    void updateMaskColor();

    void didChangeSlideshow() override;
    void didInsert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) override;
    void willRemove(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) override;
    void didInsert(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                   qsizetype index) override;
    void willRemove(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                    qsizetype index) override;
    using SVAuthoringSlideshowControllerDelegate::didInsert;
    using SVAuthoringSlideshowControllerDelegate::willRemove;

    // ---- Control points, snapping, mask, fix point and trackpad gestures (snapping) ----
    // The eight handles of a layer in its unit square: corners and side midpoints, top row first.
    static const std::array<QPointF, 8> &unitControlPoints();
    // The handle nearest the unit point; on a tie the earlier one.
    static QPointF closestControlPoint(const QPointF &unitPoint);
    static QPointF oppositeControlPoint(const QPointF &unitPoint) { return -unitPoint; }
    // The press lies closer than `radius` view points to a handle of the rectangle of `logicalSize` placed
    // by the transform.
    bool isControlPoint(const QSinglePointEvent &event, const SVTransform::Values &transform, const QSizeF &logicalSize,
                        double radius = 4.5) const;
    // Holds the edges opposite the grabbed handle (after the layer's rotation) for the snapping of the drag.
    void setFixedEdges(const SVVisualObject &layer, const SVTransform::Values &transform, const QPointF &controlPoint,
                       bool useMask);
    // The target's transform snapped to the guides: its rotation to 3 degrees, its position (and, with
    // `zoom`, its size) to 10 stage units. True when anything snapped. Off while Meta is held.
    bool snapToGuides(bool position = false, bool rotation = false, bool zoom = false);
    // A handle drag: the target zoomed about the held edges onto guides within 10 stage units.
    bool snapToGuides(std::optional<double> fixedMinX, std::optional<double> fixedMaxX, std::optional<double> fixedMinY,
                      std::optional<double> fixedMaxY);
    // A mask handle point moved onto the first fitting guide closer than 10 units on each allowed axis.
    bool snapToGuides(QPointF &point, const std::vector<SVGuide> &horizontal, const std::vector<SVGuide> &vertical,
                      bool allowMinX = true, bool allowMaxX = true, bool allowMinY = true, bool allowMaxY = true);
    // What a mask handle snaps to on the x (y) axis: custom guides, stage edges and centre, the other
    // layers' masks and, with snapping to the grid on, the grid lines.
    std::vector<SVGuide> horizontalGuides(const std::shared_ptr<SVVisualObject> &layer) const;
    std::vector<SVGuide> verticalGuides(const std::shared_ptr<SVVisualObject> &layer) const;
    // Snapping is off while the Meta key (the keyboard's Control on some systems) is held.
    static bool allowSnapping();
    int horizontalSnapCount() const { return m_horizontalSnapCount; }
    int verticalSnapCount() const { return m_verticalSnapCount; }
    int rotationSnapCount() const { return m_rotationSnapCount; }
    // Played when a further snap begins; none (silent) without the sound file.
    std::function<void()> snapSound;
    // The program's snap sound at a quarter of full volume; none when it cannot be read.
    static std::function<void()> makeSnapSound(double volume = 0.25);

    // The point of an animated slide's layer that stays still while it pans and zooms between keyframes.
    // Frozen while a handle is dragged.
    static bool suspendUpdatingPanAndZoomFixPoint();
    static void setSuspendUpdatingPanAndZoomFixPoint(bool suspend);
    void sendPanAndZoomFixPointNotification() const;
    void observePanAndZoomFixPointNotification();
    // The marker drawn again (or cleared) on this stage; nothing while suspended.
    std::vector<SVVertex> updatePanAndZoomFixPoint();
    // None where the target has no fix point (same zoom or different rotation at the keyframes, a slide
    // that does not animate).
    std::optional<QPointF> panAndZoomFixPoint() const;
    static std::optional<QPointF> panAndZoomFixPoint(const std::shared_ptr<SVVisualObject> &layer);
    bool shouldDisplayPanAndZoomFixPoint() const;
    void calculatePanAndZoomFixPoint(std::vector<SVVertex> &vertices) const;
    // Stage units per half view point, so that the marker keeps its size on screen.
    double fixPointScaleFactor() const;
    // (end of snapping)

    // ---- Text editing on the stage and text shapes (text) ----
    // A text layer is edited in place: a text widget lies over the layer with its placement, the layer's
    // rendered text hidden. The text is written back 0.75 s after the last change and when the edit ends,
    // each time as one undo step "Edit Text"; an edit that changed nothing writes nothing.
    static constexpr std::chrono::milliseconds textCommitDelay{750};
    // Called when any stage begins or ends an in-place edit (the menus move the italic key equivalent).
    static std::function<void()> &willBeginTextEditingHandler();
    static std::function<void()> &didEndTextEditingHandler();
    // Starts editing the layer drawn by `layerRenderer`; nothing without a document and its authoring
    // controller, or while the view is not loaded.
    void beginEditing(const std::shared_ptr<SVTextObject> &textObject,
                      const std::shared_ptr<SVLayerRendererProtocol> &layerRenderer);
    // Writes pending typing back and takes the editor away; nothing while not editing.
    void endEditing();
    bool isEditing() const;
    // Return on the stage: starts editing the container's target layer when it is an unlocked text drawn
    // on this stage. True when an edit began.
    bool beginEditingTargetText();
    // Return or Enter without a modifier.
    static bool isEditTextKey(const QKeyEvent &event);
    bool canInsertPlaceholder() const;
    // `key` names a text token class ("SVTextTokenObserverSlideshowTitle"); an unknown one inserts nothing.
    void insertPlaceholder(const QString &key);
    void insertImageCredits();
    // The photographers of the stock photos the slides show, one a line, in slide and layer order.
    QString imageCredits() const;
    const std::shared_ptr<SVTextObject> &editingTextObject() const { return m_editingTextObject; }
    std::shared_ptr<SVLayerRendererProtocol> editingLayerRenderer() const { return m_editingLayerRenderer.lock(); }
    SVMacAuthoringTextView *editingTextView() const;
    SVMacAuthoringTransformView *editingTransformView() const;
    bool hasUncommitedTextEditingChanges() const { return m_hasUncommitedTextEditingChanges; }
    // The editor's text differs from what was last written: ending the edit will write it.
    bool hasTextEditingChanges() const;
    // Lays the editor over the layer as it now stands at this stage's keyframe.
    void updateTransformView();
    // Writes the editor's text to the text object now.
    void coalescedUpdateTextObject();
    // The drag of a width handle: none while not editing. `factor` is -2 for the left handle, 2 for the right.
    std::optional<SVMacGesture> resizeTextWidthMouseGesture(const std::shared_ptr<SVTextObject> &textObject,
                                                            double factor);
    // An undoable change of the editor's size; undo and redo come back through here.
    void resize(SVMacAuthoringTextView *textView, const QSizeF &size);
    static void setArrowVector(const QPointF &vector, SVTextObject &textObject);
    // (end of text)

    // ---- Context menus, stage menu commands and pasteboard (menus) ----
    using AnimationParams = SVStageAnimationParams;
    // The clipboard forms of layers, geometry and animation; once per process, before the first copy.
    static void registerPasteboardForms();

    bool canEditGeometry() const;
    bool canCopyGeometry() const;
    bool canPasteGeometry() const;
    bool canCopyAnimation() const;
    bool canPasteAnimation() const;
    // Exactly one layer selected.
    bool canCopyLayer() const;
    bool canCutLayer() const;
    bool canDeleteLayer() const;
    bool canPasteLayer() const;
    // On the container's target; nothing without one.
    void editGeometry();
    void copyGeometry();
    void pasteGeometry();
    void copyAnimation();
    void pasteAnimation();
    // The numeric geometry sheet over the stage's window.
    void editGeometry(const std::shared_ptr<SVTransform> &transform);
    void copyGeometry(const std::shared_ptr<SVTransform> &transform);
    // Position, zoom and rotation of the copied geometry, as it is now; one step "Paste Geometry".
    void pasteGeometry(const std::shared_ptr<SVTransform> &transform);
    // Nothing for a layer without animation envelopes: the pasteboard keeps what it holds.
    void copyAnimation(const std::shared_ptr<SVVisualObject> &layer);
    // The layer gets its own copy of the envelope and the copied keyframe geometry, as far as both have
    // keyframes; one step "Paste Animation".
    void pasteAnimation(const std::shared_ptr<SVVisualObject> &layer);
    void copyLayer(const std::shared_ptr<SVVisualObject> &layer);
    void cutLayer(const std::shared_ptr<SVVisualObject> &layer);
    void deleteLayer(const std::shared_ptr<SVVisualObject> &layer);
    // Fresh copies of the pasteboard's layers on top of the slide, their media brought into this document;
    // a layer whose media cannot be brought is left out and the user told. One step "Paste Layer".
    void pasteLayer(const std::shared_ptr<SVSlideObject> &slide);
    // The geometry sheet shown last, none once it has closed.
    QDialog *geometrySheet() const;

    // The sections of a layer's context menu, in menu order; each appends to the menu.
    void addMapMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                    const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform);
    // The Animation, Layer and File sections read the clicked layer's lock and file and change `targets`.
    void addAnimationMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                          const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform,
                          const SVLayerMenuTargets &targets);
    void addZoomMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                     const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform);
    void addLayerMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                      const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform,
                      const SVLayerMenuTargets &targets);
    void addMaskMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                     const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform);
    void addFileMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                     const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform,
                     const SVLayerMenuTargets &targets);
    void addGeometryItems(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                          const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform);
    void addCopyPasteItems(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                           const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform);
    void addMiscItems(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                      const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform);
    // A placeholder's behaviour when its file is replaced, by raw value (0 none … 6 fill mask), for every layer
    // of the list: on when all share it, mixed when theirs differ and one has it.
    QAction *fileReplaceBehaviorMenuItem(QMenu &menu, const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                         const QString &title, qint64 behavior);
    // The items of the background and foreground menus carry the settings object as their data.
    void toggleForegroundLayerLocked(QAction *sender);
    void toggleForegroundLayerHidden(QAction *sender);
    void toggleBackgroundLayerLocked(QAction *sender);
    void toggleBackgroundLayerHidden(QAction *sender);
    // (end of menus)

    // ---- Audio markers, point layers and the zoom warning (extras) ----
    // (end of extras)

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    // -- private: snapping --
    // Snaps per axis, and of the rotation (none: the snap does not turn, and its count stays).
    struct SnapCounts {
        int horizontal = 0;
        int vertical = 0;
        std::optional<int> rotation;
    };
    using TargetSnap = std::function<SnapCounts(SVStageGuidesMixin &, const std::shared_ptr<SVVisualObject> &,
                                                const std::shared_ptr<SVTransform> &, std::vector<SVVertex> &)>;
    // Every snap of the target: its transform at the container's keyframe with the guides brought up to date;
    // `snap` adds its guide lines and gives its counts (`counts` while snapping is off); the counts are stored
    // (the sound rising with them) and the lines and the fix point handed to the renderer. True when anything
    // snapped.
    bool snapTarget(SnapCounts counts, const TargetSnap &snap);
    // Stores the counts, playing the snap sound where one rose.
    void storeSnapCounts(int horizontal, int vertical, std::optional<int> rotation);
    std::vector<SVGuide> maskHandleGuides(const std::shared_ptr<SVVisualObject> &layer, bool horizontal) const;
    // The guide lists follow the target and the mask mode; a drag that finds either changed builds them again.
    void updateGuidesIfTargetChanged();
    std::weak_ptr<SVVisualObject> m_guidesTarget;
    bool m_guidesForMask = false;
    int m_horizontalSnapCount = 0;
    int m_verticalSnapCount = 0;
    int m_rotationSnapCount = 0;
    // (end of private snapping)
    // -- private: text --
    void addTransformView();
    void addTextView(const std::shared_ptr<SVTextObject> &textObject);
    void addFrameView();
    void addControlPoint(const QPointF &anchor, double factor);
    void textDidChange();
    void textViewDidChangeSelection();
    void textDidEndEditing();
    // Schedules the write-back; each call moves it to textCommitDelay after itself.
    void updateTextObject();
    // Ends the edit once its layer is no longer selected.
    void observeTextEditingSelection();
    std::shared_ptr<SVTextObject> m_editingTextObject;
    // Kept after the edit ends.
    std::weak_ptr<SVLayerRendererProtocol> m_editingLayerRenderer;
    QPointer<SVMacAuthoringTransformView> m_editingTransformView;
    QPointer<SVMacAuthoringTextView> m_editingTextView;
    bool m_hasUncommitedTextEditingChanges = false;
    // The name of the next write-back: an insertion names it "Insert Placeholder".
    QString m_pendingTextActionName;
    // The text last written (or found at the start), in the editor's form.
    SVAttributedString m_editingTextBaseline;
    std::vector<platform::Cancellable> m_textEditingObservers;
    platform::NotificationCenter::Token m_textEditingSelectionObserver;
    // (end of private text)
    // -- private: menus --
    // Names the document's last undo step, when there is a document with an undo manager.
    void nameUndoStep(const QString &name) const;
    QPointer<QDialog> m_geometrySheet;
    // (end of private menus)
    // -- private: extras --
    // (end of private extras)

    // The target layer zoomed so that it fills (or fits into) the stage.
    void zoomToStage(bool fill);
    std::shared_ptr<SVAuthoringSlideshowController> authoringController() const;
    bool showsSlide(const std::shared_ptr<SVSlideObject> &slide) const;
    void setTargetZoom(double zoom);
    // Gives up the stage view before its window container deletes it.
    void releaseStageView();
    void deselectLayers();
    void observeGuides();
    QSizeF stageSize() const;
    // The stage's log line for a slide index it takes.
    void logSlideIndex(std::optional<qint64> index) const;

    std::optional<qint64> m_slideIndex;
    int m_keyframeIndex = 0;
    bool m_isEditingMask = false;
    // The authoring controller this stage is a delegate of.
    std::weak_ptr<SVAuthoringSlideshowController> m_delegateOf;
    std::weak_ptr<SVMacAuthoringStageContainerViewController> m_container;
    QLabel *m_label = nullptr;
    std::shared_ptr<SVMacAuthoringStageView> m_stageView;
    std::shared_ptr<SVMacAuthoringStageFrameRenderer> m_frameRenderer;
    platform::Cancellable m_appearanceSubscription;
    std::vector<platform::Cancellable> m_preferenceObservers;
    std::vector<platform::KVO> m_gestureObservers;
    std::unique_ptr<SVStageGuidesMixin> m_guides;
};
