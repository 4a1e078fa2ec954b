#pragma once

#include <QString>

namespace platform {

class UndoManager;

// Opens an undo group for the length of a scope and closes it however the scope is left, an exception
// included: what was registered inside becomes one undo step. Without a manager it does nothing, so the
// same changes happen without grouping.
//
// The group is local: inside whatever is open, as withLocalUndoGroup(). A gesture that lasts over several
// event-loop turns is an UndoGesture.
class UndoGroupGuard {
public:
    explicit UndoGroupGuard(UndoManager *manager, QString actionName = QString());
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
