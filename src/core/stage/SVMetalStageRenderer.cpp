/*
 * Keeps at most one pass label open and checks each begin and end call against it. Layer calls go
 * through passLabel(), frame calls use frameLabel, and both end in open() or close(), which record
 * the call, count and log a mismatch, and then move on to the new state. A mismatch never stops
 * the caller.
 */
#include "SVMetalStageRenderer.h"

#include "engine/SVEngineLogs.h"

// Differs from both texts of passLabel(), which is how close() tells the frame's pass from a layer
// pass.
const QString SVMetalStageRenderer::frameLabel = QStringLiteral("Render frame");

SVMetalStageRenderer::SVMetalStageRenderer(const SVSettings::Values &settingsValues) : m_settingsValues(settingsValues)
{
}

// Incoming and active share one label, so a pass begun with one of them may be ended with the
// other.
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

QString SVMetalStageRenderer::callText(const char *function, std::optional<SVEngineMediaObjectPhase> phase)
{
    QString text = QString::fromLatin1(function);
    if (phase)
        text += QLatin1Char('(') + toString(*phase) + QLatin1Char(')');
    return text;
}

void SVMetalStageRenderer::open(const QString &label, const char *function,
                                std::optional<SVEngineMediaObjectPhase> phase)
{
    // Recorded before the check, so that calls out of turn show up in the record too.
    m_record.add([&] { return callText(function, phase); });
    if (m_openPass) {
        ++m_bracketingErrors;
        SVEngineLogs::logRender().error([&] {
            return QStringLiteral("SVMetalStageRenderer.") + callText(function, phase) + QStringLiteral(" - pass \"") +
                   *m_openPass + QStringLiteral("\" is still open");
        });
    }
    // The new pass replaces one still open: outgoing layers begun and then a frame begun count one
    // error, the frame's end fits, and a late end of the outgoing layers counts a second.
    m_openPass = label;
}

void SVMetalStageRenderer::close(const QString &label, const char *function,
                                 std::optional<SVEngineMediaObjectPhase> phase)
{
    m_record.add([&] { return callText(function, phase); });
    // An empty optional equals no label, so an end without a begin lands here as well.
    if (m_openPass != label) {
        ++m_bracketingErrors;
        SVEngineLogs::logRender().error([&] {
            return QStringLiteral("SVMetalStageRenderer.") + callText(function, phase) + QStringLiteral(" - pass \"") +
                   label + QStringLiteral("\" is not open");
        });
    }
    m_openPass.reset();
}

void SVMetalStageRenderer::beginRenderingLayers(SVEngineMediaObjectPhase phase)
{
    if (const auto label = passLabel(phase))
        open(*label, "beginRenderingLayers", phase);
}

void SVMetalStageRenderer::endRenderingLayers(SVEngineMediaObjectPhase phase)
{
    if (const auto label = passLabel(phase))
        close(*label, "endRenderingLayers", phase);
}

void SVMetalStageRenderer::beginRenderingFrame()
{
    open(frameLabel, "beginRenderingFrame");
}

void SVMetalStageRenderer::endRenderingFrame()
{
    close(frameLabel, "endRenderingFrame");
    // Follows the end calls alone, so it goes up even when close() has just counted an error.
    ++m_frameCount;
}

void SVMetalStageRenderer::resize(const QSizeF &size)
{
    m_drawableSize = size;
    m_record.add(QStringLiteral("resize"));
}
