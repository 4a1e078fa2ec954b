#pragma once

#include "pane/SVMacDocumentViewController.h"

#include "SVStageWindowActions.h"

#include "engine/SVLayerSelectionStyle.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"
#include "platform/foundation/UndoGesture.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVAuthoringLayerRendererMixin;
class SVLayerRendererProtocol;
class SVMacAuthoringStageViewController;
class SVSlideObject;
class SVTransform;
class SVVisualObject;
class QLabel;
class QVariantAnimation;
class SVMacAuthoringStageControlsView;
namespace platform {
class UndoManager;
}

// The editing area of a document window: the start stage (keyframe 0) and the finish stage (keyframe 1)
// side by side, and the target of the stage's edits: the keyframe, the layer, its transform there and at
// the other keyframe, the renderer that draws it and whether its mask is edited. The target follows the
// layer selection; recomputations requested in one turn of the main queue run once.
class SVMacAuthoringStageContainerViewController : public SVMacDocumentViewController {
public:
    static std::shared_ptr<SVMacAuthoringStageContainerViewController> make();
    ~SVMacAuthoringStageContainerViewController() override;

    void documentDidOpen(const std::exception_ptr &error) override;
    void documentWillClose() override;

    std::shared_ptr<SVMacAuthoringStageViewController> leftStageViewController() const { return m_left; }
    std::shared_ptr<SVMacAuthoringStageViewController> rightStageViewController() const { return m_right; }
    // Starts editing the target text layer on the stage of the target keyframe; true when an edit began.
    bool beginEditingTargetText() const;
    // The view that holds the stages, or null before the view is made.
    QWidget *containerView() const { return viewIfLoaded(); }
    // Nudging the target by one stage unit and inserting text placeholders. Reading them hides the main
    // menu's "edit.insert.image-credits" item: credits are inserted from the placeholder menu only.
    HVMenuItemHandlers menuItemHandlers() const;
    // What the stages ask of the window's other areas; the window controller sets it with the document.
    const SVStageWindowActions &windowActions() const { return m_windowActions; }
    void setWindowActions(SVStageWindowActions actions) { m_windowActions = std::move(actions); }

    // The slide both stages show; it follows the playhead.
    const std::optional<qint64> &slideIndex() const { return m_slideIndex; }
    void setSlideIndex(std::optional<qint64> index);
    std::shared_ptr<SVSlideObject> slideObject() const;
    // The slide at the index of the document's show; none without one there.
    static std::shared_ptr<SVSlideObject> slideAt(const std::shared_ptr<SVDocument> &document,
                                                  const std::optional<qint64> &index);
    void syncSlideIndex();
    // An animated slide shows both stages at half width with faint captions; otherwise the start stage
    // alone fills the area.
    void syncLayout();
    double captionAlpha() const { return m_captionAlpha; }
    // The share of the area's width each stage has now: 0.5 for an animated slide, 1 for a still one,
    // between the two while a change of layout is animated.
    double stageWidthFactor() const { return m_stageWidthFactor; }
    // The smallest stage area the document window leaves.
    static constexpr int minimumWidth = 500;
    static constexpr int minimumHeight = 200;
    // Changes of layout and of the control bar's visibility are animated over this time.
    static constexpr int animationMilliseconds = 250;
    void resetTargetKeyframeIndexIfNeeded();

    // ---- Target ----
    bool isTargetLocked() const { return m_isTargetLocked; }
    void setIsTargetLocked(bool locked) { m_isTargetLocked = locked; }
    int targetKeyframeIndex() const { return m_targetKeyframeIndex; }
    // A new keyframe is an undo step named "Selection" that never makes the document edited.
    void setTargetKeyframeIndex(int index);
    std::shared_ptr<SVMacAuthoringStageViewController> targetStageViewController() const;
    std::shared_ptr<SVVisualObject> targetVisualObject() const { return m_targetVisualObject.lock(); }
    std::shared_ptr<SVTransform> targetTransform() const { return m_targetTransform.lock(); }
    std::shared_ptr<SVTransform> oppositeTargetTransform() const { return m_oppositeTargetTransform.lock(); }
    std::shared_ptr<SVLayerRendererProtocol> targetLayerRenderer() const { return m_targetLayerRenderer.lock(); }
    bool targetHasMask() const;
    bool isEditingMask() const { return m_isEditingMask; }
    void setIsEditingMask(bool editing);
    const std::shared_ptr<SVVisualObject> &pinnedVisualObject() const { return m_pinnedVisualObject; }
    void togglePinnedVisualObject();
    // The caption shown exactly while a layer is pinned; null before the view is made.
    QLabel *pinnedLayerSelectionWarning() const { return m_pinnedLayerSelectionWarning; }
    // Switches the target between the start and the finish stage.
    void toggleTargetKeyframeIndex();
    // The control bar's host, 600 x 60 at the bottom centre; shown while there is a target renderer.
    // Null before the container is prepared and after its cleanup.
    QWidget *controlsHostingView() const { return m_controlsHostingView.data(); }
    SVMacAuthoringStageControlsView *controlsView() const;
    // The bar's opacity now: 1 with a target, 0 without, between the two while it fades.
    double controlsAlpha() const;
    // Sent before any part of the target changes, and when the target transform changes.
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    // Coalesced on the main queue; syncTargetObjectsNow() recomputes at once (nothing while locked).
    void syncTargetObjects();
    void syncTargetObjectsNow();
    // Mask while the target transform is a mask's, else layer.
    SVLayerSelectionStyle selectionStyle() const;
    // The renderer becomes the only selected one of both stages (background and foreground with their
    // twins) and the target is recomputed at once.
    void selectLayerRenderer(const std::shared_ptr<SVLayerRendererProtocol> &renderer);
    // Asks the stages, on the main thread, to draw the fix point of the slide shown again.
    void updatePanAndZoomFixPoint() const;

