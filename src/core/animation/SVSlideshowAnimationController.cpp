/*
 * Writes the start and end transforms of slide layers so that pictures zoom or pan, videos zoom
 * and texts scroll or zoom, and refits them when the stage size, a layer's file or a slide's
 * duration changes. applyDefaultAnimation is the main path: it reads the preferences, sorts layers
 * by kind and aspect ratio, measures the frame to fill with frameOf and passes positions and zooms
 * to the zoom, pan and scroll routines. For pictures the point of interest then shifts the
 * finished transforms, so that step has to come last. Positions are relative to the stage centre.
 */
#include "SVSlideshowAnimationController.h"

#include "SVAnalysisPreferences.h"

#include "analysis/SVImageAIPointOfInterestAnalyzer.h"
#include "analysis/SVImageAIPrefs.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVLensDistortionEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UserDefaults.h"

#include <QRectF>
#include <QVariantMap>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Process-wide, shared by every document: alternating directions flip with each animation built.
bool toggleZoomState = false;
// Separate from the zoom state, so a zoom built between two pans does not disturb their
// alternation. Sideways and vertical pans share it. Both states begin as false, which makes the
// first alternating result 0.
bool togglePanState = false;

using Strategy = SVImageAI::Prefs::PanAndZoomStrategy;

const platform::PreferenceRow &row(SVSlideshowAnimationController::PrefsKey key)
{
    return SVAnalysisPreferences::shared().animation(key);
}

// Values edited outside the program that the settings do not allow (a direction no menu offers, a NaN
// speed) read as their defaults.
bool boolPref(SVSlideshowAnimationController::PrefsKey key)
{
    return platform::prefs().checkedValue(row(key)).toBool();
}

int intPref(SVSlideshowAnimationController::PrefsKey key)
{
    return static_cast<int>(platform::prefs().checkedValue(row(key)).toLongLong());
}

// A ratio that compounds: 1.02 makes a layer 2 percent larger with each second, so five seconds
// give 1.02^5, about 1.104.
double factorPerSecond()
{
    return platform::prefs()
        .checkedValue(row(SVSlideshowAnimationController::PrefsKey::animationFactorPerSecond))
        .toDouble();
}

// Empty only when the document or its settings are missing. A size that is present can still be 0
// by 0, so a caller that divides by it has to test it with hasArea.
std::optional<QSizeF> stageSizeOf(const std::shared_ptr<SVDocument> &document)
{
    if (!document || !document->settings())
        return std::nullopt;
    return QSizeF(double(document->settings()->width()), double(document->settings()->height()));
}

std::shared_ptr<SVSlideObject> parentSlide(const SVVisualObject &layer)
{
    return std::dynamic_pointer_cast<SVSlideObject>(layer.parent());
}

// A missing or null transform reads as default values, so a mask with fewer than two transforms
// still yields a frame.
SVTransform::Values valuesAt(const SVTransformsProtocol::TransformList &transforms, std::size_t index)
{
    return index < transforms.size() && transforms[index] ? transforms[index]->values() : SVTransform::Values{};
}

// The visible frame a layer must fill: its enabled mask at the smaller of the mask's two zooms, else the
// stage; the anchors are the mask's two positions, or the stage centre.
struct Frame {
    double width = 0.0;
    double height = 0.0;
    QPointF start;
    QPointF end;
    // The smaller mask zoom and the mask positions, whether or not the mask is enabled (texts use them).
    double maskZoom = 1.0;
    QPointF maskStart;
    QPointF maskEnd;
};

// A mask of 800 by 600 with zooms 1.0 and 0.5 gives a frame of 400 by 300, the smaller of its two
// sizes. A disabled mask leaves the frame at the full stage around the origin, but its zoom and
// positions are still filled in for texts.
Frame frameOf(const SVVisualObject &layer, const QSizeF &stage)
{
    Frame frame{stage.width(), stage.height(), {}, {}, 1.0, {}, {}};
    const std::shared_ptr<SVMaskEffectObject> mask = layer.effectMask();
    if (!mask)
        return frame;
    const SVTransform::Values m0 = valuesAt(mask->transforms(), 0);
    const SVTransform::Values m1 = valuesAt(mask->transforms(), 1);
    frame.maskZoom = std::min(m0.zoom, m1.zoom);
    frame.maskStart = {m0.x, m0.y};
    frame.maskEnd = {m1.x, m1.y};
    if (mask->enabled()) {
        frame.width = double(mask->width()) * frame.maskZoom;
        frame.height = double(mask->height()) * frame.maskZoom;
        frame.start = frame.maskStart;
        frame.end = frame.maskEnd;
    }
    return frame;
}

// A layer whose media size is still unknown would divide by zero; it keeps its transforms instead.
bool hasArea(const QSizeF &size)
{
    return size.width() > 0.0 && size.height() > 0.0 && std::isfinite(size.width()) && std::isfinite(size.height());
}

bool isFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

bool isLockedHere(const SVModelObject &object)
{
    return object.locked() && !object.overrideLocked();
}

// A stage of 1920 by 1080 spans -960 to 960 and -540 to 540. QRectF calls the smaller y "top", so
// top and bottom in the code below mean minimum and maximum y.
QRectF stageRect(const QSizeF &stage)
{
    return {-stage.width() / 2.0, -stage.height() / 2.0, stage.width(), stage.height()};
}

// The stage point of a layer point under a transform: turned by the rotation, scaled by the zoom, moved to
// the position (the stage's own coordinate space works the same way).
QPointF stagePoint(const QPointF &layerPoint, const SVTransform::Values &transform)
{
    // With rotation 90, zoom 2 and position (10, 20), the layer point (100, 0) turns to (0, 100),
    // grows to (0, 200) and lands on (10, 220).
    const double theta = transform.rotation / 180.0 * std::numbers::pi;
    return {transform.x + transform.zoom * (std::cos(theta) * layerPoint.x() - std::sin(theta) * layerPoint.y()),
            transform.y + transform.zoom * (std::cos(theta) * layerPoint.y() + std::sin(theta) * layerPoint.x())};
}

// Writes through the shared pointer, so callers have nothing to set back on the effect that handed
// the point out. A null point is skipped.
void scalePoint(const std::shared_ptr<SVPoint> &point, double factor)
{
    if (!point)
        return;
    point->setX(point->x() * factor);
    point->setY(point->y() * factor);
}

} // namespace

// The range is tested before the cast because static_cast would accept other numbers and yield a
// direction that matches no enumerator.
std::optional<SVSlideshowAnimationController::ZoomDirection>
SVSlideshowAnimationController::zoomDirectionFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<ZoomDirection>(raw);
}

