/*
 * Stacks the library list over the object browser in a splitter and swaps the list for a single
 * row when its pane gets too low. Height drives the swap: a resize of the top pane, or a call that
 * places the bar, ends in updateCollapsed, which picks the page of the stack. The library's
 * selection drives the rest: the object browser shows the picked container and then calls back, so
 * that the collapsed row is rebuilt for it, while a second subscription hides the popover.
 */
#include "SVMacSingleMediaBrowserView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSplitterHandle>
#include <QVBoxLayout>

using namespace platform::mediabrowser;

namespace {

bool isDark(const QWidget &widget)
{
    // Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
    return widget.palette().color(QPalette::Window).lightness() < 128;
}

QColor faint(const QWidget &widget, double opacity)
{
    QColor primary = widget.palette().color(QPalette::WindowText);
    primary.setAlphaF(float(opacity));
    return primary;
}

class DividerHandle : public QSplitterHandle {
public:
    DividerHandle(Qt::Orientation orientation, QSplitter *parent, const SVMacSingleMediaBrowserView &view)
        : QSplitterHandle(orientation, parent), m_view(view)
    {
        setObjectName(QStringLiteral("HVMediaBrowser.Divider"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_view.dividerColor());
        painter.setPen(QPen(faint(*this, 0.33), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        // Half a point inward puts the one-point pen on whole pixels: on an 8-point bar the lines
        // run at 0.5 and 7.5 and fill the first and last pixel rows.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    const SVMacSingleMediaBrowserView &m_view;
};

class DividedSplitter : public QSplitter {
public:
    DividedSplitter(const SVMacSingleMediaBrowserView &view, QWidget *parent)
        : QSplitter(Qt::Vertical, parent), m_view(view)
    {
    }

protected:
    // QSplitter asks for a handle whenever a widget is added; the base class would return a plain
    // one.
    QSplitterHandle *createHandle() override { return new DividerHandle(orientation(), this, m_view); }

private:
    const SVMacSingleMediaBrowserView &m_view;
};

// The top pane: tells its owner whenever its height changes.
class LibraryArea : public QStackedWidget {
public:
    explicit LibraryArea(std::function<void()> resized, QWidget *parent)
        : QStackedWidget(parent), m_resized(std::move(resized))
    {
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QStackedWidget::resizeEvent(event);
        m_resized();
    }
    // Lets the bar go as low as the top pane's minimum, whatever the list would like.
    QSize minimumSizeHint() const override { return QSize(0, SVMacSingleMediaBrowserView::minimumLibraryHeight); }

private:
    std::function<void()> m_resized;
};

} // namespace

SVMacSingleMediaBrowserView::SVMacSingleMediaBrowserView(std::shared_ptr<Library> library,
                                                         std::shared_ptr<UIState> uiState, const ViewFactory &factory,
                                                         QWidget *parent)
    : QWidget(parent), m_library(std::move(library)), m_uiState(std::move(uiState)), m_factory(factory)
{
    setObjectName(QStringLiteral("HVMediaBrowser.SingleMediaBrowserView"));
    setMinimumWidth(minimumViewWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_split = new DividedSplitter(*this, this);
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(dividerHeight);
    layout->addWidget(m_split);

    m_libraryArea = new LibraryArea([this] { updateCollapsed(); }, m_split);
    m_libraryArea->setMinimumHeight(minimumLibraryHeight);
    m_libraryScroll = new QScrollArea(m_libraryArea);
    m_libraryScroll->setObjectName(QStringLiteral("HVMediaBrowser.LibraryScrollView"));
    m_libraryScroll->setWidgetResizable(true);
    m_libraryScroll->setFrameShape(QFrame::NoFrame);
    m_libraryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_libraryScroll->setWidget(new LibraryView(m_library, m_factory));
    m_libraryArea->addWidget(m_libraryScroll);
    m_collapsedRow = new QWidget(m_libraryArea);
    m_collapsedRow->setObjectName(QStringLiteral("HVMediaBrowser.SelectedContainerView"));
    auto *rowLayout = new QHBoxLayout(m_collapsedRow);
    rowLayout->setContentsMargins(12, 8, 12, 8);
    m_libraryArea->addWidget(m_collapsedRow);

    m_objects = new ObjectBrowserView(m_library, m_uiState, m_factory, m_split);
    m_objects->setMinimumHeight(minimumObjectsHeight);
    // Set only after the browser's constructor has shown the first container, so the first row is
    // built by the call at the end of this constructor.
    m_objects->didShowContainer = [this] { rebuildCollapsedRow(); };

    m_split->addWidget(m_libraryArea);
    m_split->addWidget(m_objects);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    // Sent when the user drags the bar, not by setSizes, so placing the bar from the stored height
    // does not write that height back.
    connect(m_split, &QSplitter::splitterMoved, this, [this] {
        if (m_uiState)
            m_uiState->setLibraryHeight(m_split->sizes().value(0));
    });

    if (m_library) {
        m_selection = m_library->selectedContainerPublisher().sink([this](const std::shared_ptr<Container> &) {
            // Picking another container in the popover closes it.
            if (m_popover)
                m_popover->hide();
        });
    }
    rebuildCollapsedRow();
}

SVMacSingleMediaBrowserView::~SVMacSingleMediaBrowserView()
{
    // The popover is a window without a parent, so no other object deletes it.
    delete m_popover;
}

void SVMacSingleMediaBrowserView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The bar is placed at the first show only: before it the splitter need not have its final
    // height, and later shows must keep the place the user gave the bar.
    if (m_placed)
        return;
    m_placed = true;
    const double stored = m_uiState ? m_uiState->libraryHeight() : 0;
    setLibraryHeight(stored > 0 ? int(stored) : 200);
}

// Clamps the height so that both panes keep their minimums. A splitter 608 high leaves 600 beside
// the bar, so a request for 500 gives 344 on top and 256 below. With only 200 to share, the inner
// max raises the upper bound from -56 to 36, as std::clamp needs a bound no lower than the other,
// and the top pane gets its 36.
void SVMacSingleMediaBrowserView::setLibraryHeight(int height)
{
    const int total = m_split->height() - m_split->handleWidth();
    const int top = std::clamp(height, int(minimumLibraryHeight),
                               std::max(int(minimumLibraryHeight), total - int(minimumObjectsHeight)));
    m_split->setSizes({top, std::max(0, total - top)});
    updateCollapsed();
}

bool SVMacSingleMediaBrowserView::isCollapsed() const
{
    return m_libraryArea->currentWidget() == m_collapsedRow;
}

void SVMacSingleMediaBrowserView::updateCollapsed()
{
    // Heights from 36 to 43 show the row; at exactly 44 the list is back.
    QWidget *shown = m_libraryArea->height() < collapsedBelow ? m_collapsedRow : m_libraryScroll;
    if (m_libraryArea->currentWidget() != shown)
        m_libraryArea->setCurrentWidget(shown);
}

QColor SVMacSingleMediaBrowserView::dividerColor() const
{
    return QColor::fromRgbF(isDark(*this) ? 0.12f : 0.7f, isDark(*this) ? 0.12f : 0.7f, isDark(*this) ? 0.12f : 0.7f,
                            1.0f);
}

void SVMacSingleMediaBrowserView::rebuildCollapsedRow()
{
    QLayout *rowLayout = m_collapsedRow->layout();
    // This can run inside a click on the row being replaced, as the click changes the selection
    // and the object browser calls back here. The widget is therefore deleted later, while the
    // layout item, which takeAt hands over, goes at once.
    while (QLayoutItem *item = rowLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const std::shared_ptr<Container> container = m_library ? m_library->selectedContainer() : nullptr;
    if (!container)
        return;
    QWidget *row = m_factory.containerView(container, *m_library, m_collapsedRow);
    // A click on the row opens the list; the row's own click still selects its container.
    if (auto *button = qobject_cast<QAbstractButton *>(row))
        connect(button, &QAbstractButton::clicked, this, [this] { openPopover(); });
    rowLayout->addWidget(row);
}

bool SVMacSingleMediaBrowserView::isPopoverOpen() const
{
    return m_popover && m_popover->isVisible();
}

void SVMacSingleMediaBrowserView::openPopover()
{
    if (!m_library || !m_library->selectedContainer())
        return;
    // Built at the first opening and kept; its list follows the library by its own subscriptions.
    if (!m_popover) {
        m_popover = new QFrame(nullptr, Qt::Popup);
        m_popover->setObjectName(QStringLiteral("HVMediaBrowser.LibraryPopover"));
        m_popover->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(m_popover);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(m_popover);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(new LibraryView(m_library, m_factory));
        layout->addWidget(scroll);
    }
    // Size and place are worked out at each opening, since the pane may have changed. A pane 340
    // wide gives a popover 320 wide, set in by 10 on both sides.
    m_popover->resize(std::max(0, m_libraryArea->width() - 20), popoverHeight);
    m_popover->move(m_collapsedRow->mapToGlobal(QPoint(10, m_collapsedRow->height())));
    m_popover->show();
}
