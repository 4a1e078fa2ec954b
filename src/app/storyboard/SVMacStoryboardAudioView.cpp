/*
 * Draws one audio item of the storyboard or timeline and keeps its picture in step with the model.
 * Checkpoint times and slide rectangles give a list of segments, each tying a stretch of file time
 * to a stretch of the item; the waveform layers, volume curve, duration warning and time
 * conversions read that list, so it has to be rebuilt before them. Samples load asynchronously,
 * and their arrival rebuilds the segments. Fades, icons and label are placed in upward coordinates
 * and flipped for painting and hit testing. Deferred callbacks hold guarded pointers, since the
 * item may be deleted before they run.
 */
#include "SVMacStoryboardAudioView.h"

#include "SVAuthoringSlideshowController.h"
#include "SVLayer.h"
#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardRootView.h"
#include "SVMacStoryboardViewController.h"
#include "SVPointLayer.h"
#include "SVShapeLayer.h"
#include "SVSlideshowChapterController.h"
#include "SVStoryboardGestureEvents.h"
#include "SVStoryboardIcons.h"
#include "SVWaveformSegmentLayer.h"
#include "assistants/SVMacAudioDurationWarningPopoverView.h"
#include "assistants/SVMacLoadDurationWarningPopoverView.h"
#include "assistants/SVMacMissingMediaFilePopoverView.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVAudioWaveformBuffer.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/widgets/Layer.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

using ViewMode = SVMacStoryboardViewMode;
using State = SVMediaObject::AuthoringState;

// The font size of the platform's small system font, at which the label is drawn at scale 1.
constexpr double smallSystemFontSize = 11.0;

// The raw pointer does not keep the chapter controller alive, so callers use it within one call
// and do not store it. Null without a document or a slideshow controller.
const SVSlideshowChapterController *chapterController(const std::shared_ptr<SVDocument> &document)
{
    const auto controller = document ? authoringSlideshowController(document) : nullptr;
    return controller ? controller->chapterController().get() : nullptr;
}

// A number that is no finite value counts as 0.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// A sample position as an index; 0 for one that is no finite number in the integer range.
int64_t sampleIndexOrZero(double position)
{
    // A 64-bit integer ends near 9.22e18; the bound of 9.0e18 keeps the cast in range, as casting
    // a double that does not fit is undefined.
    if (!std::isfinite(position) || std::fabs(position) >= 9.0e18)
        return 0;
    return int64_t(position);
}

// Reads the path part of the URL. completeBaseName cuts just the last suffix, so "take.1.mp3"
// gives "take.1". A missing or empty URL gives an empty name, which lets labelText go on to its
// next source.
QString fileName(const std::optional<QUrl> &url, bool withExtension)
{
    if (!url || url->isEmpty())
        return {};
    const QFileInfo info(url->path());
    return withExtension ? info.fileName() : info.completeBaseName();
}

} // namespace

SVMacStoryboardAudioView::SVMacStoryboardAudioView(QGraphicsItem *parent)
    : SVMacStoryboardObjectView(parent), m_backgroundLayer(std::make_shared<platform::Layer>()),
      m_fadeinLayer(std::make_shared<SVShapeLayer>()), m_fadeoutLayer(std::make_shared<SVShapeLayer>()),
      m_volumeLayer(std::make_shared<SVShapeLayer>()), m_markersLayer(std::make_shared<platform::Layer>())
{
    {
        platform::Layer::ActionsDisabled still;
        QColor shade = yellow();
        // A third opaque, so that the waveform painted beneath the fades still shows through.
        shade.setAlphaF(0.33f);
        m_fadeinLayer->setFillColor(shade);
        m_fadeoutLayer->setFillColor(shade);
        m_volumeLayer->setStrokeColor(yellow());
        m_volumeLayer->setLineWidth(1.0);
    }
    // Painting is told which part of the item is exposed: only the segments there are drawn.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    // The layers are shared and might outlive this item, so each handler captures a guarded
    // pointer rather than this.
    const QPointer<SVMacStoryboardAudioView> self = this;
    for (platform::Layer *layer :
         {static_cast<platform::Layer *>(m_backgroundLayer.get()), static_cast<platform::Layer *>(m_fadeinLayer.get()),
          static_cast<platform::Layer *>(m_fadeoutLayer.get()), static_cast<platform::Layer *>(m_volumeLayer.get()),
          m_markersLayer.get()}) {
        layer->needsDisplayHandler = [self] {
            if (self)
                self->update();
        };
    }
}

// Unhooks the redraw handlers, so that a layer still held elsewhere cannot call back, and cancels
// the delayed performs registered under this object, such as the pending evaluation of
// scheduleAuthoringState.
SVMacStoryboardAudioView::~SVMacStoryboardAudioView()
{
    for (platform::Layer *layer :
         {static_cast<platform::Layer *>(m_backgroundLayer.get()), static_cast<platform::Layer *>(m_fadeinLayer.get()),
          static_cast<platform::Layer *>(m_fadeoutLayer.get()), static_cast<platform::Layer *>(m_volumeLayer.get()),
          m_markersLayer.get()})
        layer->needsDisplayHandler = nullptr;
    platform::cancelAllDelayedPerforms(this);
}

// The model object is of a general type: the result is null when there is none and also when it is
// no audio item, so callers test it before use.
std::shared_ptr<SVAudioObject> SVMacStoryboardAudioView::audioObject() const
{
    return std::dynamic_pointer_cast<SVAudioObject>(modelObject());
}

// The transition of the slide the item starts at. Null as soon as one link of the chain, item,
// slide or transition, is missing.
std::shared_ptr<SVTransitionObject> SVMacStoryboardAudioView::incomingTransitionObject() const
{
    const auto audio = audioObject();
    const auto slide = audio ? audio->incomingSlideObject() : nullptr;
    return slide ? slide->transitionObject() : nullptr;
}

std::shared_ptr<SVTransitionObject> SVMacStoryboardAudioView::outgoingTransitionObject() const
{
    const auto audio = audioObject();
    const auto slide = audio ? audio->outgoingSlideObject() : nullptr;
    return slide ? slide->transitionObject() : nullptr;
}

QColor SVMacStoryboardAudioView::yellow()
{
    return Color::svyellow();
}

// ---- Layout ----

double SVMacStoryboardAudioView::timescale() const
{
    // Whole points per second. Without a storyboard controller it is 0, which updateAudioWaveform
    // turns down and which makes the timeline offsets and fade widths 0.
    const auto storyboard = storyboardViewController();
    return storyboard ? std::round(storyboard->timelineScale() * SVMacStoryboardMetrics::pointsPerSecond) : 0.0;
}

// Gives how far the item's ends lie from the slide edges they are measured from, in points. The
// storyboard insets both ends by half a scaled track gap; the timeline converts seconds. At 40
// points per second a fade-in offset of 0.5 s gives 20 on the left, and a fade-out offset of -1 s
// with a duration of 3 s gives 80 on the right.
std::pair<double, double> SVMacStoryboardAudioView::checkpointOffsets() const
{
    const ViewMode mode = viewMode();
    if (mode == ViewMode::storyboard) {
        const double inset = 0.5 * scale() * SVMacStoryboardMetrics::trackGap(mode);
        return {inset, -inset};
    }
    const auto audio = audioObject();
    if (!audio)
        return {0.0, 0.0};
    const SVSlideshowChapterController *chapters = chapterController(document());
    // The width of a slide in a collapsed chapter does not follow the time scale, so seconds
    // cannot be turned into points there and the offset is 0. Without a chapter controller no
    // slide counts as collapsed.
    const auto collapsed = [chapters](const std::shared_ptr<SVSlideObject> &slide) {
        return chapters && slide && !chapters->isExpandedChapter(*slide);
    };
    const double q = timescale();
    const double left =
        collapsed(audio->incomingSlideObject()) ? 0.0 : q * finiteOrZero(audio->effectiveFadeinOffset());
    const double right = collapsed(audio->outgoingSlideObject())
                             ? 0.0
                             : q * finiteOrZero(audio->effectiveFadeoutOffset() + audio->effectiveFadeoutDuration());
    return {left, right};
}

