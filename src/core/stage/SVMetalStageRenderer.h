#pragma once

#include "SVMetalRenderer.h"
#include "SVRenderCallRecord.h"
#include "engine/SVStageRendererProtocol.h"
#include "model/SVColor.h"

#include <QSizeF>
#include <optional>

// The renderer that frames each picture: a pass per group of layers into the off-screen target of the
// outgoing or of the incoming slide, then the frame's pass on the drawable, which the background, the
// transition and the foreground draw into and which ends with the grid and the stage mask. Until the GPU
// stage fills it in it draws nothing; it records the calls and counts passes opened or closed out of turn.
class SVMetalStageRenderer : public SVMetalRenderer, public SVStageRendererProtocol {
public:
    explicit SVMetalStageRenderer(const SVSettings::Values &settingsValues);

    const SVSettings::Values &settingsValues() const override { return m_settingsValues; }
    const SVColor::Values &maskColor() const { return m_maskColor; }
    void setMaskColor(const SVColor::Values &color) override { m_maskColor = color; }
    bool shouldRenderMask() const { return m_shouldRenderMask; }
    void setShouldRenderMask(bool render) override { m_shouldRenderMask = render; }
    void setMaskPadding(float padding) override { SVMetalRenderer::setMaskPadding(padding); }
    void setView(const std::shared_ptr<SVStageViewProtocol> &view) override { SVMetalRenderer::setView(view); }
    void load(platform::DispatchGroup *group = nullptr) override { SVMetalRenderer::load(group); }

    // outgoing opens "Render outgoing layers", incoming and active "Render incoming/active layers"; the
    // other phases open nothing.
    void beginRenderingLayers(SVEngineMediaObjectPhase phase) override;
    void endRenderingLayers(SVEngineMediaObjectPhase phase) override;
    // "Render frame".
    void beginRenderingFrame() override;
    void endRenderingFrame() override;
    void resize(const QSizeF &size) override;

    // The label of the pass that is open, if any.
    const std::optional<QString> &openPass() const { return m_openPass; }
    // Frames completed, and calls that did not fit the pass that was open (a frame inside a layer pass, an
    // end without its begin).
    int frameCount() const { return m_frameCount; }
    int bracketingErrorCount() const { return m_bracketingErrors; }
    const QSizeF &drawableSize() const { return m_drawableSize; }
    SVRenderCallRecord &record() { return m_record; }
    const SVRenderCallRecord &record() const { return m_record; }

    static std::optional<QString> passLabel(SVEngineMediaObjectPhase phase);
    static const QString frameLabel;

private:
    // The call is `function`, with the phase in parentheses when there is one; its text is made only for
    // the call record or an error line.
    void open(const QString &label, const char *function, std::optional<SVEngineMediaObjectPhase> phase = {});
    void close(const QString &label, const char *function, std::optional<SVEngineMediaObjectPhase> phase = {});
    static QString callText(const char *function, std::optional<SVEngineMediaObjectPhase> phase);

    SVSettings::Values m_settingsValues;
    SVColor::Values m_maskColor;
    bool m_shouldRenderMask = false;
    std::optional<QString> m_openPass;
    int m_frameCount = 0;
    int m_bracketingErrors = 0;
    QSizeF m_drawableSize;
    SVRenderCallRecord m_record;
};
