#pragma once

#include "platform/widgets/HVPopover.h"

#include <QRectF>

class QGraphicsItem;
class QWidget;

// The popovers of the storyboard's items: one at a time, pointing at a rectangle of an item as the
// storyboard's view shows it. An empty widget over that rectangle on the view's viewport is the anchor; the
// popover goes with the view. Without a view showing the item the content is deleted and nothing opens.
namespace SVStoryboardPopovers {

platform::HVPopover *show(const QGraphicsItem &item, const QRectF &rectInItem, QWidget *content,
                          platform::HVPopover::ColorScheme scheme);
// The popover shown now; none once it was closed or its view has gone.
platform::HVPopover *current();

} // namespace SVStoryboardPopovers
