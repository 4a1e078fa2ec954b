/*
 * Shows the transition of a slide as an icon in the storyboard and offers a menu to change its
 * type. prepare() connects the view to its model: it adds the menu gesture and observes type and
 * duration, which lead to a repaint or, on the timeline, to a new layout. The menu marks the type
 * of this view's own transition, but its commands act on the selected transitions, so recognizing
 * the click settles the selection first. Painting uses a cached icon, or a drawn mark if there is
 * none. Opacity follows the chapter's state and the view mode.
 */
#include "SVMacStoryboardTransitionView.h"

#include "SVMacStoryboardViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowChapterController.h"

#include "controllers/SVTransitionObjectsController.h"
#include "document/SVDocument.h"
#include "effects/SVEffectType.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "optionsviews/SVMacRandomTransitionView.h"
#include "optionsviews/SVMacTransitionTypeInspectorView.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGesture.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {

QString transitionOptionsText(const QString &key)
{
    return platform::localized(key, QStringLiteral("SVMacTransitionOptionsView"), QStringLiteral("-custom"), QString(),
                               key);
}

// A right click, or a click with Control (Meta) held.
bool isContextMenu(const QSinglePointEvent &event)
{
    // Only a press opens the menu, so the matching release or a move does not count. On macOS Qt
    // reports the Control key as MetaModifier.
    if (event.type() != QEvent::MouseButtonPress)
        return false;
    return event.button() == Qt::RightButton ||
           (event.button() == Qt::LeftButton && event.modifiers().testFlag(Qt::MetaModifier));
}

} // namespace

SVMacStoryboardTransitionView::SVMacStoryboardTransitionView(QGraphicsItem *parent) : SVMacStoryboardObjectView(parent)
{
    setObjectName(identifier);
}

// Null if the view has no model object or one of another type; callers have to check.
std::shared_ptr<SVTransitionObject> SVMacStoryboardTransitionView::transitionObject() const
{
    return std::dynamic_pointer_cast<SVTransitionObject>(modelObject());
}

// The slide is found as the transition's parent, so it is null whenever the transition is missing
// or its parent is no slide.
std::shared_ptr<SVSlideObject> SVMacStoryboardTransitionView::slideObject() const
{
    const auto transition = transitionObject();
    return transition ? std::dynamic_pointer_cast<SVSlideObject>(transition->parent()) : nullptr;
}

// Relies on the model object being set, since both the menu and the observers are made for the
// transition found now.
void SVMacStoryboardTransitionView::prepare()
{
    std::vector<SVMacGesture> gestures = potentialAuthoringGestures();
    if (std::optional<SVMacGesture> menu = contextMenu())
        gestures.push_back(std::move(*menu));
    setPotentialAuthoringGestures(std::move(gestures));
    // Dropping the old observers first keeps a repeated call from reacting to an earlier
    // transition or reacting twice to the same one.
    m_observers.clear();
    if (const auto transition = transitionObject()) {
        const QPointer<SVMacStoryboardTransitionView> self(this);
        m_observers.push_back(observeChanges(transition, QStringLiteral("type"), [self] {
            if (self)
                self->update();
        }));
        // On the timeline the icon sits by the transition's length: a burst of changes (a drag) moves it
        // once per frame at most.
        for (const QString &key : {QStringLiteral("type"), QStringLiteral("duration")}) {
            m_observers.push_back(observeChanges(transition, key, [self] {
                if (!self || self->viewMode() != ViewMode::timeline)
                    return;
                // Calls with the same view and key are merged within 16 milliseconds. Ten duration
                // changes inside that span cause one layout pass instead of ten. The view is
                // checked again inside, as it may be deleted during the delay.
                platform::performCoalesced(
                    self.data(), QStringLiteral("updateLayout"), std::chrono::milliseconds(16), [self] {
                        const auto storyboard = self ? self->storyboardViewController() : nullptr;
                        if (storyboard)
                            storyboard->_updateSubviewLayout(false);
                    });
            }));
        }
    }
}

