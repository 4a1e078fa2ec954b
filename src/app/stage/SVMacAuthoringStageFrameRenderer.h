#pragma once

#include "engine/SVEngineRenderProtocol.h"

#include "platform/foundation/KVO.h"

#include <memory>
#include <utility>
#include <vector>

class SVAuthoringSlideRenderer;
class SVAuthoringStageRenderer;
class SVDocument;
class SVLayerRendererProtocol;
class SVSlideObject;
class SVStageViewProtocol;
class SVVisualObject;

// Draws one slide of a document on the editing stage: the authoring stage renderer, the slide renderer
// and one authoring layer renderer per layer, with the slideshow's background and foreground. The renderers
// observe their model objects and mark the view; a change of the slide's layer list or of the settings'
// pictures rebuilds them at the next frame. The renderers are made in the frame (the view's GL context is
// current then), which the editing stage draws on the main thread.
class SVMacAuthoringStageFrameRenderer : public SVEngineRenderProtocol {
public:
    explicit SVMacAuthoringStageFrameRenderer(std::weak_ptr<SVStageViewProtocol> view);
    ~SVMacAuthoringStageFrameRenderer() override;

    std::shared_ptr<SVSlideObject> slideObject() const { return m_slide.lock(); }
    // The slide to show (none shows the empty stage); the renderers are made again at the next frame.
    void show(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVSlideObject> &slide);
    // Makes every renderer again at the next frame and redraws.
    void invalidate();
    // Layer renderers made by the last frame, in drawing order.
    int layerRendererCount() const { return int(m_layers.size()); }

    double renderScale() const override { return 1.0; }
    SVTime currentSystemTime() const override { return m_systemTime; }
    void setCurrentSystemTime(const SVTime &time) override { m_systemTime = time; }
    void render() override;
    void resize(const QSizeF &size) override;

private:
    void build();
    void redraw() const;

    std::weak_ptr<SVStageViewProtocol> m_view;
    std::weak_ptr<SVDocument> m_document;
    std::weak_ptr<SVSlideObject> m_slide;
    bool m_needsBuild = true;
    SVTime m_systemTime;
    std::shared_ptr<SVAuthoringStageRenderer> m_stage;
    std::shared_ptr<SVAuthoringSlideRenderer> m_slideRenderer;
    std::shared_ptr<SVLayerRendererProtocol> m_background;
    std::shared_ptr<SVLayerRendererProtocol> m_foreground;
    std::vector<std::pair<std::weak_ptr<SVVisualObject>, std::shared_ptr<SVLayerRendererProtocol>>> m_layers;
    std::vector<platform::KVO> m_observers;
};
