/*
 * Gives the background and foreground renderers their flags and drawing values, choosing the field
 * by the part fixed at construction. There are two sources: the lock and hidden accessors go to
 * the live settings object, while the functions used for drawing read the renderer's copied
 * values. The two can differ until the next copy.
 */
#include "SVAuthoringSettingsLayerRenderer.h"

#include "document/SVMediaFileRef.h"
#include "renderers/SVMetalLayerRenderer.h"

bool SVAuthoringSettingsLayerRenderer::isLocked() const
{
    const auto s = settings();
    // Without a settings object the part counts as unlocked; isHidden likewise answers false, and
    // the setters do nothing.
    if (!s)
        return false;
    return m_part == Part::background ? s->values().backgroundLocked : s->values().foregroundLocked;
}

void SVAuthoringSettingsLayerRenderer::setLocked(bool locked)
{
    if (const auto s = settings())
        m_part == Part::background ? s->setBackgroundLocked(locked) : s->setForegroundLocked(locked);
}

bool SVAuthoringSettingsLayerRenderer::isHidden() const
{
    const auto s = settings();
    if (!s)
        return false;
    return m_part == Part::background ? s->values().backgroundHidden : s->values().foregroundHidden;
}

void SVAuthoringSettingsLayerRenderer::setHidden(bool hidden)
{
    if (const auto s = settings())
        m_part == Part::background ? s->setBackgroundHidden(hidden) : s->setForegroundHidden(hidden);
}

bool SVAuthoringSettingsLayerRenderer::hasFile() const
{
    const SVSettings::Values &v = layerRenderer().settingsValues();
    const auto &file = m_part == Part::background ? v.backgroundFile : v.foregroundFile;
    // A file reference alone is not enough: one that gives no URL counts as no file.
    return file && file->url();
}

bool SVAuthoringSettingsLayerRenderer::hiddenInValues() const
{
    const SVSettings::Values &v = layerRenderer().settingsValues();
    return m_part == Part::background ? v.backgroundHidden : v.foregroundHidden;
}

double SVAuthoringSettingsLayerRenderer::opacityInValues() const
{
    const SVSettings::Values &v = layerRenderer().settingsValues();
    return m_part == Part::background ? v.backgroundOpacity : v.foregroundOpacity;
}

SVTransform::Values SVAuthoringSettingsLayerRenderer::transformInValues() const
{
    const SVSettings::Values &v = layerRenderer().settingsValues();
    const auto &transform = m_part == Part::background ? v.backgroundTransform : v.foregroundTransform;
    // A part with no transform of its own gets default-constructed values, so callers need no null
    // test.
    return transform ? transform->values() : SVTransform::Values{};
}