std::optional<SVSlideshowAnimationController::PanDirection>
SVSlideshowAnimationController::panDirectionFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<PanDirection>(raw);
}

const QString SVSlideshowAnimationController::controllerKey = QStringLiteral("SVSlideshowAnimationController");

// These names are the keys under which the animation preferences are declared, so a renamed entry
// no longer finds values stored under its old name. The list is indexed by the enum value without
// a bounds check. The array size is fixed at 22, and an initialiser that is too short would
// compile and leave empty names at the end.
QString SVSlideshowAnimationController::toString(PrefsKey key)
{
    static const std::array<QString, 22> names{
        QStringLiteral("animationEnabled"),
        QStringLiteral("animationFactorPerSecond"),
        QStringLiteral("imageHorizontalKeepVisible"),
        QStringLiteral("imageHorizontalZoomEnabled"),
        QStringLiteral("imageHorizontalZoomDirection"),
        QStringLiteral("imagePanoramaKeepVisible"),
        QStringLiteral("imagePanoramaPanEnabled"),
        QStringLiteral("imagePanoramaPanDirection"),
        QStringLiteral("imageSquareKeepVisible"),
        QStringLiteral("imageSquareZoomEnabled"),
        QStringLiteral("imageSquareZoomDirection"),
        QStringLiteral("imageVerticalKeepVisible"),
        QStringLiteral("imageVerticalZoomEnabled"),
        QStringLiteral("imageVerticalZoomDirection"),
        QStringLiteral("imageVerticalPanEnabled"),
        QStringLiteral("imageVerticalPanDirection"),
        QStringLiteral("videoKeepVisible"),
        QStringLiteral("videoZoomEnabled"),
        QStringLiteral("videoZoomDirection"),
        QStringLiteral("textScrollEnabled"),
        QStringLiteral("textZoomEnabled"),
        QStringLiteral("textZoomDirection"),
    };
    return names[static_cast<std::size_t>(key)];
}

void SVSlideshowAnimationController::registerDefaultAnimationPrefs()
{
    platform::prefs().registerDefaults(SVAnalysisPreferences::shared());
}

// Leaves the old document before joining the new one, under the same controller key. A null
// document just detaches. shared_from_this needs the controller to be owned by a shared_ptr
// already, so this cannot be called from its constructor. Setting the same document again does
// nothing and so does not register twice.
void SVSlideshowAnimationController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    const std::shared_ptr<SVDocument> previous = m_document.lock();
    if (previous == document)
        return;
    if (previous)
        previous->removeController(*this, controllerKey);
    m_document = document;
    if (document)
        document->addController(shared_from_this(), controllerKey);
}

// ---- Default animation ----

int SVSlideshowAnimationController::toggleZoomDirection(int direction)
{
    // A fixed direction passes through and leaves the shared state alone. Repeated calls with the
    // alternating value return 0, 1, 0 and so on, so calling this has a side effect and belongs
    // once in each animation built.
    if (direction != static_cast<int>(ZoomDirection::alternating))
        return direction;
    const bool taken = toggleZoomState;
    toggleZoomState = !taken;
    return taken ? 1 : 0;
}

int SVSlideshowAnimationController::togglePanDirection(int direction)
{
    if (direction != static_cast<int>(PanDirection::alternating))
        return direction;
    const bool taken = togglePanState;
    togglePanState = !taken;
    return taken ? 1 : 0;
}

