/*
 * Connects the stage's window to drag and drop. addDropHandlers attaches an event filter to the
 * container widget and registers handlers for the kinds of content accepted. Each step of a drag
 * is then logged and passed, with the current document, to the matching handler function.
 */
#include "SVMacAuthoringStageView.h"
#include "SVMacAuthoringStageViewController.h"

#include "import/SVDraggedFile.h"
#include "pane/SVMacAuthoringDocument.h"

#include "platform/foundation/LogCategories.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPointer>
#include <QWidget>

namespace {

const QString dropsFilterName = QStringLiteral("SVMacAuthoringStageView.drops");

// Finds the filter among the view's direct children by object name. The static cast relies on that
// name being given to SVMacDropEvents objects alone.
SVMacDropEvents *dropEventsOf(const SVMacAuthoringStageView &view)
{
    for (QObject *child : view.children()) {
        if (child->objectName() == dropsFilterName)
            return static_cast<SVMacDropEvents *>(child);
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
    // Becomes null when the document is of another type.
    m_document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(document);
    SVMacDropEvents *events = dropEventsOf(*this);
    // An existing filter is used again and moved to the new container, so one view does not get
    // two filters handling the same events.
    if (!events) {
        events = new SVMacDropEvents(this, *this);
        events->setObjectName(dropsFilterName);
    }
    events->takeFrom(container);
    m_potentialDropHandlers.push_back(dropSingleVisualFile());
    m_potentialDropHandlers.push_back(dropSingleTextFile());
    m_potentialDropHandlers.push_back(dropStyledText());
    m_potentialDropHandlers.push_back(dropSingleSlideSnippetFile());
}

Qt::DropAction SVMacAuthoringStageView::draggingEntered(const SVMacDraggingInfo &info)
{
    logStep(*this, "draggingEntered(_:)");
    return enterHandlers(document().get(), info);
}

Qt::DropAction SVMacAuthoringStageView::draggingUpdated(const SVMacDraggingInfo &info)
{
    logStep(*this, "draggingUpdated(_:)");
    return updateHandler(document().get(), info);
}

void SVMacAuthoringStageView::draggingExited(const SVMacDraggingInfo *info)
{
    logStep(*this, "draggingExited(_:)");
    exitHandler(document().get(), info);
}

bool SVMacAuthoringStageView::prepareForDragOperation(const SVMacDraggingInfo &info)
{
    logStep(*this, "prepareForDragOperation(_:)");
    return prepareHandler(document().get(), info);
}

bool SVMacAuthoringStageView::performDragOperation(const SVMacDraggingInfo &info)
{
    logStep(*this, "performDragOperation(_:)");
    return performHandler(document().get(), info);
}

void SVMacAuthoringStageView::concludeDragOperation(const SVMacDraggingInfo *info)
{
    logStep(*this, "concludeDragOperation(_:)");
    // The keyboard, the menu commands and undo go to the stage after a drop.
    if (SVMacDropEvents *events = dropEventsOf(*this); events && events->container())
        events->container()->setFocus(Qt::OtherFocusReason);
    // Only a window already on screen is activated. Focus and activation come before the handler,
    // so whatever it does finds the stage ready for the keyboard.
    if (isVisible())
        requestActivate();
    concludeHandler(document().get(), info);
}

void SVMacAuthoringStageView::draggingEnded(const SVMacDraggingInfo *info)
{
    logStep(*this, "draggingEnded(_:)");
    endHandler(document().get(), info);
}
