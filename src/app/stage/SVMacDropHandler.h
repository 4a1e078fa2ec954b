#pragma once

#include <QPointF>
#include <Qt>
#include <functional>
#include <optional>
#include <vector>

class QMimeData;
class SVDocument;
class SVMacDropHandlerMixin;

// What a drop target learns of a drag at each step: its data, where it is in the target's own points and
// which keys are held (Alt is the key that asks a drop to replace).
struct SVMacDraggingInfo {
    const QMimeData *data = nullptr;
    QPointF location;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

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
