/*
 * Builds the toolbar pane in two steps and passes announced changes on to whoever listens.
 * loadView() makes an empty container with a layout; prepare() queues hostToolbarView(), which
 * puts the view in and subscribes to the playhead and the slide selection. The subscriptions and
 * the setters all end in m_objectWillChange, which carries no value: listeners have to read the
 * getters again. documentWillClose() takes the view out first and then replaces the closures it
 * used with constants.
 */
#include "SVMacToolbarViewController.h"

#include "SVMacToolbarView.h"

#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/NotificationCenter.h"

#include <QVBoxLayout>
#include <QWidget>

SVMacToolbarViewController::SVMacToolbarViewController() = default;

SVMacToolbarViewController::~SVMacToolbarViewController() = default;

QWidget *SVMacToolbarViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacToolbarViewController"));
    // The toolbar's items need its whole width: the window it lies in is never narrower, from the start.
    view->setMinimumWidth(int(SVMacToolbarView::minimumToolbarWidth));
    // hostToolbarView() relies on the container having a layout. Without margins or spacing the
    // toolbar view fills the pane to its edges.
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return view;
}

SVMacToolbarView *SVMacToolbarViewController::toolbarView() const
{
    // The member is a pointer to QWidget, but hostToolbarView() is the one place that gives it an
    // object, an SVMacToolbarView, so the downcast holds. Null before that.
    return static_cast<SVMacToolbarView *>(m_toolbarView.data());
}

void SVMacToolbarViewController::setStageViewWidth(double width)
{
    // Sent before the store: when the width goes from 300 to 500, a listener that reads it inside
    // its callback still gets 300, so it has to put its reading off.
    m_objectWillChange.send();
    m_stageViewWidth = width;
}

void SVMacToolbarViewController::setState(SVEngineState state)
{
    m_objectWillChange.send();
    m_state = state;
}

void SVMacToolbarViewController::setIsPaused(bool paused)
{
    m_objectWillChange.send();
    m_isPaused = paused;
}

QString SVMacToolbarViewController::pauseIcon() const
{
    return m_isPaused ? QStringLiteral("toolbar-play") : QStringLiteral("toolbar-pause");
}

SVMacToolbarViewController::StoryboardViewMode SVMacToolbarViewController::storyboardViewMode() const
{
    // An unconnected value has no getter to ask, so the test comes before the read.
    return m_storyboardViewMode.isConnected() ? m_storyboardViewMode.wrappedValue() : StoryboardViewMode::storyboard;
}

void SVMacToolbarViewController::setStoryboardViewMode(StoryboardViewMode mode)
{
    m_objectWillChange.send();
    m_storyboardViewMode.setWrappedValue(mode);
}

std::optional<SVMacToolbarViewController::SidebarTab> SVMacToolbarViewController::selectedSidebarTab() const
{
    return m_selectedSidebarTab.isConnected() ? m_selectedSidebarTab.wrappedValue() : std::nullopt;
}

void SVMacToolbarViewController::setSelectedSidebarTab(std::optional<SidebarTab> tab)
{
    m_objectWillChange.send();
    m_selectedSidebarTab.setWrappedValue(tab);
}

void SVMacToolbarViewController::setMode(SVControllerMode mode)
{
    SVMacDocumentViewController::setMode(mode);
    m_objectWillChange.send();
}

void SVMacToolbarViewController::prepare()
{
    // Without a document or its slideshow controller nothing is queued, and the view keeps the
    // name loadView() gave it.
    const auto document = this->document();
    if (!document || !document->slideshowController())
        return;
    // The document hands itself down and builds its routers in this turn: by the next one every remote
    // value is connected, so the view reads none of them unconnected.
    std::weak_ptr<SVMacToolbarViewController> weak =
        std::static_pointer_cast<SVMacToolbarViewController>(shared_from_this());
    platform::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock())
            self->hostToolbarView();
    });
    view()->setObjectName(QString::fromLatin1(viewIdentifier));
}

void SVMacToolbarViewController::hostToolbarView()
{
    // Asked again, as the document may have gone since prepare() queued this call.
    const auto document = this->document();
    const auto slideshowController = document ? document->slideshowController() : nullptr;
    if (!slideshowController)
        return;
    auto self = std::static_pointer_cast<SVMacToolbarViewController>(shared_from_this());
    // A second call keeps the hosted view and renews the observations alone.
    if (!m_toolbarView) {
        m_toolbarView = new SVMacToolbarView(self);
        view()->layout()->addWidget(m_toolbarView);
    }

    // A document set again must not double the observations.
    m_observers.clear();
    // The observations are stored in this object, so a strong pointer in their callbacks would
    // form a cycle and keep the controller alive.
    std::weak_ptr<SVMacToolbarViewController> weak = self;
    m_observers.push_back(platform::Cancellable::holding(platform::KVO(
        slideshowController, SVSlideshowController::playheadKey, {}, [weak](platform::Object &, const auto &) {
            if (auto controller = weak.lock())
                controller->publishObjectWillChange();
        })));
    // The selection controller may be missing; the toolbar then follows the playhead alone.
    if (const auto &slides = slideshowController->slideObjectsController()) {
        m_observers.push_back(platform::Cancellable::holding(platform::NotificationCenter::defaultCenter().addObserver(
            HVSelectionController::selectionDidChangeNotification, slides.get(), [weak](const auto &) {
                if (auto controller = weak.lock())
                    controller->publishObjectWillChange();
            })));
    }
}

void SVMacToolbarViewController::documentWillClose()
{
    // Deleted at once and not with deleteLater(), so the view is gone before the values it reads
    // are replaced below. Deleting null does nothing, which covers a close before the view was
    // hosted.
    delete m_toolbarView.data();
    m_toolbarView = nullptr;

    // The values stay connected, to constants: selectedSidebarTab() gives the options tab from
    // here on, not the empty result of an unconnected value.
    m_storyboardViewMode.get = [] { return StoryboardViewMode::storyboard; };
    m_storyboardViewMode.set = [](const StoryboardViewMode &) {};
    m_selectedSidebarTab.get = [] { return std::optional<SidebarTab>(SidebarTab::options); };
    m_selectedSidebarTab.set = [](const std::optional<SidebarTab> &) {};
    // Replacing the closures also releases what they captured. The action becomes a lambda that
    // does nothing, since calling an empty std::function throws std::bad_function_call.
    const auto disconnect = [](HVRemoteValue<bool> &value, Action &action) {
        value.get = [] { return false; };
        value.set = [](const bool &) {};
        action = [] {};
    };
    disconnect(canInsertBlankSlide, insertBlankSlideAction);
    disconnect(canAddText, addTextAction);
    disconnect(canInsertMap, insertMapAction);
    disconnect(canJumpToFirstSlide, jumpToFirstSlideAction);
    disconnect(canJumpToPrevSlide, jumpToPrevSlideAction);
    disconnect(canPlay, playAction);
    disconnect(canPause, pauseAction);
    disconnect(canStop, stopAction);
    disconnect(canJumpToSuccSlide, jumpToSuccSlideAction);
    disconnect(canJumpToLastSlide, jumpToLastSlideAction);
    playbackProgressSource = [] { return std::optional<SVMacToolbarProgressSource>(); };
}
