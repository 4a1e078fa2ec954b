#include "SVMacStoryboardViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "SVAuthoringSlideshowControllerDelegate.h"

#include "document/SVDocument.h"
#include "layers/SVVisualObject.h"
#include "mediabrowser/SVMacMediaBrowserCells.h"
#include "pane/SVMacAuthoringDocument.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "preferences/SVAppPreferences.h"

#include <QGraphicsScene>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString table = QStringLiteral("SVMacStoryboardViewController");

const QString viewModeKey = QStringLiteral("viewMode");
const QString storyboardScaleKey = QStringLiteral("storyboardScale");
const QString timelineScaleKey = QStringLiteral("timelineScale");
const QString scrollXKey = QStringLiteral("scrollPosition-x");
const QString scrollYKey = QStringLiteral("scrollPosition-y");

QString localized(const QString &key)
{
    return platform::localized(key, table);
}

// The storyboard's pane: never lower than its least height, nor than its content needs. A minimum set on
// the widget would stand in for the content's instead of adding to it.
class StoryboardPane : public QWidget {
public:
    QSize minimumSizeHint() const override
    {
        return QWidget::minimumSizeHint().expandedTo(QSize(0, SVMacStoryboardViewController::minimumViewHeight));
    }
};

} // namespace

// Hears the authoring controller's changes of the show and asks the pane to draw itself again.
class SVMacStoryboardViewController::Relay : public SVAuthoringSlideshowControllerDelegate {
public:
    explicit Relay(SVMacStoryboardViewController &owner) : m_owner(&owner) {}
    void forget() { m_owner = nullptr; }

    void didChangeSlideshow() override
    {
        if (m_owner) {
            m_owner->m_scene->resetLayoutGuides();
            m_owner->m_scene->asyncRebuildViewHierarchy();
        }
        tell();
    }
    void didInsert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) override
    {
        if (m_owner)
            m_owner->m_scene->didInsertSlide(slide, index);
        tell();
    }
    void willRemove(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) override
    {
        if (m_owner)
            m_owner->m_scene->willRemoveSlide(slide, index);
        tell();
    }
    void didInsert(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                   qsizetype) override
    {
        if (m_owner)
            m_owner->m_scene->didChangeLayers(slide, layer, true);
    }
    void willRemove(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                    qsizetype) override
    {
        if (m_owner)
            m_owner->m_scene->didChangeLayers(slide, layer, false);
    }
    void didInsert(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &,
                   qsizetype) override
    {
        if (m_owner)
            m_owner->m_scene->didChangeAudio(audio, true);
    }
    void willRemove(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &,
                    qsizetype) override
    {
        if (m_owner)
            m_owner->m_scene->didChangeAudio(audio, false);
    }
    void didInsert(const std::shared_ptr<SVChapterObject> &, const std::shared_ptr<SVSlideObject> &) override
    {
        if (m_owner)
            m_owner->m_scene->updateSubviewLayout(true);
        tell();
    }
    void willRemove(const std::shared_ptr<SVChapterObject> &, const std::shared_ptr<SVSlideObject> &) override
    {
        if (m_owner)
            m_owner->m_scene->updateSubviewLayout(true);
        tell();
    }

private:
    void tell()
    {
        if (m_owner)
            m_owner->scheduleRefresh();
    }
    SVMacStoryboardViewController *m_owner;
};

namespace {

// The stored preference when it is a usable scale of the mode, else 1.
double preferredScale(SVMacStoryboardViewMode mode, const platform::PreferenceRow &row)
{
    bool isNumber = false;
    const double stored = platform::prefs().value(row).toDouble(&isNumber);
    return isNumber ? SVMacStoryboardMetrics::validScale(mode, stored).value_or(1.0) : 1.0;
}

} // namespace