    // ---- Commands and control-bar values ----
    // Posted by the control bar when its zoom or rotation jog wheel was released.
    static const QString didChangeZoom;
    static const QString didChangeRotation;
    // Read and written at each use. Writes to a locked target, non-finite values and writes without a
    // target change nothing; zooms never go below the stages' minimum zoom.
    platform::Binding<double> logarithmicZoomBinding();
    platform::Binding<double> linearZoomBinding();
    platform::Binding<double> rotationBinding();
    // One unit turns the target by 50 degrees the other way.
    platform::Binding<double> fastRotationBinding();
    void showGrid() const;
    void hideGrid() const;
    // While a jog wheel turns the grid shows, the target's mask is half opaque and every change of the turn
    // is one undo step. Unpaired calls are harmless.
    void beginUsingJogwheel();
    void endUsingJogwheel();
    void constrainZoom() const;
    // Rotation to tenths of a degree, then snapped to the guides.
    void constrainRotation() const;
    // Each is one undo step named "Zoom".
    void zoomToFillStage();
    void zoomToFitStage();
    void incrementZoom();
    void decrementZoom();

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    void installStageViews();
    void installObservers();
    void installControls();
    void removeControls();
    // Fades the bar in or out; it is hidden once it has faded out.
    void fadeControls(bool shown);
    // Places the stages for the current width factor and keeps the bar and the captions above them.
    void layOutStages();
    void animateLayout(double factor, double captionAlpha);
    void setCaptionOpacity(double alpha);
    // The document window never gets narrower or lower than what leaves the stage area its minimum.
    void applyMinimumSize();
    void setTargetVisualObject(const std::shared_ptr<SVVisualObject> &layer);
    void setTargetTransform(const std::shared_ptr<SVTransform> &transform);
    void setTargetLayerRenderer(const std::shared_ptr<SVLayerRendererProtocol> &renderer);
    void redrawStages() const;
    // A text of the stage's strings table.
    static QString localizedStageString(const char *key);
    bool refusesEdits() const;
    // One undo step with the localized name, or the changes alone without an undo manager; nothing for a
    // locked target.
    void asUndoStep(const char *actionName, const std::function<void()> &changes) const;
    void zoomToStage(bool fill);
    void setTargetZoom(double zoom) const;
    static std::shared_ptr<SVLayerRendererProtocol>
    layerRenderer(const std::shared_ptr<SVVisualObject> &layer,
                  const std::shared_ptr<SVMacAuthoringStageViewController> &stage);

    std::shared_ptr<SVMacAuthoringStageViewController> m_left;
    std::shared_ptr<SVMacAuthoringStageViewController> m_right;
    SVStageWindowActions m_windowActions;
    QPointer<QWidget> m_controlsHostingView;
    platform::Cancellable m_controlsAppearance;
    QPointer<QWidget> m_controlsView;
    QPointer<QVariantAnimation> m_controlsFade;
    QPointer<QVariantAnimation> m_layoutAnimation;
    double m_stageWidthFactor = 1.0;
    double m_captionOpacity = 0.0;
    std::vector<platform::Cancellable> m_observers;
    platform::Cancellable m_slideObjectObserver;
    platform::Cancellable m_transformObserver;
    // The target transform and its opposite, followed for the fix point.
    std::vector<platform::Cancellable> m_fixPointObservers;
    // The target layer's mask being turned on or off: the control bar shows its switch accordingly.
    platform::Cancellable m_targetMaskObserver;
    std::optional<qint64> m_slideIndex;
    double m_captionAlpha = 0.0;
    bool m_isTargetLocked = false;
    int m_targetKeyframeIndex = 0;
    std::weak_ptr<SVVisualObject> m_targetVisualObject;
    std::weak_ptr<SVTransform> m_targetTransform;
    std::weak_ptr<SVTransform> m_oppositeTargetTransform;
    // The renderer belongs to a stage.
    std::weak_ptr<SVLayerRendererProtocol> m_targetLayerRenderer;
    bool m_isEditingMask = false;
    std::shared_ptr<SVVisualObject> m_pinnedVisualObject;
    QLabel *m_pinnedLayerSelectionWarning = nullptr;
    double m_targetMaskOpacity = 1.0;
    bool m_isUsingJogwheel = false;
    // The undo step of the jog wheel's turn, in the manager it was opened in, which it holds weakly: closed
    // there even once the document is gone.
    std::optional<platform::UndoGesture> m_jogwheelGesture;
    platform::Subject<> m_objectWillChange;
};
