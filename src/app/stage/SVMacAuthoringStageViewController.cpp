/*
 * Runs one editing stage: it shows a slide of the document at one keyframe and turns mouse and
 * trackpad input into selections and transform changes. prepare() loads the view and its frame
 * renderer, registers with the slideshow controller and calls reload(), which hands the document
 * and slide to the renderer and sets up the guides. The slideshow controller then reports
 * insertions and removals, which keep m_slideIndex on the slide being shown. The frame renderer
 * asks for updateGestures() when its renderers change, and orderedGestures() lists the results
 * from front to back. cleanup() undoes the connections but keeps the view, so prepare() can run
 * again. Stored callbacks hold the controller weakly, because it owns the objects that store them.
 */
#include "SVMacAuthoringStageViewController.h"

#include "SVMacAuthoringStageRenderer.h"
#include "SVMacAuthoringStageView.h"
#include "SVMacStageViewHost.h"
#include "pane/SVMacAuthoringDocument.h"

#include "SVAppearance.h"
#include "SVAuthoringSlideshowController.h"
#include "SVMacAuthoringStageContainerViewController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "editingrenderers/SVAuthoringStageRenderer.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "preferences/SVPrefs.h"
#include "renderers/SVMetalLayerRenderer.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

// Tells the stage when the window system's palette changes, which is how a switch of the system's
// appearance reaches the program.
class PaletteWatcher : public QObject {
public:
    PaletteWatcher(QObject *parent, std::function<void()> changed) : QObject(parent), m_changed(std::move(changed)) {}

protected:
    // Only watches: the base class's answer lets the event go on to the widget, which still has to
    // react to the new palette itself.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            m_changed();
        return QObject::eventFilter(object, event);
    }

private:
    std::function<void()> m_changed;
};

// The guides mixin answered by the stage it belongs to.
class StageGuides final : public SVStageGuidesMixin {
public:
    // Runs while the controller is still being constructed, so the reference is stored here and
    // not used.
    explicit StageGuides(const SVMacAuthoringStageViewController &stage) : m_stage(stage) {}

    std::shared_ptr<SVDocument> document() const override { return m_stage.document(); }
    std::shared_ptr<SVSlideObject> slideObject() const override { return m_stage.slideObject(); }
    // The same padding that stageScaleFactor() takes off each side of the view, so guides and
    // mouse positions refer to one layout.
    float padding() const override { return SVMacAuthoringStageFrameRenderer::padding; }
    std::shared_ptr<SVAuthoringStageRenderer> stageRenderer() const override { return m_stage.stageRenderer(); }
    std::shared_ptr<SVVisualObject> targetVisualObject() const override { return m_stage.targetVisualObject(); }
    int keyframeIndex() const override { return m_stage.keyframeIndex(); }
    bool alwaysShowsGrid() const override { return SVMacAuthoringStageViewController::alwaysShowsGrid(); }
    bool snapToGrid() const override { return SVMacAuthoringStageViewController::snapToGrid(); }
    int gridSpacing() const override { return SVMacAuthoringStageViewController::gridSpacing(); }
    bool isEditingMask() const override { return m_stage.isEditingMask(); }

private:
    // A plain reference is enough, since the controller owns this object through m_guides and so
    // outlives it.
    const SVMacAuthoringStageViewController &m_stage;
};

} // namespace

const QString SVMacAuthoringStageViewController::updatePanAndZoomFixPointNotification =
    QStringLiteral("updatePanAndZoomFixPointNotification");

SVMacAuthoringStageViewController::SVMacAuthoringStageViewController() : m_guides(std::make_unique<StageGuides>(*this))
{
}

bool SVMacAuthoringStageViewController::isDarkAppearance()
{
    return SVAppearance::shared().colorScheme() == SVAppearance::ColorScheme::dark;
}

// Passes the light or dark state to the frame renderer. Before loadView() and after
// releaseStageView() there is no renderer and the call does nothing; prepare() repeats it once the
// view exists.
void SVMacAuthoringStageViewController::updateMaskColor()
{
    if (m_frameRenderer)
        m_frameRenderer->setDarkAppearance(isDarkAppearance());
}

SVMacAuthoringStageViewController::~SVMacAuthoringStageViewController()
{
    // The host may outlive the controller, so its callback is taken away first. The cast gives
    // null when no view was loaded, and then there is nothing to detach.
    if (auto *host = dynamic_cast<SVMacStageViewHost *>(viewIfLoaded()))
        host->willBeDestroyed = nullptr;
    // Called directly because the host's callback could not do it: its weak pointer has already
    // expired when the destructor runs.
    releaseStageView();
}