SVMacStoryboardViewController::SVMacStoryboardViewController()
{
    SVStoryboardHost &host = *this;
    m_scene = std::make_shared<SVStoryboardScene>(host);
    m_playhead = std::make_shared<SVStoryboardPlayhead>(host, *m_scene);
    m_drops = std::make_shared<SVStoryboardDrops>(host, *m_scene);
    m_selection = std::make_shared<SVStoryboardSelectionCommands>(*this, host, *m_scene);
    m_state.storyboardScale = preferredScale(ViewMode::storyboard, SVAppPreferences::shared().defaultStoryboardScale);
    m_state.timelineScale = preferredScale(ViewMode::timeline, SVAppPreferences::shared().defaultTimelineScale);
    m_scene->setOverlay(m_playhead.get());
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".init(nibName:bundle:)"));
}

SVMacStoryboardViewController::~SVMacStoryboardViewController()
{
    if (m_relay)
        m_relay->forget();
    // The scene's items go with the scroll view; nothing may reach them from the map meanwhile. The pane's
    // view may outlive the controller in its window: its events reach no controller any more.
    m_scene->forgetItems();
    if (m_scrollView) {
        m_scrollView->didPinch = {};
        m_scrollView->didResize = {};
    }
}

std::shared_ptr<SVAuthoringSlideshowController> SVMacStoryboardViewController::slideshowController() const
{
    const auto document = this->document();
    return document ? authoringSlideshowController(document) : nullptr;
}

std::shared_ptr<SVMacStoryboardViewController> SVMacStoryboardViewController::itemOwner() const
{
    return std::const_pointer_cast<SVMacStoryboardViewController>(
        std::static_pointer_cast<const SVMacStoryboardViewController>(weak_from_this().lock()));
}

QWidget *SVMacStoryboardViewController::loadView()
{
    auto *view = new StoryboardPane;
    view->setObjectName(QStringLiteral("SVMacStoryboardViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    makeScrollView(view);
    layout->addWidget(m_scrollView);
    // Over the strip, not beside it: the strip keeps its place while the wheel comes and goes.
    m_wheel = new QLabel(localized(QStringLiteral("Loading…")), view);
    m_wheel->setObjectName(QStringLiteral("SVMacStoryboardViewController.loadingWheel"));
    m_wheel->move(8, 8);
    m_wheel->adjustSize();
    m_wheel->setVisible(m_loadingWheelVisible);
    m_wheel->raise();
    refresh();
    return view;
}

void SVMacStoryboardViewController::prepare()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".prepare()"));
    const auto controller = slideshowController();
    if (!controller)
        return;
    m_scene->prepare();
    if (auto *root = rootView()) {
        root->setDocument(document());
        root->setStoryboardViewController(itemOwner());
        root->setMode(mode());
        root->prepare();
    }
    if (controller->countOfSlideObjects() > 0)
        showLoadingWheel();
    else
        hideLoadingWheel();
    m_relay = std::make_shared<Relay>(*this);
    controller->delegates().add(m_relay);
    m_playhead->prepare();
    auto &center = platform::NotificationCenter::defaultCenter();
    m_selectionObservations.push_back(
        center.addObserver(HVSelectionController::selectionDidChangeNotification, nullptr,
                           [this](const platform::Notification &) { scheduleRefresh(); }));
    // The media browser asks for the items that use one of its media.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    m_revealObservation = center.addObserver(
        SVMacImageObjectCell::revealUseNotification, nullptr, [weak](const platform::Notification &notification) {
            const QVariant identifier = notification.userInfo.value(QStringLiteral("identifier"));
            if (identifier.metaType() != QMetaType::fromType<QString>())
                return;
            platform::DispatchQueue::main().asyncIfNeeded([weak, identifier = identifier.toString()] {
                if (const auto self = std::static_pointer_cast<SVMacStoryboardViewController>(weak.lock()))
                    self->revealObjects(identifier);
            });
        });
    scheduleRefresh();
    // A show opened before its window was made has announced itself already.
    m_scene->asyncRebuildViewHierarchy();
}

void SVMacStoryboardViewController::cleanup()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".cleanup()"));
    if (auto *root = rootView())
        root->cleanup();
    if (m_relay) {
        m_relay->forget();
        if (const auto controller = slideshowController())
            controller->delegates().remove(m_relay.get());
        m_relay.reset();
    }
    m_playhead->cleanup();
    m_selectionObservations.clear();
    m_revealObservation = {};
    m_slideObservations.clear();
    m_observedSlides.clear();
}

