/*
 * Runs the start and finish stages of the slide under the playhead side by side and keeps track of
 * what the user is editing on them. The playhead leads to setSlideIndex(), which hands the slide
 * to both stages and animates the layout between one stage and two. Changes of selection, keyframe
 * or mask editing lead to syncTargetObjects(), whose queued pass works out the target layer,
 * transform and renderer, renews the observers on them and fades the control bar. Build it with
 * make(), then call prepare() once the document is set; cleanup() undoes the subscriptions and the
 * controls.
 */
#include "SVMacAuthoringStageContainerViewController.h"

#include "SVFadingOpacityEffect.h"
#include "SVMacAuthoringStageControlsView.h"
#include "SVMacAuthoringStageView.h"
#include "SVMacAuthoringStageViewController.h"

#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "editingrenderers/SVAuthoringStageRenderer.h"

#include "controllers/SVSlideshowController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "effects/SVMaskEffectObject.h"
#include "gpustage/SVTextureTileCache.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "preferences/SVAppPreferences.h"
#include "renderers/SVMetalLayerRenderer.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <chrono>
#include <cmath>

QString SVMacAuthoringStageContainerViewController::localizedStageString(const char *key)
{
    return platform::Localization::shared().localized(
        QString::fromUtf8(key), QStringLiteral("SVMacAuthoringStageViewController"), QStringLiteral("-custom"));
}

namespace {

SVAuthoringLayerRendererMixin *mixinOf(const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    // The cast gives null both for a missing renderer and for one without the mixin, so the two
    // helpers below accept either and do nothing or answer false.
    return dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get());
}

void setSelected(const std::shared_ptr<SVLayerRendererProtocol> &renderer, bool selected)
{
    if (auto *mixin = mixinOf(renderer))
        mixin->layerRenderer().setSelected(selected);
}

bool isSelected(const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    const auto *mixin = mixinOf(renderer);
    return mixin && mixin->layerRenderer().isSelected();
}

// Tells the container when its view changes size or is shown; the container places the stages itself.
class ViewWatcher : public QObject {
public:
    ViewWatcher(QWidget *view, std::function<void(QEvent::Type)> onEvent)
        : QObject(view), m_view(view), m_onEvent(std::move(onEvent))
    {
        // The watcher is a child of the view it watches and is deleted with it, which is why
        // loadView() creates it without keeping a pointer.
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            m_onEvent(event->type());
        // The event is only observed: returning false lets the view handle its own resize and
        // show.
        return false;
    }

private:
    QWidget *m_view;
    std::function<void(QEvent::Type)> m_onEvent;
};

// The stage views are GL windows, which a real display draws over the plain widgets beside them: what lies
// over a stage is a native window of its own, stacked above.
void stackAboveStages(QWidget *overlay)
{
    if (!overlay)
        return;
    overlay->setAttribute(Qt::WA_NativeWindow);
    overlay->raise();
}

constexpr int controlsWidth = 600;
constexpr int controlsHeight = 60;

} // namespace

std::shared_ptr<SVMacAuthoringStageContainerViewController> SVMacAuthoringStageContainerViewController::make()
{
    // The stages are created here and not in the constructor, and loadView() uses both without a
    // check, so a container has to come from this function.
    auto controller = std::make_shared<SVMacAuthoringStageContainerViewController>();
    controller->m_left = std::make_shared<SVMacAuthoringStageViewController>();
    controller->m_right = std::make_shared<SVMacAuthoringStageViewController>();
    controller->m_left->setKeyframeIndex(0);
    controller->m_right->setKeyframeIndex(1);
    controller->addChildViewController(controller->m_left);
    controller->addChildViewController(controller->m_right);
    return controller;
}

SVMacAuthoringStageContainerViewController::~SVMacAuthoringStageContainerViewController() = default;

QWidget *SVMacAuthoringStageContainerViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacAuthoringDocument.stage"));
    // Setting the parent puts each stage's view inside the container's, whose coordinates
    // layOutStages() uses for placing them.
    for (const auto &stage : {m_left, m_right})
        stage->view()->setParent(view);
    installStageViews();
    m_pinnedLayerSelectionWarning = new QLabel(localizedStageString("Pinned Layer Selection"), view);
    m_pinnedLayerSelectionWarning->setObjectName(QStringLiteral("SVMacAuthoringDocument.stage.pinned"));
    m_pinnedLayerSelectionWarning->adjustSize();
    m_pinnedLayerSelectionWarning->setHidden(!m_pinnedVisualObject);
    stackAboveStages(m_pinnedLayerSelectionWarning);
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    new ViewWatcher(view, [weakSelf](QEvent::Type type) {
        const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock());
        if (!self)
            return;
        // The minimum size depends on the window around the view, which is looked up when the view
        // is shown; the layout is done for both kinds of event.
        if (type == QEvent::Show)
            self->applyMinimumSize();
        self->layOutStages();
    });
    return view;
}

void SVMacAuthoringStageContainerViewController::installStageViews()
{
    const auto install = [](const std::shared_ptr<SVMacAuthoringStageViewController> &stage, const char *name,
                            const char *caption) {
        QWidget *stageView = stage->view();
        stageView->setObjectName(QString::fromLatin1(name));
        if (QLabel *label = stage->label()) {
            label->setText(localizedStageString(caption));
            label->adjustSize();
            stackAboveStages(label);
        }
    };
    install(m_left, "SVMacAuthoringDocument.stage.left", "Start");
    install(m_right, "SVMacAuthoringDocument.stage.right", "Finish");
    // One stage is the starting state. animateLayout() shows the finish stage when an animated
    // slide arrives.
    m_right->view()->setVisible(false);
    setCaptionOpacity(m_captionAlpha);
}

void SVMacAuthoringStageContainerViewController::layOutStages()
{
    QWidget *view = viewIfLoaded();
    if (!view)
        return;
    // Each stage is the area's width times the factor; the finish stage starts where the start stage
    // ends, so for a still slide it lies just outside the area.
    const int width = view->width();
    const int height = view->height();
    // Both stages get the same rounded width. At 1000 pixels and a factor of 0.5 they take 0 to
    // 500 and 500 to 1000; at a factor of 1 the finish stage starts at 1000, outside the view.
    const int stageWidth = int(std::lround(width * m_stageWidthFactor));
    m_left->view()->setGeometry(0, 0, stageWidth, height);
    m_right->view()->setGeometry(stageWidth, 0, stageWidth, height);
    if (QWidget *controls = m_controlsHostingView) {
        // The bar is centred along the lower edge: in a view of 1000 pixels it starts at 200. In
        // one of 500 it starts at -50 and is cut equally on both sides. It is raised again because
        // it lies over the stages.
        controls->setGeometry((width - controlsWidth) / 2, height - controlsHeight, controlsWidth, controlsHeight);
        controls->raise();
    }
    if (m_pinnedLayerSelectionWarning)
        m_pinnedLayerSelectionWarning->raise();
}

void SVMacAuthoringStageContainerViewController::applyMinimumSize()
{
    QWidget *view = viewIfLoaded();
    QWidget *window = view ? view->window() : nullptr;
    // Only the document window is held to it: a stage row on its own keeps its sidebar's limits.
    if (!window || window == view || window->objectName() != QStringLiteral("SVMacDocumentWindow"))
        return;
    // A minimum set on the window takes the place of the one its panes ask for (the toolbar's width among
    // them): the window is held to both.
    const QSize around = window->size() - view->size();
    const QSize panes = window->minimumSizeHint();
    // The present minimum is one of the candidates, so showing the view again can raise the limit
    // but not lower it. A negative remainder counts as zero.
    window->setMinimumSize(
        std::max({window->minimumWidth(), minimumWidth + std::max(0, around.width()), panes.width()}),
        std::max({window->minimumHeight(), minimumHeight + std::max(0, around.height()), panes.height()}));
}

bool SVMacAuthoringStageContainerViewController::beginEditingTargetText() const
{
    const auto &stage = m_targetKeyframeIndex == 1 ? m_right : m_left;
    return stage && stage->beginEditingTargetText();
}