// With overrideSlideAnimated the preferences alone decide whether a layer zooms, and the slide's
// animated flag is rewritten to match; without it, a zoom also needs the slide to be animated
// already. Preferences are read once before the loop, so the whole batch follows one set of
// values. A layer is placed by its kind first, and a picture then by its width to height ratio.
void SVSlideshowAnimationController::applyDefaultAnimation(const Layers &layers, bool overrideSlideAnimated)
{
    if (layers.empty() || !layers.front())
        return;
    // The first layer's document supplies the stage for the whole batch, so the layers should
    // share one document. A null first layer ends the call, while later null entries are merely
    // skipped.
    const std::optional<QSizeF> stage = stageSizeOf(layers.front()->document());
    if (!stage || !hasArea(*stage))
        return;
    const double W = stage->width();
    const double H = stage->height();

    const bool panoramaKeepVisible = boolPref(PrefsKey::imagePanoramaKeepVisible);
    const bool panoramaPanEnabled = boolPref(PrefsKey::imagePanoramaPanEnabled);
    const int panoramaPanDirection = intPref(PrefsKey::imagePanoramaPanDirection);
    const bool horizontalKeepVisible = boolPref(PrefsKey::imageHorizontalKeepVisible);
    const bool horizontalZoomEnabled = boolPref(PrefsKey::imageHorizontalZoomEnabled);
    const int horizontalZoomDirection = intPref(PrefsKey::imageHorizontalZoomDirection);
    const bool squareKeepVisible = boolPref(PrefsKey::imageSquareKeepVisible);
    const bool squareZoomEnabled = boolPref(PrefsKey::imageSquareZoomEnabled);
    const int squareZoomDirection = intPref(PrefsKey::imageSquareZoomDirection);
    const bool verticalKeepVisible = boolPref(PrefsKey::imageVerticalKeepVisible);
    const bool verticalZoomEnabled = boolPref(PrefsKey::imageVerticalZoomEnabled);
    const int verticalZoomDirection = intPref(PrefsKey::imageVerticalZoomDirection);
    const bool verticalPanEnabled = boolPref(PrefsKey::imageVerticalPanEnabled);
    const int verticalPanDirection = intPref(PrefsKey::imageVerticalPanDirection);
    const bool videoKeepVisible = boolPref(PrefsKey::videoKeepVisible);
    const bool videoZoomEnabled = boolPref(PrefsKey::videoZoomEnabled);
    const int videoZoomDirection = intPref(PrefsKey::videoZoomDirection);
    const bool textScrollEnabled = boolPref(PrefsKey::textScrollEnabled);
    const bool textZoomEnabled = boolPref(PrefsKey::textZoomEnabled);
    const int textZoomDirection = intPref(PrefsKey::textZoomDirection);

    // A picture counts as a panorama when it is more than a quarter wider in proportion than the
    // stage. For 1920 by 1080 the threshold is about 2.22, so 4000 by 1500 (2.67) is one and 3000
    // by 1500 (2.0) is not.
    const double panoramaThreshold = 1.25 * W / H;
    const bool imageAnimated =
        horizontalZoomEnabled || panoramaPanEnabled || squareZoomEnabled || verticalZoomEnabled || verticalPanEnabled;
    const bool videoAnimated = videoZoomEnabled;
    const bool textAnimated = textZoomEnabled || textScrollEnabled;

    for (const std::shared_ptr<SVVisualObject> &layer : layers) {
        if (!layer)
            continue;
        const std::shared_ptr<SVSlideObject> slide = parentSlide(*layer);
        const bool slideAnimated = slide && slide->animated();
        const auto enabledValue = [&](bool preference) {
            return overrideSlideAnimated ? preference : preference && slideAnimated;
        };

        const double r = layer->preferredRotation();
        const QSizeF display = layer->displaySizeAtPreferredRotation();
        const double w = display.width();
        const double h = display.height();
        // A dimension of 0 is replaced by the stage's, which keeps the divisions below finite. If
        // both are 0, w / h is not a number, the comparisons fail and a picture lands in the
        // square branch with the zoom of a stage-sized one.
        const double ws = w == 0.0 ? W : w;
        const double hs = h == 0.0 ? H : h;
        const Frame frame = frameOf(*layer, *stage);
        const double ax0 = frame.start.x(), ay0 = frame.start.y();
        const double ax1 = frame.end.x(), ay1 = frame.end.y();

        std::optional<bool> kindAnimated;
        if (auto *text = dynamic_cast<SVTextObject *>(layer.get())) {
            kindAnimated = textAnimated;
            if (textScrollEnabled)
                applyScrollAnimation(*text);
            else
                applyZoomAnimation(*layer, overrideSlideAnimated, frame.maskZoom, enabledValue(textZoomEnabled),
                                   textZoomDirection, 2.0, frame.maskStart.x(), frame.maskStart.y(), frame.maskEnd.x(),
                                   frame.maskEnd.y());
        } else if (dynamic_cast<SVMapObject *>(layer.get())) {
            // Map layers keep their placement: their motion is the route's.
        } else if (auto *image = dynamic_cast<SVImageObject *>(layer.get())) {
            kindAnimated = imageAnimated;
            // For a frame of 1920 by 1080 and a picture of 1500 by 1000 the ratios are 1.28 and
            // 1.08. Fitting takes 1.08 and leaves the sides uncovered; filling takes 1.28 and lets
            // the height run over to 1280.
            const double fitZoom = std::min(frame.width / ws, frame.height / hs);
            const double fillZoom = std::max(frame.width / ws, frame.height / hs);
            // The order matters: the analyzer has to be attached before it is asked for a point,
            // and the plain zoom has to be written before applyZoomAnimationAI moves it.
            const auto zoomImage = [&](bool keepVisible, bool zoomEnabled, int direction) {
                attachPOIAnalyzerIfNeeded(*image);
                const bool enabled = enabledValue(zoomEnabled);
                applyZoomAnimation(*layer, overrideSlideAnimated, keepVisible ? fitZoom : fillZoom, enabled, direction,
                                   1.0, ax0, ay0, ax1, ay1);
                applyZoomAnimationAI(*image, enabled);
            };
            if (w / h > panoramaThreshold) {
                if (panoramaKeepVisible) {
                    // The width alone sets this zoom, so the whole panorama is visible, with bands
                    // above and below. Both transforms get the same zoom and rotation.
                    const double z = frame.width / ws;
                    setTransformValues(*layer, 0, ax0, ay0, z, r);
                    setTransformValues(*layer, 1, ax1, ay1, z, r);
                } else if (panoramaPanEnabled) {
                    const double z = frame.height / hs;
                    const int t = togglePanDirection(panoramaPanDirection);
                    // Half of what the picture has beyond the frame, so the pan runs exactly from
                    // one edge to the other. A picture of 4000 by 1500 in a 1920 by 1080 frame has
                    // zoom 0.72 and width 2880, which is 960 too wide, so direction 0 travels from
                    // +480 to -480.
                    const double o = (ws * z - frame.width) * (t == 0 ? 0.5 : -0.5);
                    applyPanAnimation(*layer, z, ax0 + o, ay0, ax0 - o, ay0);
                } else {
                    const double z = frame.height / hs;
                    setTransformValues(*layer, 0, ax0, ay0, z, r);
                    setTransformValues(*layer, 1, ax1, ay1, z, r);
                }
            } else if (w > h) {
                zoomImage(horizontalKeepVisible, horizontalZoomEnabled, horizontalZoomDirection);
            } else if (h > w) {
                if (verticalPanEnabled) {
                    // The width fills the frame and the surplus height becomes the travel. A
                    // picture less tall in proportion than the frame gives a negative o, which
                    // swaps the two ends.
                    const double z = frame.width / ws;
                    const int t = togglePanDirection(verticalPanDirection);
                    const double o = (hs * z - frame.height) * (t == 0 ? 0.5 : -0.5);
                    applyPanAnimation(*layer, z, ax0, ay0 + o, ax0, ay0 - o);
                } else {
                    zoomImage(verticalKeepVisible, verticalZoomEnabled, verticalZoomDirection);
                }
            } else {
                zoomImage(squareKeepVisible, squareZoomEnabled, squareZoomDirection);
            }
        } else if (dynamic_cast<SVVideoObject *>(layer.get())) {
            kindAnimated = videoAnimated;
            const double fitZoom = std::min(frame.width / ws, frame.height / hs);
            const double fillZoom = std::max(frame.width / ws, frame.height / hs);
            // The speed factor 0.33 makes a video zoom about a third as fast as a picture: over
            // five seconds at 1.02 it grows by 1.02^1.65, about 1.033, where a picture grows by
            // 1.104 and a text, with factor 2.0, by 1.219.
            applyZoomAnimation(*layer, overrideSlideAnimated, videoKeepVisible ? fitZoom : fillZoom,
                               enabledValue(videoZoomEnabled), videoZoomDirection, 0.33, ax0, ay0, ax1, ay1);
        }
        // Maps and other layer kinds leave kindAnimated empty and so do not touch the slide's
        // flag. For the rest this replaces what the zoom or scroll routine may have set above.
        if (overrideSlideAnimated && slide && kindAnimated)
            slide->setAnimated(*kindAnimated);
    }
}

// ---- Zoom, pan and scroll ----

