/*
 * Carries a drag from Qt's events to the one drop handler that took it. An event filter on the
 * owner and on at most one container widget unpacks each event, calls the matching step of the
 * destination and writes the step's answer back into the event. The handler steps share one slot
 * for the active handler: entering fills it, the later steps read it and do nothing of their own
 * without it, and ending empties it.
 */
#include "SVMacDropHandler.h"

#include "document/SVDocument.h"
#include "import/SVDraggedFile.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

Qt::DropAction SVMacDraggingDestination::enterHandlers(SVDocument *document, const SVMacDraggingInfo &info)
{
    if (!document || document->mode() != SVControllerMode::authoring || !info.data)
        return Qt::IgnoreAction;
    SVDraggedFileCache::prepare(*info.data);
    // A copy: a handler's closures may change the list.
    for (const SVMacDropHandler &handler : std::vector<SVMacDropHandler>(potentialDropHandlers())) {
        // Calling an empty std::function throws, so a handler without a recognizer counts as one
        // that declines.
        if (!handler.recognize || !handler.recognize(*document, *this, info))
            continue;
        // Stored before onEntered runs, and kept even if onEntered answers with IgnoreAction, so
        // that a later update can still accept the drag.
        activeDropHandler() = handler;
        return handler.onEntered ? handler.onEntered(*document, *this, info) : Qt::CopyAction;
    }
    return Qt::IgnoreAction;
}

Qt::DropAction SVMacDraggingDestination::updateHandler(SVDocument *document, const SVMacDraggingInfo &info)
{
    if (!document || !activeDropHandler())
        return Qt::IgnoreAction;
    // A copy, because the callback may empty or replace the slot, which would destroy the closure
    // while it runs.
    const SVMacDropHandler handler = *activeDropHandler();
    return handler.onUpdated ? handler.onUpdated(*document, *this, info) : Qt::CopyAction;
}

void SVMacDraggingDestination::exitHandler(SVDocument *document, const SVMacDraggingInfo *info)
{
    // Exiting leaves the slot filled; only endHandler empties it.
    if (document && activeDropHandler() && activeDropHandler()->onExited) {
        const SVMacDropHandler handler = *activeDropHandler();
        handler.onExited(*document, *this, info);
    }
}

bool SVMacDraggingDestination::prepareHandler(SVDocument *document, const SVMacDraggingInfo &info)
{
    if (!document || !activeDropHandler())
        return false;
    const SVMacDropHandler handler = *activeDropHandler();
    return handler.onPrepare ? handler.onPrepare(*document, *this, info) : true;
}

bool SVMacDraggingDestination::performHandler(SVDocument *document, const SVMacDraggingInfo &info)
{
    if (!document || !activeDropHandler())
        return false;
    SVDraggedFileCache::startReceivingPromisedFiles();
    const SVMacDropHandler handler = *activeDropHandler();
    return handler.onPerform ? handler.onPerform(*document, *this, info) : true;
}

void SVMacDraggingDestination::concludeHandler(SVDocument *document, const SVMacDraggingInfo *info)
{
    if (document && activeDropHandler() && activeDropHandler()->onConclude) {
        const SVMacDropHandler handler = *activeDropHandler();
        handler.onConclude(*document, *this, info);
    }
}

void SVMacDraggingDestination::endHandler(SVDocument *document, const SVMacDraggingInfo *info)
{
    if (document && activeDropHandler() && activeDropHandler()->onEnded) {
        const SVMacDropHandler handler = *activeDropHandler();
        handler.onEnded(*document, *this, info);
    }
    // Runs even without a document or an onEnded callback, so that nothing of this drag is left
    // for the next one, and after the callback, which may still use the cache.
    activeDropHandler().reset();
    SVDraggedFileCache::clear();
}

namespace {

SVMacDraggingInfo infoOf(const QDropEvent &event)
{
    // The info borrows the data and the source from the event, so it must not be kept after the
    // event is handled.
    return SVMacDraggingInfo{event.mimeData(), event.position(), event.modifiers(), event.source()};
}

void answer(QDragMoveEvent &event, Qt::DropAction action)
{
    // The possible actions are a set of bits: a copy (1) answered to a source that offers only a
    // move (2) gives 0, and the drag is refused.
    if (action == Qt::IgnoreAction || !(event.possibleActions() & action)) {
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
}

} // namespace

// The owner is also the QObject parent and deletes this filter; the destination is only referenced
// and must outlive it.
SVMacDropEvents::SVMacDropEvents(QObject *owner, SVMacDraggingDestination &destination)
    : QObject(owner), m_destination(destination), m_owner(owner)
{
    owner->installEventFilter(this);
}

void SVMacDropEvents::takeFrom(QWidget *widget)
{
    if (!widget || widget == m_container)
        return;
    // One container at a time: the former one is no longer watched, though it goes on accepting
    // drops.
    if (m_container)
        m_container->removeEventFilter(this);
    m_container = widget;
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool SVMacDropEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_owner && watched != m_container.data())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const SVMacDraggingInfo info = infoOf(*drag);
        answer(*drag, event->type() == QEvent::DragEnter ? m_destination.draggingEntered(info)
                                                         : m_destination.draggingUpdated(info));
        return true;
    }
    case QEvent::DragLeave:
        m_destination.draggingExited(nullptr);
        m_destination.draggingEnded(nullptr);
        event->accept();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const SVMacDraggingInfo info = infoOf(*drop);
        // A refusal while preparing skips the performing step.
        const bool performed = m_destination.prepareForDragOperation(info) && m_destination.performDragOperation(info);
        if (performed) {
            // Reporting a copy tells the source to keep its data, which after a move it would be
            // expected to remove.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            m_destination.concludeDragOperation(&info);
        } else {
            drop->ignore();
        }
        // Follows a refused drop as well, whereas concluding follows only a performed one.
        m_destination.draggingEnded(&info);
        return true;
    }
    default:
        return false;
    }
}