void SVMacAuthoringStageContainerViewController::installControls()
{
    // Asking for the view loads it if need be, since the host needs a parent; the test that
    // follows makes a second call harmless to an existing bar.
    QWidget *view = this->view();
    if (m_controlsHostingView)
        return;
    const auto document = this->document();
    const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(shared_from_this());
    auto *host = new QWidget(view);
    host->setObjectName(QStringLiteral("SVMacAuthoringDocument.stage.controls"));
    host->setAutoFillBackground(true);
    // A panel of the program's theme over the stage, in the appearance chosen, which it follows.
    m_controlsAppearance = SVColorTheme::follow(host);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *controls =
        new SVMacAuthoringStageControlsView(self, document ? document->sharedUndoManager() : nullptr, host);
    layout->addWidget(controls);
    // The bar fades as a whole; its host is a native window over the stages and shows only while it fades
    // or is shown.
    auto *opacity = new SVFadingOpacityEffect(controls);
    opacity->setOpacity(0.0);
    controls->setGraphicsEffect(opacity);
    m_controlsHostingView = host;
    m_controlsView = controls;
    stackAboveStages(host);
    // The bar starts hidden with an opacity of 0. fadeControls() shows it once a target has a
    // renderer.
    host->setHidden(true);
    layOutStages();
}

void SVMacAuthoringStageContainerViewController::removeControls()
{
    m_controlsAppearance = {};
    // The fade is stopped and deleted before the host, because it is the host's child and its
    // handlers work on the host and the opacity effect.
    if (m_controlsFade)
        m_controlsFade->stop();
    delete m_controlsFade.data();
    delete m_controlsHostingView.data();
}

SVMacAuthoringStageControlsView *SVMacAuthoringStageContainerViewController::controlsView() const
{
    return dynamic_cast<SVMacAuthoringStageControlsView *>(m_controlsView.data());
}

double SVMacAuthoringStageContainerViewController::controlsAlpha() const
{
    const auto *effect =
        m_controlsView ? dynamic_cast<SVFadingOpacityEffect *>(m_controlsView->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 0.0;
}

void SVMacAuthoringStageContainerViewController::fadeControls(bool shown)
{
    QWidget *host = m_controlsHostingView;
    auto *effect = m_controlsView ? dynamic_cast<SVFadingOpacityEffect *>(m_controlsView->graphicsEffect()) : nullptr;
    if (!host || !effect)
        return;
    if (shown) {
        // The host must be visible before a fade in starts, or the animation would run unseen; for
        // a fade out it stays visible until the end.
        host->setHidden(false);
        host->raise();
    }
    const double alpha = shown ? 1.0 : 0.0;
    // A fade in the other direction is turned around from where it is; its end no longer hides the bar.
    if (m_controlsFade)
        m_controlsFade->stop();
    // The animation was started with DeleteWhenStopped, which merely schedules its deletion, so it
    // is deleted at once here. Stopped before its end, it does not emit finished, and the earlier
    // direction cannot change the host's visibility any more.
    delete m_controlsFade.data();
    // Already at the wanted opacity there is nothing to animate. This is the common case, as each
    // pass over the target calls this method; just the host's visibility is set again.
    if (effect->opacity() == alpha) {
        host->setHidden(!shown);
        return;
    }
    auto *fade = new QVariantAnimation(host);
    fade->setDuration(animationMilliseconds);
    // Starting from the current opacity avoids a jump when the direction turns: a fade in stopped
    // at 0.4 fades out from 0.4, over the full duration.
    fade->setStartValue(effect->opacity());
    fade->setEndValue(alpha);
    QObject::connect(fade, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant &value) { effect->setOpacity(value.toDouble()); });
    QObject::connect(fade, &QVariantAnimation::finished, host, [host, shown] { host->setHidden(!shown); });
    m_controlsFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SVMacAuthoringStageContainerViewController::setCaptionOpacity(double alpha)
{
    // Remembered so that the next layout animation can start from the faintness shown now, also
    // when the previous one was interrupted.
    m_captionOpacity = alpha;
    for (const auto &stage : {m_left, m_right}) {
        QLabel *label = stage ? stage->label() : nullptr;
        if (!label)
            continue;
        // A native window cannot be see-through: the caption's own colours carry the faintness, as far as
        // it stays legible.
        const SVColorTheme::CaptionColors colors =
            SVColorTheme::captionColors(HVColorTheme::colorSchemeOf(label), alpha);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colors.text);
        palette.setColor(QPalette::Window, colors.background);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        label->setContentsMargins(6, 2, 6, 2);
        // The size is taken after the margins are set, so that they are included; six pixels on
        // each side make the caption twelve wider than its text.
        label->adjustSize();
        // Since the label stays opaque, an alpha of 0 has to hide it outright.
        label->setVisible(alpha > 0.0);
        if (alpha > 0.0)
            label->raise();
    }
}