void SVSlideshowAnimationController::applyZoomAnimation(SVVisualObject &layer, bool overrideSlideAnimated,
                                                        double baseZoom, bool enabled, int direction,
                                                        double speedFactor, double x0, double y0, double x1, double y1)
{
    // The slide supplies the duration that the zoom depends on, so a layer outside a slide keeps
    // its transforms.
    const std::shared_ptr<SVSlideObject> slide = parentSlide(layer);
    if (!slide)
        return;
    const double r = layer.preferredRotation();
    double startZoom = baseZoom;
    double endZoom = baseZoom;
    if (enabled) {
        // The growth is spread over the whole slide, which keeps the speed the same for short and
        // long slides. Growth goes to the end for direction 0 and to the start otherwise, so
        // baseZoom stays the smaller zoom and a layer that fills its frame there fills it
        // throughout. The direction is taken only when the zoom is enabled, so still layers do not
        // use up a turn of the alternation.
        const double f = std::pow(factorPerSecond(), speedFactor * slide->duration());
        const int t = toggleZoomDirection(direction);
        if (t == 0)
            endZoom = baseZoom * f;
        else
            startZoom = baseZoom * f;
        // Has to happen before the point of interest step, which does nothing further on a slide
        // that is not animated.
        if (overrideSlideAnimated)
            slide->setAnimated(true);
    }
    setTransformValues(layer, 0, x0, y0, startZoom, r);
    setTransformValues(layer, 1, x1, y1, endZoom, r);
}

void SVSlideshowAnimationController::applyZoomAnimation(const Layers &layers, ZoomDirection direction)
{
    if (layers.empty() || !layers.front())
        return;
    const std::optional<QSizeF> stage = stageSizeOf(layers.front()->document());
    if (!stage)
        return;
    for (const std::shared_ptr<SVVisualObject> &layer : layers) {
        if (!layer)
            continue;
        const QSizeF display = layer->displaySizeAtPreferredRotation();
        const Frame frame = frameOf(*layer, *stage);
        // Texts start from the mask's zoom, or 1 without a mask, and are not stretched to the
        // frame. Other layers are scaled to fill it, and are skipped while their size is unknown.
        double baseZoom = frame.maskZoom;
        if (!dynamic_cast<SVTextObject *>(layer.get())) {
            if (!hasArea(display))
                continue;
            baseZoom = std::max(frame.width / display.width(), frame.height / display.height());
        }
        applyZoomAnimation(*layer, true, baseZoom, true, static_cast<int>(direction), 1.0, frame.start.x(),
                           frame.start.y(), frame.end.x(), frame.end.y());
    }
}

void SVSlideshowAnimationController::applyPanAnimation(SVVisualObject &layer, double zoom, double x0, double y0,
                                                       double x1, double y1)
{
    const double r = layer.preferredRotation();
    setTransformValues(layer, 0, x0, y0, zoom, r);
    setTransformValues(layer, 1, x1, y1, zoom, r);
}

void SVSlideshowAnimationController::applyPanAnimation(const Layers &layers)
{
    if (layers.empty() || !layers.front())
        return;
    const std::optional<QSizeF> stage = stageSizeOf(layers.front()->document());
    if (!stage)
        return;
    const int panoramaDirection = intPref(PrefsKey::imagePanoramaPanDirection);
    const int verticalDirection = intPref(PrefsKey::imageVerticalPanDirection);
    const double f = factorPerSecond();
    // Half the travel per second, since the pan runs from plus to minus this amount. With a factor
    // of 1.02 and a stage 1920 wide it is 0.0612 * 480 * 0.5, about 14.7, so a slide of five
    // seconds wants an amplitude of about 73.4 and moves about 147 in all.
    const double speed = (f * f * f - 1.0) * (0.25 * stage->width()) * 0.5;

    // The travel wanted over the slide, limited by what the picture has beyond its frame: a short travel
    // moves within the excess, a long one zooms the picture up until the excess suffices.
    const auto amplitudeAndZoom = [](double length, double frameLength, double wanted, double zoom) {
        // The excess is what lies beyond the frame on one side. A length of 2000 at zoom 1 in a
        // frame of 1920 has 40, less than a wanted 73.4, so the zoom rises to (146.9 + 1920) /
        // 2000, about 1.033, and the amplitude becomes the wanted one. With an excess of 300 the
        // zoom stays and the amplitude is 73.4.
        const double excess = (length * zoom - frameLength) * 0.5;
        if (excess < wanted) {
            zoom = (2.0 * wanted + frameLength) / length;
            return std::pair{(length * zoom - frameLength) * 0.5, zoom};
        }
        return std::pair{excess > wanted ? wanted : excess, zoom};
    };

    for (const std::shared_ptr<SVVisualObject> &layer : layers) {
        if (!layer)
            continue;
        const std::shared_ptr<SVSlideObject> slide = parentSlide(*layer);
        if (!slide)
            continue;
        const QSizeF display = layer->displaySizeAtPreferredRotation();
        if (!hasArea(display))
            continue;
        const double w = display.width();
        const double h = display.height();
        const Frame frame = frameOf(*layer, *stage);
        if (frame.width <= 0.0 || frame.height <= 0.0)
            continue;
        const double ax = frame.start.x();
        const double ay = frame.start.y();
        const double wanted = slide->duration() * speed;
        // Pictures wider than 1.3 to 1 pan sideways even if the frame is wider still. Their width
        // then falls short at the starting zoom and the excess is negative, which leads to the
        // zooming branch; as the zoom is only ever raised there, the height still covers the
        // frame.
        if (w / h > 1.3 || w / h > frame.width / frame.height) {
            auto [amplitude, zoom] = amplitudeAndZoom(w, frame.width, wanted, frame.height / h);
            if (togglePanDirection(panoramaDirection) != 0)
                amplitude = -amplitude;
            applyPanAnimation(*layer, zoom, ax + amplitude, ay, ax - amplitude, ay);
        } else {
            auto [amplitude, zoom] = amplitudeAndZoom(h, frame.height, wanted, frame.width / w);
            if (togglePanDirection(verticalDirection) != static_cast<int>(up))
                amplitude = -amplitude;
            applyPanAnimation(*layer, zoom, ax, ay + amplitude, ax, ay - amplitude);
        }
    }
}

