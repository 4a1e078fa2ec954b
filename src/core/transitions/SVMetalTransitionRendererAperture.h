#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// The stage closes like a shutter and opens on the incoming slide.
class SVMetalTransitionRendererAperture : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererAperture(const SVStageTransitionValues &transitionValues,
                                      const SVStageSettingsValues &settingsValues);

    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    // Half the stage diagonal, set on load.
    float maxEdge() const { return m_maxEdge; }
    const BufferPtr &bladeVertexBuffer() const { return m_bladeVertexBuffer; }
    // The blade's seven vertices, a triangle strip: a 60-degree wedge with its point at the origin that
    // reaches a stage diagonal away, lighter along its edge on the x axis.
    static std::vector<SVVertex> bladeVertices(float maxEdge);
    // Where blade `index` (0 ... 5) stands at the fraction: pushed out and turned as the iris opens.
    static SVFloat4x4 bladeMatrix(int index, double fraction, float maxEdge);

protected:
    void loadResources() override;
    void unloadResources() override;
    void drawApertureBlade(const SVMetalUniformsVertex &uniforms);

private:
    float m_maxEdge = 0.0f;
    BufferPtr m_bladeVertexBuffer;
};
