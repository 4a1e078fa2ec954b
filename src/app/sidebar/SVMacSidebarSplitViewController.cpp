#include "SVMacSidebarSplitViewController.h"

#include "SVMacSidebarViewController.h"
#include "controls/SVSplitView.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"

#include "document/SVDocument.h"

#include "platform/foundation/DispatchQueue.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The grab area over the divider, which itself has no thickness.
constexpr int gripWidth = 6;

} // namespace

// Lays the divider line and the grab area out again whenever the row changes, and applies a sidebar width
// that was set before the row had its size.
class SVMacSidebarSplitViewController::RowWatcher : public QObject {
public:
    RowWatcher(QWidget *row, SVMacSidebarSplitViewController &owner) : QObject(row), m_owner(owner)
    {
        row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
            if (m_owner.m_pendingSidebarWidth && static_cast<QWidget *>(watched)->isVisible())
                m_owner.applySidebarWidth(*m_owner.m_pendingSidebarWidth);
            m_owner.layOutOverlays();
            // The filter sees a resize before the split view shares the new width out among its panes:
            // the overlays follow the divider once it has.
            QMetaObject::invokeMethod(
                this, [this] { m_owner.layOutOverlays(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    SVMacSidebarSplitViewController &m_owner;
};

// The strip over the divider that the user drags; every proposed position is held to the sidebar's limits.
class SVMacSidebarSplitViewController::DividerGrip : public QWidget {
public:
    DividerGrip(QWidget *row, SVMacSidebarSplitViewController &owner) : QWidget(row), m_owner(owner)
    {
        setObjectName(QStringLiteral("SVMacSidebarSplitViewController.divider-grip"));
        setCursor(Qt::SplitHCursor);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_dragging = true;
        m_offset = event->position().x() - width() / 2.0;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_dragging)
            return QWidget::mouseMoveEvent(event);
        const double proposed = mapToParent(event->position()).x() - m_offset;
        m_owner.setPositionOfDivider(m_owner.constrainSplitPosition(proposed));
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_dragging = false;
        QWidget::mouseReleaseEvent(event);
    }

private:
    SVMacSidebarSplitViewController &m_owner;
    bool m_dragging = false;
    double m_offset = 0;
};

void SVMacSidebarSplitViewController::SplitViewItem::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_owner.view();
    QWidget *sidebar = m_owner.m_sidebar->view();
    if (collapsed) {
        m_widthBeforeCollapse = sidebar->width();
        sidebar->hide();
    } else {
        sidebar->show();
        m_owner.applySidebarWidth(m_widthBeforeCollapse.value_or(m_owner.m_sidebarWidth));
    }
    m_owner.layOutOverlays();
}

std::shared_ptr<SVMacSidebarSplitViewController>
SVMacSidebarSplitViewController::make(std::shared_ptr<SVMacAuthoringStageContainerViewController> stageContainer,
                                      std::shared_ptr<SVMacSidebarViewController> sidebar)
{
    auto controller = std::make_shared<SVMacSidebarSplitViewController>();
    controller->m_stageContainer =
        stageContainer ? std::move(stageContainer) : SVMacAuthoringStageContainerViewController::make();
    controller->m_sidebar = sidebar ? std::move(sidebar) : std::make_shared<SVMacSidebarViewController>();
    controller->addChildViewController(controller->m_stageContainer);
    controller->addChildViewController(controller->m_sidebar);
    return controller;
}

SVMacSidebarSplitViewController::~SVMacSidebarSplitViewController()
{
    // The watcher refers to this controller; the row it watches may outlive it in the widget tree.
    delete m_rowWatcher.data();
    delete m_grip.data();
}

QWidget *SVMacSidebarSplitViewController::loadView()
{
    // The split view takes every child widget for a pane: the line and the grab area lie over it, in
    // a holder of their own.
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("SVMacSidebarSplitViewController"));
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new SVSplitView(Qt::Horizontal);
    split->setObjectName(QStringLiteral("SVMacSidebarSplitViewController.splitView"));
    layout->addWidget(split);
    m_split = split;
    split->addWidget(m_stageContainer->view());
    split->addWidget(m_sidebar->view());
    // The stage takes what the row gains; the sidebar keeps its width.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    return holder;
}

void SVMacSidebarSplitViewController::viewDidLoad()
{
    auto *split = splitView();
    addTitlebarDivider();
    m_grip = new DividerGrip(view(), *this);
    m_rowWatcher = new RowWatcher(split, *this);
    QObject::connect(split, &QSplitter::splitterMoved, m_grip, [this] { layOutOverlays(); });

    std::weak_ptr<SVMacSidebarSplitViewController> weak =
        std::static_pointer_cast<SVMacSidebarSplitViewController>(shared_from_this());
    // A turn later, so that the new scheme is in force when the line reads it.
    m_observers.push_back(SVAppearance::shared().objectWillChange().sink([weak] {
        if (auto self = weak.lock(); self && self->m_divider)
            self->updateDividerColor();
    }));
    applySidebarWidth(m_sidebarWidth);
}

SVSplitView *SVMacSidebarSplitViewController::splitView() const
{
    return m_split.data();
}

double SVMacSidebarSplitViewController::rowWidth() const
{
    auto *split = splitView();
    return split ? split->width() : 0.0;
}

double SVMacSidebarSplitViewController::constrainSplitPosition(double proposedPosition)
{
    const double rowWidth = this->rowWidth();
    const double proposedWidth = rowWidth - proposedPosition;
    const double width =
        proposedWidth < minimumSidebarWidth ? minimumSidebarWidth : std::min(proposedWidth, rowWidth * 0.5);
    m_sidebarWidth = width;
    return rowWidth - width;
}

double SVMacSidebarSplitViewController::positionOfDivider() const
{
    auto *split = splitView();
    if (!split || split->count() < 1)
        return 0;
    return split->sizes().value(0);
}

void SVMacSidebarSplitViewController::setPositionOfDivider(double position)
{
    applySidebarWidth(rowWidth() - position);
}

void SVMacSidebarSplitViewController::applySidebarWidth(double width)
{
    auto *split = splitView();
    if (!split)
        return;
    if (!split->isVisible()) {
        m_pendingSidebarWidth = width;
        return;
    }
    m_pendingSidebarWidth.reset();
    if (m_sidebarItem.isCollapsed())
        return;
    const int total = split->width();
    const int sidebar = std::clamp(static_cast<int>(std::lround(width)), 0, total);
    split->setSizes({total - sidebar, sidebar});
    layOutOverlays();
}

void SVMacSidebarSplitViewController::layOutOverlays()
{
    auto *split = splitView();
    if (!split)
        return;
    if (m_divider) {
        m_divider->setGeometry(0, 0, split->width(), 1);
        m_divider->raise();
    }
    if (m_grip) {
        const bool shown = !m_sidebarItem.isCollapsed();
        m_grip->setVisible(shown);
        if (shown) {
            const int boundary = split->sizes().value(0);
            m_grip->setGeometry(boundary - gripWidth / 2, 0, gripWidth, split->height());
            m_grip->raise();
        }
    }
}

void SVMacSidebarSplitViewController::addTitlebarDivider()
{
    auto *split = splitView();
    if (!split)
        return;
    auto *line = new QWidget(view());
    line->setObjectName(QStringLiteral("SVMacSidebarSplitViewController.divider"));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setAutoFillBackground(true);
    line->setGeometry(0, 0, split->width(), 1);
    // The split view places only its panes; the line is kept along the top by layOutOverlays().
    line->show();
    m_divider = line;
    layOutOverlays();
    updateDividerColor();
}

QColor SVMacSidebarSplitViewController::dividerColor(SVAppearance::ColorScheme scheme)
{
    return scheme == SVAppearance::ColorScheme::dark ? QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.15f)
                                                     : QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f);
}

