/*
 * Stands between the bar's view and the things it controls: the view mode, scales and track state
 * live behind remote values, the master volume in the preferences. It also composes the status
 * text. Changes to the selection, the slides or the checkpoint times call updateStatusMessage(),
 * which merges bursts into one _updateStatusMessage(); that ends in setStatusMessage(), whose
 * announcement makes the view refresh. prepare() starts this once a shared pointer owns the
 * controller, and documentWillClose() takes the view down and lets the remote values go.
 */
#include "SVMacBottomBarViewController.h"

#include "SVMacBottomBarView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVStageTextEditingEnd.h"

#include "SVAuthoringSlideshowController.h"
#include "SVAuthoringSlideshowControllerDelegate.h"

#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"
#include "model/SVModelPreferences.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/CoalescedWork.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/Localization.h"
#include "platform/widgets/HVTimeCodeFormatter.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Tells the bar of every change of the show's slides.
struct SlideCountRelay : SVAuthoringSlideshowControllerDelegate {
    // Must be set before the relay is registered, as calling an empty std::function throws. The
    // call only queues a status update, so the slides are counted later and not in the middle of
    // an insertion or removal.
    std::function<void()> changed;
    void didChangeSlideshow() override { changed(); }
    void didInsert(const std::shared_ptr<SVSlideObject> &, qsizetype) override { changed(); }
    void willRemove(const std::shared_ptr<SVSlideObject> &, qsizetype) override { changed(); }
};

std::function<void(double)> &remoteMasterVolumeHandler()
{
    // One handler for the whole process, shared by the bars of all windows and empty until it is
    // set.
    static std::function<void(double)> handler;
    return handler;
}

QString localizedWord(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QString::fromLatin1(SVMacBottomBarViewController::stringsTable));
}

QString statusUpdateIdentifier(const SVMacBottomBarViewController &controller)
{
    // The instance identifier keeps the controllers apart: with a common name, one window's update
    // could replace or cancel another's. Queueing and cancelling must use the same string.
    return controller.instanceIdentifier() + QStringLiteral("._updateStatusMessage");
}

template <class T> T readOr(const HVRemoteValue<T> &value, T neutral)
{
    // Before the routing connects a value, the getters answer the neutral one: storyboard mode,
    // scale 0, tracks collapsed.
    return value.isConnected() ? value.wrappedValue() : neutral;
}

} // namespace

SVMacBottomBarViewController::SVMacBottomBarViewController() = default;

SVMacBottomBarViewController::~SVMacBottomBarViewController()
{
    // A pending update holds the controller weakly and would do nothing by now; this takes it off
    // the queue as well.
    platform::cancelCoalescedWork(platform::DispatchQueue::main(), statusUpdateIdentifier(*this));
}

SVMacBottomBarViewController::ViewMode SVMacBottomBarViewController::viewMode() const
{
    return readOr(m_viewMode, ViewMode::storyboard);
}

void SVMacBottomBarViewController::setViewMode(ViewMode mode)
{
    // Sent before the write, as in the other setters, so an observer that reads at once still gets
    // the old mode. The bar's view reads a turn later for that reason.
    m_objectWillChange.send();
    m_viewMode.setWrappedValue(mode);
}

double SVMacBottomBarViewController::storyboardScale() const
{
    return readOr(m_storyboardScale, 0.0);
}

void SVMacBottomBarViewController::setStoryboardScale(double scale)
{
    m_objectWillChange.send();
    m_storyboardScale.setWrappedValue(scale);
}

double SVMacBottomBarViewController::timelineScale() const
{
    return readOr(m_timelineScale, 0.0);
}

void SVMacBottomBarViewController::setTimelineScale(double scale)
{
    m_objectWillChange.send();
    m_timelineScale.setWrappedValue(scale);
}

bool SVMacBottomBarViewController::tracksExpanded() const
{
    return readOr(m_tracksExpanded, false);
}

void SVMacBottomBarViewController::setTracksExpanded(bool expanded)
{
    m_objectWillChange.send();
    m_tracksExpanded.setWrappedValue(expanded);
}

double SVMacBottomBarViewController::masterVolume() const
{
    // The preference may hold anything. A missing value, a text such as "abc" or a NaN gives full
    // volume, while numbers are clamped: 1.7 reads as 1 and -0.2 as 0. The finite test is needed
    // because clamping lets a NaN through.
    const QVariant stored = platform::prefs().value(SVModelPreferences::shared().masterVolume);
    bool isNumber = false;
    const double volume = stored.toDouble(&isNumber);
    if (!stored.isValid() || !isNumber || !std::isfinite(volume))
        return 1.0;
    return std::clamp(volume, 0.0, 1.0);
}

