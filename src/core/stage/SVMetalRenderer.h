#pragma once

#include "SVMetalVector.h"
#include "SVRenderMode.h"
#include "engine/SVTime.h"
#include "slideshow/SVSettings.h"

#include <QSizeF>
#include <atomic>
#include <memory>
#include <mutex>

class SVMetalContext;
class SVStageViewProtocol;
namespace platform {
class DispatchGroup;
}

// The base of every renderer: the stage view it draws into (held weakly), the padding around the stage
// and the loading of its GPU resources. Drawing itself belongs to the kinds; until the GPU stage exists they
// only keep what they were asked.
class SVMetalRenderer {
public:
    SVMetalRenderer() = default;
    virtual ~SVMetalRenderer() = default;
    SVMetalRenderer(const SVMetalRenderer &) = delete;
    SVMetalRenderer &operator=(const SVMetalRenderer &) = delete;

    std::shared_ptr<SVStageViewProtocol> view() const;
    virtual void setView(const std::shared_ptr<SVStageViewProtocol> &view);
    // Points of padding around the stage.
    float maskPadding() const { return m_maskPadding.load(); }
    void setMaskPadding(float padding) { m_maskPadding = padding; }

    // Loads the resources at once; with a group, the group is entered while loading.
    virtual void load(platform::DispatchGroup *group = nullptr);
    bool isLoaded() const { return m_isLoaded.load(); }

    // ---- The geometry every stage renderer shares ----
    // Stage coordinates are pixels of the stage, origin at its centre, y up. Matrices are by columns;
    // vectors are columns multiplied from the right.
    // The stage's scale in the frame inside the padding: the smaller of the two axes' for letterbox, the
    // larger for crop.
    static float stageScaleFactor(const SVSettings::Values &settings, const QSizeF &encodedSize,
                                  double pixelAspectRatio = 1.0, float padding = 0.0f,
                                  SVRenderMode renderMode = SVRenderMode::letterbox);
    // Stage coordinates to clip coordinates of the encoded frame; depth is scaled with the stage.
    static SVFloat4x4 stageToViewMatrix(const SVSettings::Values &settings, const QSizeF &encodedSize,
                                        double pixelAspectRatio = 1.0, float padding = 0.0f,
                                        SVRenderMode renderMode = SVRenderMode::letterbox, bool flipVertical = false);
    // The same for the view of a context (its size, pixel aspect ratio and render mode); the identity
    // without one.
    static SVFloat4x4 stageToViewMatrix(const SVSettings::Values &settings, const SVMetalContext *context,
                                        float padding = 0.0f, bool flipVertical = false);
    // A symmetric frustum (left and bottom are not used).
    static SVFloat4x4 frustum(double left, double right, double bottom, double top, double near, double far);
    // The perspective of three-dimensional transitions on a stage texture of this size (3840 x 2160 for an
    // empty one): a point at depth 0 keeps its x and y.
    static SVFloat4x4 projectionMatrix(const QSizeF &stageTextureSize);
    static SVFloat4x4 multiply(const SVFloat4x4 &left, const SVFloat4x4 &right);
    static SVFloat4x4 translation(float x, float y, float z);
    // The scale of the stage in a view of `viewSize` inside the padding (the smaller axis).
    static double scalingFactor(const SVSettings::Values &settings, const QSizeF &viewSize, double padding);
    // The size of an intermediate stage texture for that view; not rounded.
    static QSizeF intermediateTextureSize(const SVSettings::Values &settings, const QSizeF &viewSize, double padding);

    // ---- The film effect's random values, one set for the whole process ----
    // So that grain, scratches, blotches, jitter and flicker move in step across layers and transitions.
    struct FilmEffectValues {
        SVTime fps = SVTime(2, 60); // the interval between updates
        SVTime lastUpdate = SVTime(0, 60);
        SVFloat2 randomGrainOffset;
        float randomScratchOffset = 0.0f;
        float randomBlotchValue = 0.0f;
        SVFloat2 randomBlotchOffset;
        SVFloat2 randomJitterOffset;
        SVFloat2 randomJitterFactor{1.0f, 1.0f};
        float randomFlickerOffset = 0.0f;
    };
    static FilmEffectValues sharedFilmEffectValues();
    // The interval and the last update back to their start; the random values stay.
    static void resetSharedFilmEffectValues();
    // New random values when the interval has passed since the last update (at most 30 a second of `time`).
    static void updateSharedFilmEffectValues(const SVTime &time);
    // Uniform in [0, 1] from the system's random source, in steps of 2^-24.
    static float random();

protected:
    // Enters the group for the length of the work, when there is one.
    class GroupScope {
    public:
        explicit GroupScope(platform::DispatchGroup *group);
        ~GroupScope();
        GroupScope(const GroupScope &) = delete;
        GroupScope &operator=(const GroupScope &) = delete;

    private:
        platform::DispatchGroup *m_group;
    };

    void setLoaded(bool loaded) { m_isLoaded = loaded; }

private:
    mutable std::mutex m_viewMutex;
    std::weak_ptr<SVStageViewProtocol> m_view;
    std::atomic<float> m_maskPadding{0.0f};
    std::atomic<bool> m_isLoaded{false};
};