void SVSlideshowAnimationController::applyScrollAnimation(SVTextObject &text)
{
    const std::shared_ptr<SVTransform> start = text.objectInTransformsAtIndex(0);
    const std::shared_ptr<SVTransform> end = text.objectInTransformsAtIndex(1);
    const std::shared_ptr<SVSlideObject> slide = parentSlide(text);
    const std::optional<QSizeF> stage = stageSizeOf(text.document());
    // Both ends, the slide and the stage are required before the first write, so a text is not
    // left half changed.
    if (!start || !end || !slide || !stage)
        return;
    const double tw = text.size().width() * text.bitmapScale();
    const double th = text.size().height() * text.bitmapScale();
    const double e = std::pow(factorPerSecond(), 3.0);
    const double W = stage->width();
    const double H = stage->height();
    double distance = 0.0;
    double base = 0.0;
    const bool vertical = th > H;
    if (vertical) {
        // Text and stage length together bring the text from just outside one edge to just outside
        // the opposite one. For a text 2000 high on a stage of 1080 that is 3080, from -1540 to
        // 1540. Only the scrolling axis is written; the other coordinate keeps its place. Height
        // is tested first, so a text too large both ways scrolls vertically.
        distance = th + H;
        base = H;
        start->setY(-0.5 * distance);
        end->setY(0.5 * distance);
    } else if (tw > W) {
        distance = tw + W;
        base = W;
        start->setX(0.5 * distance);
        end->setX(-0.5 * distance);
    } else {
        return;
    }
    // The distances above were measured at zoom 1 without rotation, so both ends are set to
    // exactly that. A text that fits the stage has returned already and keeps its transforms.
    for (const std::shared_ptr<SVTransform> &transform : {start, end}) {
        transform->setZoom(1.0);
        transform->setRotation(0.0);
    }
    if (!(distance > 0.0))
        return;
    // Derived from three seconds of zoom growth, so the one speed preference governs scrolling
    // too. At 1.02 on a stage 1080 high this gives 0.0612 * 0.9 * 1080, about 59.5 per second.
    const double speed = (e - 1.0) * 0.9 * base;
    slide->setAnimated(true);
    // Such a slide keeps its duration, so the path is shortened instead: five seconds at 59.5 move
    // the text by about 297. The travel is capped at the full distance, beyond which the text
    // would already be off the stage.
    if (slide->continueType() == SVSlideObject::ContinueType::audioMarker) {
        const double travel = std::min(speed * slide->duration(), distance);
        if (vertical)
            end->setY(start->y() + travel);
        else
            end->setX(start->x() - travel);
    } else if (speed > 0.0) {
        // A distance of 3080 at 59.5 per second takes about 52 seconds. At the upper limit of 60 a
        // longer text still covers its whole path and therefore moves faster than the set speed.
        slide->setDuration(std::clamp(distance / speed, 2.0, 60.0));
    }
}

void SVSlideshowAnimationController::setTransformValues(SVVisualObject &layer, qsizetype index, double x, double y,
                                                        double zoom, double rotation)
{
    const std::shared_ptr<SVTransform> transform = layer.objectInTransformsAtIndex(index);
    // All four values are written or none, so a single infinite or undefined input cannot leave a
    // transform half updated.
    if (!transform || !isFinite({x, y, zoom, rotation}))
        return;
    transform->setX(x);
    transform->setY(y);
    transform->setZoom(zoom);
    transform->setRotation(rotation);
}

void SVSlideshowAnimationController::setIdenticalTransforms(SVVisualObject &layer)
{
    // Copies the start over the transform at index 1, which makes the layer stand still. With one
    // transform or none there is no end to bring into line.
    if (layer.countOfTransforms() <= 1)
        return;
    const SVTransform::Values first = layer.objectInTransformsAtIndex(0)->values();
    setTransformValues(layer, 1, first.x, first.y, first.zoom, first.rotation);
}

// ---- Point of interest ----

void SVSlideshowAnimationController::attachPOIAnalyzerIfNeeded(SVImageObject &image)
{
    // With this strategy an analyzer and a point left from an earlier setting are removed, so
    // neither can influence the layer later.
    if (SVImageAI::prefs().panAndZoomStrategy() == Strategy::imageCenter) {
        image.setPoiAnalyzer(nullptr);
        image.setImagePOI(std::nullopt);
        return;
    }
    // An analyzer already attached is kept along with what it has found. Otherwise the working
    // file is preferred and the original file is the fallback; with neither, none is attached and
    // the position stays unadjusted.
    if (image.poiAnalyzer())
        return;
    std::optional<QUrl> url;
    if (image.workingFileRef())
        url = image.workingFileRef()->url();
    if (!url && image.originalFileRef())
        url = image.originalFileRef()->url();
    if (url)
        image.setPoiAnalyzer(std::make_shared<SVImageAI::PointOfInterestAnalyzer>(*url));
}

QPointF SVSlideshowAnimationController::adjustLayerPositionAI(SVImageObject &image)
{
    // Shifts both transforms by the same amount so that the point of interest comes as near to a
    // line one third into the frame as the picture's spare size permits. Returns where the point
    // then lies on the stage, or the origin when the stage, the analyzer, the point or a transform
    // is missing. The transforms have to be in place before the call.
    const std::optional<QSizeF> stage = stageSizeOf(image.document());
    const std::shared_ptr<SVImageAI::PointOfInterestAnalyzer> analyzer = image.poiAnalyzer();
    if (!stage || !analyzer)
        return {};
    const std::optional<QPointF> poi = analyzer->pointOfInterest();
    if (!poi)
        return {};
    image.setImagePOI(*poi);
    const std::shared_ptr<SVTransform> t0 = image.objectInTransformsAtIndex(0);
    const std::shared_ptr<SVTransform> t1 = image.objectInTransformsAtIndex(1);
    if (!t0 || !t1)
        return {};
    // The smaller zoom leaves the least picture beyond the frame, so limits worked out here are
    // the tighter ones. With equal zooms the start is taken.
    const std::shared_ptr<SVTransform> &wide = t1->zoom() < t0->zoom() ? t1 : t0;

    const QSizeF imageSize = analyzer->imageSize();
    // The point is a fraction of the picture, and layer coordinates start at its centre: (0.75,
    // 0.5) in a picture 4000 wide becomes (1000, 0).
    const QPointF layerPoint((poi->x() - 0.5) * imageSize.width(), (poi->y() - 0.5) * imageSize.height());
    const QPointF P = stagePoint(layerPoint, wide->values());

    QRectF frame = stageRect(*stage);
    if (const std::shared_ptr<SVMaskEffectObject> mask = image.effectMask(); mask && mask->enabled()) {
        const std::shared_ptr<SVTransform> maskStart = mask->objectInTransformsAtIndex(0);
        frame = maskStart ? maskStart->enclosingBounds(mask->size()) : QRectF();
    }
    // Cutting 0.33 off each side of a frame from -960 to 960 leaves lines at -326.4 and 326.4.
    const QRectF thirds =
        frame.adjusted(0.33 * frame.width(), 0.33 * frame.height(), -0.33 * frame.width(), -0.33 * frame.height());
    const QRectF bounds = wide->enclosingBounds(image.size());

    // Limits of 0 forbid any shift on an axis where the picture is less than 1 percent larger than
    // the frame. Otherwise the spare size on each side bounds it: a picture 2000 wide centred in a
    // frame of 1920 may move by at most 40 either way. The lower limit is never above 0 nor the
    // upper below it, as std::clamp requires.
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    if (bounds.width() >= 1.01 * frame.width()) {
        xmin = -std::abs(frame.right() - bounds.right());
        xmax = std::abs(frame.left() - bounds.left());
    }
    if (bounds.height() >= 1.01 * frame.height()) {
        ymin = -std::abs(frame.bottom() - bounds.bottom());
        ymax = std::abs(frame.top() - bounds.top());
    }
    // Both candidates are limited first and then the shorter move wins. With the point at 500 and
    // lines at -326.4 and 326.4 the moves are -826.4 and -173.6; limits of 40 turn both into -40,
    // so the point ends at 460.
    const auto nearer = [](double a, double b, double lo, double hi) {
        a = std::clamp(a, lo, hi);
        b = std::clamp(b, lo, hi);
        return std::abs(a) < std::abs(b) ? a : b;
    };
    const double dx = nearer(thirds.left() - P.x(), thirds.right() - P.x(), xmin, xmax);
    const double dy = nearer(thirds.top() - P.y(), thirds.bottom() - P.y(), ymin, ymax);
    if (!isFinite({dx, dy}))
        return {};
    // Moving both ends equally keeps the path between them as it was.
    for (const std::shared_ptr<SVTransform> &transform : {t0, t1}) {
        transform->setX(transform->x() + dx);
        transform->setY(transform->y() + dy);
    }
    return {P.x() + dx, P.y() + dy};
}