void SVMacBottomBarViewController::setMasterVolume(double volume)
{
    // The remote pages turn the volume into a whole percentage, which needs a finite number.
    if (!std::isfinite(volume))
        return;
    // A volume of 1.3 is stored and published as 1.
    const double held = std::clamp(volume, 0.0, 1.0);
    m_objectWillChange.send();
    platform::prefs().setValue(SVModelPreferences::shared().masterVolume, held);
    m_masterVolumeSubject.send(held);
    // Runs after the store, because it passes on the volume as read back from the preferences.
    if (const auto &handler = remoteMasterVolumeHandler())
        handler(masterVolume());
}

void SVMacBottomBarViewController::setRemoteMasterVolumeHandler(std::function<void(double)> handler)
{
    // Replaces the earlier handler; an empty function turns the reports off.
    remoteMasterVolumeHandler() = std::move(handler);
}

void SVMacBottomBarViewController::setStatusMessage(const QString &message)
{
    // Observers of objectWillChange are told before the text changes, subscribers of the message
    // subject after it.
    m_objectWillChange.send();
    m_statusMessage = message;
    m_statusMessageSubject.send(m_statusMessage);
}

QWidget *SVMacBottomBarViewController::loadView()
{
    // The container stays empty until hostBottomBarView() adds the bar to its layout.
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacBottomBarViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return view;
}

void SVMacBottomBarViewController::prepare()
{
    // shared_from_this() needs an owning shared pointer, so prepare() cannot be called from the
    // constructor. The queued block holds the controller weakly and does nothing if it has gone by
    // then.
    std::weak_ptr<SVMacBottomBarViewController> weak =
        std::static_pointer_cast<SVMacBottomBarViewController>(shared_from_this());
    platform::DispatchQueue::main().async([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->hostBottomBarView();
        self->observeSelection();
        self->updateStatusMessage();
    });
}

void SVMacBottomBarViewController::hostBottomBarView()
{
    // Keeps a second call from adding another bar.
    if (m_bottomBarView)
        return;
    auto *bar = new SVMacBottomBarView(std::static_pointer_cast<SVMacBottomBarViewController>(shared_from_this()));
    // Adding the bar to the layout makes it a child of the container, which then owns it.
    view()->layout()->addWidget(bar);
    m_bottomBarView = bar;
}

void SVMacBottomBarViewController::observeSelection()
{
    const auto document = this->document();
    const auto slideshow = document ? document->slideshowController() : nullptr;
    // Without a controller for the slide objects nothing is observed, neither the show's changes
    // nor the checkpoint times.
    if (!slideshow || !slideshow->slideObjectsController())
        return;
    std::weak_ptr<SVMacBottomBarViewController> weak =
        std::static_pointer_cast<SVMacBottomBarViewController>(shared_from_this());
    m_observers.push_back(slideshow->slideObjectsController()->objectWillChange().sink([weak] {
        if (auto self = weak.lock())
            self->updateStatusMessage();
    }));
    // Slides come and go also without a change of the selection (an undone drop): the show's changes count
    // too.
    if (const auto document = authoringDocument(); document && document->authoringController()) {
        // The relay is filled before it is added to the delegates, and the member keeps it alive
        // afterwards.
        auto relay = std::make_shared<SlideCountRelay>();
        relay->changed = [weak] {
            if (auto self = weak.lock())
                self->updateStatusMessage();
        };
        document->authoringController()->delegates().add(relay);
        m_slideshowRelay = std::move(relay);
    }
    // The total is where the last checkpoint lies: a duration dragged, typed or undone moves it.
    m_observers.push_back(platform::Cancellable::holding(
        platform::KVO(document, QStringLiteral("checkpointTimes"), platform::KVO::Option::newValue,
                      [weak](platform::Object &, const platform::KeyValueChange &) {
                          if (auto self = weak.lock())
                              self->updateStatusMessage();
                      })));
}

SVMacBottomBarView *SVMacBottomBarViewController::bottomBarView() const
{
    // The cast holds because hostBottomBarView() is the one place that stores a widget here. The
    // answer is null before that and after documentWillClose().
    return static_cast<SVMacBottomBarView *>(m_bottomBarView.data());
}