// Builds the stage view, its frame renderer and the host widget that is returned. The controller
// keeps shared ownership of the first two; the host gets a plain pointer to the stage view and
// reports its own destruction through willBeDestroyed.
QWidget *SVMacAuthoringStageViewController::loadView()
{
    auto stageView = SVMacStageViewHost::makeStageView<SVMacAuthoringStageView>(QRectF(0, 0, 640, 360));
    auto *stage = stageView.get();
    m_stageView = stageView;
    m_frameRenderer = std::make_shared<SVMacAuthoringStageFrameRenderer>(m_stageView);
    // setKeyframeIndex() may have been called before the view was loaded, when it could only store
    // the index, so the new renderer is given it here.
    m_frameRenderer->setKeyframeIndex(m_keyframeIndex);
    m_stageView->setRenderDelegate(m_frameRenderer);
    // The frame renderer and the stage view belong to this controller. A shared pointer in their
    // callbacks would form a cycle and none of them would ever be freed.
    const std::weak_ptr<platform::ViewController> weakController = weak_from_this();
    // The renderers get their gestures as they are made.
    m_frameRenderer->gesturesNeedUpdate = [weakController] {
        if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakController.lock()))
            self->updateGestures();
    };
    // The tests run from left to right because beginEditingTargetText() has an effect: it is
    // reached only for the edit key and only when the stage sits in a container. Its answer tells
    // the stage view whether the key was used.
    stage->setKeyHandler([weakController](const QKeyEvent &event) {
        const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakController.lock());
        const auto container = self ? self->containerViewController() : nullptr;
        return container && isEditTextKey(event) && container->beginEditingTargetText();
    });
    auto *view = new SVMacStageViewHost(stage, QStringLiteral("SVMacAuthoringStageViewController"));
    // The stage view answers a change of the appearance; it lives as long as this controller keeps it.
    const std::weak_ptr<SVMacAuthoringStageView> weakStage = m_stageView;
    // Shared by both sources of appearance changes, the palette watcher and the theme
    // subscription. Once the stage view has been released the lock fails and a late call does
    // nothing.
    const auto appearanceChanged = [weakStage] {
        if (const auto stage = weakStage.lock())
            stage->viewDidChangeEffectiveAppearance();
    };
    // The view is the watcher's parent, so Qt deletes the watcher together with the view.
    view->installEventFilter(new PaletteWatcher(view, appearanceChanged));
    // The theme object announces a change before it takes effect.
    m_appearanceSubscription = SVAppearance::shared().objectWillChange().sink(
        [appearanceChanged] { platform::DispatchQueue::main().async(appearanceChanged); });
    m_label = new QLabel(view);
    m_label->setObjectName(QStringLiteral("SVMacAuthoringStageViewController.label"));
    m_label->move(8, 4);
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // The widget can be deleted before the controller. The stage view and renderer are then
    // released at once, so the controller does not go on using a view whose host is gone.
    view->willBeDestroyed = [weakSelf] {
        if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock()))
            self->releaseStageView();
    };
    return view;
}

// Reached from the destructor and from the host's destruction, in either order; a second call
// finds the pointers empty and does nothing. The active gesture ends first, while the renderer it
// may act on still exists, and the render delegate is detached before the renderer is dropped.
void SVMacAuthoringStageViewController::releaseStageView()
{
    if (m_stageView)
        m_stageView->endActiveGesture();
    if (m_stageView)
        m_stageView->setRenderDelegate(std::weak_ptr<SVEngineRenderProtocol>());
    m_frameRenderer.reset();
    m_stageView.reset();
    // The label is a child of the host widget, which deletes it; only the pointer is forgotten
    // here.
    m_label = nullptr;
}

// Editing ends before the base class is told the new mode, so endEditing() runs while the stage is
// still in the old one.
void SVMacAuthoringStageViewController::setMode(SVControllerMode mode)
{
    if (mode != SVControllerMode::authoring)
        endEditing();
    SVMacDocumentViewController::setMode(mode);
}

void SVMacAuthoringStageViewController::documentWillClose()
{
    cleanup();
}

// Null without a document and also when the document's slideshow controller is of another type.
// Callers take null to mean that there is nothing to edit.
std::shared_ptr<SVAuthoringSlideshowController> SVMacAuthoringStageViewController::authoringController() const
{
    const auto document = this->document();
    return document ? std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document->slideshowController())
                    : nullptr;
}

// Connects the stage to its document and may be called repeatedly: each step either checks what is
// already in place or replaces it. Without an authoring controller the view is loaded but stays
// unconnected and shows nothing new.
void SVMacAuthoringStageViewController::prepare()
{
    platform::logStage().debug(instanceIdentifier() + QStringLiteral(".prepare()"));
    // Called for its effect: it loads the view if needed, and loadView() sets m_stageView and
    // m_frameRenderer, which everything below relies on.
    view();
    if (!snapSound)
        snapSound = makeSnapSound();
    const auto controller = authoringController();
    if (!controller)
        return;
    // m_delegateOf remembers where this stage is registered. A second prepare() for the same
    // controller therefore adds no duplicate entry, and a change of controller first removes the
    // entry from the old one, which would otherwise keep reporting its slides here.
    if (m_delegateOf.lock() != controller) {
        if (const auto previous = m_delegateOf.lock())
            previous->delegates().remove(this);
        // The delegate list holds its entries weakly; this one shares the controller's lifetime.
        controller->delegates().add(std::shared_ptr<SVAuthoringSlideshowControllerDelegate>(
            shared_from_this(), static_cast<SVAuthoringSlideshowControllerDelegate *>(this)));
        m_delegateOf = controller;
    }
    // The stage draws on demand, into a drawable of the view's size, for this controller.
    if (m_stageView) {
        m_stageView->setRenderDelegate(m_frameRenderer);
        m_stageView->setPaused(true);
        m_stageView->setStageViewController(
            std::static_pointer_cast<SVMacAuthoringStageViewController>(shared_from_this()));
        // The stage takes drops for the document it is prepared for; its handlers are installed once.
        if (m_stageView->potentialDropHandlers().empty() || m_stageView->document() != document()) {
            // Emptied first, so that handlers made for the former document do not stay beside the
            // new ones.
            m_stageView->potentialDropHandlers().clear();
            m_stageView->addDropHandlers(document(), view()->findChild<QWidget *>(QStringLiteral(
                                                         "SVMacAuthoringStageViewController.stageView")));
        }
        // A document of another type becomes null here, which leaves the stage view without an
        // undo manager.
        m_stageView->setDocument(std::dynamic_pointer_cast<SVMacAuthoringDocument>(document()));
    }
    updateMaskColor();
    reload();
}

