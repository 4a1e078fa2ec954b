#include "SVMacStoryboardViewController.h"

#include "remote/SVRemoteWebServer.h"

#include "SVMacStoryboardObjectView.h"
#include "SVMacStoryboardQuickLook.h"
#include "SVStoryboardEditCommands.h"

#include "SVAuthoringSlideshowController.h"
#include "SVAuthoringSlideshowControllerDelegate.h"
#include "SVSlideshowSelectionController.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "layers/SVVisualObject.h"
#include "shell/SVMacAuthoringDocument.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVCheckpoint.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "preferences/SVAppPreferences.h"

#include <QGraphicsScene>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString table = QStringLiteral("SVMacStoryboardViewController");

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
            m_owner->resetLayoutGuides();
            m_owner->asyncRebuildViewHierarchy();
        }
        tell();
    }
    void didInsert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) override
    {
        if (m_owner)
            m_owner->didInsertSlide(slide, index);
        tell();
    }
    void willRemove(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) override
    {
        if (m_owner)
            m_owner->willRemoveSlide(slide, index);
        tell();
    }
    void didInsert(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                   qsizetype) override
    {
        if (m_owner)
            m_owner->didChangeLayers(slide, layer, true);
    }
    void willRemove(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                    qsizetype) override
    {
        if (m_owner)
            m_owner->didChangeLayers(slide, layer, false);
    }
    void didInsert(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &,
                   qsizetype) override
    {
        if (m_owner)
            m_owner->didChangeAudio(audio, true);
    }
    void willRemove(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &,
                    qsizetype) override
    {
        if (m_owner)
            m_owner->didChangeAudio(audio, false);
    }
    void didInsert(const std::shared_ptr<SVChapterObject> &, const std::shared_ptr<SVSlideObject> &) override
    {
        if (m_owner)
            m_owner->updateSubviewLayout(true);
        tell();
    }
    void willRemove(const std::shared_ptr<SVChapterObject> &, const std::shared_ptr<SVSlideObject> &) override
    {
        if (m_owner)
            m_owner->updateSubviewLayout(true);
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
    : m_storyboardScale(preferredScale(ViewMode::storyboard, SVAppPreferences::shared().defaultStoryboardScale)),
      m_timelineScale(preferredScale(ViewMode::timeline, SVAppPreferences::shared().defaultTimelineScale))
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".init(nibName:bundle:)"));
}

SVMacStoryboardViewController::~SVMacStoryboardViewController()
{
    if (m_relay)
        m_relay->forget();
    // The scene's items go with the scroll view; nothing may reach them from the map meanwhile. The pane's
    // view may outlive the controller in its window: its events reach no controller any more.
    m_modelToViewMap.clear();
    if (m_scrollView) {
        m_scrollView->didPinch = {};
        m_scrollView->didResize = {};
    }
}

std::shared_ptr<SVAuthoringSlideshowController> SVMacStoryboardViewController::controller() const
{
    const auto document = this->document();
    return document ? authoringSlideshowController(document) : nullptr;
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
    const auto controller = this->controller();
    if (!controller)
        return;
    std::weak_ptr<SVAuthoringSlideshowController> weakController = controller;
    std::weak_ptr<SVDocument> weakDocument = document();
    SVMacStoryboardLayout::Source source;
    source.slideCount = [weakController] {
        const auto owner = weakController.lock();
        return owner ? owner->countOfSlideObjects() : 0;
    };
    source.slide = [weakController](qsizetype index) {
        const auto owner = weakController.lock();
        const auto slide = owner ? owner->objectInSlideObjectsAtIndex(index) : nullptr;
        const auto chapter = slide ? slide->chapterObject() : nullptr;
        return SVMacStoryboardLayout::Slide{bool(chapter), chapter && !chapter->expanded()};
    };
    source.checkpointTimes = [weakDocument] {
        std::vector<double> times;
        if (const auto owner = weakDocument.lock()) {
            owner->updateCheckpointTimesIfNeeded();
            for (const SVCheckpoint &checkpoint : owner->checkpointTimes())
                times.push_back(checkpoint.time);
        }
        return times;
    };
    source.defaultDuration = SVSlideObject::defaultDuration();
    m_layout.setSource(std::move(source));
    m_layout.setLogName(instanceIdentifier());
    if (auto *root = rootView()) {
        root->setDocument(document());
        root->setStoryboardViewController(
            std::static_pointer_cast<SVMacStoryboardViewController>(weak_from_this().lock()));
        root->setMode(mode());
        root->prepare();
    }
    if (controller->countOfSlideObjects() > 0)
        showLoadingWheel();
    else
        hideLoadingWheel();
    m_relay = std::make_shared<Relay>(*this);
    controller->delegates().add(m_relay);
    m_playheadObservation = controller->playheadDidChange([this](qint64 playhead) {
        m_playheadSlide = playhead;
        m_playheadFraction = 0.0;
        updatePlayheadViewLayout();
        scheduleRefresh();
        // The remote pages hear of every change, placed line or not.
        SVRemoteWebServer::shared().setSlideIndex(playhead);
    });
    auto &center = platform::NotificationCenter::defaultCenter();
    m_selectionObservations.push_back(
        center.addObserver(HVSelectionController::selectionDidChangeNotification, nullptr,
                           [this](const platform::Notification &) { scheduleRefresh(); }));
    scheduleRefresh();
    // A show opened before its window was made has announced itself already.
    asyncRebuildViewHierarchy();
}

