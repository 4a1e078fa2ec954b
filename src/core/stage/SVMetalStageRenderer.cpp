#include "SVMetalStageRenderer.h"

#include "engine/SVEngineLogs.h"

const QString SVMetalStageRenderer::frameLabel = QStringLiteral("Render frame");

SVMetalStageRenderer::SVMetalStageRenderer(const SVSettings::Values &settingsValues) : m_settingsValues(settingsValues)
{
}

std::optional<QString> SVMetalStageRenderer::passLabel(SVEngineMediaObjectPhase phase)
{
    switch (phase) {
    case SVEngineMediaObjectPhase::outgoing:
        return QStringLiteral("Render outgoing layers");
    case SVEngineMediaObjectPhase::incoming:
    case SVEngineMediaObjectPhase::active:
        return QStringLiteral("Render incoming/active layers");
    default:
        return std::nullopt;
    }
}

void SVMetalStageRenderer::open(const QString &label, const QString &call)
{
    if (SVRenderCallRecord::isRecording())
        m_record.add(call);
    if (m_openPass) {
        ++m_bracketingErrors;
        SVEngineLogs::logRender().error([&] {
            return QStringLiteral("SVMetalStageRenderer.") + call + QStringLiteral(" - pass \"") + *m_openPass +
                   QStringLiteral("\" is still open");
        });
    }
    m_openPass = label;
}

void SVMetalStageRenderer::close(const QString &label, const QString &call)
{
    if (SVRenderCallRecord::isRecording())
        m_record.add(call);
    if (m_openPass != label) {
        ++m_bracketingErrors;
        SVEngineLogs::logRender().error([&] {
            return QStringLiteral("SVMetalStageRenderer.") + call + QStringLiteral(" - pass \"") + label +
                   QStringLiteral("\" is not open");
        });
    }
    m_openPass.reset();
}

namespace {

QString phaseCall(const char *function, SVEngineMediaObjectPhase phase)
{
    return QString::fromLatin1(function) + QLatin1Char('(') + toString(phase) + QLatin1Char(')');
}

} // namespace

void SVMetalStageRenderer::beginRenderingLayers(SVEngineMediaObjectPhase phase)
{
    if (const auto label = passLabel(phase))
        open(*label, phaseCall("beginRenderingLayers", phase));
}

void SVMetalStageRenderer::endRenderingLayers(SVEngineMediaObjectPhase phase)
{
    if (const auto label = passLabel(phase))
        close(*label, phaseCall("endRenderingLayers", phase));
}

void SVMetalStageRenderer::beginRenderingFrame()
{
    open(frameLabel, QStringLiteral("beginRenderingFrame"));
}

void SVMetalStageRenderer::endRenderingFrame()
{
    close(frameLabel, QStringLiteral("endRenderingFrame"));
    ++m_frameCount;
}

void SVMetalStageRenderer::resize(const QSizeF &size)
{
    m_drawableSize = size;
    if (SVRenderCallRecord::isRecording())
        m_record.add(QStringLiteral("resize"));
}
