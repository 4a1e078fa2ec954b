/*
 * Chooses, frame by frame, between drawing on the CPU into a borrowed byte array and leaving the
 * frame to the base renderer's GPU passes. drawsFrame() is the gate: it returns true only when the
 * software drawing reports success, and false hands the frame back. Its early exits leave
 * m_drewOnCpu as it was, so setSoftwareTarget() has to run before each frame whose result is read.
 */
#include "SVExportStageRenderer.h"

#include "gpustage/SVMetalContext.h"

#include <algorithm>

SVExportStageRenderer::SVExportStageRenderer(const SVStageSettingsValues &settingsValues)
    : SVMetalStageRenderer(settingsValues)
{
}

void SVExportStageRenderer::setSoftwareTarget(QByteArray *bgra)
{
    m_target = bgra;
    m_drewOnCpu = false;
}

bool SVExportStageRenderer::stageCoversFrame()
{
    // The outline's corners are the stage's, placed as the frame pass places the mask and the outline.
    const SVMetalUniformsVertex &record = uniforms();
    const SVFloat4x4 m = multiply(record.viewProjectionMatrix, record.layerToStageMatrix);
    double left = 1e30, right = -1e30, bottom = 1e30, top = -1e30;
    // Projects each corner and divides by w, growing a box in clip space, where the frame spans -1
    // to 1 both ways. The extremes start inverted, so with no corners the test fails.
    for (const SVVertex &corner : outlineVertices(settingsValues())) {
        const float x = corner.position.x, y = corner.position.y;
        // A corner at or behind the eye has no usable projection; the negated test also turns away
        // NaN.
        const float w = m.columns[0].w * x + m.columns[1].w * y + m.columns[3].w;
        if (!(w > 0.0f))
            return false;
        const double dx = (m.columns[0].x * x + m.columns[1].x * y + m.columns[3].x) / w;
        const double dy = (m.columns[0].y * x + m.columns[1].y * y + m.columns[3].y) / w;
        left = std::min(left, dx);
        right = std::max(right, dx);
        bottom = std::min(bottom, dy);
        top = std::max(top, dy);
    }
    // Absorbs float rounding: a left edge at -0.99995 still counts as covering. Across 1920 pixels
    // 1e-4 is about a tenth of a pixel.
    constexpr double slack = 1e-4;
    return left <= -1.0 + slack && right >= 1.0 - slack && bottom <= -1.0 + slack && top >= 1.0 - slack;
}

bool SVExportStageRenderer::drawsFrame(const SVFramePass &frame)
{
    if (!m_target)
        return false;
    const auto metal = context();
    const auto destination = metal ? metal->destinationTexture() : nullptr;
    if (!destination || metal->debugRendering() || !stageCoversFrame())
        return false;
    m_drewOnCpu =
        m_software.draw(frame, *this, metal->clearColor(), destination->width(), destination->height(), *m_target);
    return m_drewOnCpu;
}

void SVExportStageRenderer::unload(platform::DispatchGroup *group)
{
    m_software.clear();
    SVMetalStageRenderer::unload(group);
}