// Computes the item's frame from the rectangles of its first and last slide without changing the
// item; empty without an audio object. The horizontal part comes from checkpointOffsets, the
// vertical part from the track. With expanded tracks, a height of 30, a gap of 4 and scale 1,
// track 2 starts 68 points from bandTop.
QRectF SVMacStoryboardAudioView::layoutFrame(const QRectF &firstSlide, const QRectF &lastSlide, bool endsAtLast,
                                             double bandTop) const
{
    const auto audio = audioObject();
    if (!audio)
        return {};
    const ViewMode mode = viewMode();
    const bool storyboard = mode == ViewMode::storyboard;
    const double s = scale();
    const double g = SVMacStoryboardMetrics::trackGap(mode);
    const QSizeF size = SVMacStoryboardMetrics::audioViewSize(mode);
    // A track index outside the range is drawn on the nearest valid track instead of outside the
    // band.
    const double k = double(std::clamp<qint64>(audio->trackIndex(), 0, SVAudioObject::maxTrackCount - 1));
    const auto [a, b] = checkpointOffsets();
    // The segments count from the same rounded left edge.
    const double left = std::round(firstSlide.left() + a);
    // An item that runs past the show's last slide fills it.
    const double right = std::round(endsAtLast ? lastSlide.left() + b : lastSlide.right() + (storyboard ? b : 0.0));
    double top = 0.0;
    if (storyboard)
        top = tracksExpanded() ? (g * s + size.height() * s) * k : SVMacStoryboardMetrics::collapsedTrackOffset * k * s;
    else
        top = tracksExpanded() ? (size.height() + g) * k : SVMacStoryboardMetrics::collapsedTrackOffset * k;
    // The storyboard keeps an item at least one audio view wide; in the timeline the minimum of 0
    // just stops a negative width.
    const double minimumWidth = storyboard ? size.width() * s : 0.0;
    return QRectF(left, bandTop + top, std::max(minimumWidth, right - left),
                  storyboard ? size.height() * s : size.height());
}

void SVMacStoryboardAudioView::updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated)
{
    SVMacStoryboardObjectView::updateLayout(mode, tracksExpanded, scale, animated);
    const auto audio = audioObject();
    if (!audio)
        return;
    // The observers belong to one audio object, so they are registered anew when the model object
    // was exchanged. The weak reference makes a destroyed predecessor compare unequal as well.
    if (m_observedAudio.lock() != audio)
        updateObservers();
    const auto [a, b] = checkpointOffsets();
    // Segments come before the waveform: they have time ranges and rectangles even without
    // samples, and the end of a load rebuilds them with the sample rate then known.
    updateAudioWaveformSegments(a, b);
    updateAudioWaveform();
    updateAudioMarkers();
    update();
}

// The layers take the item's bounds, so that their sublayers can be placed in the item's
// coordinates. Fades and volume curve depend on width and height and are rebuilt here; the
// segments are left alone, as they come from the slides' rectangles and not from the frame.
void SVMacStoryboardAudioView::frameDidChange()
{
    const QRectF bounds = boundingRect();
    platform::Layer::ActionsDisabled still;
    for (platform::Layer *layer :
         {static_cast<platform::Layer *>(m_backgroundLayer.get()), static_cast<platform::Layer *>(m_fadeinLayer.get()),
          static_cast<platform::Layer *>(m_fadeoutLayer.get()), static_cast<platform::Layer *>(m_volumeLayer.get()),
          m_markersLayer.get()}) {
        layer->setBounds(bounds);
        layer->setPosition(bounds.center());
    }
    updateFadesAndVolume();
    updateAudioMarkers();
}

// ---- Label, icons and warning ----

QString SVMacStoryboardAudioView::labelText() const
{
    const auto audio = audioObject();
    if (!audio)
        return {};
    const auto doc = document();
    const auto settings = doc ? doc->settings() : nullptr;
    bool muted = false;
    if (settings) {
        const std::vector<qint64> tracks = settings->mutedAudioTracks();
        muted = std::find(tracks.begin(), tracks.end(), audio->tag()) != tracks.end();
    }
    // The name is sought in order: the item's own, the working file's original URL without its
    // suffix, the original file without its suffix, and last the working file's current name with
    // its suffix. Each step runs only while the name is still empty; if all fail, the label is the
    // symbol and a space.
    QString name = audio->name();
    const auto &working = audio->workingFileRef();
    if (name.isEmpty() && working)
        name = fileName(working->originalURL(), false);
    if (name.isEmpty() && audio->originalFileRef())
        name = fileName(audio->originalFileRef()->url(), false);
    if (name.isEmpty() && working)
        name = fileName(working->url(), true);
    return (muted ? QStringLiteral("❌") : QStringLiteral("♫")) + u' ' + name;
}

// Gives the x at which the label starts, keeping it in view while the item is partly scrolled out
// of sight: the visible left edge plus the inset, but at most 2 points before the right end. For
// bounds from 0 to 500 and an inset of 6, nothing hidden gives 6, 200 hidden points give 206, and
// 497 hidden points give 498.
double SVMacStoryboardAudioView::labelOffset(double inset) const
{
    const QRectF bounds = boundingRect();
    // What of the item the storyboard's scroll view shows; all of it outside one.
    QRectF visible = bounds;
    const auto storyboard = storyboardViewController();
    if (SVMacStoryboardScrollView *scroller = storyboard ? storyboard->scrollView() : nullptr;
        scroller && scene() && scroller->scene() == scene()) {
        const QRectF seen = scroller->mapToScene(scroller->viewport()->rect()).boundingRect();
        visible = bounds & mapRectFromScene(seen);
    }
    // An item wholly out of sight puts its label at the resting place by the left end.
    if (visible.isEmpty())
        return bounds.left() + inset;
    // The lower bound is capped too: in an item narrower than the inset plus 2 it would otherwise
    // exceed the upper bound, for which std::clamp is undefined.
    const double lower = std::min(bounds.left() + inset, bounds.right() - 2.0);
    return std::clamp(visible.left() + inset, lower, bounds.right() - 2.0);
}

double SVMacStoryboardAudioView::labelAlpha() const
{
    return viewMode() == ViewMode::timeline ? 1.0 : 0.66;
}

// The label's rectangle in upward coordinates. It starts at the offset that follows scrolling, or
// 2 points right of the first icon when one is shown.
QRectF SVMacStoryboardAudioView::nameRect() const
{
    const double s = viewMode() == ViewMode::storyboard ? scale() : 1.0;
    const QRectF bounds = boundingRect();
    // At most half the height, so that a very low item cannot turn the rectangle inside out: at
    // scale 1 a height of 30 gives 4, a height of 6 gives 3.
    const double inset = std::min(4.0 * s, bounds.height() * 0.5);
    const QRectF r = bounds.adjusted(0.0, inset, 0.0, -inset);
    const double k = labelOffset(6.0);
    const double x = alertIcon() != AlertIcon::none ? alertIconRect1().right() + 2.0 : r.left() + k;
    return QRectF(x, r.top(), std::max(0.0, r.width() - k), r.height());
}

namespace {

// Warnings are suppressed for the item where its slide suppresses them.
bool suppressesWarnings(const SVAudioObject &audio)
{
    const auto slide = audio.incomingSlideObject();
    return slide && slide->suppressWarnings();
}

} // namespace

// Picks one icon by rank. A missing or incompatible file comes first and cannot be suppressed,
// then a warning its slide does not suppress, then the lock. The same result decides in nameRect
// whether the label makes room for an icon.
SVMacStoryboardAudioView::AlertIcon SVMacStoryboardAudioView::alertIcon() const
{
    const auto audio = audioObject();
    if (!audio)
        return AlertIcon::none;
    const State state = audio->authoringState();
    if (state == State::missingMediaFile || state == State::incompatibleMediaFile)
        return AlertIcon::error;
    // A warning its slide suppresses leaves the item's lock to be seen.
    if (state == State::ok || suppressesWarnings(*audio))
        return audio->locked() ? AlertIcon::lock : AlertIcon::none;
    return AlertIcon::warning;
}