void SVSlideshowAnimationController::applyZoomAnimationAI(SVImageObject &image, bool enabled)
{
    if (SVImageAI::prefs().panAndZoomStrategy() == Strategy::imageCenter)
        return;
    // Runs before the tests below, so a picture that does not zoom is still aligned to its point
    // of interest.
    const QPointF Q = adjustLayerPositionAI(image);
    const std::shared_ptr<SVSlideObject> slide = parentSlide(image);
    if (!slide || !slide->animated() || !image.isZooming() || !enabled)
        return;
    if (image.countOfTransforms() < 2)
        return;
    const std::shared_ptr<SVVisualObject> self = std::dynamic_pointer_cast<SVVisualObject>(image.shared_from_this());
    // The formula below treats the start as the wide end, so an outward zoom is turned round,
    // solved as an inward one and turned back. reverseAnimation skips slides that are not
    // animated, which is why that was tested first.
    const bool zoomsOut = image.objectInTransformsAtIndex(0)->zoom() > image.objectInTransformsAtIndex(1)->zoom();
    if (zoomsOut)
        reverseAnimation({self});
    const std::shared_ptr<SVTransform> t0 = image.objectInTransformsAtIndex(0);
    const std::shared_ptr<SVTransform> t1 = image.objectInTransformsAtIndex(1);
    const double z0 = t0->zoom();
    const double z1 = t1->zoom();
    if (z0 != 0.0) {
        // Places the end so that the stage point Q shows the same picture detail at both zooms.
        // With the start at 0, zooms 1.0 and 1.2 and Q at 300, the end goes to -60: the detail 300
        // from the centre then lies at -60 + 360, again 300. The guard on z0 prevents a division
        // by zero.
        t1->setX((Q.x() - t0->x()) * (z0 - z1) / z0 + t0->x());
        t1->setY((Q.y() - t0->y()) * (z0 - z1) / z0 + t0->y());
    }
    if (zoomsOut)
        reverseAnimation({self});
}

void SVSlideshowAnimationController::findImagePOI(const std::vector<std::shared_ptr<SVImageObject>> &images)
{
    for (const std::shared_ptr<SVImageObject> &image : images) {
        if (!image || !image->workingFileRef())
            continue;
        const std::optional<QUrl> url = image->workingFileRef()->url();
        if (!url)
            continue;
        // Replaces an analyzer that is already there, unlike attachPOIAnalyzerIfNeeded. The point
        // is read after process, and an empty result is stored too, clearing an older point.
        // Pictures without a working file are passed over.
        auto analyzer = std::make_shared<SVImageAI::PointOfInterestAnalyzer>(*url);
        image->setPoiAnalyzer(analyzer);
        analyzer->process(true);
        image->setImagePOI(analyzer->pointOfInterest());
    }
}

// ---- Refits ----

void SVSlideshowAnimationController::zoomToFillStage(const SVVisualObject &visualObject, SVTransform &transform)
{
    // Takes the stage from the controller's own document and writes to the transform passed in,
    // which need not be one of the layer's. Nothing is written without a stage or while the
    // layer's size is unknown.
    const std::optional<QSizeF> stage = stageSizeOf(document());
    const QSizeF display = visualObject.displaySizeAtPreferredRotation();
    if (!stage || !hasArea(display))
        return;
    transform.setX(0.0);
    transform.setY(0.0);
    transform.setZoom(std::max(stage->width() / display.width(), stage->height() / display.height()));
    transform.setRotation(visualObject.preferredRotation());
}

void SVSlideshowAnimationController::zoomToFitStage(const SVVisualObject &visualObject, SVTransform &transform)
{
    const std::optional<QSizeF> stage = stageSizeOf(document());
    const QSizeF display = visualObject.displaySizeAtPreferredRotation();
    if (!stage || !hasArea(display))
        return;
    transform.setX(0.0);
    transform.setY(0.0);
    transform.setZoom(std::min(stage->width() / display.width(), stage->height() / display.height()));
    transform.setRotation(visualObject.preferredRotation());
}

// Because positions count from the stage centre, one factor preserves the layout: with 0.5,
// position (200, -100) at zoom 1.2 becomes (100, -50) at 0.6. Rotation does not depend on size and
// is left alone.
void SVSlideshowAnimationController::adjustTransform(SVTransform &transform, double factor)
{
    transform.setX(transform.x() * factor);
    transform.setY(transform.y() * factor);
    transform.setZoom(transform.zoom() * factor);
}