void SVMacAuthoringStageContainerViewController::prepare()
{
    // The views must exist before the stages get their document and the controls are installed
    // over them.
    view();
    const auto document = this->document();
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(shared_from_this());
    for (const auto &stage : {m_left, m_right}) {
        stage->setDocument(document);
        stage->setContainerViewController(self);
        // The stage belongs to the container, so its getter holds the container weakly; a strong
        // pointer would keep both alive for good. Once the container is gone no selection style is
        // drawn.
        stage->setSelectionStyleGetter([weakSelf](SVVisualObject *, SVTransform *, SVAuthoringLayerRendererMixin *) {
            const auto container =
                std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock());
            return container ? container->selectionStyle() : SVLayerSelectionStyle::none;
        });
    }
    installControls();
    installObservers();
    // The observers report later changes only, so the slide already under the playhead is fetched
    // explicitly.
    syncSlideIndex();
}

void SVMacAuthoringStageContainerViewController::installObservers()
{
    const auto document = this->document();
    if (!document || !document->slideshowController())
        return;
    const std::shared_ptr<SVSlideshowController> &controller = document->slideshowController();
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Wraps a piece of work into a callback that ignores whatever arguments the sender passes and
    // runs only while the container is alive. One wrapper thus serves the playhead, the
    // preferences and the notification centre.
    const auto with = [weakSelf](auto work) {
        return [weakSelf, work](auto &&...) {
            if (const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock()))
                work(*self);
        };
    };
    m_observers.push_back(controller->playheadDidChange(with([](auto &self) { self.syncSlideIndex(); })));
    // The fix point is drawn again when the user shows or hides it.
    m_observers.push_back(platform::Cancellable::holding(platform::prefs().observe(
        SVAppPreferences::shared().showPanAndZoomFixPoint, with([](auto &self) { self.updatePanAndZoomFixPoint(); }))));
    if (const auto &selection = controller->visualObjectsController()) {
        m_observers.push_back(platform::Cancellable::holding(platform::NotificationCenter::defaultCenter().addObserver(
            HVSelectionController::selectionDidChangeNotification, selection.get(),
            with([](auto &self) { self.syncTargetObjects(); }))));
    }
}

void SVMacAuthoringStageContainerViewController::cleanup()
{
    // A turn interrupted by the window closing leaves no undo group open and no dimmed mask.
    if (m_isUsingJogwheel)
        endUsingJogwheel();
    // The controls go before the subscriptions and the documents are released, so the bar is no
    // longer there when the stages lose their content.
    removeControls();
    m_observers.clear();
    m_fixPointObservers.clear();
    m_targetMaskObserver.cancel();
    m_slideObjectObserver.cancel();
    m_transformObserver.cancel();
    for (const auto &stage : {m_left, m_right})
        if (stage)
            stage->setDocument(nullptr);
}

void SVMacAuthoringStageContainerViewController::documentDidOpen(const std::exception_ptr &)
{
    syncSlideIndex();
}

void SVMacAuthoringStageContainerViewController::documentWillClose()
{
    cleanup();
}

void SVMacAuthoringStageContainerViewController::syncSlideIndex()
{
    const auto document = this->document();
    if (document && document->slideshowController())
        setSlideIndex(document->slideshowController()->playhead());
}

std::shared_ptr<SVSlideObject> SVMacAuthoringStageContainerViewController::slideObject() const
{
    return slideAt(document(), m_slideIndex);
}

std::shared_ptr<SVSlideObject>
SVMacAuthoringStageContainerViewController::slideAt(const std::shared_ptr<SVDocument> &document,
                                                    const std::optional<qint64> &index)
{
    // No index, no document and an index outside the slides all give null: with five slides, 0 to
    // 4 are accepted and -1 and 5 are not. Callers can therefore pass a playhead that has not been
    // checked.
    if (!index || !document || !document->slideshowController())
        return nullptr;
    const auto &controller = document->slideshowController();
    if (*index < 0 || *index >= controller->countOfSlideObjects())
        return nullptr;
    return controller->objectInSlideObjectsAtIndex(*index);
}