void SVMacBottomBarViewController::updateStatusMessage()
{
    std::weak_ptr<SVMacBottomBarViewController> weak =
        std::static_pointer_cast<SVMacBottomBarViewController>(shared_from_this());
    const auto interval = std::chrono::milliseconds(static_cast<int>(statusMessageCoalescingSeconds * 1000));
    // Calls under the same identifier are merged, so dragging a duration or changing a large
    // selection does not compose the text at every step.
    platform::DispatchQueue::main().coalesce(statusUpdateIdentifier(*this), interval, [weak] {
        if (auto self = weak.lock())
            self->_updateStatusMessage();
    });
}

void SVMacBottomBarViewController::_updateStatusMessage()
{
    const auto document = this->document();
    const auto slideshow = document ? document->slideshowController() : nullptr;
    // Without a slideshow the old message stays. A show without slides goes on and ends with an
    // empty message, which clears the text.
    if (!slideshow)
        return;
    const auto &selection = slideshow->slideObjectsController();
    auto &formatter = HVTimeCodeFormatter::timecodeFormatter();
    // The formatter is a shared object, so the setting is made before each use and not relied upon
    // from the last.
    formatter.setAllowsFloats(false);

    const qsizetype slideCount = slideshow->countOfSlideObjects();
    const qsizetype selectedCount = selection ? selection->selectedObjectCount() : 0;
    const QString slideWord = localizedWord("slide");
    const QString slidesWord = localizedWord("slides");
    const QString selectedWord = localizedWord("selected");

    QString message;
    if (slideCount > 0) {
        // Brings the times up to date before they are read, or the total could be that of an
        // earlier state.
        document->updateCheckpointTimesIfNeeded();
        const SVCheckpointTimes checkpoints = document->checkpointTimes();
        if (!checkpoints.empty()) {
            // The last checkpoint's time is the length of the show. Three slides give "3 slides
            // (total)", and with two of them selected " - 2 selected (sum)" follows.
            const QString total = formatter.string(checkpoints.back().time).value_or(QString());
            message = slideCount == 1
                          ? QStringLiteral("1 ") + slideWord + QStringLiteral(" (") + total + u')'
                          : QString::number(slideCount) + u' ' + slidesWord + QStringLiteral(" (") + total + u')';
        }
        std::vector<std::shared_ptr<SVSlideObject>> selectedSlides;
        // One selected object that is no slide drops the whole selection part: with two slides and
        // another object selected, only the count and total of the show appear.
        bool allSlides = true;
        if (selection) {
            for (const auto &object : selection->selectedObjects()) {
                auto slide = std::dynamic_pointer_cast<SVSlideObject>(object);
                if (!slide) {
                    allSlides = false;
                    break;
                }
                selectedSlides.push_back(std::move(slide));
            }
        }
        if (allSlides && selectedCount > 0) {
            message += QStringLiteral(" - ") + QString::number(selectedCount) + u' ' + selectedWord;
            // Each slide's time in the show: one that goes on at an audio marker lasts as the markers space it,
            // whatever duration it keeps, so a Match that puts it under a song retimes it.
            double duration = 0;
            for (const auto &slide : selectedSlides)
                duration += slide->effectiveDuration();
            // If the sum cannot be formatted, the count of selected slides stands without a time.
            if (const auto text = formatter.string(duration))
                message += QStringLiteral(" (") + *text + u')';
        }
    }
    setStatusMessage(message);
}

void SVMacBottomBarViewController::resignFirstResponder() const
{
    // The context is asked only when there is an authoring document, and its function may be
    // unset, which would throw when called.
    if (authoringDocument() && context().endTextEditing)
        context().endTextEditing({});
}

void SVMacBottomBarViewController::documentWillClose()
{
    if (m_bottomBarView) {
        // Later, as the close may come from an event the bar is handling; it leaves the view at once.
        m_bottomBarView->hide();
        // Without a parent the bar also leaves the container's layout, and the container no longer
        // deletes it.
        m_bottomBarView->setParent(nullptr);
        m_bottomBarView->deleteLater();
        // The widget lives on until the event loop deletes it, so the pointer is cleared by hand
        // to keep bottomBarView() from answering a bar that is on its way out.
        m_bottomBarView = nullptr;
    }
    // The routing's closures own the storyboard controller. Replacing them releases it, and late
    // reads or writes from the bar get the same neutral values as before the connection.
    m_viewMode.get = [] { return ViewMode::storyboard; };
    m_viewMode.set = [](const ViewMode &) {};
    m_storyboardScale.get = [] { return 0.0; };
    m_storyboardScale.set = [](const double &) {};
    m_timelineScale.get = [] { return 0.0; };
    m_timelineScale.set = [](const double &) {};
    m_tracksExpanded.get = [] { return false; };
    m_tracksExpanded.set = [](const bool &) {};
}