void SVSlideshowAnimationController::adjustTransforms(SVDocument &document, const SVSettings::Values &from,
                                                      const SVSettings::Values &to,
                                                      SVSettings::ResizeBehavior resizeBehavior,
                                                      bool includingBackgroundAndForeground)
{
    // Going from 1920 by 1080 to 1080 by 1080 gives ratios 0.5625 and 1. Letterbox takes 0.5625,
    // so all of the old stage stays visible; crop takes 1, so the new stage stays covered. Other
    // behaviours keep the factor at 1.
    const double rw = double(to.width) / double(from.width);
    const double rh = double(to.height) / double(from.height);
    double k = 1.0;
    if (resizeBehavior == SVSettings::ResizeBehavior::letterbox)
        k = std::min(rw, rh);
    else if (resizeBehavior == SVSettings::ResizeBehavior::crop)
        k = std::max(rw, rh);
    // A stage size of 0 would store infinite or undefined values.
    if (!std::isfinite(k) || k <= 0.0)
        return;

    // Counted, so that a caller that already overrides locks keeps its override after this pass.
    document.overrideLockedBegin();
    // No early return may be added between here and overrideLockedEnd, or the override would stay
    // in force; the factor is therefore tested beforehand.
    for (const std::shared_ptr<SVSlideObject> &slide : document.slideObjects()) {
        if (!slide)
            continue;
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            if (!layer)
                continue;
            for (const std::shared_ptr<SVTransform> &transform : layer->transforms())
                if (transform)
                    adjustTransform(*transform, k);
            // The placeholder's transforms have to follow the stage as well, because replacing a
            // file with fitLayer or fillLayer computes the new zoom from them.
            for (const std::shared_ptr<SVTransform> &transform : layer->initialPlaceholderTransforms())
                if (transform)
                    adjustTransform(*transform, k);
            if (const auto mask = layer->effectMask()) {
                for (const std::shared_ptr<SVTransform> &transform : mask->transforms())
                    if (transform)
                        adjustTransform(*transform, k);
                mask->setFeather(mask->feather() * k);
            }
            // Widths, radii, feathers and offsets are lengths, so they take the same factor as the
            // layer to keep their proportion to it.
            if (const auto stroke = layer->effectStroke())
                stroke->setWidth(stroke->width() * k);
            if (const auto shadow = layer->effectShadow()) {
                shadow->setBlurRadius(shadow->blurRadius() * k);
                scalePoint(shadow->offset(), k);
            }
            if (const auto lens = layer->effectLensDistortion()) {
                scalePoint(lens->center(), k);
                lens->setRadius(lens->radius() * k);
            }
            if (const auto video = layer->effectVideo())
                video->setLineWidth(video->lineWidth() * k);
            if (const auto vignette = layer->effectVignette()) {
                vignette->setRadius(vignette->radius() * k);
                vignette->setFeather(vignette->feather() * k);
            }
        }
    }
    if (includingBackgroundAndForeground && document.settings()) {
        if (const auto background = document.settings()->backgroundTransform())
            adjustTransform(*background, k);
        if (const auto foreground = document.settings()->foregroundTransform())
            adjustTransform(*foreground, k);
    }
    document.overrideLockedEnd();
}

void SVSlideshowAnimationController::adjustTransformsWithFileReplaceBehavior(SVVisualObject &layer)
{
    const std::shared_ptr<SVDocument> owner = document();
    // A locked layer keeps its placement when its file is replaced, unless its lock is overridden
    // at the moment.
    if (!owner || isLockedHere(layer))
        return;
    const std::optional<QSizeF> stage = stageSizeOf(owner);
    if (!stage)
        return;
    const auto behavior = layer.placeholderValues().fileReplaceBehavior;
    const double r = layer.preferredRotation();
    const QSizeF display = layer.displaySizeAtPreferredRotation();
    const std::vector<std::shared_ptr<SVTransform>> &transforms = layer.transforms();
    if (transforms.empty() || !hasArea(display) || behavior == SVVisualObject::FileReplaceBehavior::none)
        return;
    const double w = display.width();
    const double h = display.height();
    const std::shared_ptr<SVTransform> first = transforms.front();
    const std::shared_ptr<SVTransform> last = transforms.back();
    // Without a position the transform stays where it is and only zoom and rotation change. A zoom
    // that is not finite leaves the transform untouched.
    const auto place = [](SVTransform &transform, std::optional<QPointF> position, double zoom, double rotation) {
        if (!std::isfinite(zoom))
            return;
        if (position) {
            transform.setX(position->x());
            transform.setY(position->y());
        }
        transform.setZoom(zoom);
        transform.setRotation(rotation);
    };

    using Behavior = SVVisualObject::FileReplaceBehavior;
    switch (behavior) {
    case Behavior::none:
        return;
    case Behavior::fitStage:
    case Behavior::fillStage: {
        const double zoom = behavior == Behavior::fitStage ? std::min(stage->width() / w, stage->height() / h)
                                                           : std::max(stage->width() / w, stage->height() / h);
        // The stage variants centre every transform at one zoom, so any motion the layer had is
        // gone afterwards.
        for (const std::shared_ptr<SVTransform> &transform : transforms)
            if (transform)
                place(*transform, QPointF(0.0, 0.0), zoom, r);
        return;
    }
    case Behavior::fitLayer:
    case Behavior::fillLayer: {
        const std::vector<std::shared_ptr<SVTransform>> initial = layer.initialPlaceholderTransforms();
        if (initial.size() < 2 || !initial[0] || !initial[1])
            return;
        const QSizeF placeholder = layer.initialPlaceholderSize();
        // Scales the new picture to the space the placeholder took. A placeholder of 800 by 600
        // and a picture of 1600 by 900 give 0.5 and 0.667: fitting uses 0.5, filling 0.667.
        // Multiplying by the initial zooms keeps the zoom motion designed for the placeholder.
        const double factor = behavior == Behavior::fitLayer
                                  ? std::min(placeholder.width() / w, placeholder.height() / h)
                                  : std::max(placeholder.width() / w, placeholder.height() / h);
        const SVTransform::Values i0 = initial[0]->values();
        const SVTransform::Values i1 = initial[1]->values();
        place(*first, std::nullopt, i0.zoom * factor, i0.rotation + r);
        place(*last, std::nullopt, i1.zoom * factor, i1.rotation + r);
        return;
    }
    case Behavior::fitMask:
    case Behavior::fillMask: {
        const std::shared_ptr<SVMaskEffectObject> mask = layer.effectMask();
        if (!mask)
            return;
        const auto boundsAt = [&mask](const std::shared_ptr<SVTransform> &transform) {
            return transform ? transform->enclosingBounds(mask->size()) : QRectF();
        };
        const QRectF a = mask->transforms().empty() ? QRectF() : boundsAt(mask->transforms().front());
        const QRectF b = mask->transforms().empty() ? QRectF() : boundsAt(mask->transforms().back());
        // Width and height are each the larger of the mask's first and last bounds. Bounds of 400
        // by 300 and 600 by 200 count as 600 by 300; for a picture of 1200 by 900 the ratios are
        // 0.5 and 0.333, so fitting takes 0.333 and filling 0.5.
        const double Mw = std::max(a.width(), b.width());
        const double Mh = std::max(a.height(), b.height());
        const double zoom = behavior == Behavior::fitMask ? std::min(Mw / w, Mh / h) : std::max(Mw / w, Mh / h);
        place(*first, std::nullopt, zoom, r);
        place(*last, std::nullopt, zoom, r);
        return;
    }
    }
}