// The icon that travels with the label, as it uses the same offset: a 16 point square, scaled in
// the storyboard. The coordinates run upward, so bottom() is the upper edge on screen: in a
// timeline item 60 high, y is 60 - 3 - 16 = 41. In the storyboard the icon is centred vertically.
QRectF SVMacStoryboardAudioView::alertIconRect1() const
{
    const bool timeline = viewMode() == ViewMode::timeline;
    const double s = timeline ? 1.0 : scale();
    const double size = 16.0 * s;
    const QRectF bounds = boundingRect();
    const double x = bounds.left() + s * labelOffset(6.0) - 2.0;
    const double y = timeline ? bounds.bottom() - 3.0 - size : bounds.center().y() - size / 2.0;
    return QRectF(x, y, size, size);
}

// The second icon stays at the right end, 6 scaled points in from the edge and centred vertically.
// In an item 200 wide and 40 high at scale 1 it spans x 178 to 194 and y 12 to 28.
QRectF SVMacStoryboardAudioView::alertIconRect2() const
{
    const double s = viewMode() == ViewMode::timeline ? 1.0 : scale();
    const QRectF r = boundingRect().adjusted(6.0 * s, 0.0, -6.0 * s, 0.0);
    return QRectF(r.right() - 16.0 * s, r.center().y() - 8.0 * s, 16.0 * s, 16.0 * s);
}

// A strip of 10 points centred on the left edge, half of it outside the item. contains() accepts
// that outer half, so a press just beside the item still reaches it.
QRectF SVMacStoryboardAudioView::leftEdgeRect() const
{
    const QRectF bounds = boundingRect();
    return QRectF(bounds.left() - 5.0, bounds.top(), 10.0, bounds.height());
}

QRectF SVMacStoryboardAudioView::rightEdgeRect() const
{
    const QRectF bounds = boundingRect();
    return QRectF(bounds.right() - 5.0, bounds.top(), 10.0, bounds.height());
}

// The seconds the item has to fill on the show's clock, from the start of the fade-in at the
// incoming slide to the end of the fade-out at the outgoing one. With slides starting at 10 and
// 30, a fade-in offset of 1, a fade-out offset of -2 and a fade-out of 3 s, that is 31 - 11 = 20.
// The result is 0 when it cannot be computed.
double SVMacStoryboardAudioView::minimumRequiredDuration() const
{
    const auto audio = audioObject();
    const auto doc = document();
    if (!audio || !doc)
        return 0.0;
    const SVCheckpointTimes times = doc->checkpointTimes();
    const qsizetype count = qsizetype(times.size());
    const qsizetype in = audio->incomingSlideIndex().value_or(0);
    // Outside the show's checkpoints the span cannot be had: nothing to warn about.
    if (in < 0 || in >= count)
        return 0.0;
    // Unlike the incoming index, an outgoing index outside the checkpoints does not end the
    // calculation but is moved to the nearest one; an unset index counts as 0.
    const qsizetype out = std::clamp<qsizetype>(audio->outgoingSlideIndex().value_or(0), 0, count - 1);
    const double start = times[size_t(in)].time + audio->effectiveFadeinOffset();
    const double end = times[size_t(out)].time + audio->effectiveFadeoutOffset() + audio->effectiveFadeoutDuration();
    return finiteOrZero(end - start);
}

namespace {

// What the trimmed file plays, when its duration is known (never waited for while drawing).
std::optional<double> knownPlayedDuration(const SVAudioObject &audio)
{
    const std::optional<double> duration = audio.knownDuration();
    if (!duration || !std::isfinite(*duration) || *duration <= 0.0)
        return std::nullopt;
    // An out point that is not positive and finite means the file plays to its end. For a file of
    // 60 s and an in point of 10, a stored out point of 40 gives 30 s, 0 gives 50 s, and 90 is cut
    // to 60 and gives 50 s as well. An in point beyond the out point gives 0.
    const double stored = audio.storedOutPoint();
    const double out = stored > 0.0 && std::isfinite(stored) ? std::min(stored, *duration) : *duration;
    return std::max(0.0, std::min(out - audio.inPoint(), *duration));
}

} // namespace

// A looping item starts over instead of running out, so it gives no warning; neither does one
// whose file duration is not known yet. Once the duration is known, the next evaluation can turn
// the result.
bool SVMacStoryboardAudioView::showMediaDurationWarning() const
{
    const auto audio = audioObject();
    if (!audio || audio->loops())
        return false;
    const std::optional<double> played = knownPlayedDuration(*audio);
    return played && SVMediaObject::fallsShort(*played, minimumRequiredDuration());
}

// The band from where the file runs out to the item's right edge. Without a warning it is a
// rectangle of no width at the right edge, so a caller like paint() just tests the width.
QRectF SVMacStoryboardAudioView::durationWarningRect() const
{
    const auto audio = audioObject();
    if (!audio)
        return {};
    const QRectF b = boundingRect();
    const QRectF empty(b.right(), b.top(), 0.0, b.height());
    if (!showMediaDurationWarning())
        return empty;
    // The duration has a value here, since showMediaDurationWarning returns true only for a known
    // one.
    const std::optional<double> duration = audio->knownDuration();
    const double stored = audio->storedOutPoint();
    const double end = stored > 0.0 ? std::min(*duration, stored) : *duration;
    // Where the file's end plays in the segment that holds it (read from its time range, so that it stands
    // where it belongs before the samples are loaded too).
    for (const Segment &segment : m_segments) {
        // The range is half open, so an end on the border of two segments belongs to the later
        // one. In a segment of 10 to 20 s that starts at x 100 and is 50 wide, an end at 14 s
        // stands at x 120.
        if (!(segment.tmin <= end && end < segment.tmax))
            continue;
        const double x =
            segment.rect.left() + (end - segment.tmin) / (segment.tmax - segment.tmin) * segment.rect.width();
        const QRectF r = b.adjusted(0.5, 0.5, -0.5, -0.5);
        return QRectF(x, r.top(), std::max(0.0, b.right() - x - 0.5), r.height());
    }
    return empty;
}

// Evaluates the item's own duration warning first and then passes its slides on to the controller
// for their evaluation. Called through scheduleAuthoringState, so that a burst of changes does not
// run it each time.
void SVMacStoryboardAudioView::updateAuthoringState()
{
    const auto audio = audioObject();
    const auto doc = document();
    const auto controller = doc ? authoringSlideshowController(doc) : nullptr;
    if (!audio || !controller)
        return;
    // States ordered after mediaDurationWarning are left as they are, so this evaluation cannot
    // hide them. The state is set only when it differs, which spares its observers a needless
    // notification.
    if (audio->authoringState() <= State::mediaDurationWarning) {
        const State state = showMediaDurationWarning() ? State::mediaDurationWarning : State::ok;
        if (audio->authoringState() != state)
            audio->setAuthoringState(state);
    }
    std::vector<std::shared_ptr<SVSlideObject>> slides = audio->slideObjects();
    // pop_back on an empty vector is undefined, hence the test; the last slide of the span is not
    // passed on.
    if (!slides.empty())
        slides.pop_back();
    controller->updateAuthoringState(slides);
}

// Timing changes come in bursts, for instance one per step of a drag; they are gathered under this
// object and name into an evaluation 100 ms on. The same key lets the destructor cancel it.
void SVMacStoryboardAudioView::scheduleAuthoringState()
{
    const QPointer<SVMacStoryboardAudioView> self = this;
    platform::performCoalesced(this, QStringLiteral("updateAuthoringState"), std::chrono::milliseconds(100), [self] {
        if (self)
            self->updateAuthoringState();
    });
}

