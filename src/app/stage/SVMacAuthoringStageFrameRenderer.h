#pragma once

#include "engine/SVEngineRenderProtocol.h"
#include "engine/SVLayerSelectionStyle.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/KVO.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVAuthoringLayerRendererMixin;
class SVDocument;
class SVLayerRendererProtocol;
class SVMacAuthoringSlideRenderer;
class SVMacAuthoringStageRenderer;
class SVSlideObject;
class SVStageViewProtocol;
class SVTransform;
class SVVisualObject;

// The renderers of one editing stage and the frame they draw: the stage renderer, the slide renderer, the
// background and foreground pictures and one or more renderers per layer in the slide's stacking order,
// all at one keyframe. The renderers are made and configured at once; they load in the next frame, where
// the view's GL context is current (without a GL window surface they never load and nothing is drawn).
class SVMacAuthoringStageFrameRenderer : public SVEngineRenderProtocol {
public:
    // The same padding is the mask padding of every renderer and the inset of the view mapping.
    static constexpr float padding = 64.0f;

    struct LayerEntry {
        std::weak_ptr<SVVisualObject> layer;
        std::shared_ptr<SVLayerRendererProtocol> renderer;
        bool loaded = false;

        SVAuthoringLayerRendererMixin *mixin() const;
    };
    using SelectionStyleGetter =
        std::function<SVLayerSelectionStyle(SVVisualObject *, SVTransform *, SVAuthoringLayerRendererMixin *)>;

    explicit SVMacAuthoringStageFrameRenderer(std::weak_ptr<SVStageViewProtocol> view);
    ~SVMacAuthoringStageFrameRenderer() override;

    std::shared_ptr<SVSlideObject> slideObject() const { return m_slide.lock(); }
    // 0 the start keyframe, 1 the finish keyframe; takes effect with the next show().
    int keyframeIndex() const { return m_keyframeIndex; }
    void setKeyframeIndex(int index) { m_keyframeIndex = index; }
    void setRenderScale(double scale) { m_renderScale = scale; }
    void setDarkAppearance(bool dark);
    SelectionStyleGetter selectionStyleGetter;
    // Called whenever renderers were made or dropped, so that their owner gives the new ones their gestures.
    std::function<void()> gesturesNeedUpdate;

    // Makes every renderer for the slide (none shows the empty stage) and redraws.
    void show(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVSlideObject> &slide);
    // Makes every renderer again for the slide shown.
    void invalidate();
    // The renderers of one layer, configured, in drawing order: a map gets its picture, its route and the
    // route's head; a layer whose file is missing or unreadable gets none (a text layer is always drawn).
    std::vector<LayerEntry> layerRenderers(const std::shared_ptr<SVVisualObject> &layer,
                                           const SVSettings::Values &values) const;
    // After a layer of the slide shown was inserted: its renderers go right after those of the layers
    // below it. Before one is removed: its renderers go.
    void insertLayer(const std::shared_ptr<SVVisualObject> &layer);
    void removeLayer(const std::shared_ptr<SVVisualObject> &layer);
    // Drops every renderer.
    void clear();
    // Hands the tiles of the pictures drawn now to the tile loader, so that a playback that starts on this
    // slide draws them in its first frame.
    void handOverPictures() const;

    const std::vector<LayerEntry> &layerRendererEntries() const { return m_layers; }
    int layerRendererCount() const { return int(m_layers.size()); }
    const std::shared_ptr<SVMacAuthoringStageRenderer> &stageRenderer() const { return m_stage; }
    const std::shared_ptr<SVMacAuthoringSlideRenderer> &slideRenderer() const { return m_slideRenderer; }
    const std::shared_ptr<SVLayerRendererProtocol> &backgroundLayerRenderer() const { return m_background; }
    const std::shared_ptr<SVLayerRendererProtocol> &foregroundLayerRenderer() const { return m_foreground; }

    double renderScale() const override { return m_renderScale; }
    SVTime currentSystemTime() const override { return m_systemTime; }
    void setCurrentSystemTime(const SVTime &time) override { m_systemTime = time; }
    void render() override;
    void resize(const QSizeF &size) override;

private:
    // A renderer that goes lets go of its gestures, and of what they hold.
    static void removeGestures(const std::shared_ptr<SVLayerRendererProtocol> &renderer);
    void gesturesDidChange() const;
    void withViewDevice(const std::function<void()> &work) const;
    void createRenderers();
    void createRenderersInContext();
    void insertLayerInContext(const std::shared_ptr<SVVisualObject> &layer);
    void removeLayerInContext(const std::shared_ptr<SVVisualObject> &layer);
    void createBackgroundRenderer();
    void createForegroundRenderer();
    std::shared_ptr<SVLayerRendererProtocol> settingsRenderer(bool background) const;
    void observeSettings();
    void loadPending();
    void redraw() const;
    // The stage wears the placeholder's frame while the slide shown has no layers but `leaving`.
    void updatePlaceholderFrame(const SVVisualObject *leaving) const;

    std::weak_ptr<SVStageViewProtocol> m_view;
    std::weak_ptr<SVDocument> m_document;
    std::weak_ptr<SVSlideObject> m_slide;
    int m_keyframeIndex = 0;
    double m_renderScale = 1.0;
    bool m_darkAppearance = false;
    SVTime m_systemTime;
    QSizeF m_size;
    std::shared_ptr<SVMacAuthoringStageRenderer> m_stage;
    std::shared_ptr<SVMacAuthoringSlideRenderer> m_slideRenderer;
    std::shared_ptr<SVLayerRendererProtocol> m_background;
    std::shared_ptr<SVLayerRendererProtocol> m_foreground;
    std::optional<QUrl> m_currentBackgroundFileURL;
    std::optional<QUrl> m_currentForegroundFileURL;
    // Renderers made since the last frame are loaded by the next one.
    bool m_stageLoaded = false;
    bool m_backgroundLoaded = false;
    bool m_foregroundLoaded = false;
    std::vector<LayerEntry> m_layers;
    std::vector<platform::KVO> m_observers;
    // Queued work finds it gone once the renderer is.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
