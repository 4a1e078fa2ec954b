#pragma once

#include "window/SVMacDocumentViewController.h"

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringStageFrameRenderer;
class SVMacAuthoringStageView;
class SVSlideObject;
class SVVisualObject;

// The editing stage: the slide at the playhead on the GPU stage. It follows the authoring playhead and the
// slide's changes and redraws on demand; without a GL window surface (an offscreen platform) it shows an
// empty stage and draws nothing.
class SVMacAuthoringStageViewController : public SVMacDocumentViewController {
public:
    // The smallest zoom the zoom steps reach; a layer is never zoomed to nothing.
    static constexpr double minimumZoom = 0.05;
    static constexpr double zoomStep = 1.25;

    SVMacAuthoringStageViewController();
    ~SVMacAuthoringStageViewController() override;

    HVMenuItemHandlers menuItemHandlers() const { return {}; }

    // The slide shown: the one at the playhead, none at the end position or without a document.
    std::shared_ptr<SVSlideObject> slideObject() const;
    bool isEditingMask() const { return m_isEditingMask; }
    void setIsEditingMask(bool editing);

    // Makes the stage's renderers again from the document's current settings.
    void reload();

    // The target layer is the selected layer of the slide, else its topmost one; its start keyframe is
    // zoomed. Nothing without a target. Fill covers the stage, fit shows the whole layer.
    void zoomToFillStage();
    void zoomToFitStage();
    void incrementZoom();
    void decrementZoom();
    std::shared_ptr<SVVisualObject> targetLayer() const;

    // The stage's window surface, none before the view is loaded or once it is gone.
    std::shared_ptr<SVMacAuthoringStageView> stageView() const { return m_stageView; }
    const std::shared_ptr<SVMacAuthoringStageFrameRenderer> &frameRenderer() const { return m_frameRenderer; }

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    void showSlideAtPlayhead();
    void setTargetZoom(double zoom);
    // Gives up the stage view before its window container deletes it.
    void releaseStageView();

    bool m_isEditingMask = false;
    std::shared_ptr<SVMacAuthoringStageView> m_stageView;
    std::shared_ptr<SVMacAuthoringStageFrameRenderer> m_frameRenderer;
    platform::Cancellable m_playheadSubscription;
};