// Takes back what prepare() connected but keeps the view, the renderer and both indexes, so a
// later prepare() shows the same slide position. The container and the selection style getter are
// dropped as well, and prepare() puts back neither.
void SVMacAuthoringStageViewController::cleanup()
{
    platform::logStage().debug(instanceIdentifier() + QStringLiteral(".cleanup()"));
    // A drag cut short by the document leaving still closes its undo step while the manager is there.
    if (m_stageView) {
        m_stageView->endActiveGesture();
        // Comes after endActiveGesture(), so that the end of the gesture can still reach this
        // controller through the view.
        m_stageView->setStageViewController(nullptr);
    }
    endEditing();
    if (const auto controller = m_delegateOf.lock())
        controller->delegates().remove(this);
    m_delegateOf.reset();
    m_container.reset();
    m_guides->observers().clear();
    m_preferenceObservers.clear();
    m_gestureObservers.clear();
    if (m_frameRenderer) {
        m_frameRenderer->selectionStyleGetter = nullptr;
        // Showing no document and no slide empties the stage without destroying the renderer.
        m_frameRenderer->show(nullptr, nullptr);
    }
}

void SVMacAuthoringStageViewController::logSlideIndex(std::optional<qint64> index) const
{
    platform::logStage().debug([this, index] {
        return instanceIdentifier() + QStringLiteral(".slideIndex = ") +
               (index ? QString::number(*index) : QStringLiteral("nil"));
    });
}

// An unchanged index returns early and draws nothing, so code that needs the same index shown
// afresh calls reload() itself. The insertion and removal handlers write m_slideIndex directly
// when the number changes but the slide on the stage does not.
void SVMacAuthoringStageViewController::setSlideIndex(std::optional<qint64> index)
{
    logSlideIndex(index);
    if (m_slideIndex == index)
        return;
    m_slideIndex = index;
    reload();
}

// The index chooses which of a layer's transforms the hit test, the zoom commands and the gestures
// act on. It is stored even without a view; loadView() passes it on later.
void SVMacAuthoringStageViewController::setKeyframeIndex(int index)
{
    m_keyframeIndex = index;
    if (m_frameRenderer)
        m_frameRenderer->setKeyframeIndex(index);
}

void SVMacAuthoringStageViewController::setSelectionStyleGetter(
    SVMacAuthoringStageFrameRenderer::SelectionStyleGetter getter)
{
    // The getter is kept only by the renderer. Set before the view is loaded, it is lost, so this
    // must follow the loading of the view.
    if (m_frameRenderer)
        m_frameRenderer->selectionStyleGetter = std::move(getter);
}

std::shared_ptr<SVSlideObject> SVMacAuthoringStageViewController::slideObject() const
{
    return SVMacAuthoringStageContainerViewController::slideAt(document(), m_slideIndex);
}

SVStageWindowActions SVMacAuthoringStageViewController::windowActions() const
{
    const auto container = containerViewController();
    return container ? container->windowActions() : SVStageWindowActions();
}

// Compares positions, not objects, so the answer is right only while didInsert() and willRemove()
// keep m_slideIndex up to date. False when there is no slide or the stage shows none.
bool SVMacAuthoringStageViewController::showsSlide(const std::shared_ptr<SVSlideObject> &slide) const
{
    return slide && m_slideIndex && slide->index() == m_slideIndex;
}

// An empty list without a renderer. The frontmost layer comes last, so code that looks for the
// topmost one walks the list backwards, as hitTest() does.
std::vector<SVMacAuthoringStageFrameRenderer::LayerEntry> SVMacAuthoringStageViewController::layerRenderers() const
{
    return m_frameRenderer ? m_frameRenderer->layerRendererEntries()
                           : std::vector<SVMacAuthoringStageFrameRenderer::LayerEntry>();
}

void SVMacAuthoringStageViewController::setIsEditingMask(bool editing)
{
    if (m_isEditingMask == editing)
        return;
    m_isEditingMask = editing;
    if (m_frameRenderer)
        SVAuthoringStageRenderer::redraw(m_stageView);
}

// Shows the slide at the current index again, whether or not the index changed. The renderer gets
// the slide before the guides are observed and marked for update, and the grid waits for a later
// turn of the main queue.
void SVMacAuthoringStageViewController::reload()
{
    if (m_frameRenderer)
        m_frameRenderer->show(document(), slideObject());
    observeGuides();
    m_guides->setNeedsUpdateGuides();
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    platform::DispatchQueue::main().async([weakSelf] {
        if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock()))
            self->m_guides->displayGridIfNeeded();
    });
}

