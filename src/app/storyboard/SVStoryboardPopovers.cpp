/*
 * Opens a popover beside a graphics item by giving it a real widget to point at: show() maps the
 * item's rectangle to viewport coordinates and lays a mouse-transparent widget there. The two
 * file-level pointers hold one popover and one anchor, so each successful show() replaces the pair
 * before it.
 */
#include "SVStoryboardPopovers.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>

namespace {

// Left to the end of the process: a popover must not outlive the application object.
platform::HVPopover *shown = nullptr;
QPointer<QWidget> anchor;

} // namespace

namespace SVStoryboardPopovers {

platform::HVPopover *show(const QGraphicsItem &item, const QRectF &rectInItem, QWidget *content,
                          platform::HVPopover::ColorScheme scheme)
{
    QGraphicsView *view = item.scene() && !item.scene()->views().isEmpty() ? item.scene()->views().front() : nullptr;
    if (!view) {
        delete content;
        return nullptr;
    }
    delete shown;
    shown = nullptr;
    delete anchor.data();
    anchor = new QWidget(view->viewport());
    anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    anchor->setGeometry(view->mapFromScene(item.mapRectToScene(rectInItem)).boundingRect());
    anchor->show();
    shown = new platform::HVPopover(content, scheme);
    // The anchor is the viewport's child, so destroying the view destroys it and runs this.
    QObject::connect(anchor.data(), &QObject::destroyed, shown->frame(), [] {
        delete shown;
        shown = nullptr;
    });
    shown->show(*anchor);
    return shown;
}

platform::HVPopover *current()
{
    return shown;
}

} // namespace SVStoryboardPopovers
