#include "SVMacDocumentRootSplitView.h"

#include <QChildEvent>
#include <QEvent>
#include <algorithm>
#include <cmath>

SVMacDocumentRootSplitView::SVMacDocumentRootSplitView(QWidget *parent) : SVSplitView(Qt::Vertical, parent)
{
}

double SVMacDocumentRootSplitView::toolbarHeight() const
{
    const QWidget *toolbar = count() > 1 ? widget(1) : nullptr;
    return toolbar ? toolbar->height() : 0.0;
}

void SVMacDocumentRootSplitView::range(int divider, int *min, int *max) const
{
    // The splitter counts its handles from 1: handle i lies before widget i.
    const_cast<SVMacDocumentRootSplitView *>(this)->getRange(divider + 1, min, max);
}

double SVMacDocumentRootSplitView::maxPossiblePositionOfDivider(int divider) const
{
    int min = 0;
    int max = 0;
    if (divider == 0) {
        range(1, &min, &max);
        return max - toolbarHeight();
    }
    range(divider, &min, &max);
    return max;
}

double SVMacDocumentRootSplitView::minPossiblePositionOfDivider(int divider) const
{
    int min = 0;
    int max = 0;
    range(divider, &min, &max);
    return min;
}

double SVMacDocumentRootSplitView::positionOfDivider(int divider) const
{
    const QWidget *below = divider + 1 < count() ? widget(divider + 1) : nullptr;
    return below ? below->geometry().top() : 0.0;
}

void SVMacDocumentRootSplitView::setPositionOfDivider(double position, int divider)
{
    if (!std::isfinite(position) || divider < 0 || divider + 1 >= count())
        return;
    const double clamped =
        std::clamp(position, minPossiblePositionOfDivider(divider),
                   std::max(minPossiblePositionOfDivider(divider), maxPossiblePositionOfDivider(divider)));
    moveSplitter(static_cast<int>(std::lround(clamped)), divider + 1);
}

void SVMacDocumentRootSplitView::childEvent(QChildEvent *event)
{
    SVSplitView::childEvent(event);
    // A bar's pane learns its height when its bar is hosted there, which may be after the window showed.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

bool SVMacDocumentRootSplitView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType() &&
        indexOf(static_cast<QWidget *>(watched)) >= 0)
        fitFixedPanes();
    return SVSplitView::eventFilter(watched, event);
}

void SVMacDocumentRootSplitView::showEvent(QShowEvent *event)
{
    SVSplitView::showEvent(event);
    fitFixedPanes();
}

void SVMacDocumentRootSplitView::fitFixedPanes()
{
    // A closed window is fitted again when it shows; while it closes, its stage's window may already be
    // gone, and moving the panes would move that window's container.
    if (count() < 2 || !isVisible())
        return;
    QList<int> heights = sizes();
    bool changed = false;
    for (int pane = 1; pane < count(); ++pane) {
        const QWidget *content = widget(pane);
        if (content->sizePolicy().verticalPolicy() != QSizePolicy::Fixed)
            continue;
        const int fitted = content->sizeHint().height();
        if (heights[pane] == fitted)
            continue;
        heights[0] = std::max(0, heights[0] + heights[pane] - fitted);
        heights[pane] = fitted;
        changed = true;
    }
    if (changed)
        setSizes(heights);
}