// Registers the observers of the audio object, its envelope, the settings and the scroll bar. The
// old ones are dropped first: otherwise a second run would have each change handled twice, and a
// former audio object would still drive this view.
void SVMacStoryboardAudioView::updateObservers()
{
    m_observers.clear();
    const auto audio = audioObject();
    m_observedAudio = audio;
    const auto doc = document();
    if (!audio || !doc)
        return;
    const QPointer<SVMacStoryboardAudioView> self = this;
    const auto repaint = [self] {
        if (self)
            self->update();
    };
    // The timeline's slides may follow the item's timing (a slide waiting for one of its markers); the
    // relayout recomputes the segments too.
    const auto relayout = [self] {
        if (!self)
            return;
        if (self->isLaidOutInTimeline())
            self->updateDependantLayout();
        else
            self->updateAudioWaveformSegments();
    };
    // The order counts: relayout rebuilds the segments, and the fades and the volume curve updated
    // after it read them.
    const auto timingChanged = [self, relayout] {
        if (!self)
            return;
        self->scheduleAuthoringState();
        relayout();
        self->updateFadesAndVolume();
        self->updateAudioMarkers();
        self->update();
    };
    m_observers.push_back(observeChanges(audio, QStringLiteral("workingFileRef"), [self] {
        if (!self)
            return;
        // Another file: its own samples, read anew.
        self->m_audioWaveform.reset();
        // Forces the segment layers to rebuild, even where the new file leaves the segments' times
        // and rectangles equal to the old ones.
        self->m_didResampleWaveform = true;
        // Runs before the segments, so that in the timeline the new buffer already exists when
        // updateWaveformSegmentLayers hands it to the layers.
        self->updateAudioWaveform();
        self->updateAudioWaveformSegments();
        self->scheduleAuthoringState();
        self->update();
    }));
    for (const QString &key : {QStringLiteral("authoringState"), QStringLiteral("locked"), QStringLiteral("name")})
        m_observers.push_back(observeChanges(audio, key, repaint));
    for (const QString &key : {QStringLiteral("inPoint"), QStringLiteral("outPoint"), QStringLiteral("lifetime"),
                               QStringLiteral("effectiveFadeinOffset"), QStringLiteral("effectiveFadeinDuration"),
                               QStringLiteral("effectiveFadeoutOffset"), QStringLiteral("effectiveFadeoutDuration")})
        m_observers.push_back(observeChanges(audio, key, timingChanged));
    // In the storyboard the item's frame is the slides it spans: a lifetime set by a command (a Match item,
    // an undo) places it anew on the next turn, as the edge drags place it at once.
    m_observers.push_back(observeChanges(audio, QStringLiteral("lifetime"), [self] {
        if (!self || self->isLaidOutInTimeline())
            return;
        // The name holds the instance identifier, so that one item's request does not replace
        // another's.
        platform::DispatchQueue::main().coalesce(
            self->instanceIdentifier() + QStringLiteral(".lifetimeLayout()"), std::chrono::milliseconds(0), [self] {
                if (const auto storyboard = self ? self->storyboardViewController() : nullptr)
                    storyboard->scene().updateSubviewLayout(false);
            });
    }));
    m_observers.push_back(observeChanges(audio, QStringLiteral("loops"), [self, relayout] {
        if (!self)
            return;
        // Looping changes what a segment shows while its times can stay the same, so the
        // comparison of segments alone would keep the old picture.
        self->m_didResampleWaveform = true;
        self->scheduleAuthoringState();
        relayout();
        self->updateAudioMarkers();
        self->update();
    }));
    for (const QString &key : {QStringLiteral("audioMarkers"), QString(SVAudioObject::audioMarkersTimeKey),
                               QString(SVAudioObject::audioMarkersActiveKey)}) {
        m_observers.push_back(observeChanges(audio, key, [self] {
            if (self)
                self->updateAudioMarkers();
        }));
    }
    if (const auto &envelope = audio->volumeEnvelope()) {
        const auto redraw = [self] {
            if (self)
                self->updateVolumeEnvelope();
        };
        // Besides the list of points, x and y are observed through the envelope, so that moving a
        // point redraws the curve although the list is unchanged.
        for (const QString &key : {QStringLiteral("points"), QStringLiteral("x"), QStringLiteral("y")})
            m_observers.push_back(observeChanges(envelope, key, redraw));
    }
    if (const auto &settings = doc->settings())
        m_observers.push_back(observeChanges(settings, QStringLiteral("mutedAudioTracks"), repaint));
    // The label follows the visible left edge of an item partly scrolled out of sight.
    const auto storyboard = storyboardViewController();
    if (SVMacStoryboardScrollView *scroller = storyboard ? storyboard->scrollView() : nullptr) {
        QScrollBar *bar = scroller->horizontalScrollBar();
        const QMetaObject::Connection connection = QObject::connect(bar, &QScrollBar::valueChanged, this, repaint);
        // Puts the Qt connection into the same kind of handle as the model observers. The shared
        // pointer holds null, yet its deleter still runs when the last copy goes, and so clearing
        // m_observers disconnects the scroll bar too.
        m_observers.push_back(platform::Cancellable::holding(
            std::shared_ptr<void>(nullptr, [connection](void *) { QObject::disconnect(connection); })));
    }
    // Every item evaluates its warning once it stands.
    scheduleAuthoringState();
}

// ---- Waveform ----

void SVMacStoryboardAudioView::setSegments(std::vector<Segment> segments)
{
    // The comparison has to come before the move, which gives the new list away.
    m_segmentsDidChange = segments != m_segments;
    m_segments = std::move(segments);
}

// Requests samples for the timeline at one sample per point, the rate being the rounded time
// scale; the storyboard mode requests none. Requests are gathered for 250 ms, so that zooming does
// not start a load at each step. Until the load ends, the layers keep working with what the buffer
// has.
void SVMacStoryboardAudioView::updateAudioWaveform()
{
    const QString name = instanceIdentifier() + QStringLiteral(".updateAudioWaveform()");
    platform::logStoryboard().debug(name);
    if (viewMode() != ViewMode::timeline)
        return;
    if (!m_audioWaveform) {
        const auto audio = audioObject();
        const auto &fileRef = audio ? audio->workingFileRef() : nullptr;
        const std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
        if (!url || url->isEmpty())
            return;
        m_audioWaveform = std::make_shared<SVAudioWaveformBuffer>(*url);
        // An earlier failure belonged to another buffer and must not block this one.
        m_waveformLoadFailed = false;
    }
    // A file that could not be read is not read again at every layout pass; another file gets a new buffer.
    if (m_waveformLoadFailed)
        return;
    const double rate = std::round(timescale());
    // Written as a negated test so that a rate that is no number is turned down along with one
    // below 1. A rate less than 1 away from the loaded one is kept: with 40 loaded, 40 starts
    // nothing and 41 loads anew.
    if (!(rate >= 1.0) || std::fabs(rate - m_audioWaveform->sampleRate()) < 1.0)
        return;
    const QPointer<SVMacStoryboardAudioView> self = this;
    // The closures hold the buffer themselves, so it lives until the load reports back, even if
    // the item has dropped it by then. The same pointer serves to recognise an outdated load.
    const std::shared_ptr<SVAudioWaveformBuffer> buffer = m_audioWaveform;
    platform::DispatchQueue::main().coalesce(name, std::chrono::milliseconds(250), [self, buffer, rate, name] {
        buffer->load(rate, [self, buffer, name](const std::optional<SVEngineError> &error) {
            // A buffer the item let go of (its file was replaced meanwhile) changes nothing.
            if (!self || self->m_audioWaveform != buffer)
                return;
            if (error) {
                self->m_waveformLoadFailed = true;
                platform::logStoryboard().error(name + QStringLiteral(" failed to load audio waveform. ") +
                                                QString::fromStdString(error->what()));
                return;
            }
            // The samples changed inside the same buffer, which a comparison of segments need not
            // show; the flag makes the layers rebuild regardless. It has to be set before the
            // update that reads it.
            self->m_didResampleWaveform = true;
            self->updateAudioWaveformSegments();
        });
    });
}

void SVMacStoryboardAudioView::updateAudioWaveformSegments()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".updateAudioWaveformSegments()"));
    const auto [a, b] = checkpointOffsets();
    updateAudioWaveformSegments(a, b);
}

