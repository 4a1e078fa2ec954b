#pragma once

#include "SVExportSoftwareFrame.h"
#include "gpustage/SVMetalStageRenderer.h"

#include <QByteArray>

// The stage renderer of an export: the stage's own, which on request draws a frame that qualifies on the
// CPU (SVExportSoftwareFrame) straight into the BGRA rows the movie writer takes, in place of its passes.
// Asked for frame by frame: on a software rasteriser that drawing and its readback cost more than the
// CPU's own look-ups for the plainest frames. Only where the stage itself covers the frame (no bars of the
// mask show). A movie's frames carry no outline of the stage: where the stage fills the frame, the outline
// lies on the frame's edges, and the rasteriser would draw it into the last column and the first row.
class SVExportStageRenderer : public SVMetalStageRenderer {
public:
    explicit SVExportStageRenderer(const SVStageSettingsValues &settingsValues);

    // The rows the next frames are drawn into where they qualify; none draws every frame on the GPU.
    // Borrowed until set again. Setting it forgets whether the last frame was drawn on the CPU.
    void setSoftwareTarget(QByteArray *bgra);
    // Whether the frame since the last setSoftwareTarget() was drawn into its rows (and not on the GPU).
    bool drewOnCpu() const { return m_drewOnCpu; }

    bool drawsFrame(const SVFramePass &frame) override;
    void unload(platform::DispatchGroup *group = nullptr) override;
    bool drawsOutline() const override { return false; }

private:
    // Whether the stage's rectangle reaches past every edge of the frame.
    bool stageCoversFrame();

    SVExportSoftwareFrame m_software;
    QByteArray *m_target = nullptr;
    bool m_drewOnCpu = false;
};
