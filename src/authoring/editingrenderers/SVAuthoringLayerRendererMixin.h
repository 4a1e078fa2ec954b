#pragma once

#include "SVAuthoringLayerRendererUpdateMode.h"

#include "engine/SVStageSettingsValues.h"
#include "gpustage/SVMetalUniforms.h"
#include "gpustage/SVMetalVector.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVImageObject;
class SVMetalLayerRenderer;
class SVSlideObject;
class SVVisualObject;

// What turns a core layer renderer into one of the editing stage, which draws only when something changed:
// observation of the model object drawn (a layer, or the settings for background and foreground) and of
// its effects, one entry point that copies the model's values in and redraws (at once, throttled or
// coalesced on the main queue), highlight, drag, hidden and locked state, hit tests in stage coordinates
// and the projection into the editing stage's view. The model is held weakly; every observation lives as
// long as its token in observers(). Main thread, except redrawView().
class SVAuthoringLayerRendererMixin {
public:
    using ObserverToken = std::shared_ptr<void>;

    static constexpr double throttleInterval = 0.016;
    static constexpr double stylizeThrottleInterval = 0.05;
    static constexpr double reloadDebounceInterval = 0.1;

    virtual ~SVAuthoringLayerRendererMixin();

    // The core renderer this mixin is part of.
    virtual SVMetalLayerRenderer &layerRenderer() = 0;
    virtual const SVMetalLayerRenderer &layerRenderer() const = 0;

    // ---- State ----
    std::shared_ptr<SVSettings> settings() const { return m_settings.lock(); }
    // Held weakly. Renderers that observe the settings override it to observe them afresh.
    virtual void setSettings(const std::shared_ptr<SVSettings> &settings) { m_settings = settings; }
    std::shared_ptr<SVVisualObject> visualObject() const { return m_visualObject.lock(); }
    void setVisualObject(const std::shared_ptr<SVVisualObject> &object) { m_visualObject = object; }
    // The model's lock flag: the layer's by default; false (and writes ignored) without one.
    virtual bool isLocked() const;
    virtual void setLocked(bool locked);
    // Drawing skips a hidden layer; setting it requests no redraw.
    virtual bool isHidden() const { return m_isHidden; }
    virtual void setHidden(bool hidden) { m_isHidden = hidden; }
    bool isHighlighted() const { return m_isHighlighted; }
    // Both redraw, also when the value does not change.
    virtual void setHighlighted(bool highlighted);
    bool isDragging() const { return m_isDragging; }
    virtual void setDragging(bool dragging);
    std::vector<ObserverToken> &observers() { return m_observers; }
    // Called by updateValues() after each value copy.
    std::function<void()> updateValuesHandler;
    virtual SVAuthoringLayerRendererUpdateMode updateMode() const { return authoringLayerRendererUpdateMode(); }

    // ---- Observation and updates ----
    // Replaces every observation by those of the object; none ends them all.
    virtual void updateKVO(const std::shared_ptr<SVVisualObject> &object) { superUpdateKVO(object); }
    // Adds the fourteen observations of the background and foreground keys, each silent while its part
    // is locked. Call once, after setSettings().
    virtual void updateKVO(const std::shared_ptr<SVSettings> &settings);
    void superUpdateKVO(const std::shared_ptr<SVVisualObject> &object);
    // updateValues(), the selection outline, the mask texture and a redraw, as updateMode() says.
    virtual void updateValuesAndRedrawView();
    // The value copy, the handler, and pipelines and intermediate textures for the effects now set.
    virtual void updateValues();
    // The value copy alone: the layer's values and its effects', else the settings values.
    void copyModelValues();
    void updateSettingsValue(const std::shared_ptr<SVSettings> &settings);
    // Loads the layer's working file again and redraws; nothing without one.
    virtual void reload();
    // Marks a window-system view for display on the main queue; from any thread.
    void redrawView() const;

    // ---- Geometry ----
    // The transform at the keyframe (an index that is not a whole number reads 0), or a new identity one.
    virtual std::shared_ptr<SVTransform> layerTransform(const SVVisualObject &object, double index) const;
    SVFloat4x4 viewProjectionMatrix() const;
    static SVFloat4x4 intermediateToViewMatrix(const SVStageSettingsValues &settings, const QSizeF &viewSize,
                                               double padding, bool flipVertical);
    // Stage points. The mask is tried before the layer; accuracy is a tolerance in unit-square measure.
    bool hitTest(const QPointF &point, int keyframeIndex, const QPointF &accuracy, bool testLayerBounds,
                 bool testLayerMask) const;
    // The point in the layer's unit square: inside when both coordinates lie within ±0.5.
    static QPointF hitTestRegion(const QPointF &point, const QSizeF &size, const SVTransform::Values &transform);
    static bool hitTestRect(const QPointF &point, const QSizeF &size, const SVTransform::Values &transform,
                            const QPointF &accuracy);
    static bool hitTestOval(const QPointF &point, const QSizeF &size, const SVTransform::Values &transform,
                            const QPointF &accuracy);
    static bool hitTestControlPoints(const QPointF &point, const QSizeF &size, const SVTransform::Values &transform,
                                     const QPointF &accuracy);

    // The layer record with the highlight colour and the drag pair of this renderer's state.
    SVMetalUniformsLayer authoringLayerUniforms(SVMetalUniformsLayer uniforms) const;
    static constexpr SVFloat4 highlightColor{1.0f, 0.9f, 0.0f, 0.3f};

    // The last slide for which the shared texture tile cache was purged; a reload on another slide purges.
    static void purgeTileCacheForSlide(const SVSlideObject *slide);

protected:
    SVAuthoringLayerRendererMixin() = default;
    QString updateKey(const char *operation) const;

private:
    void addObserversForTransform(const std::shared_ptr<SVTransform> &transform);
    void addStylizedEffectObservers(const std::shared_ptr<SVVisualObject> &object, double throttleDelay);
    void observe(const std::shared_ptr<SVVisualObject> &object, const QString &keyPath, std::function<void()> work);
    void addReloadStreams(const std::shared_ptr<SVImageObject> &image, const std::shared_ptr<SVSlideObject> &slide);
    void reloadTexture(const std::shared_ptr<SVImageObject> &image);
    void updateWork();

    std::weak_ptr<SVSettings> m_settings;
    std::weak_ptr<SVVisualObject> m_visualObject;
    bool m_isHidden = false;
    bool m_isHighlighted = false;
    bool m_isDragging = false;
    std::vector<ObserverToken> m_observers;
    // Queued work finds it gone once the renderer is.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