void SVMacSidebarSplitViewController::updateDividerColor()
{
    if (!m_divider)
        return;
    QPointer<QWidget> line = m_divider;
    platform::DispatchQueue::main().async([line] {
        if (!line)
            return;
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, dividerColor(SVAppearance::shared().colorScheme()));
        line->setPalette(palette);
    });
}

void SVMacSidebarSplitViewController::documentDidOpen(const std::exception_ptr &)
{
    const auto document = this->document();
    if (!document)
        return;
    const auto *entry = document->optionalData().dictionaryIfPresent(QString::fromLatin1(optionalDataKey));
    const auto width =
        entry ? entry->decodeNumberIfPresent<double>(QString::fromLatin1(sidebarWidthKey)) : std::nullopt;
    if (!width)
        return;
    // Kept as the width to save too: a save before the first drag must not put back the initial width.
    m_sidebarWidth = *width;
    applySidebarWidth(*width);
}

void SVMacSidebarSplitViewController::documentWillSave()
{
    const auto document = this->document();
    if (!document)
        return;
    auto optionalData = document->optionalData();
    optionalData.insert(QString::fromLatin1(optionalDataKey),
                        platform::PlistDictionary{{QString::fromLatin1(sidebarWidthKey), m_sidebarWidth}});
    document->setOptionalData(optionalData);
}