// Model objects and controller are held weakly and locked again at each click, so the gesture
// neither prolongs their lives nor acts on ones that are gone.
std::optional<SVMacGesture> SVMacStoryboardTransitionView::contextMenu()
{
    const auto controller = authoringSlideshowController(document());
    const auto transition = transitionObject();
    const auto slide = slideObject();
    if (!controller || !transition || !slide)
        return std::nullopt;
    SVMacGesture gesture(QStringLiteral("contextMenu()"));
    // Held through one shared pointer: the closures' copies share it.
    const auto self = std::make_shared<QPointer<SVMacStoryboardTransitionView>>(this);
    const std::weak_ptr<SVTransitionObject> weakTransition = transition;
    const std::weak_ptr<SVAuthoringSlideshowController> weakController = controller;
    const std::weak_ptr<SVSlideObject> weakSlide = slide;
    gesture.recognize = [self, weakTransition, weakController, weakSlide](const QSinglePointEvent &event) {
        SVMacStoryboardTransitionView *view = self->data();
        const auto transition = weakTransition.lock();
        const auto controller = weakController.lock();
        const auto slide = weakSlide.lock();
        // A locked transition gets no menu, so its type cannot be changed from here by clicking on
        // it.
        if (!view || !transition || !controller || !slide || !isContextMenu(event) || transition->locked())
            return false;
        const auto &chapters = controller->chapterController();
        // In a collapsed chapter only the slide that starts it accepts the click. Without a
        // chapter controller this test is skipped.
        if (chapters && !chapters->isExpandedChapter(*slide) && !chapters->isChapterStart(*slide))
            return false;
        if (!view->contains(event.position()))
            return false;
        // The selection changes only after all tests have passed, so a refused click leaves it
        // alone. A view that is already selected keeps the whole selection, which lets one command
        // change several transitions.
        if (!view->isSelected()) {
            controller->setPlayhead(slide->index().value_or(0), false, true);
            controller->select({slide}, {}, {}, true);
        }
        return true;
    };
    gesture.contextMenu = [self](const QSinglePointEvent &) -> QMenu * {
        SVMacStoryboardTransitionView *view = self->data();
        return view ? view->makeMenu() : nullptr;
    };
    return gesture;
}

QMenu *SVMacStoryboardTransitionView::makeMenu()
{
    const auto transition = transitionObject();
    // Without a transition the menu marks the cut, the same fallback that icon() and paint() use.
    const qint64 current = transition ? transition->typeValue() : SVTransitionType(SVTransitionType::cut).rawValue();
    const QPointer<SVMacStoryboardTransitionView> self(this);
    HVMenuItemSpecs items = svtransitiontypemenu::menuItemSpecs([self] {
        if (self)
            self->setRandomTransitionType();
    });
    for (HVMenuItemSpec &item : items) {
        // Entries that are not regular or are disabled keep the state and action the list gave
        // them.
        if (!item.isRegular() || !item.enabled())
            continue;
        // The value is copied for the closure, because item refers to the list being walked and
        // must not be used once the menu is open.
        const int type = item.value;
        item.state = type == current ? HVMenuItemSpec::State::on : HVMenuItemSpec::State::off;
        item.action = [self, type] {
            if (self)
                self->setTransitionType(type);
        };
    }
    return hvpopupmenu::makeMenu(items, std::nullopt);
}

// Gives all selected transitions the same type, whichever view opened the menu. An empty selection
// changes no transition.
void SVMacStoryboardTransitionView::setTransitionType(qint64 type)
{
    const auto document = this->document();
    const auto controller = authoringSlideshowController(document);
    if (!controller || !controller->transitionObjectsController())
        return;
    const auto transitions = controller->transitionObjectsController()->selectedObjectsOf<SVTransitionObject>();
    platform::UndoGesture step(document->sharedUndoManager());
    // begin() has to come before the first change and commit() after the last one, so that the
    // changes to all transitions form one step with one name.
    step.begin();
    for (const std::shared_ptr<SVTransitionObject> &transition : transitions)
        transition->setTypeValue(type);
    step.commit(transitionOptionsText(QStringLiteral("Transition")));
}