void SVMacAuthoringStageViewController::observeGuides()
{
    // Every reload() comes through here. Without clearing first, the observers would pile up and
    // one change would redraw the grid several times. With no document or slide the lists simply
    // stay empty.
    m_guides->observers().clear();
    m_preferenceObservers.clear();
    if (!document() || !slideObject())
        return;
    m_guides->observeUpdateGuideNotifications();
    m_guides->observeSnapGuidesNotifcations();
    observePanAndZoomFixPointNotification();
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Accepts any arguments, so the same function serves as the receiver of a preference's change,
    // whatever that passes, and as the plain call below.
    const auto redrawGrid = [weakSelf](auto &&...) {
        if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock())) {
            self->m_guides->displayGridIfNeeded();
            SVAuthoringStageRenderer::redraw(self->stageView());
        }
    };
    m_preferenceObservers.push_back(SVPrefs::shared().showGrid.didChange().sink(redrawGrid));
    // The grid's spacing and snapping have no typed preference; any change of the store is checked.
    m_preferenceObservers.push_back(SVPrefs::shared().objectWillChange().sink([weakSelf, redrawGrid] {
        // The store announces a change before it happens. Reading the spacing and snapping at once
        // could still give the old values, so the check is put off to a later turn of the main
        // queue.
        platform::DispatchQueue::main().async([weakSelf, redrawGrid] {
            if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock())) {
                redrawGrid();
                self->m_guides->setNeedsUpdateGuides();
            }
        });
    }));
}

std::shared_ptr<SVAuthoringStageRenderer> SVMacAuthoringStageViewController::stageRenderer() const
{
    return m_frameRenderer ? m_frameRenderer->stageRenderer() : nullptr;
}

// The target belongs to the container, not to one stage, so the left and right stages answer with
// the same object.
std::shared_ptr<SVVisualObject> SVMacAuthoringStageViewController::targetVisualObject() const
{
    const auto container = containerViewController();
    return container ? container->targetVisualObject() : nullptr;
}

bool SVMacAuthoringStageViewController::alwaysShowsGrid()
{
    return SVPrefs::shared().showGrid.value() == SVPrefs::ShowGrid::always;
}

bool SVMacAuthoringStageViewController::snapToGrid()
{
    return SVPrefs::shared().snapToGrid();
}

int SVMacAuthoringStageViewController::gridSpacing()
{
    return SVPrefs::shared().gridSpacing();
}

void SVMacAuthoringStageViewController::didChangeSlideshow()
{
    reload();
}

// Called after the slide is in. With slide 3 shown, an insertion at 5 changes nothing, one at 3
// shows the new slide there, and one at 1 makes the index 4 without drawing. Only the stage at
// keyframe 0 asks the container to sync, so a stage at another keyframe does not ask a second
// time.
void SVMacAuthoringStageViewController::didInsert(const std::shared_ptr<SVSlideObject> &, qsizetype index)
{
    if (!m_slideIndex) {
        // The stage shows no slide since the show's last one went: the slide that comes (the undo of that
        // removal, say) is shown as the playhead finds it, on both stages.
        if (const auto container = m_container.lock(); container && m_keyframeIndex == 0)
            container->syncSlideIndex();
        return;
    }
    if (index > *m_slideIndex)
        return;
    if (index == *m_slideIndex) {
        // The index keeps its value here, so setSlideIndex() would return early; reload() is what
        // brings the new slide onto the stage.
        reload();
        // The container follows the slide now shown too: the first slide of an empty show comes without a
        // move of the playhead, and its start and finish stand side by side when it is animated.
        if (const auto container = m_container.lock(); container && m_keyframeIndex == 0)
            container->syncSlideIndex();
        return;
    }
    // A slide inserted before the one shown moves it one on: the stage keeps showing it, renderers and
    // all, under its new index.
    m_slideIndex = *m_slideIndex + 1;
    logSlideIndex(m_slideIndex);
}

// Called while the slide is still in the list. With slide 2 of five shown (indexes 0 to 4),
// removing 4 changes nothing, removing 0 makes the index 1, and removing 2 shows slide 3 and then
// calls it 2. If the last slide is both shown and removed, the stage becomes empty.
void SVMacAuthoringStageViewController::willRemove(const std::shared_ptr<SVSlideObject> &, qsizetype index)
{
    const auto controller = authoringController();
    if (!controller || !m_slideIndex || index > *m_slideIndex)
        return;
    if (index < *m_slideIndex) {
        // A slide removed before the one shown moves it one back: the stage keeps showing it, renderers and
        // all, under the index it has once the removal is done.
        m_slideIndex = *m_slideIndex - 1;
        logSlideIndex(m_slideIndex);
        return;
    }
    // The stage moves on to the slide that takes the removed one's place: it is shown now, while it is
    // still one further on, and keeps the index it has once the removal is done.
    const qint64 count = controller->countOfSlideObjects();
    // The count still includes the slide being removed: with five slides and index 4, 4 + 1 >= 5
    // means that no slide follows to take its place.
    if (index + 1 >= count) {
        setSlideIndex(std::nullopt);
        return;
    }
    m_slideIndex = index + 1;
    reload();
    // Written without a reload on purpose: until the removal is done, this index still belongs to
    // the slide that is leaving, and a reload would bring it back onto the stage.
    m_slideIndex = index;
    logSlideIndex(m_slideIndex);
    // The playhead stays where it is: the container follows the slide that takes the removed one's place once
    // the removal is done, with one stage or two as that slide is animated or not.
    if (m_keyframeIndex == 0) {
        // Captures the container weakly instead of the controller, since only the container is
        // needed once the removal is over.
        platform::DispatchQueue::main().async([container = m_container] {
            if (const auto shown = container.lock())
                shown->syncSlideIndex();
        });
    }
}

