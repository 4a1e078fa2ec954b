/*
 * Stacks the stage row, toolbar, storyboard and status bar in a vertical split view and hands the
 * document down to the controllers of those panes. Taking a document queues the tracking of the
 * stage container's frame; that frame places the playback controls, and the gaps beside them are
 * where a press on the toolbar starts dragging a divider. The storyboard's height makes a round
 * trip through the document's optional data: written before a save, read back after opening, where
 * it becomes a position of divider 1.
 */
#include "SVMacDocumentRootViewController.h"

#include "SVMacDocumentRootSplitView.h"
#include "bottombar/SVMacBottomBarViewController.h"
#include "pane/SVMacAuthoringDocument.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "toolbar/SVMacToolbarViewController.h"

#include "document/SVDocument.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/widgets/FrameWatcher.h"

#include <QEvent>
#include <QMouseEvent>
#include <QSizePolicy>
#include <functional>

// Presses on the toolbar's empty areas that the root controller names drag the divider above or below it.
class SVMacDocumentRootViewController::DividerDrag : public QObject {
public:
    // The toolbar is the QObject parent, so the filter goes when the toolbar does. The root is
    // held weakly because the filter may still receive events after the controller is gone.
    DividerDrag(QWidget *toolbar, std::weak_ptr<SVMacDocumentRootViewController> root)
        : QObject(toolbar), m_root(std::move(root))
    {
        toolbar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto root = m_root.lock();
        auto *split = root ? root->splitView() : nullptr;
        // Null covers both an expired controller and a split view in the middle of its
        // destruction; the event then passes on untouched.
        if (!split)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *press = static_cast<QMouseEvent *>(event);
            // The rects of the root controller are in the split view's coordinates, so the press
            // has to be brought there before it is compared.
            const QPointF point = split->mapFromGlobal(press->globalPosition());
            for (int divider : {0, 1}) {
                if (root->additionalEffectiveRectOfDivider(divider).contains(point)) {
                    m_divider = divider;
                    m_startY = point.y();
                    m_startPosition = split->positionOfDivider(divider);
                    // Swallowing the press makes this a drag and keeps it from the toolbar; a
                    // press outside both areas returns false and reaches the toolbar as usual.
                    return true;
                }
            }
            return false;
        }
        case QEvent::MouseMove:
            if (m_divider >= 0) {
                // The split view stays put while the toolbar moves with the divider. Measured in
                // the toolbar, the origin would shift under the pointer at each step.
                const double y = split->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition()).y();
                // Counted from the start of the drag, not from the last move: a press at y 500
                // with the divider at 480 and the pointer now at 530 gives 510. When the split
                // view stops the divider at a limit, it follows again as soon as the pointer comes
                // back into range.
                split->setPositionOfDivider(m_startPosition + (y - m_startY), m_divider);
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            if (m_divider >= 0) {
                m_divider = -1;
                return true;
            }
            return false;
        default:
            break;
        }
        (void)watched;
        return false;
    }

private:
    std::weak_ptr<SVMacDocumentRootViewController> m_root;
    // The divider being dragged, or -1 while there is no drag; moves and releases are swallowed
    // just while it is 0 or more.
    int m_divider = -1;
    double m_startY = 0;
    double m_startPosition = 0;
};

std::shared_ptr<SVMacDocumentRootViewController> SVMacDocumentRootViewController::make(
    std::shared_ptr<SVMacSidebarSplitViewController> sidebarSplit, std::shared_ptr<SVMacToolbarViewController> toolbar,
    std::shared_ptr<SVMacStoryboardViewController> storyboard, std::shared_ptr<SVMacBottomBarViewController> bottomBar)
{
    auto root = std::make_shared<SVMacDocumentRootViewController>();
    root->m_sidebarSplit = sidebarSplit ? std::move(sidebarSplit) : SVMacSidebarSplitViewController::make();
    root->m_toolbar = toolbar ? std::move(toolbar) : std::make_shared<SVMacToolbarViewController>();
    root->m_storyboard = storyboard ? std::move(storyboard) : std::make_shared<SVMacStoryboardViewController>();
    root->m_bottomBar = bottomBar ? std::move(bottomBar) : std::make_shared<SVMacBottomBarViewController>();
    // propagateToChildViewControllers walks this child list, so a pane missing from it would not
    // get the document from setDocument.
    root->addChildViewController(root->m_sidebarSplit);
    root->addChildViewController(root->m_toolbar);
    root->addChildViewController(root->m_storyboard);
    root->addChildViewController(root->m_bottomBar);
    return root;
}