void SVMacAuthoringStageContainerViewController::setSlideIndex(std::optional<qint64> index)
{
    platform::logStage().debug([this, index] {
        return instanceIdentifier() + QStringLiteral(".slideIndex = ") +
               (index ? QString::number(*index) : QStringLiteral("nil"));
    });
    // Remembers just whether the textures have to go. With an unchanged index the rest still runs,
    // so the call also serves to bring the stages up to date, for example after the document has
    // opened.
    const bool changed = m_slideIndex != index;
    m_slideIndex = index;
    // Runs after the index is stored, because it asks slideObject(), which looks up the slide by
    // that index.
    resetTargetKeyframeIndexIfNeeded();
    // Cancelled outside the condition, so that the former slide is no longer observed when the new
    // index has no slide.
    m_slideObjectObserver.cancel();
    if (const auto slide = slideObject()) {
        const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        m_slideObjectObserver = platform::Cancellable::holding(platform::KVO(
            slide, QStringLiteral("animated"), platform::KVO::Options(),
            [weakSelf](platform::Object &, const platform::KeyValueChange &) {
                // The reaction waits a turn of the main queue, so that the layout reads the
                // slide's state after the change has been completed. The container is looked up
                // again then, as it may have gone in between.
                platform::DispatchQueue::main().async([weakSelf] {
                    if (const auto self =
                            std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock())) {
                        self->syncLayout();
                        self->resetTargetKeyframeIndexIfNeeded();
                    }
                });
            }));
    }
    syncLayout();
    // The textures of the slide no longer shown go before the new slide loads its own.
    if (changed)
        SVTextureTileCache::shared().purge();
    // Both stages get the slide even when it is still and the finish stage is hidden. When the
    // slide becomes animated later, the observer above has only the layout to change.
    for (const auto &[stage, keyframe] : {std::pair{m_left, 0}, std::pair{m_right, 1}}) {
        stage->setKeyframeIndex(keyframe);
        stage->setSlideIndex(index);
    }
    syncTargetObjects();
}

void SVMacAuthoringStageContainerViewController::syncLayout()
{
    // With no slide the last layout stays as it is, and animateLayout() relies on the view being
    // loaded, which is tested here.
    const auto slide = slideObject();
    if (!slide || !viewIfLoaded())
        return;
    const bool animated = slide->animated();
    // An animated slide gets half the width for each stage and faint captions; a still one gets
    // the full width for the start stage and none. The value is kept for installStageViews(),
    // which may run later.
    m_captionAlpha = animated ? 0.25 : 0.0;
    animateLayout(animated ? 0.5 : 1.0, m_captionAlpha);
}

void SVMacAuthoringStageContainerViewController::animateLayout(double factor, double captionAlpha)
{
    QWidget *view = viewIfLoaded();
    if (m_layoutAnimation)
        m_layoutAnimation->stop();
    // An interrupted animation is removed together with its finish handler, so it cannot set its
    // old end state over the new one.
    delete m_layoutAnimation.data();
    // The finish stage is shown for the whole way in and hidden only once it has left the area.
    const bool twoStages = factor < 1.0;
    // The view may outlive the container in the window's widget tree.
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const auto finish = [weakSelf, twoStages, factor, captionAlpha] {
        const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock());
        if (!self)
            return;
        // The exact end values are set here, whether the animation ran or was skipped.
        self->m_stageWidthFactor = factor;
        self->setCaptionOpacity(captionAlpha);
        self->m_right->view()->setVisible(twoStages);
        self->layOutStages();
    };
    if (twoStages)
        m_right->view()->setVisible(true);
    const double fromFactor = m_stageWidthFactor;
    const double fromAlpha = m_captionOpacity;
    // In a view nobody sees, or one already in the wanted layout, the end state is set at once.
    // finish() still runs in the second case, so the finish stage's visibility is right even
    // without movement.
    if (!view->isVisible() || (fromFactor == factor && fromAlpha == captionAlpha)) {
        finish();
        return;
    }
    auto *animation = new QVariantAnimation(view);
    animation->setDuration(animationMilliseconds);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, view,
                     [weakSelf, fromFactor, fromAlpha, factor, captionAlpha](const QVariant &value) {
                         const auto self =
                             std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock());
                         if (!self)
                             return;
                         const double progress = value.toDouble();
                         // Interpolates from where the layout stands now. Going from 1 to 0.5,
                         // half way gives a factor of 0.75: in a view of 1000 pixels the start
                         // stage is 750 wide and the finish stage begins at 750. The caption goes
                         // from 0 to 0.25 and stands at 0.125 then.
                         self->m_stageWidthFactor = fromFactor + (factor - fromFactor) * progress;
                         self->setCaptionOpacity(fromAlpha + (captionAlpha - fromAlpha) * progress);
                         self->layOutStages();
                     });
    QObject::connect(animation, &QVariantAnimation::finished, view, finish);
    m_layoutAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SVMacAuthoringStageContainerViewController::resetTargetKeyframeIndexIfNeeded()
{
    const auto slide = slideObject();
    // A still slide is edited on the start stage alone, so a target left on the finish stage is
    // moved back. Without a slide the choice is kept.
    if (!slide || slide->animated())
        return;
    setTargetKeyframeIndex(0);
    syncTargetObjects();
}