void SVMacAuthoringStageViewController::didInsert(const std::shared_ptr<SVVisualObject> &layer,
                                                  const std::shared_ptr<SVSlideObject> &slide, qsizetype)
{
    if (!showsSlide(slide))
        return;
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Held weakly, so a layer that is gone by the time the task runs is not given a renderer.
    const std::weak_ptr<SVVisualObject> weakLayer = layer;
    platform::DispatchQueue::main().asyncIfNeeded([weakSelf, weakLayer] {
        const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock());
        if (const auto layer = weakLayer.lock(); self && layer && self->m_frameRenderer)
            self->m_frameRenderer->insertLayer(layer);
    });
}

void SVMacAuthoringStageViewController::willRemove(const std::shared_ptr<SVVisualObject> &layer,
                                                   const std::shared_ptr<SVSlideObject> &slide, qsizetype)
{
    if (!showsSlide(slide))
        return;
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // The layer is held strongly here, unlike in the insertion above: the slide is about to let go
    // of it, and the renderer needs it to find the entry to remove.
    platform::DispatchQueue::main().asyncIfNeeded([weakSelf, layer] {
        const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock());
        if (self && self->m_frameRenderer)
            self->m_frameRenderer->removeLayer(layer);
    });
}

// The layer that the zoom commands act on: the first selected one that lies on this slide, else
// the last in the slide's list. Selected objects of another kind or on another slide are passed
// over. Null only without a slide or on a slide without layers.
std::shared_ptr<SVVisualObject> SVMacAuthoringStageViewController::targetLayer() const
{
    const auto slide = slideObject();
    if (!slide || slide->visualObjects().empty())
        return nullptr;
    const auto document = this->document();
    if (document && document->slideshowController()) {
        if (const auto &selection = document->slideshowController()->visualObjectsController()) {
            for (const auto &object : selection->selectedObjects()) {
                auto layer = std::dynamic_pointer_cast<SVVisualObject>(object);
                const auto &layers = slide->visualObjects();
                if (layer && std::find(layers.begin(), layers.end(), layer) != layers.end())
                    return layer;
            }
        }
    }
    return slide->visualObjects().back();
}

void SVMacAuthoringStageViewController::setTargetZoom(double zoom)
{
    const auto layer = targetLayer();
    const auto transform = layer ? layer->objectInTransformsAtIndex(m_keyframeIndex) : nullptr;
    // A null layer also gives a null transform, so locked() is never called on null. Values that
    // are not finite are refused here because the limit below would let infinity through.
    if (!transform || !std::isfinite(zoom) || layer->locked())
        return;
    // There is a lower limit but no upper one.
    transform->setZoom(std::max(zoom, SVTransform::minimumZoom()));
}

void SVMacAuthoringStageViewController::zoomToStage(bool fill)
{
    const auto layer = targetLayer();
    const auto document = this->document();
    if (!layer || !document || !document->settings())
        return;
    const QSizeF size = layer->logicalSize();
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones, before the divisions below.
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    const SVSettings::Values &stage = document->settings()->values();
    const double across = double(stage.width) / size.width();
    const double down = double(stage.height) / size.height();
    // Filling takes the larger ratio, fitting the smaller. On a 3840 by 2160 stage a layer of 1920
    // by 1440 has the ratios 2 and 1.5: filling gives 3840 by 2880, which overlaps the height, and
    // fitting gives 2880 by 2160, which leaves room at the sides. The layer's rotation is not
    // considered.
    setTargetZoom(fill ? std::max(across, down) : std::min(across, down));
}

void SVMacAuthoringStageViewController::zoomToFillStage()
{
    zoomToStage(true);
}

void SVMacAuthoringStageViewController::zoomToFitStage()
{
    zoomToStage(false);
}

// The step is a factor, so one step up and one step down lead back to the same zoom apart from
// rounding and the minimum. Locked layers are refused in setTargetZoom().
void SVMacAuthoringStageViewController::incrementZoom()
{
    const auto layer = targetLayer();
    if (const auto transform = layer ? layer->objectInTransformsAtIndex(m_keyframeIndex) : nullptr)
        setTargetZoom(transform->zoom() * zoomStep);
}

void SVMacAuthoringStageViewController::decrementZoom()
{
    const auto layer = targetLayer();
    if (const auto transform = layer ? layer->objectInTransformsAtIndex(m_keyframeIndex) : nullptr)
        setTargetZoom(transform->zoom() / zoomStep);
}

// ---- Stage coordinates and targeting ----

QSizeF SVMacAuthoringStageViewController::stageSize() const
{
    const auto document = this->document();
    // A fixed size stands in when there are no settings, so coordinates can still be converted. A
    // zero size from the settings is passed on; stageScaleFactor() deals with it.
    if (!document || !document->settings())
        return QSizeF(3840, 2160);
    const SVSettings::Values &values = document->settings()->values();
    return QSizeF(double(values.width), double(values.height));
}

// View units per stage unit for a stage fitted inside the padding. If 960 by 1080 remains for a
// 3840 by 2160 stage, the ratios are 0.25 and 0.5 and the smaller, 0.25, fits both ways. Zero
// means that there is no usable mapping.
double SVMacAuthoringStageViewController::stageScaleFactor() const
{
    const QWidget *view = viewIfLoaded();
    const QSizeF stage = stageSize();
    if (!view || !(stage.width() > 0) || !(stage.height() > 0))
        return 0.0;
    const double padding = SVMacAuthoringStageFrameRenderer::padding;
    // A view narrower than its padding counts as having no room, which gives a factor of 0 instead
    // of a negative one that would mirror the stage.
    const double width = std::max(0.0, view->width() - 2 * padding);
    const double height = std::max(0.0, view->height() - 2 * padding);
    return std::min(height / stage.height(), width / stage.width());
}