SVMacDocumentRootViewController::~SVMacDocumentRootViewController()
{
    // A QPointer turns null when its object is destroyed, and deleting null does nothing, so a
    // watcher that is already gone is not deleted twice.
    for (const auto &observer : m_observers)
        delete observer.data();
}

QWidget *SVMacDocumentRootViewController::loadView()
{
    auto *split = new SVMacDocumentRootSplitView;
    split->setObjectName(QStringLiteral("SVMacDocumentRootViewController"));
    // The order fixes the pane indexes 0 to 3. The container getters below and the split view's
    // toolbarHeight find their panes by these numbers.
    split->addWidget(m_sidebarSplit->view());
    split->addWidget(m_toolbar->view());
    split->addWidget(m_storyboard->view());
    split->addWidget(m_bottomBar->view());
    // The stage row takes what the window gains; the toolbar and status bar keep their heights.
    split->setStretchFactor(0, 1);
    for (int pane = 1; pane < 4; ++pane)
        split->setStretchFactor(pane, 0);
    // The toolbar's and the status bar's panes are as high as the bars they hold, whatever a divider is
    // dragged to: a divider pushed against the storyboard's least height moves the toolbar whole and the
    // stage row gives way, instead of the toolbar's pane growing empty bands around the toolbar.
    for (QWidget *bar : {m_toolbar->view(), m_bottomBar->view()})
        bar->setSizePolicy(bar->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Starting heights, 772 in sum; the splitter scales them to the height it really has. Once
    // shown, it replaces the two bars' heights by their size hints.
    split->setSizes({480, 64, 200, 28});
    // shared_from_this needs a shared_ptr that already owns the controller, so the view must not
    // be loaded from a constructor; make builds the object first.
    m_dividerDrag = new DividerDrag(m_toolbar->view(),
                                    std::static_pointer_cast<SVMacDocumentRootViewController>(shared_from_this()));
    return split;
}

SVMacDocumentRootSplitView *SVMacDocumentRootViewController::splitView() const
{
    // Checked, not cast blindly: while the split view is destroyed, its panes (the toolbar among them) still
    // receive events, which reach the divider drag's filter after the split view's own destructor has run;
    // what is left of it then is a plain widget, and is no split view any more.
    return dynamic_cast<SVMacDocumentRootSplitView *>(viewIfLoaded());
}

void SVMacDocumentRootViewController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // Read before the base class overwrites it; afterwards the change could not be told, and
    // setting the same document again would run through the whole tree of children.
    const auto old = this->document();
    SVMacDocumentViewController::setDocument(document);
    if (document != old)
        propagateToChildViewControllers(*this, document);
}

void SVMacDocumentRootViewController::prepare()
{
    // The base setDocument calls this before the document has been propagated to the children, so
    // the stage container does not have it yet. Waiting for the next turn of the main queue lets
    // that finish first.
    std::weak_ptr<SVMacDocumentRootViewController> weak =
        std::static_pointer_cast<SVMacDocumentRootViewController>(shared_from_this());
    platform::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock())
            self->trackStageViewFrame();
    });
}

void SVMacDocumentRootViewController::cleanup()
{
    // Reached when the document is set to null: the watchers end with the document they were made
    // for, not with the controller.
    for (const auto &observer : m_observers)
        delete observer.data();
    m_observers.clear();
}

void SVMacDocumentRootViewController::trackStageViewFrame()
{
    const auto container = servingPane(document().get(), m_sidebarSplit->stageContainerViewController());
    QWidget *containerView = container ? container->containerView() : nullptr;
    QWidget *superview = containerView ? containerView->parentWidget() : nullptr;
    // Without a loaded container in a parent there is nothing to follow, and the last known frame
    // stays.
    if (!superview)
        return;
    QPointer<QWidget> watchedView = containerView;
    QPointer<QWidget> watchedSuperview = superview;
    std::weak_ptr<SVMacDocumentRootViewController> weak =
        std::static_pointer_cast<SVMacDocumentRootViewController>(shared_from_this());
    // The watcher keeps this function, so it holds the controller and both widgets without owning
    // them and gives up when one is gone.
    auto update = [weak, watchedView, watchedSuperview] {
        auto self = weak.lock();
        if (!self || !watchedView || !watchedSuperview)
            return;
        const QRect frame = watchedView->geometry();
        // The geometry is relative to the parent, hence the mapping through the parent: a
        // container at (10, 20) in a parent that sits at (0, 50) in the window gives (10, 70).
        const QPoint origin = watchedSuperview->mapTo(watchedSuperview->window(), frame.topLeft());
        self->m_stageContainerFrame = QRectF(origin, frame.size());
    };
    // Run once by hand, so that the frame is known before the first change is reported.
    update();
    m_observers.emplace_back(new platform::FrameWatcher(containerView, update));
}

