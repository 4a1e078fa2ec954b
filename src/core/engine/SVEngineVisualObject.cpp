/*
 * Copies a layer's model values into plain members at construction, then turns them into
 * transforms and an opacity for each engine frame. A frame enters through provideProcessingTime,
 * which derives the lifetime fraction, warps it by the first animation curve and blends the
 * keyframes with the result. The outcomes stay in the current-frame members until the next call,
 * and currentLayerTransformFor and currentMaskTransformFor hand them to the renderers. The easing
 * functions at the end stand apart and keep no state.
 */
#include "SVEngineVisualObject.h"

#include "SVCoreBundle.h"
#include "SVEngineProtocol.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVMaskEffectObject.h"
#include "model/SVPoint.h"
#include "platform/foundation/FileFacts.h"

#include <algorithm>
#include <cmath>

// Copying the list alone would still share the points, as it holds shared pointers; new points
// keep later edits of the originals out. Null entries are dropped, so the copy can be shorter than
// its source.
SVEnvelope::Values SVEngineVisualObject::snapshot(const SVEnvelope::Values &values)
{
    SVEnvelope::PointList points;
    points.reserve(values.points.size());
    for (const std::shared_ptr<SVPoint> &point : values.points) {
        if (point)
            points.push_back(std::make_shared<SVPoint>(point->x(), point->y()));
    }
    return SVEnvelope::Values(std::move(points));
}