void SVMacStoryboardViewController::cleanup()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".cleanup()"));
    if (auto *root = rootView())
        root->cleanup();
    if (m_relay) {
        m_relay->forget();
        if (const auto controller = this->controller())
            controller->delegates().remove(m_relay.get());
        m_relay.reset();
    }
    m_playheadObservation = {};
    m_selectionObservations.clear();
    m_slideObservations.clear();
    m_observedSlides.clear();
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
    m_refreshing = true;
    const auto controller = this->controller();
    const auto slides = controller ? controller->slideObjects() : std::vector<std::shared_ptr<SVSlideObject>>{};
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
    m_refreshing = false;
    // The items read the selection and the playhead as they paint; during playback the playhead moves at
    // every frame, and only it moves.
    if (m_playheadView)
        m_playheadView->setFrame(frameOf(*m_playheadView));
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
                if (const auto changed = weakSlide.lock())
                    updateSlideLabels(changed->index().value_or(0));
                scheduleRefresh();
                updateSubviewLayout(false);
            });
        }
        if (observation.chapter != chapter.get()) {
            observation.chapter = chapter.get();
            observation.chapterChanges = chapter ? observeChapter(chapter) : platform::Cancellable();
        }
        kept.emplace(slide.get(), std::move(observation));
    }
    m_slideObservations = std::move(kept);
}

void SVMacStoryboardViewController::modifySelection(const std::vector<std::shared_ptr<SVModelObject>> &objects,
                                                    qsizetype clickedIndex, Qt::KeyboardModifiers modifiers)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    auto range = platform::ClosedRange<qsizetype>{clickedIndex, clickedIndex};
    if (modifiers.testFlag(Qt::ControlModifier)) {
        controller->selectionController()->toggleSelection(objects);
    } else if (modifiers.testFlag(Qt::ShiftModifier) && m_lastShiftSelectRange) {
        range = {std::min(clickedIndex, m_lastShiftSelectRange->lowerBound),
                 std::max(clickedIndex, m_lastShiftSelectRange->upperBound)};
        controller->selectionController()->selectSlideObjectsInRange(range);
    } else {
        controller->select(objects, true);
    }
    m_lastShiftSelectRange = range;
}

void SVMacStoryboardViewController::nameUndoAction(const QString &key)
{
    if (const auto document = this->document()) {
        if (auto *undo = document->undoManager())
            undo->setActionName(localized(key));
    }
}

// ---- Chapters ----

QString SVMacStoryboardViewController::addRemoveChapterMenuItemTitle(const std::shared_ptr<SVSlideObject> &slide) const
{
    return slide && slide->chapterObject() ? localized(QStringLiteral("Remove")) : localized(QStringLiteral("Add…"));
}

SVChapterCommands SVMacStoryboardViewController::chapterCommands() const
{
    const auto document = this->document();
    return SVChapterCommands(controller(), document ? document->undoManager() : nullptr);
}

void SVMacStoryboardViewController::addRemoveChapter(const std::shared_ptr<SVSlideObject> &slide)
{
    if (chapterCommands().addRemoveChapter(slide))
        scheduleRefresh();
}

bool SVMacStoryboardViewController::canExpandAllChapters() const
{
    return chapterCommands().canExpandAll();
}

bool SVMacStoryboardViewController::canCollapseAllChapters() const
{
    return chapterCommands().canCollapseAll();
}