// Stage coordinates start at the centre and grow upwards, while the view's start at the top left
// and grow downwards. In a view of 1000 by 600 with a factor of 0.25, the view point (600, 200)
// becomes (400, 400). There is no answer when the factor is 0, which would mean dividing by it, or
// when the point is not finite.
std::optional<QPointF> SVMacAuthoringStageViewController::stagePoint(const QPointF &viewPoint) const
{
    const double k = stageScaleFactor();
    const QWidget *view = viewIfLoaded();
    if (!view || !(k > 0) || !std::isfinite(viewPoint.x()) || !std::isfinite(viewPoint.y()))
        return std::nullopt;
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    return QPointF((viewPoint.x() - centre.x()) / k, (centre.y() - viewPoint.y()) / k);
}

// The inverse of stagePoint(): with the same view and factor, (400, 400) goes back to (600, 200).
// It has no way to report failure: without a view it answers (0, 0), and with a factor of 0 each
// finite point lands on the centre.
QPointF SVMacAuthoringStageViewController::viewPoint(const QPointF &stagePoint) const
{
    const QWidget *view = viewIfLoaded();
    if (!view)
        return QPointF();
    const double k = stageScaleFactor();
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    return QPointF(centre.x() + stagePoint.x() * k, centre.y() - stagePoint.y() * k);
}

// Finds the topmost unlocked layer under the point, going from front to back. A locked layer is
// skipped, so the press reaches the layer beneath it. The background and foreground pictures are
// not among the entries and are never hit. An empty Hit means that nothing was found.
SVMacAuthoringStageViewController::Hit SVMacAuthoringStageViewController::hitTest(const QPointF &viewPoint) const
{
    const std::optional<QPointF> point = stagePoint(viewPoint);
    if (!point)
        return {};
    const auto entries = layerRenderers();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const auto layer = it->layer.lock();
        const auto transform = layer ? layer->objectInTransformsAtIndex(m_keyframeIndex) : nullptr;
        if (!layer || !it->mixin() || layer->locked() || !transform)
            continue;
        if (isMouseInsideBounds(viewPoint, it->renderer, layer, transform))
            return {it->renderer, layer, transform, layer->size()};
    }
    return {};
}

// While an object is pinned only that object may be changed; a null layer is allowed in either
// case. Without a container nothing may be changed.
bool SVMacAuthoringStageViewController::allowModifying(const std::shared_ptr<SVVisualObject> &layer) const
{
    const auto container = containerViewController();
    if (!container)
        return false;
    return !layer || !container->pinnedVisualObject() || container->pinnedVisualObject() == layer;
}

// Makes the pressed layer the container's target. Nothing happens while the target is locked,
// until performGestureCleanup() unlocks it. With a pinned object the selection stays as it is, and
// only a renderer of that object is accepted.
void SVMacAuthoringStageViewController::makeTargetIfNeeded(const std::shared_ptr<SVVisualObject> &layer,
                                                           const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    const auto controller = authoringController();
    const auto slide = slideObject();
    const auto container = containerViewController();
    if (!controller || !slide || !container || container->isTargetLocked())
        return;
    if (const auto &pinned = container->pinnedVisualObject()) {
        const auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get());
        if (!mixin || mixin->visualObject() != pinned)
            return;
    } else {
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        if (layer)
            layers.push_back(layer);
        controller->select({slide}, layers, {}, true);
    }
    // Both branches end here, so a press on the pinned object in the other stage still moves the
    // target to that stage's keyframe.
    container->setTargetKeyframeIndex(m_keyframeIndex);
    container->selectLayerRenderer(renderer);
}

// Clears the selection marks on both stages of the container, not only on this one, since the same
// layers can be marked in each. A pinned object blocks this, as it must remain the target.
void SVMacAuthoringStageViewController::deselectLayers()
{
    const auto container = containerViewController();
    const auto controller = authoringController();
    const auto slide = slideObject();
    if (!container || !controller || !slide || container->pinnedVisualObject())
        return;
    container->setTargetKeyframeIndex(m_keyframeIndex);
    for (const auto &stage : {container->leftStageViewController(), container->rightStageViewController()}) {
        if (!stage || !stage->frameRenderer())
            continue;
        // The background and foreground renderers are kept apart from the layer entries and need a
        // pass of their own.
        const auto &frame = *stage->frameRenderer();
        for (const auto &renderer : {frame.backgroundLayerRenderer(), frame.foregroundLayerRenderer()})
            if (auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get()))
                mixin->layerRenderer().setSelected(false);
        for (const auto &entry : frame.layerRendererEntries())
            if (auto *mixin = entry.mixin())
                mixin->layerRenderer().setSelected(false);
        SVAuthoringStageRenderer::redraw(stage->stageView());
    }
    // The slide stays selected, with no layers.
    controller->select({slide}, {}, {}, true);
}