SVEngineVisualObject::SVEngineVisualObject(const std::shared_ptr<SVVisualObject> &layer,
                                           const std::shared_ptr<SVSlideObject> &slide,
                                           const std::shared_ptr<SVDocument> &document,
                                           const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineMediaObject(layer, slide, document, engine)
{
    // A layer without an index counts as the first one.
    m_layerIndex = static_cast<int>(layer->index().value_or(0));
    setVisualValues(layer->visualValues());
    m_animated = slide->values().animated;
    m_continueType = slide->values().continueType;
    for (const SVEnvelope::Values &values : layer->animationValues())
        m_animationValues.push_back(values.curve());
    m_layerTransformValues = layer->transformValues();
    if (const auto mask = layer->effectMask())
        m_effectMaskTransformValues = mask->transformValues();
    m_effectValues = SVLayerEffectValues::of(*layer);
    // Has to follow the copy of the effects, which would otherwise bring the model's own setting
    // back.
    m_effectValues.chromaKey[&SVChromaKeyEffectValues::debug] = 0;
    // Resolved now, on the model's thread; the file's existence is asked again when renderers are made.
    if (const auto &fileRef = mediaValues().workingFileRef)
        m_workingFileURL = fileRef->url();
}

SVEngineVisualObject::~SVEngineVisualObject() = default;

void SVEngineVisualObject::setVisualValues(const SVVisualObject::VisualValues &values)
{
    m_visualValues = SVLayerVisualValues::of(values);
}

void SVEngineVisualObject::setLayerRenderers(std::vector<std::shared_ptr<SVLayerRendererProtocol>> renderers)
{
    m_layerRenderers = std::move(renderers);
}

void SVEngineVisualObject::appendLayerRenderer(std::shared_ptr<SVLayerRendererProtocol> renderer)
{
    m_layerRenderers.push_back(std::move(renderer));
}

std::shared_ptr<SVLayerRendererProtocol>
SVEngineVisualObject::makeLayerRenderer(SVRendererFactory::LayerKind kind, const SVStageSettingsValues &settings) const
{
    const auto engine = this->engine();
    const auto factory = engine ? engine->rendererFactory() : nullptr;
    return factory ? factory->makeLayerRenderer(kind, settings) : nullptr;
}

std::shared_ptr<SVLayerRendererProtocol> SVEngineVisualObject::layerRenderer() const
{
    return m_layerRenderers.empty() ? nullptr : m_layerRenderers.front();
}

// Existence is tested on each call, so a file that disappears during the show gives the substitute
// picture from the next call on.
std::optional<QUrl> SVEngineVisualObject::url() const
{
    if (m_workingFileURL && platform::FileFacts::exists(*m_workingFileURL))
        return m_workingFileURL;
    return SVCoreBundle::urlForResource(QString::fromLatin1(SVCoreBundle::missingMediaFileName));
}

// Counts slides and layers from 1, while debugName keeps the raw indexes: slide index 0 with layer
// index 2 reads "Layer.1.3" here and ends in ".0.2" there.
QString SVEngineVisualObject::displayName() const
{
    return displayPrefix() + QString::number(incomingSlideIndex() + 1) + QLatin1Char('.') +
           QString::number(m_layerIndex + 1);
}

QString SVEngineVisualObject::debugName() const
{
    return instanceClassName() + QLatin1Char('.') + QString::number(incomingSlideIndex()) + QLatin1Char('.') +
           QString::number(m_layerIndex);
}

// Reads the scales and visual values as they stand at the call, so they have to be set before a
// renderer is made from the result.
SVLayerRendererSetup SVEngineVisualObject::rendererSetup(const std::shared_ptr<SVStageViewProtocol> &view) const
{
    SVLayerRendererSetup setup;
    setup.view = view;
    setup.renderScale = m_renderScale;
    setup.mediaContentScale = m_mediaContentScale;
    setup.visualValues = m_visualValues;
    return setup;
}

// ---- frames ----

double SVEngineVisualObject::progress(const SVEnvelope::Curve *speed, double fraction, ContinueType continueType)
{
    const double progress = speed ? speed->warpFraction(fraction) : fraction;
    // With a warped progress of 1.3, a slide waiting for the user stays at 1.0, the finish
    // keyframe; other slides keep 1.3, and interpolate carries the movement on past the finish.
    return continueType == ContinueType::userEvent ? std::clamp(progress, 0.0, 1.0) : progress;
}

void SVEngineVisualObject::provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime)
{
    SVEngineMediaObject::provideProcessingTime(systemTime, slideshowTime);
    // Must come before the opacity below, because currentOpacityFor reads the stored fraction and
    // not the times it is given.
    m_currentFraction = currentFractionFor(systemTime, slideshowTime);
    const double progress = SVEngineVisualObject::progress(
        m_animationValues.empty() ? nullptr : &m_animationValues.front(), m_currentFraction, m_continueType);
    const auto keyframes = [&](const std::vector<SVTransform::Values> &values) {
        if (values.empty())
            return SVTransform::Values();
        // A slide that does not animate holds the start keyframe for its whole lifetime.
        return m_animated ? interpolate(values, progress) : values.front();
    };
    m_currentLayerTransform = keyframes(m_layerTransformValues);
    // Takes the scale that the renderer's content already carries out of the zoom: with a factor
    // of 2, a zoom of 1.0 becomes 0.5. A zero, negative or non-finite factor leaves the zoom
    // alone. The mask transform is not compensated.
    const double compensation = zoomCompensationFactor();
    if (std::isfinite(compensation) && compensation > 0.0)
        m_currentLayerTransform.zoom /= compensation;
    m_currentMaskTransform = keyframes(m_effectMaskTransformValues);
    m_currentOpacity = currentOpacityFor(systemTime, slideshowTime);
}

double SVEngineVisualObject::currentFractionFor(const SVTime &systemTime, const SVTime &) const
{
    // Using the moment of the pause keeps the fraction still while system time runs on. For an
    // object incoming at 10 s with a duration of 4 s, 12 s gives 0.5 and 16 s gives 1.5.
    const SVTime now = state() == SVEngineState::paused ? pauseSystemTime() : systemTime;
    return now.fraction(incomingSystemTime(), incomingSystemTime() + duration(), 0.0, std::nullopt);
}

double SVEngineVisualObject::currentOpacityFor(const SVTime &, const SVTime &) const
{
    return m_visualValues.opacity.y(m_currentFraction);
}

// Runs on slideshow time and ends at unloading, unlike currentFractionFor: incoming at 20 s and
// unloading at 30 s, a time of 35 s gives 1.5.
double SVEngineVisualObject::lifetimeFraction(const SVTime &slideshowTime) const
{
    const double start = incomingSlideshowTime().seconds();
    return (slideshowTime.seconds() - start) / (unloadingSlideshowTime().seconds() - start);
}