void SVMacAuthoringStageContainerViewController::setTargetKeyframeIndex(int index)
{
    platform::logStage().debug(instanceIdentifier() + QStringLiteral(".targetKeyframeIndex = ") +
                               QString::number(index));
    const int previous = m_targetKeyframeIndex;
    // An unchanged index registers no undo step and requests no redraw, so
    // resetTargetKeyframeIndexIfNeeded() may call this freely.
    if (index == previous)
        return;
    m_targetKeyframeIndex = index;
    const auto document = this->document();
    if (platform::UndoManager *undo = document ? document->undoManager() : nullptr) {
        const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(shared_from_this());
        // Choosing a stage is navigation: it can be undone, but it never makes the document edited.
        undo->makeDiscardableChanges([&] {
            // Undoing runs this same setter with the former index, which registers the opposite
            // change in its turn; that is what makes the choice of stage redoable.
            undo->registerUndoOperation(self, QStringLiteral("targetKeyframeIndex"),
                                        [previous](SVMacAuthoringStageContainerViewController &container) {
                                            container.setTargetKeyframeIndex(previous);
                                        });
            undo->setActionName(localizedStageString("Selection"));
        });
    }
    redrawStages();
    m_objectWillChange.send();
    syncTargetObjects();
}

std::shared_ptr<SVMacAuthoringStageViewController>
SVMacAuthoringStageContainerViewController::targetStageViewController() const
{
    return m_targetKeyframeIndex == 0 ? m_left : m_right;
}

bool SVMacAuthoringStageContainerViewController::targetHasMask() const
{
    const auto layer = targetVisualObject();
    const auto mask = layer ? layer->effectMask() : nullptr;
    return mask && mask->enabled();
}

void SVMacAuthoringStageContainerViewController::setIsEditingMask(bool editing)
{
    // This test also ends a loop: the pass over the target may turn mask editing off, which queues
    // another pass, and that one finds nothing left to change.
    if (m_isEditingMask == editing)
        return;
    m_objectWillChange.send();
    m_isEditingMask = editing;
    for (const auto &stage : {m_left, m_right})
        stage->setIsEditingMask(editing);
    // The flag decides whether the target transform is the layer's or its mask's, so the target
    // has to be worked out again.
    syncTargetObjects();
    updatePanAndZoomFixPoint();
}

void SVMacAuthoringStageContainerViewController::updatePanAndZoomFixPoint() const
{
    const auto slide = slideObject();
    // The notification carries the slide shown as its object, or null when there is none, and is
    // posted on the main thread.
    platform::NotificationCenter::defaultCenter().postOnMain(
        SVMacAuthoringStageViewController::updatePanAndZoomFixPointNotification, slide.get());
}

void SVMacAuthoringStageContainerViewController::redrawStages() const
{
    for (const auto &stage : {m_left, m_right})
        if (stage && stage->stageView())
            SVAuthoringStageRenderer::redraw(stage->stageView());
}

void SVMacAuthoringStageContainerViewController::setTargetVisualObject(const std::shared_ptr<SVVisualObject> &layer)
{
    // An unchanged target returns early, so the frequent passes do not redraw the stages or notify
    // the controls from here.
    if (layer == targetVisualObject())
        return;
    m_targetVisualObject = layer;
    redrawStages();
    m_objectWillChange.send();
}

void SVMacAuthoringStageContainerViewController::setTargetTransform(const std::shared_ptr<SVTransform> &transform)
{
    if (transform == targetTransform())
        return;
    m_targetTransform = transform;
    redrawStages();
    m_objectWillChange.send();
}

