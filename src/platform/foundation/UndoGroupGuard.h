#pragma once

#include <QString>

namespace platform {

class UndoManager;

// Opens an undo group for the length of a scope and closes it however the scope is left, an exception
// included: what was registered inside becomes one undo step. Without a manager it does nothing, so the
// same changes happen without grouping.
//
// A gesture that lasts over several event-loop turns is an UndoGesture.
class UndoGroupGuard {
public:
    // Whether the scope's changes may join the changes of the turn that the manager is still grouping.
    enum class Placement {
        // Inside whatever is open, the turn's pending group included, as withLocalUndoGroup().
        local,
        // A step of its own, as a command from a menu or a button is: the turn's pending group closes first,
        // as before a gesture; inside a group opened explicitly the changes still become part of it.
        ownStep,
    };

    explicit UndoGroupGuard(UndoManager *manager, QString actionName = QString(),
                            Placement placement = Placement::local);
    // Closes every group opened inside the scope and left open, then its own; names the step with the
    // action name, when one was given, before the group closes.
    ~UndoGroupGuard();

    // The name the step gets when the guard closes it; it may be chosen once the changes are known.
    void setActionName(const QString &name) { m_actionName = name; }

    UndoGroupGuard(const UndoGroupGuard &) = delete;
    UndoGroupGuard &operator=(const UndoGroupGuard &) = delete;

private:
    UndoManager *m_manager;
    QString m_actionName;
    int m_level = 0;
};

} // namespace platform