SVTransform::Values SVEngineVisualObject::currentLayerTransformFor(const SVLayerRendererProtocol &)
{
    return m_currentLayerTransform;
}

SVTransform::Values SVEngineVisualObject::currentMaskTransformFor(const SVLayerRendererProtocol &)
{
    return m_currentMaskTransform;
}

SVTransform::Values SVEngineVisualObject::interpolate(const std::vector<SVTransform::Values> &values, double fraction)
{
    if (values.empty())
        return SVTransform::Values();
    if (values.size() == 1)
        return values.front();
    const SVTransform::Values &start = values[0];
    const SVTransform::Values &finish = values[1];
    const double t = fraction;
    // Zoom 0 (or any absurd zoom) would make the ratio and the logarithm meaningless.
    const double z0 = std::clamp(start.zoom, 0.001, 1e10);
    const double z1 = std::clamp(finish.zoom, 0.001, 1e10);
    double ratio = z1 / z0;
    if (!std::isfinite(ratio))
        ratio = 0.001;
    // Equal steps of time multiply the zoom by equal factors: from 1 to 4, the middle is 2 and not
    // 2.5.
    const double zoom = z0 * std::exp2(t * std::log2(ratio));
    // Becomes the larger zoom over the smaller one, so the 2 percent threshold below works alike
    // for zooming in and out.
    double q = z0 / z1;
    if (!std::isfinite(q))
        q = 1.0;
    if (q < 1.0) {
        q = 1.0 / q;
        if (!std::isfinite(q))
            q = 1.0;
    }
    // While the zoom changes, position follows the zoom's own progress, which keeps the point under the
    // camera steady.
    double h = t;
    // For zooms 1 to 4 at t = 0.5 the zoom is 2, so h is (2 - 1) / (4 - 1) = 1/3, and x going from
    // 0 to 30 stands at 10. Below the threshold h stays t, which also avoids dividing by a zoom
    // difference near zero.
    if (q > 1.02) {
        h = std::abs((zoom - z0) / (z1 - z0));
        if (!std::isfinite(h))
            h = 0.0;
    }
    SVTransform::Values result;
    result.x = start.x * (1.0 - h) + finish.x * h;
    result.y = start.y * (1.0 - h) + finish.y * h;
    result.zoom = zoom;
    // Blends the plain numbers without wrapping around: 350 to 10 passes through 180.
    result.rotation = start.rotation * (1.0 - t) + finish.rotation * t;
    return result;
}

// ---- easing ----

double easeInOut(double t, double a, double b, double c, double d)
{
    // Testing t <= a first also covers a == b: the ease-in branch, which divides by b - a, is then
    // never reached. In the same way, c == d leaves no t for the last branch.
    if (std::isnan(t) || t <= a)
        return 0.0;
    if (t > d)
        return 1.0;
    // The area under the speed curve, two triangles and a rectangle. For 0, 0.25, 0.75, 1 it is
    // 0.125 + 0.5 + 0.125 = 0.75, so t = 0.25 gives 0.125 / 0.75 = 1/6 and t = 0.5 gives 0.5.
    const double total = (b - a) / 2.0 + (c - b) + (d - c) / 2.0;
    if (t <= b)
        return ((t - a) * (t - a) / 2.0 / (b - a)) / total;
    if (t <= c)
        return ((b - a) / 2.0 + (t - b)) / total;
    return ((b - a) / 2.0 + (c - b) + ((d - c) * (d - c) - (d - t) * (d - t)) / 2.0 / (d - c)) / total;
}

double easeInOut(double t, double easeInFraction, double easeOutFraction)
{
    return easeInOut(t, 0.0, easeInFraction, 1.0 - easeOutFraction, 1.0);
}

double easeInOutSpan(double t, double tmin, double tmax, double easeInFraction, double easeOutFraction)
{
    // An empty span returns tmin: the division gives NaN or an infinity, which easeInOut turns
    // into 0 or 1, and either is multiplied by a width of 0.
    return tmin + (tmax - tmin) * easeInOut((t - tmin) / (tmax - tmin), easeInFraction, easeOutFraction);
}
