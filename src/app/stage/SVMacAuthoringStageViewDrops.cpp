#include "SVMacAuthoringStageView.h"
#include "SVMacAuthoringStageViewController.h"

#include "import/SVDraggedFile.h"
#include "shell/SVMacAuthoringDocument.h"

#include "platform/foundation/LogCategories.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPointer>
#include <QWidget>

namespace {

const QString dropsFilterName = QStringLiteral("SVMacAuthoringStageView.drops");

// Takes the drag events of the stage window and of the widget that holds it (which of the two receives
// them depends on the window system and on where the drag comes from) into the view's one dispatch.
class DropEvents : public QObject {
public:
    DropEvents(SVMacAuthoringStageView &view) : QObject(&view), m_view(view)
    {
        setObjectName(dropsFilterName);
        view.installEventFilter(this);
    }

    void takeFrom(QWidget *container)
    {
        if (!container || container == m_container)
            return;
        if (m_container)
            m_container->removeEventFilter(this);
        m_container = container;
        container->setAcceptDrops(true);
        container->installEventFilter(this);
    }
    QWidget *container() const { return m_container; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_view && watched != m_container.data())
            return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            const SVMacDraggingInfo info = infoOf(*drag);
            const Qt::DropAction action =
                event->type() == QEvent::DragEnter ? m_view.draggingEntered(info) : m_view.draggingUpdated(info);
            answer(*drag, action);
            return true;
        }
        case QEvent::DragLeave:
            // The window system tells no more of a drag that has left: for the stage it has ended.
            m_view.draggingExited(nullptr);
            m_view.draggingEnded(nullptr);
            event->accept();
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const SVMacDraggingInfo info = infoOf(*drop);
            const bool performed = m_view.prepareForDragOperation(info) && m_view.performDragOperation(info);
            if (performed) {
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                m_view.concludeDragOperation(&info);
            } else {
                drop->ignore();
            }
            m_view.draggingEnded(&info);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static SVMacDraggingInfo infoOf(const QDropEvent &event)
    {
        return SVMacDraggingInfo{event.mimeData(), event.position(), event.modifiers()};
    }
    static void answer(QDragMoveEvent &event, Qt::DropAction action)
    {
        if (action == Qt::IgnoreAction || !(event.possibleActions() & action)) {
            event.ignore();
            return;
        }
        event.setDropAction(action);
        event.accept();
    }

    SVMacAuthoringStageView &m_view;
    QPointer<QWidget> m_container;
};

DropEvents *dropEventsOf(const SVMacAuthoringStageView &view)
{
    for (QObject *child : view.children()) {
        if (child->objectName() == dropsFilterName)
            return static_cast<DropEvents *>(child);
    }
    return nullptr;
}

void logStep(const SVMacAuthoringStageView &view, const char *step)
{
    platform::logStage().verbose(view.instanceIdentifier() + QLatin1Char('.') + QLatin1String(step));
}

} // namespace

void SVMacAuthoringStageView::addDropHandlers(const std::shared_ptr<SVDocument> &document, QWidget *container)
{
    m_document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(document);
    DropEvents *events = dropEventsOf(*this);
    if (!events)
        events = new DropEvents(*this);
    events->takeFrom(container);
    m_potentialDropHandlers.push_back(dropSingleVisualFile());
    m_potentialDropHandlers.push_back(dropSingleTextFile());
    m_potentialDropHandlers.push_back(dropStyledText());
    m_potentialDropHandlers.push_back(dropSingleSlideSnippetFile());
}

Qt::DropAction SVMacAuthoringStageView::draggingEntered(const SVMacDraggingInfo &info)
{
    logStep(*this, "draggingEntered(_:)");
    const auto document = this->document();
    if (!document || document->mode() != SVControllerMode::authoring || !info.data)
        return Qt::IgnoreAction;
    SVDraggedFileCache::prepare(*info.data);
    for (const SVMacDropHandler &handler : m_potentialDropHandlers) {
        if (!handler.recognize || !handler.recognize(*document, *this, info))
            continue;
        m_activeDropHandler = handler;
        return handler.onEntered ? handler.onEntered(*document, *this, info) : Qt::CopyAction;
    }
    return Qt::IgnoreAction;
}

Qt::DropAction SVMacAuthoringStageView::draggingUpdated(const SVMacDraggingInfo &info)
{
    logStep(*this, "draggingUpdated(_:)");
    const auto document = this->document();
    if (!document || !m_activeDropHandler)
        return Qt::IgnoreAction;
    const SVMacDropHandler handler = *m_activeDropHandler;
    return handler.onUpdated ? handler.onUpdated(*document, *this, info) : Qt::CopyAction;
}

void SVMacAuthoringStageView::draggingExited(const SVMacDraggingInfo *info)
{
    logStep(*this, "draggingExited(_:)");
    const auto document = this->document();
    if (document && m_activeDropHandler && m_activeDropHandler->onExited) {
        const SVMacDropHandler handler = *m_activeDropHandler;
        handler.onExited(*document, *this, info);
    }
}

bool SVMacAuthoringStageView::prepareForDragOperation(const SVMacDraggingInfo &info)
{
    logStep(*this, "prepareForDragOperation(_:)");
    const auto document = this->document();
    if (!document || !m_activeDropHandler)
        return false;
    const SVMacDropHandler handler = *m_activeDropHandler;
    return handler.onPrepare ? handler.onPrepare(*document, *this, info) : true;
}

bool SVMacAuthoringStageView::performDragOperation(const SVMacDraggingInfo &info)
{
    logStep(*this, "performDragOperation(_:)");
    const auto document = this->document();
    if (!document || !m_activeDropHandler)
        return false;
    // Promised files are written now that the drop is certain; the handler waits for them.
    SVDraggedFileCache::startReceivingPromisedFiles();
    const SVMacDropHandler handler = *m_activeDropHandler;
    return handler.onPerform ? handler.onPerform(*document, *this, info) : true;
}

void SVMacAuthoringStageView::concludeDragOperation(const SVMacDraggingInfo *info)
{
    logStep(*this, "concludeDragOperation(_:)");
    // The keyboard, the menu commands and undo go to the stage after a drop.
    if (DropEvents *events = dropEventsOf(*this); events && events->container())
        events->container()->setFocus(Qt::OtherFocusReason);
    if (isVisible())
        requestActivate();
    const auto document = this->document();
    if (document && m_activeDropHandler && m_activeDropHandler->onConclude) {
        const SVMacDropHandler handler = *m_activeDropHandler;
        handler.onConclude(*document, *this, info);
    }
}

void SVMacAuthoringStageView::draggingEnded(const SVMacDraggingInfo *info)
{
    logStep(*this, "draggingEnded(_:)");
    const auto document = this->document();
    if (document && m_activeDropHandler && m_activeDropHandler->onEnded) {
        const SVMacDropHandler handler = *m_activeDropHandler;
        handler.onEnded(*document, *this, info);
    }
    m_activeDropHandler.reset();
    SVDraggedFileCache::clear();
}