void SVMacStoryboardViewController::revealObjects(const QString &mediaFileIdentifier)
{
    if (!std::dynamic_pointer_cast<SVMacAuthoringDocument>(document()))
        return;
    const auto controller = slideshowController();
    if (!controller)
        return;
    std::vector<std::shared_ptr<SVModelObject>> objects;
    std::optional<qsizetype> firstSlide;
    const auto take = [&](const std::shared_ptr<SVMediaObject> &object, qsizetype index) {
        if (object && object->mediaFileIdentifier() == mediaFileIdentifier) {
            objects.push_back(object);
            if (!firstSlide)
                firstSlide = index;
        }
    };
    for (qsizetype index = 0; index < controller->countOfSlideObjects(); ++index) {
        const auto slide = controller->objectInSlideObjectsAtIndex(index);
        if (!slide)
            continue;
        for (const auto &layer : slide->visualObjects())
            take(layer, index);
        for (const auto &audio : slide->audioObjects())
            take(audio, index);
    }
    controller->select(objects, true);
    if (!firstSlide)
        return;
    controller->setPlayhead(*firstSlide, false, false);
    // The views follow the new playhead first.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak] {
        if (const auto self = std::static_pointer_cast<SVMacStoryboardViewController>(weak.lock()))
            self->scrollPlayheadToVisible();
    });
}

void SVMacStoryboardViewController::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak] {
        if (const auto self = std::static_pointer_cast<SVMacStoryboardViewController>(weak.lock())) {
            self->m_refreshScheduled = false;
            self->refresh();
        }
    });
}

void SVMacStoryboardViewController::refresh()
{
    if (!m_scrollView)
        return;
    const auto controller = slideshowController();
    // The document's own list, not the controller's copy: a refresh comes at every frame of playback, and
    // nothing here changes the list.
    const std::shared_ptr<SVDocument> document = controller ? controller->document() : nullptr;
    static const std::vector<std::shared_ptr<SVSlideObject>> none;
    const std::vector<std::shared_ptr<SVSlideObject>> &slides = document ? document->slideObjects() : none;
    // The same slides with the same chapters keep their observations: during playback a refresh comes at
    // every frame.
    std::vector<const void *> observed;
    observed.reserve(slides.size() * 2);
    for (const auto &slide : slides) {
        observed.push_back(slide.get());
        observed.push_back(slide->chapterObject().get());
    }
    if (observed != m_observedSlides) {
        m_observedSlides = std::move(observed);
        observeSlides(slides);
    }
    // The items read the selection and the playhead as they paint; during playback the playhead moves at
    // every frame, and only it moves.
    m_playhead->updateLineFrame();
    m_scrollView->scene()->update();
}

void SVMacStoryboardViewController::observeSlides(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    // A slide that stays with the same chapter keeps its observations: an insertion into a long show observes
    // the one new slide, not all of them again.
    std::unordered_map<const void *, SlideObservation> kept;
    kept.reserve(slides.size());
    for (const auto &slide : slides) {
        const auto &chapter = slide->chapterObject();
        SlideObservation observation;
        if (auto found = m_slideObservations.find(slide.get()); found != m_slideObservations.end()) {
            observation = std::move(found->second);
            m_slideObservations.erase(found);
        } else {
            // A slide's own changes (its duration, its chapter) show without a change of the show.
            std::weak_ptr<SVSlideObject> weakSlide = slide;
            observation.slide = slide->objectWillChange().sink([this, weakSlide] {
                scheduleRefresh();
                if (const auto changed = weakSlide.lock())
                    m_scene->slideWillChange(changed);
                else
                    m_scene->updateSubviewLayout(false);
            });
        }
        if (observation.chapter != chapter.get()) {
            observation.chapter = chapter.get();
            observation.chapterChanges = chapter ? m_playhead->observeChapter(chapter) : platform::Cancellable();
        }
        kept.emplace(slide.get(), std::move(observation));
    }
    m_slideObservations = std::move(kept);
}

// ---- Loading wheel ----

void SVMacStoryboardViewController::didChangeSlideshow()
{
    scheduleRefresh();
}

