#include "SVMacDocumentRootSplitView.h"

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