void SVMacAuthoringStageContainerViewController::setTargetLayerRenderer(
    const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    const auto previous = targetLayerRenderer();
    if (renderer == previous)
        return;
    // The former renderer loses its mark before the new one gets it, so the two are not marked at
    // once by this change. Either may be null, which setSelected() ignores.
    setSelected(previous, false);
    setSelected(renderer, true);
    m_targetLayerRenderer = renderer;
    redrawStages();
}

void SVMacAuthoringStageContainerViewController::syncTargetObjects()
{
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Requests under this container's own key are gathered into one pass. Moving to a still slide
    // with the finish stage as target asks three times: from the keyframe setter, from the reset
    // and from setSlideIndex().
    platform::DispatchQueue::main().coalesce(
        instanceIdentifier() + QStringLiteral(".syncTargetObjects"), std::chrono::milliseconds(0), [weakSelf] {
            if (const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock()))
                self->syncTargetObjectsNow();
        });
}

std::shared_ptr<SVLayerRendererProtocol> SVMacAuthoringStageContainerViewController::layerRenderer(
    const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVMacAuthoringStageViewController> &stage)
{
    // A null layer must be turned away here: an entry whose layer has gone also locks to null and
    // would otherwise match it.
    if (!layer || !stage)
        return nullptr;
    for (const auto &entry : stage->layerRenderers())
        if (entry.layer.lock() == layer)
            return entry.renderer;
    return nullptr;
}

void SVMacAuthoringStageContainerViewController::syncTargetObjectsNow()
{
    platform::logStage().verbose(instanceIdentifier() + QStringLiteral("._syncTargetObjects()"));
    // A locked target skips the whole pass, so transforms, observers and the control bar stay as
    // they are until a later pass finds the lock released.
    if (m_isTargetLocked)
        return;
    const auto document = this->document();
    const auto settings = document ? document->settings() : nullptr;
    // Asking the start stage is enough, because selectLayerRenderer() marks the background or
    // foreground on both stages alike.
    const auto &frame = m_left->frameRenderer();
    const auto background = frame ? frame->backgroundLayerRenderer() : nullptr;
    const auto foreground = frame ? frame->foregroundLayerRenderer() : nullptr;
    if (isSelected(background) || isSelected(foreground)) {
        // The background is preferred should both be marked. These two belong to the settings and
        // not to a layer, so there is no target layer, and the one transform has no opposite
        // keyframe.
        const bool isBackground = isSelected(background);
        setTargetVisualObject(nullptr);
        setTargetTransform(
            settings ? (isBackground ? settings->values().backgroundTransform : settings->values().foregroundTransform)
                     : nullptr);
        m_oppositeTargetTransform.reset();
        setTargetLayerRenderer(isBackground ? background : foreground);
    } else {
        if (document && document->slideshowController() && document->slideshowController()->visualObjectsController()) {
            const auto selected = document->slideshowController()->visualObjectsController()->selectedObjects();
            std::vector<std::shared_ptr<SVVisualObject>> layers;
            for (const auto &object : selected)
                if (auto layer = std::dynamic_pointer_cast<SVVisualObject>(object))
                    layers.push_back(std::move(layer));
            // Several layers, or other objects among them, leave the target as it was.
            if (layers.size() == selected.size() && layers.size() <= 1)
                setTargetVisualObject(layers.empty() ? nullptr : layers.front());
        }
        const auto layer = targetVisualObject();
        std::shared_ptr<SVTransform> transform =
            layer ? layer->objectInTransformsAtIndex(m_targetKeyframeIndex) : nullptr;
        // With two keyframes, 1 minus the index names the other one: 0 gives 1 and 1 gives 0.
        std::shared_ptr<SVTransform> opposite =
            layer ? layer->objectInTransformsAtIndex(1 - m_targetKeyframeIndex) : nullptr;
        const auto mask = layer ? layer->effectMask() : nullptr;
        const bool maskEnabled = mask && mask->enabled();
        // While an enabled mask is edited, its transforms take the place of the layer's, so the
        // controls and the fix point work on the mask.
        if (maskEnabled && m_isEditingMask) {
            transform = mask->objectInTransformsAtIndex(m_targetKeyframeIndex);
            opposite = mask->objectInTransformsAtIndex(1 - m_targetKeyframeIndex);
        }
        // A mask switched off or removed during editing ends the editing. The transforms chosen
        // above are the layer's own in this case, so the present pass can go on with them.
        if (!maskEnabled && m_isEditingMask)
            setIsEditingMask(false);
        setTargetTransform(transform);
        m_oppositeTargetTransform = opposite;
        // The renderer is looked up on the stage being edited. It is null until that stage has one
        // for the layer, and the control bar stays hidden for so long.
        setTargetLayerRenderer(layerRenderer(layer, targetStageViewController()));
    }

    m_objectWillChange.send();
    // The old observations go first, or changes of transforms that are no longer the target would
    // still move the fix point.
    m_fixPointObservers.clear();
    const std::weak_ptr<platform::ViewController> weakFixPoint = weak_from_this();
    for (const auto &transform : {targetTransform(), oppositeTargetTransform()}) {
        if (!transform)
            continue;
        // Four properties are watched on each keyframe, eight observations for a layer or mask and
        // four for a background or foreground, which has no opposite transform.
        for (const char *key : {"x", "y", "zoom", "rotation"})
            m_fixPointObservers.push_back(platform::Cancellable::holding(platform::KVO(
                transform, QString::fromLatin1(key), platform::KVO::Options(),
                [weakFixPoint](platform::Object &, const platform::KeyValueChange &) {
                    if (const auto self =
                            std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakFixPoint.lock()))
                        self->updatePanAndZoomFixPoint();
                })));
    }
    updatePanAndZoomFixPoint();
    m_targetMaskObserver.cancel();
    if (const auto layer = targetVisualObject()) {
        // targetHasMask() depends on this property, so listeners are told to ask again when the
        // mask is switched, added or removed.
        m_targetMaskObserver = platform::Cancellable::holding(platform::KVO(
            layer, QStringLiteral("effectMask.enabled"), platform::KVO::Options(),
            [weakFixPoint](platform::Object &, const platform::KeyValueChange &) {
                if (const auto self =
                        std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakFixPoint.lock()))
                    self->m_objectWillChange.send();
            }));
    }
    fadeControls(targetLayerRenderer() != nullptr);
    m_transformObserver.cancel();
    if (const auto transform = targetTransform()) {
        const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        // The transform's changes are passed on as the container's own, so the controls need to
        // listen to the container alone. The earlier subscription was cancelled above, so one
        // transform is followed at a time.
        m_transformObserver = transform->objectWillChange().sink([weakSelf] {
            if (const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock()))
                self->m_objectWillChange.send();
        });
    }
    redrawStages();
}