void SVMacAuthoringStageViewController::mouseDown(const QPointF &viewPoint)
{
    const auto document = this->document();
    if (!document || mode() != SVControllerMode::authoring)
        return;
    platform::UndoManager *undo = document->undoManager();
    // One function for both paths below, so that a press selects in the same way with and without
    // an undo manager.
    const auto press = [&] {
        if (const Hit hit = hitTest(viewPoint); hit.layer)
            makeTargetIfNeeded(hit.layer, hit.renderer);
        else
            deselectLayers();
    };
    if (!undo) {
        press();
        return;
    }
    undo->makeDiscardableChanges([&] {
        press();
        // Named inside the block, so that the name goes to the selection's own undo step and not
        // to the one before it.
        undo->setActionName(platform::Localization::shared().localized(
            QStringLiteral("Selection"), QStringLiteral("SVMacAuthoringStageViewController"),
            QStringLiteral("-custom")));
    });
}

// ---- Gestures ----

bool SVMacAuthoringStageViewController::isMouseInsideBounds(const QPointF &viewPoint,
                                                            const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                            const std::shared_ptr<SVVisualObject> &layer,
                                                            const std::shared_ptr<SVTransform> &transform) const
{
    // Two tests in order: first the layer's transformed rectangle, then the mask if there is one.
    // A missing layer, transform or mixin, or a view without a usable scale, counts as outside.
    const std::optional<QPointF> point = stagePoint(viewPoint);
    const auto *mixin = dynamic_cast<const SVAuthoringLayerRendererMixin *>(renderer.get());
    if (!point || !layer || !transform || !mixin)
        return false;
    // The model's size: the renderer knows its picture's only once it has loaded.
    if (!SVAuthoringLayerRendererMixin::hitTestRect(*point, layer->logicalSize(), transform->values(), QPointF()))
        return false;
    // Without an enabled mask the rectangle alone decides. With one, the renderer must also accept
    // the point at this keyframe, so a press on the masked-away part can reach what lies beneath.
    const auto mask = layer->effectMask();
    return !mask || !mask->enabled() || mixin->hitTest(*point, m_keyframeIndex, QPointF(), false, true);
}

// Checks the kind of event only, not its position. The second press of a double click arrives from
// Qt under another event type and is not matched as such.
bool SVMacAuthoringStageViewController::isMouseDownInLocalStageView(const QSinglePointEvent &event) const
{
    return m_stageView && event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton;
}

// Lists the gestures of one layer in order of precedence, since the first that recognizes an event
// takes it. The mask's gestures therefore come before the layer's control points, zoom, rotation
// and move. A layer without a transform at this keyframe gets none.
std::vector<SVMacGesture>
SVMacAuthoringStageViewController::layerGestures(const SVMacAuthoringStageFrameRenderer::LayerEntry &entry)
{
    namespace g = SVMacStageLayerGestures;
    std::vector<SVMacGesture> gestures;
    const auto layer = entry.layer.lock();
    const auto transform = layer ? layer->objectInTransformsAtIndex(m_keyframeIndex) : nullptr;
    if (!transform || !entry.mixin())
        return gestures;
    const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(shared_from_this());
    // Some of the factories may have no gesture to offer for a layer; those are left out, so the
    // list holds no empty places.
    const auto append = [&gestures](std::optional<SVMacGesture> gesture) {
        if (gesture)
            gestures.push_back(std::move(*gesture));
    };
    const auto &renderer = entry.renderer;
    const auto maskEffect = layer->effectMask();
    // Null without a mask or when the mask has no transform at this keyframe; the four mask
    // gestures are then skipped. Whether the mask is enabled is not asked here.
    const auto mask = maskEffect ? maskEffect->objectInTransformsAtIndex(m_keyframeIndex) : nullptr;
    append(g::doubleClickGesture(self, renderer, layer));
    append(g::zoomLayerTrackpadGesture(self, renderer, transform));
    append(g::rotateLayerTrackpadGesture(self, renderer, transform));
    if (const auto text = std::dynamic_pointer_cast<SVTextObject>(layer))
        append(g::moveBubbleTailMouseGesture(self, renderer, text, transform));
    if (mask) {
        append(g::maskControlPointMouseGesture(self, renderer, layer, mask, std::nullopt));
        append(g::rotateMaskMouseGesture(self, renderer, layer, mask));
        append(g::zoomMaskMouseGesture(self, renderer, layer, mask));
        append(g::moveMaskMouseGesture(self, renderer, layer, mask));
    }
    append(g::layerControlPointMouseGesture(self, renderer, layer, transform, std::nullopt));
    append(g::moveFixPointMouseGesture(self, renderer, layer, transform, std::nullopt));
    gestures.push_back(g::zoomLayerMouseGesture(self, renderer, layer, transform));
    gestures.push_back(g::rotateLayerMouseGesture(self, renderer, layer, transform));
    gestures.push_back(g::moveLayerMouseGesture(self, renderer, layer, transform));
    append(g::layerContextMenuGesture(self, renderer, layer, transform));
    return gestures;
}