void SVMacDocumentRootViewController::documentDidOpen(const std::exception_ptr &)
{
    const auto document = this->document();
    auto *split = splitView();
    if (!document || !split)
        return;
    const auto *entry = document->optionalData().dictionaryIfPresent(QString::fromLatin1(optionalDataKey));
    const auto height =
        entry ? entry->decodeNumberIfPresent<double>(QString::fromLatin1(storyboardHeightKey)) : std::nullopt;
    // A document without a saved height keeps the layout as it is.
    if (!height)
        return;
    // Divider 1 sits at the storyboard's top edge, so the height is counted up from the bottom:
    // 800 in all, 28 for the status bar and 200 saved give 572. A height that does not fit this
    // window is clamped by setPositionOfDivider.
    split->setPositionOfDivider(split->height() - statusbarContainerView()->height() - *height, 1);
}

void SVMacDocumentRootViewController::documentWillSave()
{
    const auto document = this->document();
    QWidget *storyboard = storyboardContainerView();
    if (!document || !storyboard)
        return;
    // Changed as a copy and set back whole, so entries stored under other keys survive.
    auto optionalData = document->optionalData();
    optionalData.insert(QString::fromLatin1(optionalDataKey),
                        platform::PlistDictionary{
                            {QString::fromLatin1(storyboardHeightKey), static_cast<double>(storyboard->height())}});
    document->setOptionalData(optionalData);
}

QRectF SVMacDocumentRootViewController::toolbarRect() const
{
    // Without a loaded toolbar the result is empty; the areas derived from it are then zero high
    // and contain no point, so no drag can start.
    const auto toolbar = servingPane(document().get(), m_toolbar);
    QWidget *toolbarView = toolbar ? toolbar->viewIfLoaded() : nullptr;
    auto *split = splitView();
    if (!toolbarView || !split)
        return {};
    return QRectF(toolbarView->mapTo(split, QPoint(0, 0)), toolbarView->size());
}

QRectF SVMacDocumentRootViewController::authoringControlsRect(double width) const
{
    const QRectF toolbar = toolbarRect();
    return {toolbar.x(), toolbar.y(), width, toolbar.height()};
}

QRectF SVMacDocumentRootViewController::playbackControlsRect(double width) const
{
    const QRectF toolbar = toolbarRect();
    // Centred under the stage, not in the toolbar: with the toolbar at x 0 and a stage 1000 wide,
    // the centre is 500 and controls 200 wide reach from 400 to 600.
    const double centre = toolbar.x() + m_stageContainerFrame.width() / 2;
    return {centre - width / 2, toolbar.y(), width, toolbar.height()};
}

QRectF SVMacDocumentRootViewController::sidebarControlsRect(double width) const
{
    const QRectF toolbar = toolbarRect();
    return {toolbar.x() + toolbar.width() - width, toolbar.y(), width, toolbar.height()};
}

QRectF SVMacDocumentRootViewController::areaBetween(const QRectF &a, const QRectF &b)
{
    // Not normalized: a toolbar narrower than its controls gives a negative width.
    return {a.x() + a.width(), a.y(), b.x() - (a.x() + a.width()), a.height()};
}

QRectF SVMacDocumentRootViewController::additionalEffectiveRectOfDivider(int divider) const
{
    // With the playback controls at 400 to 600, the free part here runs from 350 to 400. In a
    // toolbar 1280 wide the sidebar controls begin at 990, so divider 1 gets 600 to 990.
    if (divider == 0)
        return areaBetween(authoringControlsRect(350), playbackControlsRect(200));
    if (divider == 1)
        return areaBetween(playbackControlsRect(200), sidebarControlsRect(290));
    return {};
}

QWidget *SVMacDocumentRootViewController::toolbarContainerView() const
{
    // Null before the view is loaded and while it is destroyed, so callers have to check; the same
    // holds for the two getters below.
    auto *split = splitView();
    return split && split->count() > 1 ? split->widget(1) : nullptr;
}

QWidget *SVMacDocumentRootViewController::storyboardContainerView() const
{
    auto *split = splitView();
    return split && split->count() > 2 ? split->widget(2) : nullptr;
}

QWidget *SVMacDocumentRootViewController::statusbarContainerView() const
{
    auto *split = splitView();
    return split && split->count() > 3 ? split->widget(3) : nullptr;
}