SVLayerSelectionStyle SVMacAuthoringStageContainerViewController::selectionStyle() const
{
    const auto transform = targetTransform();
    // The kind is read from the owner of the target transform and not from the editing flag, so
    // the frame drawn matches the transform that a gesture would change.
    const bool isMask = transform && std::dynamic_pointer_cast<SVMaskEffectObject>(transform->parent());
    return isMask ? SVLayerSelectionStyle::mask : SVLayerSelectionStyle::layer;
}

void SVMacAuthoringStageContainerViewController::selectLayerRenderer(
    const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    // Both stages show the same background and foreground, so choosing either one's renderer marks
    // its twin as well. Missing renderers are left out of the list, so a null argument matches
    // none and clears the marks.
    const auto picture = [&](bool background) {
        std::vector<std::shared_ptr<SVLayerRendererProtocol>> twins;
        for (const auto &stage : {m_left, m_right})
            if (const auto &frame = stage->frameRenderer())
                if (auto twin = background ? frame->backgroundLayerRenderer() : frame->foregroundLayerRenderer())
                    twins.push_back(std::move(twin));
        const bool chosen = std::find(twins.begin(), twins.end(), renderer) != twins.end();
        for (const auto &twin : twins)
            setSelected(twin, chosen);
    };
    picture(true);
    // Layers are compared renderer by renderer, so the same layer on the other stage is not
    // marked: its two keyframes are edited separately.
    for (const auto &stage : {m_left, m_right})
        for (const auto &entry : stage->layerRenderers())
            setSelected(entry.renderer, entry.renderer == renderer);
    picture(false);
    // Run directly and not queued, so the target is already up to date when the call returns and a
    // gesture can go on with it.
    syncTargetObjectsNow();
}