// Gives every renderer that can hold gestures a fresh list and then watches for whatever would
// make those lists outdated. It runs when the frame renderer asks for it and again after each
// observed change.
void SVMacAuthoringStageViewController::updateGestures()
{
    // Dropped before anything else, so repeated calls do not stack observers, and none stay behind
    // when there is no renderer.
    m_gestureObservers.clear();
    if (!m_frameRenderer)
        return;
    const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(shared_from_this());
    for (const bool foreground : {false, true}) {
        const auto &renderer =
            foreground ? m_frameRenderer->foregroundLayerRenderer() : m_frameRenderer->backgroundLayerRenderer();
        if (auto *mixin = dynamic_cast<SVMacGestureMixin *>(renderer.get()))
            mixin->setPotentialAuthoringGestures(
                SVMacStageLayerGestures::backgroundGestures(self, renderer, foreground));
    }
    // A layer's gestures go on its first renderer, the picture; the others draw over the same layer.
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    for (const auto &entry : layerRenderers()) {
        const auto layer = entry.layer.lock();
        auto *mixin = dynamic_cast<SVMacGestureMixin *>(entry.renderer.get());
        if (!layer || !mixin || std::find(layers.begin(), layers.end(), layer) != layers.end())
            continue;
        layers.push_back(layer);
        mixin->setPotentialAuthoringGestures(layerGestures(entry));
    }
    // The gestures hold the transforms they act on: when a layer, its mask or the settings get other
    // transform objects, the gestures are made again.
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Put off to a later turn because updateGestures() clears m_gestureObservers, and that would
    // destroy the very observer whose callback is still running.
    const auto remake = [weakSelf](platform::Object &, const platform::KeyValueChange &) {
        platform::DispatchQueue::main().async([weakSelf] {
            if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock()))
                self->updateGestures();
        });
    };
    for (const auto &layer : layers) {
        for (const char *key : {"transforms", "effectMask"})
            m_gestureObservers.emplace_back(layer, QString::fromLatin1(key), platform::KVO::Options(), remake);
        // When a layer gets another mask, the "effectMask" observer starts a remake, and that pass
        // attaches this observer to the new mask.
        if (const auto mask = layer->effectMask())
            m_gestureObservers.emplace_back(mask, QStringLiteral("transforms"), platform::KVO::Options(), remake);
    }
    if (const auto document = this->document(); document && document->settings())
        for (const char *key : {"backgroundTransform", "foregroundTransform"})
            m_gestureObservers.emplace_back(document->settings(), QString::fromLatin1(key), platform::KVO::Options(),
                                            remake);
}

// The fallback for a left press that no other gesture took. In spite of its name it can also
// select: onBegan runs mouseDown(), which repeats the hit test and deselects only when no layer is
// found. None without a slide, a document or an authoring controller.
std::optional<SVMacGesture>
SVMacAuthoringStageViewController::deselectLayerMouseGesture(const std::shared_ptr<SVSlideObject> &slide)
{
    if (!slide || !document() || !authoringController())
        return std::nullopt;
    // Weak because the stage view, which this controller owns, keeps a copy of the gesture while
    // it is active.
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const auto self = [weakSelf] {
        return std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock());
    };
    SVMacGesture gesture;
    gesture.name = QStringLiteral("deselectLayerMouseGesture(for:)");
    gesture.recognize = [self](const QSinglePointEvent &event) {
        const auto stage = self();
        return stage && stage->isMouseDownInLocalStageView(event);
    };
    gesture.onBegan = [self](const QSinglePointEvent &event) {
        const auto stage = self();
        if (!stage)
            return;
        // A selection is navigation: the step it makes never makes the document edited.
        if (platform::UndoManager *undo = stage->undoManager())
            undo->setActionIsDiscardable(true);
        stage->mouseDown(event.position());
    };
    return gesture;
}

// The stage's complete list for an event, the frontmost first; the order decides who gets the
// event when several gestures would recognize it. Empty outside authoring mode, without a document
// or before the view is loaded.
std::vector<SVMacGesture> SVMacAuthoringStageViewController::orderedGestures()
{
    std::vector<SVMacGesture> gestures;
    if (mode() != SVControllerMode::authoring || !document() || !m_frameRenderer)
        return gestures;
    // Renderers without the mixin add nothing. A layer's further renderers add nothing new either,
    // as updateGestures() fills only the first.
    const auto add = [&gestures](const std::shared_ptr<SVLayerRendererProtocol> &renderer) {
        if (const auto *mixin = dynamic_cast<const SVMacGestureMixin *>(renderer.get()))
            gestures.insert(gestures.end(), mixin->potentialAuthoringGestures().begin(),
                            mixin->potentialAuthoringGestures().end());
    };
    // The foreground picture lies above every layer, the background below them.
    add(m_frameRenderer->foregroundLayerRenderer());
    const auto entries = layerRenderers();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        add(it->renderer);
    add(m_frameRenderer->backgroundLayerRenderer());
    // Must stay last: it recognizes every left press, so a gesture placed after it would never
    // receive one.
    if (auto deselect = deselectLayerMouseGesture(slideObject()))
        gestures.push_back(std::move(*deselect));
    return gestures;
}

// The common ending of a layer gesture: it ends the snap guides, names the undo step and releases
// what the gesture held. An empty action name leaves the present name of the undo step as it is.
void SVMacAuthoringStageViewController::performGestureCleanup(const std::shared_ptr<SVVisualObject> &,
                                                              const QString &actionName)
{
    m_guides->sendSnapGuidesEndNotification();
    m_guides->sendUpdateGuidesNotification();
    if (auto *undo = undoManager(); undo && !actionName.isEmpty())
        undo->setActionName(actionName);
    // Until this lock is lifted, makeTargetIfNeeded() ignores presses on other layers.
    if (const auto container = containerViewController())
        container->setIsTargetLocked(false);
    // Lifted before the notification goes out, so that whoever handles it does not find the
    // updates still suspended.
    setSuspendUpdatingPanAndZoomFixPoint(false);
    sendPanAndZoomFixPointNotification();
}

platform::UndoManager *SVMacAuthoringStageViewController::undoManager() const
{
    const auto document = this->document();
    return document ? document->undoManager() : nullptr;
}