void SVMacStoryboardViewController::setLoadingWheelVisible(bool visible)
{
    m_loadingWheelVisible = visible;
    if (m_wheel)
        m_wheel->setVisible(visible);
}

void SVMacStoryboardViewController::showLoadingWheel()
{
    setLoadingWheelVisible(true);
}

void SVMacStoryboardViewController::hideLoadingWheel()
{
    setLoadingWheelVisible(false);
}

// ---- Drops ----

void SVMacStoryboardViewController::dropEnded()
{
    m_drops->setDropLocations({});
    makeFirstResponder();
}

void SVMacStoryboardViewController::markAudioTrack(std::optional<int> track)
{
    SVMacStoryboardDropLocations marks;
    if (track)
        marks.insert(SVMacStoryboardDropLocation::addAudio(std::clamp(*track, 0, 2), 0, 1000));
    m_drops->setDropLocations(marks);
    if (!m_scrollView)
        return;
    // A low storyboard shows the last track only when scrolled down, and goes back once the marks go; across,
    // the strip stays where it is.
    if (!track) {
        if (const auto before = std::exchange(m_scrollBeforeTrackMarks, std::nullopt))
            m_scrollView->scrollToPoint(*before);
        return;
    }
    if (!m_scrollBeforeTrackMarks)
        m_scrollBeforeTrackMarks = m_scrollView->scrollPosition();
    const double x = m_scrollView->scrollPosition().x();
    for (const auto &mark : m_drops->dropLocationLayers()) {
        if (mark)
            m_scrollView->ensureVisible(
                QRectF(x + 1.0, mark->sceneBoundingRect().top(), 1.0, mark->sceneBoundingRect().height()), 0, 4);
    }
}

void SVMacStoryboardViewController::makeFirstResponder()
{
    // The storyboard's keys arrive at its scroll view; a view that is in no window has no keyboard to take.
    if (!isViewLoaded() || !m_scrollView || view()->window() == view())
        return;
    m_scrollView->setFocus(Qt::OtherFocusReason);
}

// ---- Scales, mode and the view state ----

void SVMacStoryboardViewController::makeScrollView(QWidget *parent)
{
    m_scrollView = new SVMacStoryboardScrollView(parent);
    m_scrollView->setObjectName(QStringLiteral("SVMacAuthoringDocument.storyboard"));
    m_scrollView->didPinch = [this](GestureState state, double magnification) { didZoom(state, magnification); };
    // The bands hang from the root view's bottom: a new height moves every item.
    m_scrollView->didResize = [this] { m_scene->updateSubviewLayout(false); };
    m_scrollObservation = m_scrollView->didScroll.sink([this](const QRectF &) {
        m_scene->placeViewsInSight();
        m_playhead->didScroll();
    });
    m_playhead->makeLabelTracks();
}

void SVMacStoryboardViewController::setStoryboardScale(double scale)
{
    setScaleOf(true, scale, true);
}

void SVMacStoryboardViewController::setTimelineScale(double scale)
{
    setScaleOf(false, scale, true);
}

void SVMacStoryboardViewController::setScale(double scale)
{
    setScaleOf(m_state.isStoryboard(), scale, true);
}

void SVMacStoryboardViewController::setScaleOf(bool storyboard, double scale, bool remember)
{
    const auto valid = validScale(storyboard ? ViewMode::storyboard : ViewMode::timeline, scale);
    if (!valid)
        return;
    if (!m_scene->hasAnimationFixPoint())
        m_scene->setAnimationFixPoint();
    double &stored = storyboard ? m_state.storyboardScale : m_state.timelineScale;
    if (*valid == stored)
        return;
    stored = *valid;
    didChangeScale(storyboard, remember);
}

void SVMacStoryboardViewController::didChangeScale(bool storyboard, bool remember)
{
    if (storyboard == m_state.isStoryboard())
        m_scene->fitWidthToSlides();
    m_scene->updateSubviewLayout(false);
    scheduleRefresh();
    // A document's own stored scales are its own: only the user's zoom becomes what new windows start with.
    if (remember) {
        const auto &preferences = SVAppPreferences::shared();
        if (storyboard)
            platform::prefs().setValue(preferences.defaultStoryboardScale, m_state.storyboardScale);
        else
            platform::prefs().setValue(preferences.defaultTimelineScale, m_state.timelineScale);
    }
    if (didZoomHandler)
        didZoomHandler();
}

