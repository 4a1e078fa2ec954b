/*
 * Draws an audio item's markers as thin red lines, repeated for the passes of a looping sound, and
 * lets active ones be dragged in time. updateAudioMarkers() fills the markers layer, and hit
 * testing, cursor areas and the drag gesture then work from the layers it left there. A drag
 * writes the new time to the marker itself, not to its layer. Selection and view mode decide both
 * whether the lines are visible and whether they can be dragged.
 */
#include "SVMacStoryboardAudioView.h"

#include "SVAudioMarkerLayer.h"
#include "SVMacStoryboardViewController.h"

#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"

#include "platform/widgets/Layer.h"

#include <QGuiApplication>
#include <QPointer>
#include <cmath>
#include <limits>

namespace {

using ViewMode = SVMacStoryboardViewMode;
using Scheduling = SVMacStoryboardViewController::LayoutScheduling;

// How many passes of a looping item are drawn at most.
constexpr int loopPasses = 10000;

// The out point as far as it is known (drawing never waits for the file's duration); none while it is not.
std::optional<double> knownOutPoint(const SVAudioObject &audio)
{
    // A stored out point wins over the duration, and one of 0 or less counts as not set: stored 12
    // with a known duration of 30 gives 12, stored 0 gives 30.
    const double stored = audio.storedOutPoint();
    if (stored > 0.0 && std::isfinite(stored))
        return stored;
    const std::optional<double> duration = audio.knownDuration();
    if (duration && std::isfinite(*duration) && *duration > 0.0)
        return duration;
    return std::nullopt;
}

bool hasNoModifierKeys(Qt::KeyboardModifiers modifiers)
{
    // Other bits, such as the keypad one, do not count as held keys.
    return !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

void SVMacStoryboardAudioView::removeRemainingLayers(const std::vector<std::shared_ptr<platform::Layer>> &layers)
{
    // The list has to be separate from the superlayer's own, which changes with each removal while
    // this loop runs.
    for (const std::shared_ptr<platform::Layer> &layer : layers)
        layer->removeFromSuperlayer();
}

// Only the opacity changes and the layers stay in place, so selecting the item again needs no
// rebuild. Being transparent does not stop clickedAudioMarker() from finding them, which is why
// the drag tests the selection itself.
void SVMacStoryboardAudioView::updateMarkersAlpha()
{
    // A guard for the rest of the scope; it needs a name, as an unnamed temporary would end before
    // the next line.
    platform::Layer::ActionsDisabled still;
    m_markersLayer->setOpacity(isSelected() && viewMode() == ViewMode::timeline ? 1.0 : 0.0);
}

// Works through the passes from left to right and stops at the first marker beyond the item's
// right end, so the work depends on what fits rather than on loopPasses. The previous layers are
// offered for reuse through the pool, and what is left of it is removed at the end.
void SVMacStoryboardAudioView::updateAudioMarkers()
{
    const auto audio = audioObject();
    if (!audio)
        return;
    if (m_segments.empty())
        updateAudioWaveformSegments();
    platform::Layer::ActionsDisabled still;
    std::vector<std::shared_ptr<platform::Layer>> pool = m_markersLayer->sublayers();
    const double in = audio->inPoint();
    const std::optional<double> known = knownOutPoint(*audio);
    // Infinity lets the tests against the out point pass for each marker with a finite time after
    // the in point.
    const double out = known.value_or(std::numeric_limits<double>::infinity());
    // An in point after the out point plays nothing: no markers. A loop of unknown length is drawn once.
    const bool playable = std::isfinite(in) && in < out;
    // With no known end the length is 0, and further passes would draw the same lines on top of
    // the first.
    const int passes = audio->loops() && known ? loopPasses : 1;
    const double length = known ? out - in : 0.0;
    const std::vector<std::shared_ptr<SVAudioMarker>> markers =
        playable ? audio->audioMarkersIn({in, out}) : std::vector<std::shared_ptr<SVAudioMarker>>();
    const QRectF bounds = m_markersLayer->bounds();
    const double s = timescale();
    // With no markers the inner loop could not set this, and a looping item would run through all
    // its passes for nothing.
    bool done = markers.empty();
    for (int k = 0; k < passes && !done; ++k) {
        // An in point of 2 and an out point of 6 give a length of 4, so a marker at 3 is drawn for
        // 3, 7, 11 and so on.
        const double offset = k * length;
        for (const std::shared_ptr<SVAudioMarker> &marker : markers) {
            const double t = marker->time();
            // Both ends are exclusive: with 2 to 6, markers at exactly 2 or 6 are skipped, and so
            // is one whose time is NaN.
            if (!(in < t && t < out))
                continue;
            // The method needs this-> because the binding declared here is also called x and hides
            // it.
            const auto [expanded, x] = this->x(t + offset, s);
            if (std::isnan(x) || !(x > bounds.left()))
                continue;
            // In time order, a marker at or past the item's right end is followed by none within it.
            if (!(x < bounds.right())) {
                // Ends the outer loop as well, since later passes lie further right.
                done = true;
                break;
            }
            const auto layer =
                nextLayer<SVAudioMarkerLayer>(pool, [] { return std::make_shared<SVAudioMarkerLayer>(); });
            layer->setAudioMarker(marker);
            // The centre is rounded to half points and the line set around it: x 10.3 becomes
            // 10.5, and the line covers 10 to 11.
            layer->setFrame(QRectF(std::round(x * 2.0) / 2.0 - 0.5, bounds.top(), 1.0, bounds.height()));
            layer->setBackgroundColor(QColor::fromRgbF(1.0f, 0.0f, 0.0f, expanded ? 1.0f : 0.2f));
            // Combines with the colour's alpha, so an inactive marker where the item is not
            // expanded comes to 0.2 times 0.2, or 0.04.
            layer->setOpacity(marker->active() ? 1.0 : 0.2);
            m_markersLayer->addSublayer(layer);
        }
    }
    removeRemainingLayers(pool);
    updateMarkersAlpha();
}

// The raw pointers last only as long as the layers do, so they are for immediate use and not for
// keeping across an update.
std::vector<SVAudioMarkerLayer *> SVMacStoryboardAudioView::audioMarkerLayers() const
{
    std::vector<SVAudioMarkerLayer *> layers;
    for (const auto &sublayer : m_markersLayer->sublayers()) {
        if (auto *layer = dynamic_cast<SVAudioMarkerLayer *>(sublayer.get()))
            layers.push_back(layer);
    }
    return layers;
}

// Expects the point in upward coordinates, as dragAudioMarker() passes it. In a looping item
// several layers can stand for one marker, and a hit on any of them returns it.
std::shared_ptr<SVAudioMarker> SVMacStoryboardAudioView::clickedAudioMarker(const QPointF &point, bool onlyActive) const
{
    for (const SVAudioMarkerLayer *layer : audioMarkerLayers()) {
        if ((!onlyActive || layer->isActive()) && layer->contains(point))
            return layer->audioMarker();
    }
    return nullptr;
}

// The new time is the time at the press plus the distance in seconds, whichever pass the marker
// was grabbed in. At 40 points per second, a marker at 3 dragged 20 points right goes to 3.5.
std::optional<SVMacGesture> SVMacStoryboardAudioView::dragAudioMarker()
{
    const auto weakStoryboard = std::weak_ptr<SVMacStoryboardViewController>(storyboardViewController());
    const auto audio = audioObject();
    if (weakStoryboard.expired() || !audio)
        return std::nullopt;
    const QPointer<SVMacStoryboardAudioView> self = this;
    struct Cells {
        std::weak_ptr<SVAudioMarker> marker;
        double startX = 0.0;
        double startTime = 0.0;
        double maximum = 0.0;
        double pointsPerSecond = 0.0;
    };
    const auto cells = std::make_shared<Cells>();
    // Gives the storyboard only while the view exists too, so a result that is not null also
    // allows the use of self.
    const auto live = [self, weakStoryboard] { return self ? weakStoryboard.lock() : nullptr; };
    // Selected in the timeline, unlocked.
    const auto editable = [self, audio, live] {
        const auto storyboard = live();
        return storyboard && self->isSelected() && !audio->locked() && storyboard->viewMode() == ViewMode::timeline;
    };
    SVMacGesture gesture(QStringLiteral("dragAudioMarker()"));
    gesture.recognize = [self, editable, cells](const QSinglePointEvent &event) {
        if (!editable() || event.type() != QEvent::MouseButtonPress || event.button() != Qt::LeftButton ||
            !hasNoModifierKeys(event.modifiers()))
            return false;
        const auto marker = self->clickedAudioMarker(self->upwardPoint(event.position()), true);
        // Held weakly, so if the marker is released during the drag the moves stop having an
        // effect.
        cells->marker = marker;
        return marker != nullptr;
    };
    gesture.onBegan = [audio, live, cells](const QSinglePointEvent &event) {
        const auto storyboard = live();
        if (!storyboard)
            return;
        const auto marker = cells->marker.lock();
        cells->startX = event.globalPosition().x();
        cells->startTime = marker ? marker->time() : 0.0;
        // The limit is the file's length, not the out point, so a marker can be dragged out of the
        // part that is drawn.
        cells->maximum = audio->duration();
        cells->pointsPerSecond = storyboard->timelineScale() * SVMacStoryboardMetrics::pointsPerSecond;
        storyboard->setLayoutScheduling(Scheduling::throttled(0.016));
    };
    gesture.onChanged = [live, cells](const QSinglePointEvent &event) {
        const auto marker = cells->marker.lock();
        if (!live() || !marker)
            return;
        const double time = cells->startTime + (event.globalPosition().x() - cells->startX) / cells->pointsPerSecond;
        if (!std::isfinite(time))
            return;
        // A file of no known length gives no room: the marker stays at the start.
        const double maximum = std::isfinite(cells->maximum) && cells->maximum > 0.0 ? cells->maximum : 0.0;
        marker->setTime(std::clamp(time, 0.0, maximum));
    };
    gesture.onEnded = [self, live](const QSinglePointEvent &) {
        const auto storyboard = live();
        if (!storyboard)
            return;
        // Needs no test of self, because live() has already returned null if the view is gone.
        self->nameUndoStep(QStringLiteral("Audio Marker Time"));
        storyboard->setLayoutScheduling(Scheduling::coalesced(0.0));
    };
    gesture.cursorRects = [self, editable]() -> std::vector<SVMacGesture::CursorRect> {
        if (!editable() || !hasNoModifierKeys(QGuiApplication::keyboardModifiers()))
            return {};
        std::vector<SVMacGesture::CursorRect> rects;
        for (const SVAudioMarkerLayer *layer : self->audioMarkerLayers()) {
            // Matches recognition, which asks clickedAudioMarker() for active markers only.
            if (layer->isActive())
                rects.push_back({self->rootRect(layer->cursorRect()), Qt::SizeHorCursor});
        }
        return rects;
    };
    return gesture;
}
