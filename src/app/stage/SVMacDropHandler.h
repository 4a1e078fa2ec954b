#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <Qt>
#include <functional>
#include <optional>
#include <vector>

class QMimeData;
class QWidget;
class SVDocument;
class SVMacDropHandlerMixin;

// What a drop target learns of a drag at each step: its data, where it is in the target's own points and
// which keys are held (Alt is the key that asks a drop to replace).
struct SVMacDraggingInfo {
    const QMimeData *data = nullptr;
    QPointF location;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // The widget of this program the drag started from; none for a drag from another program.
    const QObject *source = nullptr;

    bool isOptionDown() const { return modifiers.testFlag(Qt::AltModifier); }
};

// One way of taking a drag, as a value of callbacks, one per step of the drag. A view asks its handlers in
// turn whether they recognize a new drag; the first that does receives every further step of it. Every
// callback gets the document, the target view and the drag (absent on exit and conclusion when the
// platform gives none). A field left empty acts as its default: copy, true or nothing.
struct SVMacDropHandler {
    using Recognize = std::function<bool(SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &)>;
    using Operation = std::function<Qt::DropAction(SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &)>;
    using Step = std::function<void(SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo *)>;
    using Decision = std::function<bool(SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &)>;

    Recognize recognize = [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) { return false; };
    Operation onEntered = copy();
    Operation onUpdated = copy();
    Step onExited = nothing();
    Decision onPrepare = yes();
    Decision onPerform = yes();
    Step onConclude = nothing();
    Step onEnded = nothing();

    static Operation copy()
    {
        return [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) { return Qt::CopyAction; };
    }
    static Decision yes()
    {
        return [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) { return true; };
    }
    static Step nothing()
    {
        return [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo *) {};
    }
};

// A view that takes drags through drop handlers: the ones it offers, in the order they are asked, and the
// one that took the drag in progress.
class SVMacDropHandlerMixin {
public:
    virtual ~SVMacDropHandlerMixin() = default;
    virtual std::vector<SVMacDropHandler> &potentialDropHandlers() = 0;
    virtual std::optional<SVMacDropHandler> &activeDropHandler() = 0;
};

// A view that takes drags through its drop handlers, step by step as the window system reports them. The
// handler steps are shared: a drag that enters picks the first handler that recognizes it (none while the
// document is not authoring), each later step goes to that handler, and the end forgets it and empties the
// dragged-file cache. A view adds what is its own around them.
class SVMacDraggingDestination : public SVMacDropHandlerMixin {
public:
    virtual Qt::DropAction draggingEntered(const SVMacDraggingInfo &info) = 0;
    virtual Qt::DropAction draggingUpdated(const SVMacDraggingInfo &info) = 0;
    virtual void draggingExited(const SVMacDraggingInfo *info) = 0;
    virtual bool prepareForDragOperation(const SVMacDraggingInfo &info) = 0;
    virtual bool performDragOperation(const SVMacDraggingInfo &info) = 0;
    virtual void concludeDragOperation(const SVMacDraggingInfo *info) = 0;
    virtual void draggingEnded(const SVMacDraggingInfo *info) = 0;

protected:
    Qt::DropAction enterHandlers(SVDocument *document, const SVMacDraggingInfo &info);
    Qt::DropAction updateHandler(SVDocument *document, const SVMacDraggingInfo &info);
    void exitHandler(SVDocument *document, const SVMacDraggingInfo *info);
    bool prepareHandler(SVDocument *document, const SVMacDraggingInfo &info);
    // Promised files are written now that the drop is certain; the handler waits for them.
    bool performHandler(SVDocument *document, const SVMacDraggingInfo &info);
    void concludeHandler(SVDocument *document, const SVMacDraggingInfo *info);
    void endHandler(SVDocument *document, const SVMacDraggingInfo *info);
};

// Takes the drag events of a widget, and of the widget that holds it where given (which of the two receives
// them depends on the window system and on where the drag comes from), into a destination's steps. A drag
// that leaves has ended for the destination: the window system tells no more of it.
class SVMacDropEvents : public QObject {
public:
    SVMacDropEvents(QObject *owner, SVMacDraggingDestination &destination);
    // Also watches the widget, and lets it accept drops.
    void takeFrom(QWidget *widget);
    QWidget *container() const { return m_container; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SVMacDraggingDestination &m_destination;
    QObject *m_owner;
    QPointer<QWidget> m_container;
};