void SVMacStoryboardViewController::setViewMode(ViewMode mode)
{
    const ViewMode old = m_state.mode;
    m_scene->setAnimationFixPoint();
    m_scene->invalidateHorizontalLayout();
    m_state.mode = mode;
    if (mode == old)
        return;
    m_scene->fitWidthToSlides();
    m_scene->updateSubviewLayout(true);
    scheduleRefresh();
}

void SVMacStoryboardViewController::setTracksExpanded(bool expanded)
{
    const bool old = m_state.tracksExpanded;
    m_state.tracksExpanded = expanded;
    if (expanded != old)
        m_scene->updateSubviewLayout(true);
}

void SVMacStoryboardViewController::didZoom(GestureState state, double magnification)
{
    if (state == GestureState::began)
        m_initialScale = scale();
    if (!std::isfinite(magnification))
        return;
    // A pinch keeps within its own range, but one that starts below or above it (a timeline scale of the
    // slider) does not jump into it the wrong way: a pinch out never enlarges.
    const double lower = std::min(minimumScale, m_initialScale), upper = std::max(maximumScale, m_initialScale);
    setScale(std::clamp((magnification * 0.5 + 1.0) * m_initialScale, lower, upper));
}

bool SVMacStoryboardViewController::isWindowPane() const
{
    const auto document = this->document();
    return document && context().lockedDocument() == document;
}

void SVMacStoryboardViewController::showOptionsSidebar() const
{
    if (isWindowPane() && context().showOptionsSidebar)
        context().showOptionsSidebar();
}

void SVMacStoryboardViewController::setMode(SVControllerMode mode)
{
    SVMacDocumentViewController::setMode(mode);
    if (auto *root = rootView())
        root->setMode(mode);
}

void SVMacStoryboardViewController::documentDidOpen(const std::exception_ptr &)
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".documentDidOpen(with:)"));
    const auto document = this->document();
    if (!document)
        return;
    const auto *entry = document->optionalData().dictionaryIfPresent(QString::fromLatin1(optionalDataKey));
    if (!entry)
        return;
    // Each entry counts only when it is a number of a usable value; anything else leaves the state alone.
    if (const auto mode = entry->decodeNumberIfPresent<qint64>(viewModeKey))
        setViewMode(*mode == 1 ? ViewMode::timeline : ViewMode::storyboard);
    if (const auto scale = entry->decodeNumberIfPresent<double>(storyboardScaleKey))
        setScaleOf(true, *scale, false);
    if (const auto scale = entry->decodeNumberIfPresent<double>(timelineScaleKey))
        setScaleOf(false, *scale, false);
    // A restored state is no zoom of the user's: no tile is held in place while it takes effect.
    m_scene->clearAnimationFixPoint();
    const auto x = entry->decodeNumberIfPresent<double>(scrollXKey);
    const auto y = entry->decodeNumberIfPresent<double>(scrollYKey);
    if (x && y && std::isfinite(*x) && std::isfinite(*y))
        m_scene->setPendingScrollPosition(QPointF(*x, *y));
}

void SVMacStoryboardViewController::documentWillSave()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".documentWillSave()"));
    const auto document = this->document();
    if (!document)
        return;
    const auto pending = m_scene->pendingScrollPosition();
    const QPointF scroll = pending ? *pending : m_scrollView ? m_scrollView->scrollPosition() : QPointF();
    auto optionalData = document->optionalData();
    optionalData.insert(QString::fromLatin1(optionalDataKey),
                        platform::PlistDictionary{{viewModeKey, qint64(m_state.mode)},
                                                  {storyboardScaleKey, m_state.storyboardScale},
                                                  {timelineScaleKey, m_state.timelineScale},
                                                  {scrollXKey, scroll.x()},
                                                  {scrollYKey, scroll.y()}});
    document->setOptionalData(optionalData);
}

void SVMacStoryboardViewController::documentWillClose()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".documentWillClose()"));
    cleanup();
}
