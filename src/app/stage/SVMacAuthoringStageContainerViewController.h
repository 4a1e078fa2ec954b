#pragma once

#include "window/SVMacDocumentViewController.h"

#include "engine/SVLayerSelectionStyle.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class SVAuthoringLayerRendererMixin;
class SVLayerRendererProtocol;
class SVMacAuthoringStageViewController;
class SVSlideObject;
class SVTransform;
class SVVisualObject;
class QHBoxLayout;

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
    // The view that holds the stages, or null before the view is made.
    QWidget *containerView() const { return viewIfLoaded(); }
    HVMenuItemHandlers menuItemHandlers() const { return {}; }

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

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    void installStageViews();
    void installObservers();
    void setTargetVisualObject(const std::shared_ptr<SVVisualObject> &layer);
    void setTargetTransform(const std::shared_ptr<SVTransform> &transform);
    void setTargetLayerRenderer(const std::shared_ptr<SVLayerRendererProtocol> &renderer);
    void redrawStages() const;
    static std::shared_ptr<SVLayerRendererProtocol>
    layerRenderer(const std::shared_ptr<SVVisualObject> &layer,
                  const std::shared_ptr<SVMacAuthoringStageViewController> &stage);

    std::shared_ptr<SVMacAuthoringStageViewController> m_left;
    std::shared_ptr<SVMacAuthoringStageViewController> m_right;
    QHBoxLayout *m_layout = nullptr;
    std::vector<platform::Cancellable> m_observers;
    platform::Cancellable m_slideObjectObserver;
    platform::Cancellable m_transformObserver;
    // The target transform and its opposite, followed for the fix point.
    std::vector<platform::Cancellable> m_fixPointObservers;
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
    platform::Subject<> m_objectWillChange;
};