// Sets no type itself; it hands the selected transitions to the random transition view. If the
// storyboard is gone, that view is presented with a null scroll view.
void SVMacStoryboardTransitionView::setRandomTransitionType()
{
    const auto controller = authoringSlideshowController(document());
    const auto storyboard = storyboardViewController();
    if (!controller || !controller->transitionObjectsController())
        return;
    SVMacRandomTransitionView::present(
        storyboard ? storyboard->scrollView() : nullptr,
        controller->transitionObjectsController()->selectedObjectsOf<SVTransitionObject>());
}

std::optional<QImage> SVMacStoryboardTransitionView::icon() const
{
    const auto transition = transitionObject();
    const SVTransitionType type = transition ? transition->type() : SVTransitionType(SVTransitionType::cut);
    const QString name = isSelected() ? type.selectedIconName() : type.deselectedIconName();
    // Read once per folder and name for the life of the process: painting reads no file again.
    static QHash<QString, std::optional<QImage>> icons;
    // The folder is part of the key, so a change of the image folder leads to new lookups instead
    // of icons from the old one.
    const QString key = SVEffectType::imageFolder() + u'/' + name;
    const auto found = icons.constFind(key);
    if (found != icons.constEnd())
        return *found;
    const std::optional<QImage> image = SVEffectType::namedImage(name);
    // A failed lookup is stored too, as an empty optional. The next paint finds that entry and
    // goes straight to the drawn mark instead of searching for the file again. The map has no
    // lock, so this belongs on the GUI thread.
    icons.insert(key, image);
    return image;
}

void SVMacStoryboardTransitionView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    // Comes first because fillColor() and contentColor() are read further down.
    updateColors(widget);
    const QRectF rect = boundingRect();
    if (const std::optional<QImage> image = icon()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, *image);
        painter->restore();
        return;
    }
    paintPanel(painter, rect, fillColor(), QString());
    // Below 6 units in either direction the mark would be too small to read, so the bare panel
    // stays. Returning here is fine for the painter, as save() has not been called yet.
    if (rect.width() < 6.0 || rect.height() < 6.0)
        return;
    const auto transition = transitionObject();
    const bool cut = !transition || transition->type() == SVTransitionType::cut;
    const QColor mark = isSelected() ? QColor(Qt::white) : contentColor();
    // An inset of 28 percent on each side leaves the middle 44 percent: a 20 by 20 rectangle gives
    // an inner one of 8.8 by 8.8.
    const QRectF inner =
        rect.adjusted(rect.width() * 0.28, rect.height() * 0.28, -rect.width() * 0.28, -rect.height() * 0.28);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (cut) {
        // A hard edge between two pictures.
        painter->setBrush(mark);
        // Half of the width of 1.5 is subtracted from the center, which puts the bar exactly in
        // the middle.
        painter->drawRect(QRectF(inner.center().x() - 0.75, inner.top(), 1.5, inner.height()));
    } else {
        // One picture giving way to the next.
        painter->setBrush(mark);
        // The two triangles share the diagonal from top right to bottom left and together fill the
        // inner rectangle, the second one at 35 percent opacity.
        painter->drawPolygon(QPolygonF({inner.topLeft(), inner.topRight(), inner.bottomLeft()}));
        QColor faint = mark;
        faint.setAlphaF(0.35f);
        painter->setBrush(faint);
        painter->drawPolygon(QPolygonF({inner.topRight(), inner.bottomRight(), inner.bottomLeft()}));
    }
    painter->restore();
}

// Opacity depends on the view mode, so it is worked out again with the flags of the last
// updateAlpha() call, after the base class has handled the new mode.
void SVMacStoryboardTransitionView::updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated)
{
    SVMacStoryboardObjectView::updateLayout(mode, tracksExpanded, scale, animated);
    updateAlpha(m_chapterExpanded, m_firstSlide, false);
}

// Remembers both flags for updateLayout() and sets the opacity. With a collapsed chapter, the
// first slide's transition gets 1.0 in storyboard mode and 0.0 on the timeline; the transitions of
// its other slides get 0.0 in both.
void SVMacStoryboardTransitionView::updateAlpha(bool chapterExpanded, bool firstSlide, bool)
{
    m_chapterExpanded = chapterExpanded;
    m_firstSlide = firstSlide;
    setOpacity(chapterExpanded || (firstSlide && viewMode() == ViewMode::storyboard) ? 1.0 : 0.0);
}