// ---- Speed and reversal ----

void SVSlideshowAnimationController::adjustAnimationSpeed(const std::vector<SpeedEntry> &entries)
{
    for (const SpeedEntry &entry : entries) {
        if (!entry.slide)
            continue;
        const auto &layers = entry.slide->visualObjects();
        // A moving mask frames the motion itself; stretching the layer's path alone would break that.
        const bool maskMoves = std::any_of(layers.begin(), layers.end(), [](const auto &layer) {
            const auto mask = layer ? layer->effectMask() : nullptr;
            if (!mask || !mask->enabled() || mask->transforms().empty())
                return false;
            return !SVTransform::areEqual(mask->transforms().front(), mask->transforms().back());
        });
        // One moving mask leaves all layers of the slide as they are, not just the masked one.
        if (maskMoves)
            continue;
        for (const std::shared_ptr<SVVisualObject> &layer : layers) {
            if (!layer)
                continue;
            adjustAnimationSpeed(*layer, layer->transforms(), entry.oldDuration, entry.newDuration);
            // The placeholder's transforms are stretched too, so a file replaced later moves at
            // the adjusted speed.
            adjustAnimationSpeed(*layer, layer->initialPlaceholderTransforms(), entry.oldDuration, entry.newDuration);
        }
    }
}

void SVSlideshowAnimationController::adjustAnimationSpeed(SVVisualObject &layer,
                                                          const std::vector<std::shared_ptr<SVTransform>> &transforms,
                                                          double oldDuration, double newDuration)
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner || transforms.empty() || !transforms.front() || !transforms.back())
        return;
    // The change in length of the slide: 5 seconds to 10 gives 2. An old duration of 0 gives a
    // result that is not finite, and nothing is changed.
    const double T = newDuration / oldDuration;
    if (!std::isfinite(T) || T <= 0.0)
        return;
    SVTransform &A = *transforms.front();
    SVTransform &B = *transforms.back();
    if (isLockedHere(A) || isLockedHere(B))
        return;
    constexpr double epsilon = SVTransform::Values::epsilon;
    const bool moved = std::abs(A.x() - B.x()) > epsilon || std::abs(A.y() - B.y()) > epsilon;

    if (std::abs(A.zoom() - B.zoom()) > epsilon && A.zoom() != 0.0) {
        // Zoom compounds, so the ratio is raised to the power T. From 1.0 to 1.2 with T = 2 the
        // end becomes 1.44, the same growth per second over twice the time. When zooming out from
        // 1.2 to 1.0 the start becomes 1.44 instead. Either way the smaller zoom is kept, so a
        // longer slide does not shrink the layer below the size it had.
        const double v = B.zoom() / A.zoom();
        if (v >= 1.0)
            B.setZoom(A.zoom() * std::pow(v, T));
        else if (v > 0.0)
            A.setZoom(B.zoom() * std::pow(1.0 / v, T));
    }
    // Rotation and position change linearly, so their difference is multiplied by T: a turn from 0
    // to 10 degrees becomes 0 to 20 with T = 2.
    if (std::abs(A.rotation() - B.rotation()) > epsilon)
        B.setRotation(A.rotation() + (B.rotation() - A.rotation()) * T);
    if (!moved)
        return;
    B.setX(A.x() + (B.x() - A.x()) * T);
    B.setY(A.y() + (B.y() - A.y()) * T);
    // Texts need not cover the frame, so their stretched path is final.
    if (dynamic_cast<SVTextObject *>(&layer))
        return;

    // Measured after the zoom, rotation and position of the end have been stretched, since all
    // three affect what it covers.
    const QRectF R = B.enclosingBounds(layer.size());
    QRectF F;
    const std::shared_ptr<SVMaskEffectObject> mask = layer.effectMask();
    if (mask && mask->enabled() && !mask->transforms().empty() && mask->transforms().back()) {
        F = mask->transforms().back()->enclosingBounds(mask->size());
    } else {
        const std::optional<QSizeF> stage = stageSizeOf(owner);
        if (!stage)
            return;
        F = stageRect(*stage);
    }
    // Closes a gap that the longer path opened at one edge; the start transform never moves.
    const auto shift = [](double frameMin, double frameMax, double rectMin, double rectMax) {
        // A layer smaller than the frame cannot cover it, so it is not shifted. With a frame from
        // -960 to 960 and a layer from -860 to 1100, the gap at the low side is closed by -100 and
        // the layer then spans -960 to 1000.
        if (rectMax - rectMin <= frameMax - frameMin)
            return 0.0;
        if (frameMax > rectMax)
            return frameMax - rectMax;
        if (rectMin > frameMin)
            return frameMin - rectMin;
        return 0.0;
    };
    const double dx = shift(F.left(), F.right(), R.left(), R.right());
    const double dy = shift(F.top(), F.bottom(), R.top(), R.bottom());
    B.setX(B.x() + dx);
    B.setY(B.y() + dy);
}

void SVSlideshowAnimationController::reverseAnimation(const Layers &layers)
{
    // Swaps the first two transforms, so applying it twice restores the layer. Locked layers and
    // layers on slides that are not animated are passed over one by one; the others are still
    // reversed.
    for (const std::shared_ptr<SVVisualObject> &layer : layers) {
        if (!layer || isLockedHere(*layer))
            continue;
        const std::shared_ptr<SVSlideObject> slide = parentSlide(*layer);
        if (!slide || !slide->animated())
            continue;
        const std::shared_ptr<SVTransform> t0 = layer->objectInTransformsAtIndex(0);
        const std::shared_ptr<SVTransform> t1 = layer->objectInTransformsAtIndex(1);
        if (!t0 || !t1)
            continue;
        // Both sets of values are copied before either transform is written, as the first write
        // would otherwise destroy what the second needs.
        const SVTransform::Values a = t0->values();
        const SVTransform::Values b = t1->values();
        setTransformValues(*layer, 0, b.x, b.y, b.zoom, b.rotation);
        setTransformValues(*layer, 1, a.x, a.y, a.zoom, a.rotation);
    }
}

bool SVSlideshowAnimationController::canReverseAnimation(const Layers &layers) const
{
    // One layer that is unlocked and on an animated slide is enough, matching the conditions
    // reverseAnimation applies to each layer. An empty list gives false.
    return std::any_of(layers.begin(), layers.end(), [](const std::shared_ptr<SVVisualObject> &layer) {
        if (!layer || isLockedHere(*layer))
            return false;
        const std::shared_ptr<SVSlideObject> slide = parentSlide(*layer);
        return slide && slide->animated();
    });
}