// Builds one segment for each spanned slide that plays a part of the file. A slide's show times
// become file times by subtracting s0, cut off at 0, and its rectangle is taken relative to the
// item's left edge. The file's end is not considered here; the layers get the out point and
// looping separately. When the document, storyboard or controllers are missing, the former
// segments stay.
void SVMacStoryboardAudioView::updateAudioWaveformSegments(double incomingCheckpointOffset,
                                                           double outgoingCheckpointOffset)
{
    const QString name = instanceIdentifier() + QStringLiteral(".updateAudioWaveformSegments(incomingCheckpointOffset:"
                                                               "outgoingCheckpointOffset:)");
    platform::logStoryboard().debug(name);
    (void)outgoingCheckpointOffset;
    const auto doc = document();
    const auto audio = audioObject();
    const auto storyboard = storyboardViewController();
    const auto controller = doc ? authoringSlideshowController(doc) : nullptr;
    const SVSlideshowChapterController *chapters = chapterController(doc);
    if (!doc || !audio || !storyboard || !controller || !chapters)
        return;
    // Brings the checkpoint times up to date before they are read below; stale ones would shift
    // the segments against the slides.
    doc->updateCheckpointTimesIfNeeded();
    std::vector<qsizetype> indexes;
    for (const auto &slide : audio->slideObjects()) {
        if (const auto index = slide->index())
            indexes.push_back(qsizetype(*index));
    }
    if (indexes.empty())
        return;
    const qsizetype first = indexes.front();
    // Rounded just as layoutFrame rounds the item's left edge: a start of 100.6 puts both at 101.
    // Unrounded, the segments would stand up to half a point beside the slides.
    const double x0 = std::round(storyboard->layoutRect(first).left() + incomingCheckpointOffset);
    const double h = storyboard->audioViewSize(storyboard->viewMode()).height();
    const SVCheckpointTimes times = doc->checkpointTimes();
    const qsizetype count = qsizetype(times.size());
    if (first < 0 || first >= count)
        return;
    // The show time at which file time 0 would play.
    const double s0 = times[size_t(first)].time + audio->effectiveFadeinOffset() - audio->inPoint();
    // Without a buffer the rate and with it the sample indexes are 0; the time ranges and
    // rectangles are worked out all the same and serve the fades, the volume curve and the
    // warning.
    const double rate = m_audioWaveform ? m_audioWaveform->sampleRate() : 0.0;
    const double q = std::round(timescale());
    std::vector<Segment> segments;
    for (const qsizetype i : indexes) {
        // A segment ends at the next checkpoint, so the last checkpoint cannot start one.
        if (i < 0 || i + 1 >= count)
            continue;
        const auto slide = controller->objectInSlideObjectsAtIndex(i);
        if (!slide)
            continue;
        const double start = times[size_t(i)].time;
        const double end = times[size_t(i + 1)].time;
        // Take a slide from 10 to 20 s, a fade-in offset of 2 and an in point of 0: s0 is 12, so
        // the slide plays file time 0 to 8. If it is 100 points wide, its segment starts 20 points
        // in from the slide's left edge.
        const double tmin = std::max(finiteOrZero(start - s0), 0.0);
        const double tmax = std::max(finiteOrZero(end - s0), 0.0);
        // A slide that plays no part of the file (before its start, or of no length) has no segment.
        if (!(tmax > tmin))
            continue;
        // The segment spans where its times play: from the slide's left edge, or from where file time 0
        // plays when that lies inside the slide, to the slide's right edge.
        const QRectF S = storyboard->layoutRect(i);
        const double span = end - start;
        // Each slide has its own scale, since its width need not match its time, as in a collapsed
        // chapter. A span that is not positive and finite gets 0, which avoids the division.
        const double perSecond = std::isfinite(span) && span > 0.0 ? S.width() / span : 0.0;
        const double left = S.left() + std::max(0.0, finiteOrZero(s0 - start)) * perSecond;
        QRectF rect(left - x0, 0.0, std::max(0.0, S.right() - left), h);
        if (!std::isfinite(rect.left()) || !std::isfinite(rect.width())) {
            platform::logStoryboard().error(name + QStringLiteral(" rect is not valid (%1, %2, %3, %4)")
                                                       .arg(rect.x())
                                                       .arg(rect.y())
                                                       .arg(rect.width())
                                                       .arg(rect.height()));
            // The segment stays in the list with no width, so that a lookup by time still finds
            // its range.
            rect = QRectF(0.0, 0.0, 0.0, h);
        }
        // The sample indexes are the file times multiplied by the sample rate: at 40 samples per
        // second a segment from 2 to 5 s covers samples 80 to 200.
        segments.push_back(Segment{i, chapters->isExpandedChapter(*slide), rect, tmin, tmax,
                                   sampleIndexOrZero(tmin * rate), sampleIndexOrZero(rate * tmax), q});
    }
    // The list is stored first, then the number of layers is matched to it, and then the layers
    // are filled; the last two steps read m_segments.
    setSegments(std::move(segments));
    addOrRemoveWaveformSegmentLayers();
    updateWaveformSegmentLayers();
}

// The waveform layers in the order of the background's sublayers; the layer at a position belongs
// to the segment at the same position. The pointers are borrowed from the layer tree and hold
// until a layer is removed.
std::vector<SVWaveformSegmentLayer *> SVMacStoryboardAudioView::waveformSegmentLayers() const
{
    std::vector<SVWaveformSegmentLayer *> layers;
    for (const auto &sublayer : m_backgroundLayer->sublayers()) {
        if (auto *layer = dynamic_cast<SVWaveformSegmentLayer *>(sublayer.get()))
            layers.push_back(layer);
    }
    return layers;
}

// Adds and removes at the end of the list, so that the remaining layers keep their position and
// can keep their picture. New layers are empty until updateWaveformSegmentLayers fills them.
void SVMacStoryboardAudioView::addOrRemoveWaveformSegmentLayers()
{
    std::vector<SVWaveformSegmentLayer *> layers = waveformSegmentLayers();
    for (size_t k = layers.size(); k < m_segments.size(); ++k)
        m_backgroundLayer->addSublayer(std::make_shared<SVWaveformSegmentLayer>());
    while (layers.size() > m_segments.size()) {
        // Leaving the tree may destroy the layer, so its raw pointer is dropped from the list
        // right after and not used again.
        layers.back()->removeFromSuperlayer();
        layers.pop_back();
    }
}

// Hands every layer its segment, the buffer and the playing range, and marks for rebuilding those
// where something changed. Needs as many layers as segments, which
// addOrRemoveWaveformSegmentLayers provides just before.
void SVMacStoryboardAudioView::updateWaveformSegmentLayers()
{
    const auto audio = audioObject();
    if (!audio)
        return;
    platform::Layer::ActionsDisabled still;
    const std::vector<SVWaveformSegmentLayer *> layers = waveformSegmentLayers();
    const double inPoint = audio->inPoint();
    // Only as far as known: drawing never waits for the file's duration.
    const double stored = audio->storedOutPoint();
    double outPoint = stored > 0.0 ? stored : audio->knownDuration().value_or(0.0);
    // With neither a stored out point nor a known duration there is no limit yet. Infinity equals
    // itself, so an unknown end does not make the comparison below fail at each pass.
    if (!(outPoint > 0.0))
        outPoint = std::numeric_limits<double>::infinity();
    const bool loops = audio->loops();
    for (size_t k = 0; k < layers.size() && k < m_segments.size(); ++k) {
        SVWaveformSegmentLayer &layer = *layers[k];
        layer.audioWaveform = m_audioWaveform;
        // Has to be computed before the new values are written below, after which each layer would
        // look unchanged. The flag covers what the comparison cannot see, such as new samples in
        // the same buffer.
        const bool keep = !m_didResampleWaveform && layer.segment() == m_segments[k] && layer.inPoint == inPoint &&
                          layer.outPoint == outPoint && layer.loops == loops;
        layer.needsRebuild = !keep;
        layer.loops = loops;
        layer.inPoint = inPoint;
        layer.outPoint = outPoint;
        layer.setSegment(m_segments[k]);
        layer.place();
        layer.setOpacity(layer.alpha(viewMode()));
    }
    // Reset after the loop, because one resampling concerns all the layers.
    m_didResampleWaveform = false;
}