void SVMacStoryboardViewController::setChaptersExpanded(bool expanded)
{
    if (chapterCommands().setAllExpanded(expanded))
        scheduleRefresh();
}

void SVMacStoryboardViewController::expandAllChapters()
{
    setChaptersExpanded(true);
}

void SVMacStoryboardViewController::collapseAllChapters()
{
    setChaptersExpanded(false);
}

bool SVMacStoryboardViewController::canShowChapterOptions(const std::shared_ptr<SVSlideObject> &slide) const
{
    return SVChapterCommands::canToggle(slide);
}

bool SVMacStoryboardViewController::canToggleChapter(const std::shared_ptr<SVSlideObject> &slide) const
{
    return canShowChapterOptions(slide);
}

void SVMacStoryboardViewController::toggleChapter(const std::shared_ptr<SVSlideObject> &slide)
{
    if (document() && chapterCommands().toggle(slide))
        scheduleRefresh();
}

QString SVMacStoryboardViewController::toggleChapterMenuItemTitle(const std::shared_ptr<SVSlideObject> &slide) const
{
    const auto chapter = slide ? slide->currentChapter() : nullptr;
    return chapter && !chapter->expanded() ? localized(QStringLiteral("Expand"))
                                           : localized(QStringLiteral("Collapse"));
}

// ---- Layout ----

void SVMacStoryboardViewController::didChangeSlideshow()
{
    scheduleRefresh();
}

void SVMacStoryboardViewController::showLoadingWheel()
{
    m_loadingWheelVisible = true;
    if (m_wheel)
        m_wheel->setVisible(true);
}

void SVMacStoryboardViewController::hideLoadingWheel()
{
    m_loadingWheelVisible = false;
    if (m_wheel)
        m_wheel->setVisible(false);
}

// ---- Selection ----

std::vector<std::shared_ptr<SVMediaObject>> SVMacStoryboardViewController::selectedMediaObjects() const
{
    std::vector<std::shared_ptr<SVMediaObject>> objects;
    const auto controller = this->controller();
    if (!controller)
        return objects;
    for (const auto &selection :
         {std::static_pointer_cast<HVSelectionController>(controller->visualObjectsController()),
          std::static_pointer_cast<HVSelectionController>(controller->audioObjectsController())}) {
        for (const auto &object : selection->selectedObjects()) {
            if (auto media = std::dynamic_pointer_cast<SVMediaObject>(object))
                objects.push_back(std::move(media));
        }
    }
    return objects;
}

bool SVMacStoryboardViewController::canDelete() const
{
    return editCommands().canDelete();
}

void SVMacStoryboardViewController::deleteSelection()
{
    editCommands().remove();
}

SVStoryboardEditCommands SVMacStoryboardViewController::editCommands() const
{
    SVStoryboardEditCommands::Environment environment = SVStoryboardEditCommands::environmentOf(*this);
    std::weak_ptr<const platform::ViewController> weak = weak_from_this();
    environment.layoutDidChange = [weak](qsizetype fromSlideIndex) {
        if (const auto self = std::const_pointer_cast<SVMacStoryboardViewController>(
                std::static_pointer_cast<const SVMacStoryboardViewController>(weak.lock())))
            self->invalidateHorizontalLayout(fromSlideIndex);
    };
    return SVStoryboardEditCommands(document(), std::move(environment));
}

HVMenuItemHandlers SVMacStoryboardViewController::menuItemHandlers() const
{
    // The handlers outlive no document: they reach the storyboard weakly and go quiet once it is gone.
    std::weak_ptr<const platform::ViewController> weak = weak_from_this();
    return SVStoryboardEditCommands::menuItemHandlers([weak]() -> std::optional<SVStoryboardEditCommands> {
        const auto self = std::static_pointer_cast<const SVMacStoryboardViewController>(weak.lock());
        return self ? std::optional<SVStoryboardEditCommands>(self->editCommands()) : std::nullopt;
    });
}

// ---- Scale and mode ----

SVMacStoryboardQuickLook &SVMacStoryboardViewController::quickLook()
{
    if (!m_quickLook)
        m_quickLook = std::make_shared<SVMacStoryboardQuickLook>(*this);
    return *m_quickLook;
}

void SVMacStoryboardViewController::showQuicklookPanel()
{
    quickLook().show();
}

void SVMacStoryboardViewController::toggleQuicklookPanel()
{
    quickLook().toggle();
}