// Finds the segment that plays file time t and the sample nearest to it. Adding 0.5 before the cut
// rounds: at a rate of 40, 1.02 s gives 41.3 and so sample 41. The index can equal the sample
// count, one past the last sample, so it is to be checked before reading. No result without a
// buffer, for a time that is no finite number, or outside the segments.
std::optional<std::pair<SVMacStoryboardAudioView::Segment, int64_t>>
SVMacStoryboardAudioView::waveformSegment(double t) const
{
    if (!m_audioWaveform || !std::isfinite(t))
        return std::nullopt;
    const double rate = m_audioWaveform->sampleRate();
    const int64_t count = m_audioWaveform->sampleCount();
    for (const Segment &segment : m_segments) {
        if (segment.tmin <= t && t < segment.tmax)
            return std::pair{segment, std::clamp<int64_t>(sampleIndexOrZero(rate * t + 0.5), 0, count)};
    }
    return std::nullopt;
}

// ---- Fades and volume curve ----

double SVMacStoryboardAudioView::fadeinDistance(double seconds) const
{
    // A fade has a width only where time is drawn to scale: the fade-in looks at the first
    // segment, the fade-out at the last, and in a collapsed chapter or without segments the
    // distance is 0.
    if (m_segments.empty() || !m_segments.front().isExpanded)
        return 0.0;
    // A fade that is no number, or longer than the item, is drawn as far as the item goes.
    return std::clamp(finiteOrZero(timescale() * seconds), 0.0, boundingRect().width());
}

// At 40 points per second a fade of 2 s is 80 points wide, but 50 in an item that is 50 wide.
double SVMacStoryboardAudioView::fadeoutDistance(double seconds) const
{
    if (m_segments.empty() || !m_segments.back().isExpanded)
        return 0.0;
    return std::clamp(finiteOrZero(timescale() * seconds), 0.0, boundingRect().width());
}

// Creates the square handle of 6 points on first use and returns the same one afterwards; placing
// it is left to the caller. It takes the fade layer's front sublayer for the handle, so nothing
// else may be added to the fade layers.
platform::Layer &SVMacStoryboardAudioView::fadeHandle(SVShapeLayer &fade)
{
    if (fade.sublayers().empty()) {
        auto handle = std::make_shared<SVLayer>();
        handle->setBounds(QRectF(0.0, 0.0, 6.0, 6.0));
        handle->setBackgroundColor(yellow());
        fade.addSublayer(handle);
    }
    return *fade.sublayers().front();
}

void SVMacStoryboardAudioView::updateFadein()
{
    const auto audio = audioObject();
    if (!audio)
        return;
    platform::Layer::ActionsDisabled still;
    const double c = fadeinDistance(audio->effectiveFadeinDuration());
    const double h = height();
    // From silence at the bottom left corner up to full volume on the top edge.
    QPainterPath path(QPointF(0.5, 0.5));
    path.lineTo(0.5, h - 0.5);
    path.lineTo(c, h - 0.5);
    // The closing edge from (c, h - 0.5) back to the bottom left corner is the ramp itself; the
    // shaded triangle is the part above it.
    path.closeSubpath();
    m_fadeinLayer->setPath(path);
    // An automatic fade shows no handle, so one left over from a fade set by hand is taken away.
    // The triangle is drawn in both cases.
    if (audio->fadeinAutomatic()) {
        if (!m_fadeinLayer->sublayers().empty())
            m_fadeinLayer->sublayers().front()->removeFromSuperlayer();
        return;
    }
    fadeHandle(*m_fadeinLayer).setPosition(QPointF(c, h - 0.5));
}

// The mirror image of updateFadein, measured from the right edge: with a distance of 80 in an item
// 300 wide, the ramp's upper end and the handle stand at x 220.
void SVMacStoryboardAudioView::updateFadeout()
{
    const auto audio = audioObject();
    if (!audio)
        return;
    platform::Layer::ActionsDisabled still;
    const double w = boundingRect().width();
    const double h = height();
    const double d = fadeoutDistance(audio->effectiveFadeoutDuration());
    QPainterPath path(QPointF(w - 0.5, 0.5));
    path.lineTo(w - 0.5, h - 0.5);
    path.lineTo(w - d, h - 0.5);
    path.closeSubpath();
    m_fadeoutLayer->setPath(path);
    if (audio->fadeoutAutomatic()) {
        if (!m_fadeoutLayer->sublayers().empty())
            m_fadeoutLayer->sublayers().front()->removeFromSuperlayer();
        return;
    }
    fadeHandle(*m_fadeoutLayer).setPosition(QPointF(w - d, h));
}

// Serves paint() as the switch for fades and volume curve, which show on a selected item in the
// timeline. Their layers are kept current regardless, so selecting an item needs no rebuild.
double SVMacStoryboardAudioView::fadesAndVolumeAlpha() const
{
    return isSelected() && viewMode() == ViewMode::timeline ? 1.0 : 0.0;
}

QRectF SVMacStoryboardAudioView::fadeinControlPointRect() const
{
    const auto &handles = m_fadeinLayer->sublayers();
    return (handles.empty() ? QRectF() : handles.front()->frame()).adjusted(-2.0, -2.0, 2.0, 2.0);
}

QRectF SVMacStoryboardAudioView::fadeoutControlPointRect() const
{
    const auto &handles = m_fadeoutLayer->sublayers();
    return handles.empty() ? QRectF() : handles.front()->frame();
}

// The pointers are borrowed and hold until updateVolumeEnvelope next removes surplus layers.
std::vector<SVPointLayer *> SVMacStoryboardAudioView::volumeEnvelopePointLayers() const
{
    std::vector<SVPointLayer *> layers;
    for (const auto &sublayer : m_volumeLayer->sublayers()) {
        if (auto *layer = dynamic_cast<SVPointLayer *>(sublayer.get()))
            layers.push_back(layer);
    }
    return layers;
}

// Converts a file time to an x in the item, with a flag that tells whether the place lies in an
// expanded segment or beyond the ends. Within a segment it interpolates: for 10 to 20 s, starting
// at x 100 and 50 wide, 14 s gives 120. Before the first or after the last segment it goes on at k
// points per second: with k of 5, 22 s gives 150 + 10 = 160. A time that is no finite number gives
// an x that is none either, which updateVolumeEnvelope leaves out.
std::pair<bool, double> SVMacStoryboardAudioView::x(double t, double k) const
{
    if (!std::isfinite(t))
        return {false, std::numeric_limits<double>::quiet_NaN()};
    for (const Segment &segment : m_segments) {
        // A segment that shows no time holds none.
        if (!(segment.tmax > segment.tmin))
            continue;
        if (segment.tmin <= t && t < segment.tmax)
            return {segment.isExpanded,
                    std::round(segment.rect.left() +
                               (t - segment.tmin) / (segment.tmax - segment.tmin) * segment.rect.width())};
    }
    if (m_segments.empty())
        return {false, 0.0};
    if (t < m_segments.front().tmin)
        return {true, std::round(m_segments.front().rect.left() + (t - m_segments.front().tmin) * k)};
    if (t > m_segments.back().tmax)
        return {true, std::round(m_segments.back().rect.right() + (t - m_segments.back().tmax) * k)};
    return {false, 0.0};
}

// The inverse of x(), apart from its rounding: in a segment of 10 to 20 s from x 100 to 150, x 120
// gives 10 * 0.6 + 20 * 0.4 = 14 s. Both borders belong to a segment here, so on a shared border
// the earlier one answers. Beyond the ends, a k of 0 or less holds the time at the end instead of
// dividing by it.
double SVMacStoryboardAudioView::time(double x, double k) const
{
    for (const Segment &segment : m_segments) {
        const QRectF &r = segment.rect;
        if (r.width() > 0.0 && r.left() <= x && x <= r.right()) {
            const double f = (x - r.left()) / r.width();
            return segment.tmin * (1.0 - f) + segment.tmax * f;
        }
    }
    // Without segments a default one stands in for both, so that the lines below need no case of
    // their own.
    const Segment first = m_segments.empty() ? Segment{} : m_segments.front();
    const Segment last = m_segments.empty() ? Segment{} : m_segments.back();
    // Left of the first segment the time counts back from its start, as right of the last it counts on.
    if (x < first.rect.left())
        return first.tmin + (k > 0.0 ? (x - first.rect.left()) / k : 0.0);
    // Here x lies in a stretch that no segment covers; it gets the start time of the last one.
    if (x < last.rect.left())
        return last.tmin;
    return last.tmax + (k > 0.0 ? (x - last.rect.right()) / k : 0.0);
}

// Rebuilds the volume curve and its point handles from the envelope. It works in upward
// coordinates, y being the value times the height: 0.5 in an item 30 high is y 15. First the line
// is collected and the points inside the item noted as handles, then the path is set, and last the
// handle layers are matched to the points.
void SVMacStoryboardAudioView::updateVolumeEnvelope()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".updateVolumeEnvelope()"));
    const auto audio = audioObject();
    const auto envelope = audio ? audio->volumeEnvelope() : nullptr;
    if (!envelope)
        return;
    // x() and time() need segments, and a change of frame may call this before a layout pass has
    // built them.
    if (m_segments.empty())
        updateAudioWaveformSegments();
    platform::Layer::ActionsDisabled still;
    const QRectF b = boundingRect();
    const double H = b.height();
    const double T = timescale();
    const double A = m_segments.empty() ? b.left() : m_segments.front().rect.left();
    const double B = b.right();
    struct Handle {
        QPointF at;
        std::shared_ptr<SVPoint> point;
    };
    std::vector<QPointF> line;
    std::vector<Handle> handles;
    const SVEnvelope::Values &values = envelope->values();
    for (const std::shared_ptr<SVPoint> &point : envelope->points()) {
        if (!point)
            continue;
        const double px = x(point->x(), T).second;
        const double py = point->y() * H;
        // A point whose time or value is no number is left out.
        if (!std::isfinite(px) || !std::isfinite(py))
            continue;
        // A point left of the first segment is replaced by one on the edge, with the envelope's
        // value at the time the edge shows, so that the visible line runs as if it came from the
        // hidden point. It gets no handle, since no real point lies there. The right end is
        // treated likewise.
        if (px < A) {
            line.emplace_back(A, finiteOrZero(values.y(time(A, T))) * H);
        } else if (px > B) {
            line.emplace_back(B, finiteOrZero(values.y(time(B, T))) * H);
        } else {
            line.emplace_back(px, py);
            handles.push_back({QPointF(px, py), point});
        }
    }
    // Flat beyond the outermost points, across the item's whole width.
    if (!line.empty()) {
        if (line.front().x() > b.left())
            line.insert(line.begin(), QPointF(b.left(), line.front().y()));
        if (line.back().x() < B)
            line.emplace_back(B, line.back().y());
    }
    QPainterPath path;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i == 0)
            path.moveTo(line[i]);
        else
            path.lineTo(line[i]);
    }
    m_volumeLayer->setPath(path);
    // The point layers in order, reused where they stand.
    std::vector<std::shared_ptr<platform::Layer>> reuse = m_volumeLayer->sublayers();
    // reuse is a copy of the sublayer list, as the calls below alter the original. next counts the
    // layers taken over from it; those beyond it are surplus and are removed at the end.
    size_t next = 0;
    for (const Handle &handle : handles) {
        if (handle.at.x() < b.left() || handle.at.x() > B)
            continue;
        std::shared_ptr<SVPointLayer> layer;
        if (next < reuse.size())
            layer = std::dynamic_pointer_cast<SVPointLayer>(reuse[next]);
        if (layer) {
            ++next;
        } else {
            layer = std::make_shared<SVPointLayer>();
            layer->setBounds(QRectF(0.0, 0.0, 6.0, 6.0));
            QPainterPath disc;
            disc.addEllipse(QRectF(0.0, 0.0, 6.0, 6.0));
            layer->setPath(disc);
            layer->setFillColor(yellow());
        }
        // A reused layer may have stood for another point, so both its link and its position are
        // set anew. A stale link would tie the handle to the wrong point of the envelope.
        layer->setPoint(handle.point);
        layer->setPosition(handle.at);
        m_volumeLayer->addSublayer(layer);
    }
    for (size_t i = next; i < reuse.size(); ++i)
        reuse[i]->removeFromSuperlayer();
}

// Run after the segments are current: the fades ask whether the outer segments are expanded, and
// the curve takes its positions from them.
void SVMacStoryboardAudioView::updateFadesAndVolume()
{
    updateFadein();
    updateFadeout();
    updateVolumeEnvelope();
}

// ---- Hit tests and painting ----

bool SVMacStoryboardAudioView::contains(const QPointF &point) const
{
    // Subtracting pos() takes the point as given in the parent's coordinates; the flip then brings
    // it into the upward ones, in which the handles' rectangles are kept.
    const QPointF local = SVMacStoryboardLayerView::upwardToQt(height()).map(point - pos());
    for (const QRectF &rect : {boundingRect(), leftEdgeRect(), rightEdgeRect()}) {
        if (platform::Layer::rectContains(rect, local))
            return true;
    }
    // The handles of a selected item reach a little past it.
    if (!isSelected())
        return false;
    const auto grown = [](const QRectF &rect) { return rect.adjusted(-2.0, -2.0, 2.0, 2.0); };
    if (platform::Layer::rectContains(grown(fadeinControlPointRect()), local) ||
        platform::Layer::rectContains(grown(fadeoutControlPointRect()), local))
        return true;
    for (const auto &point : m_volumeLayer->sublayers()) {
        if (platform::Layer::rectContains(grown(point->frame()), local))
            return true;
    }
    return false;
}

// Paints in Qt's downward coordinates; rectangles and layers kept in upward ones go through toQt.
// What lies between save and restore is clipped to the item, and the highlight comes last, over
// everything else.
void SVMacStoryboardAudioView::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    updateColors(widget);
    const QRectF bounds = boundingRect();
    if (bounds.width() < 1.0 || bounds.height() < 1.0)
        return;
    const QTransform toQt = SVMacStoryboardLayerView::upwardToQt(bounds.height());
    const double s = viewMode() == ViewMode::storyboard ? scale() : 1.0;
    painter->save();
    painter->setClipRect(bounds);
    // Back to front: the box, the waveform, the band where the file runs out, the label, the icons, the
    // outline.
    painter->fillRect(bounds, fillColor());
    // The background layer stands on the item's bounds as they are: its segments' frames are the item's
    // coordinates.
    const QRectF exposed = option ? option->exposedRect : bounds;
    // Segments outside the exposed part are skipped, so that scrolling a long item costs no more
    // than the strip that came into view.
    for (const std::shared_ptr<platform::Layer> &segment : m_backgroundLayer->sublayers()) {
        if (segment->presentationFrame().intersects(exposed))
            segment->render(*painter);
    }
    // The markers span the item's height: the same both ways up.
    updateMarkersAlpha();
    m_markersLayer->render(*painter);
    // The flip leaves the width as it is, so a band of no width still means that there is no
    // warning. The hatching goes over the translucent red.
    if (const QRectF band = toQt.mapRect(durationWarningRect()); band.width() > 0.0) {
        painter->fillRect(band, QColor::fromRgbF(1.0f, 0.2f, 0.0f, 0.35f));
        painter->fillRect(band, QBrush(QColor(230, 40, 40, 200), Qt::BDiagPattern));
    }
    painter->setRenderHint(QPainter::Antialiasing);
    const bool fadesShown = fadesAndVolumeAlpha() > 0.0;
    // Adds the flip to the painter's present transform, keeping the view's own scrolling and
    // scaling. The inner save and restore stop the flip from reaching what is painted next.
    const auto renderUpward = [&](const platform::Layer &layer) {
        painter->save();
        painter->setTransform(toQt, true);
        layer.render(*painter);
        painter->restore();
    };
    if (fadesShown) {
        renderUpward(*m_fadeinLayer);
        renderUpward(*m_fadeoutLayer);
    }
    const QRectF label = toQt.mapRect(nameRect());
    if (label.width() > 1.0) {
        QFont font = painter->font();
        // At least 1, because QFont does not accept a pixel size of 0. At a scale of 0.5 the size
        // is 5.5, rounded to 6.
        font.setPixelSize(std::max(1, int(std::lround(smallSystemFontSize * s))));
        painter->setFont(font);
        painter->setOpacity(labelAlpha());
        painter->setPen(QColor(Qt::black));
        painter->drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(labelText(), Qt::ElideRight, int(label.width())));
        // Set back at once, or the volume curve, the icons and the outline would be painted as
        // faint as the storyboard's label.
        painter->setOpacity(1.0);
    }
    // Comes after the label, so that the curve and its points are not covered by the text.
    if (fadesShown)
        renderUpward(*m_volumeLayer);
    if (const AlertIcon icon = alertIcon(); icon != AlertIcon::none) {
        for (const QRectF &rect : {alertIconRect1(), alertIconRect2()}) {
            if (icon == AlertIcon::lock)
                paintStoryboardLock(*painter, toQt.mapRect(rect));
            else
                paintStoryboardAlert(*painter, toQt.mapRect(rect), icon == AlertIcon::error);
        }
    }
    // The pen is 0.5 wide and centred on the rectangle, so an inset of 0.25 puts its whole width
    // inside the clipped bounds.
    painter->setPen(QPen(QColor(Qt::black), 0.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25));
    painter->restore();
    if (isHighlighted())
        painter->fillRect(bounds, highlightedColor());
}

// ---- Alert icon, double click and the timeline's relayout ----

std::optional<SVMacGesture> SVMacStoryboardAudioView::clickAlertIcon()
{
    // The gesture may outlive the item, hence the guarded pointer. iconAt uses it without a test
    // of its own, so both callbacks make sure that the item still exists before they call it.
    const QPointer<SVMacStoryboardAudioView> self = this;
    // The icon under a press of the root view, in the item's upward coordinates; none off both icons.
    const auto iconAt = [self](const QSinglePointEvent &event) -> std::optional<QRectF> {
        const QPointF point =
            SVMacStoryboardLayerView::upwardToQt(self->height()).map(self->mapFromParent(event.position()));
        for (const QRectF &rect : {self->alertIconRect2(), self->alertIconRect1()})
            if (platform::Layer::rectContains(rect, point))
                return rect;
        return std::nullopt;
    };
    SVMacGesture gesture(QStringLiteral("clickAlertIcon()"));
    gesture.recognize = [self, iconAt](const QSinglePointEvent &event) {
        const auto audio = self ? self->audioObject() : nullptr;
        if (!audio || !SVStoryboardGestureEvents::isLeftMouseDown(event) ||
            SVStoryboardGestureEvents::isContextMenu(event))
            return false;
        const State state = audio->authoringState();
        // Where the slide suppresses warnings, only a missing file still takes the press, in line
        // with the popovers opened below.
        if (state == State::ok || (state != State::missingMediaFile && suppressesWarnings(*audio)))
            return false;
        return iconAt(event).has_value();
    };
    gesture.onEnded = [self, iconAt](const QSinglePointEvent &event) {
        const auto audio = self ? self->audioObject() : nullptr;
        // The popover needs a widget to stand on, for which the first view of the scene serves;
        // without a view nothing opens.
        QGraphicsView *view =
            self && self->scene() && !self->scene()->views().isEmpty() ? self->scene()->views().front() : nullptr;
        if (!audio || !view)
            return;
        // The icon the press was on (the second one wins where they meet), else the first.
        const QRectF icon = iconAt(event).value_or(self->alertIconRect1());
        // The icon's rectangle goes from the item's upward coordinates to Qt's, then to the scene
        // and last to the view's pixels, in which the popover is anchored.
        const QRectF inItem = SVMacStoryboardLayerView::upwardToQt(self->height()).mapRect(icon);
        const QRect anchor = view->mapFromScene(self->mapRectToScene(inItem)).boundingRect();
        QWidget &viewport = *view->viewport();
        const bool suppressed = suppressesWarnings(*audio);
        // The state is read again, since it may have changed after the press was recognised; the
        // popover then fits the present state.
        switch (audio->authoringState()) {
        case State::missingMediaFile:
            SVMacWarningPopoverView::present(new SVMacMissingMediaFilePopoverView(audio), 2, anchor, viewport,
                                             platform::HVPopover::Edge::top);
            break;
        case State::mediaDurationWarning:
            if (!suppressed)
                SVMacAudioDurationWarningPopoverView::showPopover(audio, anchor, viewport);
            break;
        case State::mediaLoadTimeWarning:
            if (!suppressed)
                SVMacWarningPopoverView::present(new SVMacLoadDurationWarningPopoverView(audio), 1, anchor, viewport,
                                                 platform::HVPopover::Edge::top);
            break;
        default:
            // Other states have no popover of their own.
            break;
        }
    };
    return gesture;
}

std::optional<SVMacGesture> SVMacStoryboardAudioView::doubleClickGesture(std::function<void()> action)
{
    return SVStoryboardGestureEvents::doubleClickGesture(*this, std::move(action));
}

// An item without a scene or parent takes no part in the layout, so observers and delayed calls
// that reach it then do not start a relayout of the timeline.
bool SVMacStoryboardAudioView::isLaidOutInTimeline() const
{
    return scene() && parentItem() && viewMode() == ViewMode::timeline;
}

// Follows a timing change in two stages. At once the checkpoint times are marked stale, the slide
// rectangles are dropped and this item's own segments are rebuilt; the layout of the whole
// timeline comes 100 ms later, gathered, so that a run of changes does not pay for it at each
// step.
void SVMacStoryboardAudioView::updateDependantLayout()
{
    if (!isLaidOutInTimeline())
        return;
    const auto audio = audioObject();
    const auto doc = document();
    if (const auto storyboard = storyboardViewController()) {
        // The slides' times may have moved with the item's timing; the rectangles are dropped from the item's
        // first slide on, the earliest one that can depend on it.
        if (doc)
            doc->setNeedsUpdateCheckpointTimes();
        storyboard->invalidateHorizontalLayout(audio ? audio->incomingSlideIndex().value_or(0) : 0);
    }
    // Comes after the invalidation, because it fetches the checkpoint times and slide rectangles
    // anew; before it, the segments would be built from the old ones.
    updateAudioWaveformSegments();
    const QPointer<SVMacStoryboardAudioView> self = this;
    platform::DispatchQueue::main().coalesce(instanceIdentifier() + QStringLiteral(".updateGlobalTimelineLayout()"),
                                             std::chrono::milliseconds(100), [self] {
                                                 if (self)
                                                     self->updateGlobalTimelineLayout();
                                             });
}

// The second stage of updateDependantLayout. It runs on a later turn, when the item may have left
// the timeline or the mode may have changed, and so tests that again. The checkpoint times are
// recomputed before the layout that places the slides by them.
void SVMacStoryboardAudioView::updateGlobalTimelineLayout()
{
    const auto storyboard = storyboardViewController();
    const auto doc = document();
    if (!storyboard || !doc || !isLaidOutInTimeline())
        return;
    doc->updateCheckpointTimes();
    platform::Layer::ActionsDisabled still;
    // Immediate scheduling is meant for this one pass. Afterwards the scheduling is set to
    // coalesced without delay, not to whatever it was before, so a caller's other setting does not
    // survive this method.
    storyboard->setLayoutScheduling(SVMacStoryboardViewController::LayoutScheduling::immediate());
    storyboard->scene().updateSubviewLayout(false);
    storyboard->setLayoutScheduling(SVMacStoryboardViewController::LayoutScheduling::coalesced(0.0));
}
